// SPDX-License-Identifier: MIT
#include "hotkeys/ui/HookConnection.h"

#include "hook/HookRecord.h"
#include "hotkeys/HookSwitch.h"
#include "platform/HookShim.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessageReceiver.h"
#include "widgets/WindowMessage.h"

#include <QPointer>
#include <QWidget>

namespace hotkeys::ui {

HookConnection::HookConnection(platform::KeyboardHookHost& host) : m_hook(host) {}

HookConnection::~HookConnection() = default;

void HookConnection::connect(QWidget* mainWindow, const HookSwitch& hook,
                             const std::string& directory)
{
    // The QPointer becomes null if the main window is destroyed, so later posts go to a null
    // target.
    QPointer<QWidget> target(mainWindow);
    // Handled later, from the event loop, never inside the desktop's event delivery; a
    // diverted message goes into the same queue, so that it stays behind the reports before
    // it.
    m_receiver = platform::createWindowMessageReceiver(
        mainWindow, [this, target](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            // A diverted message reaches its target with only the message number; wParam and
            // lParam go only to the main window.
            if (const auto diverted = m_diverted.find(message); diverted != m_diverted.end())
                widgets::postWindowMessage(diverted->second, message);
            else
                widgets::postWindowMessage(target.data(), message, wParam, lParam);
        });

    hook::HookRecord record;
    // The hook posts to the receiver's desktop window, not to the main window itself.
    record.mainWindow = m_receiver->windowId();
    // 0 stands in the record when the hook has no handle.
    record.keyboardHook = hook.firstHandle().value_or(0);
    // A failed publish is only reported; connect still completes, and connected() turns true.
    if (const auto error = m_hook.publishRecord(record, directory)) {
        qCWarning(lcHook) << "cannot publish the hook record:" << error->c_str();
        platform::MessageBox::warning(
            nullptr, QStringLiteral("Scrivlet could not create the record that its keyboard hook "
                                    "reads (%1). Its hot keys do not work until Scrivlet is "
                                    "started again.")
                         .arg(QString::fromStdString(*error)));
    }
    // No warning while the tool is disabled: an uninstalled hook is then expected.
    if (!hook.installed() && hook.enabled()) {
        qCWarning(lcHook) << "the keyboard hook is not installed";
        platform::MessageBox::warning(
            nullptr, QStringLiteral("Scrivlet could not install its keyboard hook (the display "
                                    "may lack the RECORD extension). Its hot keys do not work "
                                    "until Scrivlet is started again."));
    }
}

void HookConnection::divert(unsigned message, QObject* target)
{
    // A second divert for the same message replaces the earlier target.
    m_diverted[message] = target;
}

void HookConnection::sendThroughDesktop(unsigned message)
{
    // Before connect there is no receiver window, and the message is dropped.
    if (m_receiver)
        platform::hookshim::postMessage(m_receiver->windowId(), message, 0, 0);
}

void HookConnection::postAsHook(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Goes through the receiver window, so it queues behind the hook's posts and obeys divert like
    // them.
    if (m_receiver)
        platform::hookshim::postMessage(m_receiver->windowId(), message, wParam, lParam);
}

} // namespace hotkeys::ui

// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutExpansion.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "platform/ForegroundWindow.h"
#include "platform/HookShim.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/TerminalWindows.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessageReceiver.h"
#include "shortcuts/ui/ResolveFence.h"
#include "shortcuts/ui/ShortcutResolver.h"
#include "shortcuts/ui/ShortcutsSubsystem.h"
#include "widgets/WindowMessage.h"

#include <QPointer>

namespace shortcuts {

ShortcutExpansion::ShortcutExpansion(platform::KeyboardHookHost& host,
                                     platform::Clipboard& clipboard, platform::Clipboard& primary,
                                     platform::SyntheticKeys& keys,
                                     platform::ForegroundWindow& foreground)
    : m_host(host), m_hook(host), m_clipboard(clipboard), m_primary(primary), m_keys(keys),
      m_foreground(foreground)
{
}

ExpansionTarget ShortcutExpansion::probeTarget(const app::CMain& main)
{
    ExpansionTarget target;
    const std::uint64_t active = m_foreground.active().value_or(0);
    target.window = active;
    target.terminal =
        platform::terminalPasteOf(m_foreground, active, main.preferences().TerminalClasses);
    target.word =
        m_host.typing().wordBeforeChord(platform::vk::Oem3, platform::TypingTracker::Ctrl);
    if (target.word && target.word->window != active) {
        qCInfo(lcHook) << "the word was typed into another window";
        target.word.reset();
    }
    return target;
}

ShortcutExpansion::~ShortcutExpansion() = default;

void ShortcutExpansion::setUp(app::CMain& main)
{
    app::CQuillerDlg* window = main.mainWindow();
    QPointer<app::CQuillerDlg> target(window);
    // Handled later, from the event loop, never inside the desktop's event delivery; the
    // fence goes into the same queue, so that it stays behind the reports before it.
    m_receiver = platform::createWindowMessageReceiver(
        window, [this, target](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            if (message == ResolveFence::kFenceMessage)
                widgets::postWindowMessage(m_fence.get(), message);
            else
                widgets::postWindowMessage(target.data(), message, wParam, lParam);
        });
    m_fence = std::make_unique<ResolveFence>([windowId = m_receiver->windowId()](unsigned message) {
        platform::hookshim::postMessage(windowId, message, 0, 0);
    });

    hook::HookRecord record;
    record.mainWindow = m_receiver->windowId();
    record.keyboardHook = main.hook().firstHandle().value_or(0);
    if (const auto error = m_hook.publishRecord(record, main.currentDirectory())) {
        qCWarning(lcHook) << "cannot publish the hook record:" << error->c_str();
        platform::MessageBox::warning(
            nullptr, QStringLiteral("Scrivlet could not create the record that its keyboard hook "
                                    "reads (%1). Its hot keys do not work until Scrivlet is "
                                    "started again.")
                         .arg(QString::fromStdString(*error)));
    }
    if (!main.hook().installed() && main.enabled()) {
        qCWarning(lcHook) << "the keyboard hook is not installed";
        platform::MessageBox::warning(
            nullptr, QStringLiteral("Scrivlet could not install its keyboard hook (the display "
                                    "may lack the RECORD extension). Its hot keys do not work "
                                    "until Scrivlet is started again."));
    }

    m_resolver = std::make_unique<ShortcutResolver>(
        m_clipboard, m_keys, [&main](const std::string& word) { return main.FindShortcut(word); },
        [window] { window->SuspendHook(); },
        [this, window] {
            m_fence->raise();
            window->ResumeHook();
        });
    m_resolver->setPrimary(&m_primary);
    m_resolver->setTargetProbe([this, &main] { return probeTarget(main); });
    m_resolver->setReport([window](const std::string& message) {
        window->showTrayTip(QString::fromStdString(message));
    });
    window->setResolver([this] {
        if (m_fence->absorbing()) {
            qCInfo(lcHook) << "a repeat of the resolve hot key absorbed";
            return false;
        }
        return m_resolver->ResolveShortcut();
    });

    setUpShortcutSheet(main);
}

} // namespace shortcuts

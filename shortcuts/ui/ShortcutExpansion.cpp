// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutExpansion.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "hotkeys/ui/HookConnection.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/TerminalWindows.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ui/ResolveFence.h"
#include "shortcuts/ui/ShortcutResolver.h"
#include "shortcuts/ui/ShortcutsSubsystem.h"

namespace shortcuts {

ShortcutExpansion::ShortcutExpansion(platform::KeyboardHookHost& host,
                                     hotkeys::ui::HookConnection& connection,
                                     platform::Clipboard& clipboard, platform::Clipboard& primary,
                                     platform::SyntheticKeys& keys,
                                     platform::ForegroundWindow& foreground)
    : m_host(host), m_connection(connection), m_clipboard(clipboard), m_primary(primary),
      m_keys(keys), m_foreground(foreground)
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
    m_fence = std::make_unique<ResolveFence>(
        [this](unsigned message) { m_connection.sendThroughDesktop(message); });
    m_connection.divert(ResolveFence::kFenceMessage, m_fence.get());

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

// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutExpansion.h"

#include "base/Preferences.h"
#include "host/SubsystemHost.h"
#include "hotkeys/HookSwitch.h"
#include "hotkeys/ui/HookConnection.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/TerminalWindows.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutTable.h"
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

ExpansionTarget ShortcutExpansion::probeTarget(host::SubsystemHost& host)
{
    ExpansionTarget target;
    // No active window gives 0, which ExpansionTarget takes as none.
    const std::uint64_t active = m_foreground.active().value_or(0);
    target.window = active;
    // This stands for the hot key's press time; the resolver hands it to each clipboard's
    // useEventTime.
    target.time = m_host.typing().lastPressTime();
    target.terminal =
        platform::terminalPasteOf(m_foreground, active, host.preferences().TerminalClasses);
    // The word typed right before the Ctrl+Oem3 chord, if the tracker knows it.
    target.word =
        m_host.typing().wordBeforeChord(platform::vk::Oem3, platform::TypingTracker::Ctrl);
    // A word from another window would have the wrong text selected and replaced, so it is
    // dropped. Resolution then falls back to copying the word, or in a terminal sends nothing.
    if (target.word && target.word->window != active) {
        qCInfo(lcHook) << "the word was typed into another window";
        target.word.reset();
    }
    return target;
}

ShortcutExpansion::~ShortcutExpansion() = default;

void ShortcutExpansion::setUp(host::SubsystemHost& host, ShortcutTable& table)
{
    // The fence posts its message through the hook's connection, and divert routes that number
    // back to the fence's event(), closing the loop that absorbing() waits on.
    m_fence = std::make_unique<ResolveFence>(
        [this](unsigned message) { m_connection.sendThroughDesktop(message); });
    m_connection.divert(ResolveFence::kFenceMessage, m_fence.get());

    m_resolver = std::make_unique<ShortcutResolver>(
        m_clipboard, m_keys, [&table](const std::string& word) { return table.FindShortcut(word); },
        [&host] { host.hook().suspend(); },
        [this, &host] {
            // Raise comes before resume, so every report queued during the resolution sits ahead
            // of the fence and is absorbed.
            m_fence->raise();
            host.hook().resume();
        });
    m_resolver->setPrimary(&m_primary);
    m_resolver->setTargetProbe([this, &host] { return probeTarget(host); });
    m_resolver->setReport([&host](const std::string& message) { host.showTrayTip(message); });
    host.setResolver([this] {
        // A repeat is dropped with false, as if nothing was expanded, and no keys are sent.
        if (m_fence->absorbing()) {
            qCInfo(lcHook) << "a repeat of the resolve hot key absorbed";
            return false;
        }
        return m_resolver->ResolveShortcut();
    });

    setUpShortcutSheet(host, table);
}

} // namespace shortcuts

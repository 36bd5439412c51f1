// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform {
class Clipboard;
class SyntheticKeys;
} // namespace platform

namespace shortcuts {

struct ShortcutItem;

// Expands the abbreviation before the caret of the focused application with the
// application's own keys: select the word (Ctrl+Shift+Left), copy it, look it up, paste the
// text over it, and give the user's clipboard back whole. Every step that depends on the
// application waits for its evidence (the clipboard's owner changing after the copy, our text
// fetched after the paste), bounded by a timeout, and blocks without handling other events.
class ShortcutResolver
{
public:
    struct Timing
    {
        // How long the application may take to copy the word.
        std::chrono::milliseconds copyTimeout{400};
        // After the paste: no further request for this long means the application is done.
        std::chrono::milliseconds fetchQuiet{30};
        // How long the application may take to fetch the text it pastes.
        std::chrono::milliseconds fetchTimeout{1000};
    };

    using Find = std::function<const ShortcutItem*(const std::string& word)>;
    // Tells the user, without waiting, why an expansion did not happen.
    using Report = std::function<void(const std::string& message)>;

    ShortcutResolver(platform::Clipboard& clipboard, platform::SyntheticKeys& keys, Find find,
                     std::function<void()> suspendHook, std::function<void()> resumeHook);

    void setTiming(const Timing& timing) { m_timing = timing; }
    void setReport(Report report) { m_report = std::move(report); }

    // True when a shortcut was expanded.
    bool ResolveShortcut();

    static constexpr const char* kMarker = "cb_empty123";

private:
    bool resolve();
    void selectWordAndCopy();
    void paste();
    void deselectWord();

    platform::Clipboard& m_clipboard;
    platform::SyntheticKeys& m_keys;
    Find m_find;
    std::function<void()> m_suspendHook;
    std::function<void()> m_resumeHook;
    Timing m_timing;
    Report m_report;
};

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

#include "shortcuts/Placeholders.h"
#include "shortcuts/ui/ExpansionTarget.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <string>

namespace platform {
class Clipboard;
struct ClipboardSnapshot;
class SyntheticKeys;
} // namespace platform

namespace shortcuts {

struct ShortcutItem;

// Expands the abbreviation before the caret of the focused application with the
// application's own keys, and gives the user's clipboard back whole.
// - The word typed right before the hot key is known and is an abbreviation: select exactly
//   it (Ctrl+Shift+Left where every editor stops at its start, else Shift+Left per
//   character) and paste the text over it.
// - A terminal: erase the known word with BackSpace and paste through the terminal's own
//   paste; when the word is not known for certain, nothing at all is sent.
// - Otherwise: select the word with Ctrl+Shift+Left, copy it, look it up, and paste over it.
// Every step that depends on the application waits for its evidence (the clipboard's owner
// changing after the copy, our text fetched after the paste), bounded by a timeout, and
// blocks without handling other events. A copy is not given up at its timeout while the
// window can still tell whether it has handled the copy keys: a late copy would otherwise
// take the clipboard after the user's was given back.
class ShortcutResolver
{
public:
    struct Timing
    {
        // How long the application may take to copy the word.
        std::chrono::milliseconds copyTimeout{400};
        // Where the window can tell when it has handled the copy keys: how long it may take
        // to, in all, before the copy is given up.
        std::chrono::milliseconds copyFenceTimeout{3000};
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
    // Tells, when the hot key comes, what is known of the window it goes into.
    void setTargetProbe(std::function<ExpansionTarget()> probe) { m_probe = std::move(probe); }
    // The PRIMARY selection, for terminals that paste it.
    void setPrimary(platform::Clipboard* primary) { m_primary = primary; }
    void setReport(Report report) { m_report = std::move(report); }
    // The time the date and time placeholders show.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    // True when a shortcut was expanded.
    bool ResolveShortcut();

    static constexpr const char* kMarker = "cb_empty123";

private:
    bool resolve();
    bool expandKnownWord(const ShortcutItem& item, const platform::TypingTracker::Word& word);
    bool expandInTerminal(platform::TerminalPaste paste, const ExpansionTarget& target);
    bool copyAndExpand();
    void refuseUnsaved(const platform::ClipboardSnapshot& saved);
    // The keys of a paste through a selection, around the selection's save and take.
    struct KeySteps
    {
        // Sent once the selection is saved, before it is taken (optional).
        std::function<void()> beforeTaking;
        // Pastes the selection; sent once it is ours.
        std::function<void()> paste;
        // Takes back what beforeTaking sent, should the selection not be taken (optional).
        std::function<void()> undo;
    };
    // Saves selection, puts text on it, has the keys paste it, waits until the application
    // fetched it, and gives selection back as it was. False when nothing could safely be
    // pasted or the text was not fetched.
    // stored is the shortcut's text, its placeholders filled in with userClipboard (the
    // user's clipboard text) before the paste; the caret is then moved to its cursor.
    bool pasteThrough(
        platform::Clipboard& selection, const std::string& stored,
        const std::function<std::string(const platform::ClipboardSnapshot&)>& userClipboard,
        const KeySteps& keys);
    // Logs how far into the resolution a step came, for the debug log.
    void mark(const char* step) const;
    PlaceholderText fill(const std::string& stored, const std::string& userClipboard) const;
    void moveCaretBack(std::size_t steps);
    void selectWordAndCopy();
    void paste();
    void deselectWord();

    platform::Clipboard& m_clipboard;
    platform::SyntheticKeys& m_keys;
    Find m_find;
    std::function<ExpansionTarget()> m_probe;
    platform::Clipboard* m_primary = nullptr;
    std::function<void()> m_suspendHook;
    std::function<void()> m_resumeHook;
    Timing m_timing;
    Report m_report;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    // The window of the resolution under way, and the time since its hot key was taken in.
    std::uint64_t m_window = 0;
    QElapsedTimer m_steps;
};

} // namespace shortcuts

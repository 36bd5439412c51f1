// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What the clipboard held, every format its owner offered, so that it can be handed back
// whole later.
struct ClipboardSnapshot
{
    bool hadOwner = false;
    // Format name (X11 target) and its bytes, in the order the owner offered them.
    std::vector<std::pair<std::string, QByteArray>> formats;
    // The text among them as UTF-8, empty when there was none.
    std::string text;
    // The owner offered the text alone, without a list of its formats.
    bool textOnly = false;
    // False when the content could not be read whole (its owner did not answer in time, or it
    // is larger than the clipboard keeps): giving such a snapshot back would lose the rest.
    bool complete = true;
    // Why it is not complete, in words for the log and the user.
    std::string why;
};

// The clipboard's text as a copy takes it.
struct ClipboardText
{
    std::string text;
    // Its owner marks it secret (password managers do): it is never recorded.
    bool secret = false;
    // False when the text could not be read whole in time; text is then empty.
    bool complete = true;
    std::string why;
};

// The desktop's clipboard (X11: the CLIPBOARD selection). Reading and waiting block the
// caller's thread only; requests from other applications are answered on a thread of the
// clipboard's own, so an application can fetch our content while we wait for it to do so.
class Clipboard : public QObject
{
    Q_OBJECT
public:
    using Serial = std::uint64_t;
    enum class Content
    {
        Plain,     // the user's content: clipboard managers may record it
        Transient, // our own passing content: marked so that clipboard managers skip it
    };

    static constexpr std::size_t kSnapshotLimit = 64u * 1024u * 1024u;
    // Every read of another application's content ends by this deadline, however the owner
    // sends it: an owner that is slow or never answers costs the program no more than this.
    static constexpr std::chrono::milliseconds kReadDeadline{1000};

    // The program's clipboard; null until one is set (tests set a fake).
    static Clipboard* instance();
    static void setInstance(Clipboard* clipboard);

    // The clipboard's text as UTF-8; empty when there is none or the owner does not answer.
    virtual std::string text() = 0;
    // True when the owner marks its content secret (the target "x-kde-passwordManagerHint"
    // with the value "secret", which password managers offer): such text is never recorded.
    virtual bool markedSecret() { return false; }
    // The text and its secret mark together, within one kReadDeadline.
    virtual ClipboardText read() { return {text(), markedSecret(), true, {}}; }
    // The desktop's time of the user's input that the next changes of the clipboard answer
    // (the hot key's press; X server milliseconds), until another is given: taking the
    // clipboard at that time needs no round trip to learn the time. 0: none.
    virtual void useEventTime(std::uint32_t time) { static_cast<void>(time); }
    // Takes the clipboard with this text in every text format. Returns once we own it.
    virtual bool setText(const std::string& text, Content content = Content::Plain) = 0;
    // setText in two steps, so that the caller can do other work while the clipboard is
    // taken: starts it; the call returned waits for it and tells what setText would. A take
    // that costs no more than one round trip to the display server is done here at once, and
    // so is one that cannot be waited for apart.
    virtual std::function<bool()> beginSetText(const std::string& text,
                                               Content content = Content::Plain)
    {
        const bool taken = setText(text, content);
        return [taken] { return taken; };
    }
    // Every format of the current content, read within one kReadDeadline. Content beyond
    // kSnapshotLimit bytes in all, or not read by the deadline, gives an incomplete snapshot.
    // Where the content was read whole when it changed and has not changed since, that
    // snapshot is given without asking the owner again.
    virtual ClipboardSnapshot save() = 0;
    // Takes the clipboard with the snapshot's formats; a snapshot without owner empties it.
    virtual bool restore(const ClipboardSnapshot& snapshot) = 0;

    // Counts the snapshots kept of other applications' content as it changed (see save()).
    virtual Serial snapshotsKept() const { return 0; }
    // True while the clipboard holds content this program put there.
    virtual bool ownedByUs() const = 0;
    // Counts the times another application took the clipboard.
    virtual Serial foreignOwnerChanges() const = 0;
    // Waits until another application takes the clipboard after `since`
    // (a foreignOwnerChanges() value). False on timeout.
    virtual bool waitForForeignOwner(Serial since, std::chrono::milliseconds timeout) = 0;
    // After the keys that copy into the clipboard were sent to window (the active window they
    // went to): waitForForeignOwner, and where the window can tell when it has handled the keys,
    // no conclusion at `timeout`: the wait goes on until the window has handled them (false
    // only then: the keys copied nothing) or another application took the clipboard, at most
    // until `cap`. Elsewhere the wait ends at `timeout`.
    virtual bool waitForCopy(Serial since, std::uint64_t window, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds cap)
    {
        static_cast<void>(window);
        static_cast<void>(cap);
        return waitForForeignOwner(since, timeout);
    }
    // After the keys that paste our content were sent to window (the active window they went
    // to): waitForFetched waits also until that window has handled them, where the window can
    // tell (an application's own read of new content may come before it handled the keys).
    virtual void fencePaste(std::uint64_t window) { static_cast<void>(window); }
    // After setText or restore: waits until an application fetched our content and then asked
    // for nothing more during `quiet`. False when nobody fetched it within the timeout.
    virtual bool waitForFetched(std::chrono::milliseconds quiet,
                                std::chrono::milliseconds timeout) = 0;
    // True where the desktop shows no program another's keys (Wayland): no copy key is seen
    // there, so every new owner of the clipboard is taken as a copy.
    virtual bool everyChangeIsACopy() const { return false; }

signals:
    // The clipboard got a new owner; ours tells our own writes from other applications'.
    // Emitted in the thread the clipboard object lives in.
    void ownerChanged(bool ours);
    // The application that owned the clipboard exited (or destroyed its owner window): its
    // content is gone and the clipboard has no owner.
    void ownerGone();
};

// Which of the desktop's selections a Clipboard serves.
enum class Selection
{
    Clipboard, // what Ctrl+C and Ctrl+V use
    Primary,   // the last text selected, which terminals paste with Shift+Insert
};

// The desktop's clipboard implementation.
std::unique_ptr<Clipboard> createClipboard(Selection selection = Selection::Clipboard);

} // namespace platform

// SPDX-License-Identifier: MIT
// The data-control clipboard against a real headless sway, with wl-copy and wl-paste as the
// other programs.
#include "platform/wayland/DataControlClipboard.h"
#include "platform/wayland/SelectionFormats.h"
#include "platform/wayland/WaylandDisplay.h"
#include "tests/support/WaylandSession.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using platform::ClipboardSnapshot;
using platform::Selection;
using platform::wayland::DataControlClipboard;
using platform::wayland::Display;
using namespace std::chrono_literals;

// A program that takes the selection with the given types and, asked for them, never sends
// anything: it keeps each pipe open until it goes.
class StuckOwner
{
public:
    // Connects as a client of its own, binds the data-control manager and the seat, offers each
    // given type on a new source and takes the selection with it. Then a thread dispatches events
    // until destruction. If the connection fails or either global is absent, it returns early with
    // no selection taken, and asked() stays 0.
    StuckOwner(const std::string& socket, const std::vector<std::string>& types)
    {
        m_display = wl_display_connect(socket.c_str());
        if (!m_display)
            return;
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &kRegistry, this);
        // The roundtrip makes onGlobal run for every advertised global before the manager and seat
        // pointers are checked.
        wl_display_roundtrip(m_display);
        if (!m_manager || !m_seat)
            return;
        m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
        m_source = zwlr_data_control_manager_v1_create_data_source(m_manager);
        zwlr_data_control_source_v1_add_listener(m_source, &kSource, this);
        for (const std::string& type : types)
            zwlr_data_control_source_v1_offer(m_source, type.c_str());
        zwlr_data_control_device_v1_set_selection(m_device, m_source);
        // A second roundtrip makes sure the compositor has handled set_selection before the
        // constructor returns, so the test's wait for a foreign owner can see it.
        wl_display_roundtrip(m_display);
        // The 50 ms poll timeout bounds how long the destructor waits for m_stop to be seen. When
        // the socket is readable, dispatch runs onSend; otherwise outgoing requests are flushed.
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
                if (::poll(&fd, 1, 50) > 0)
                    wl_display_dispatch(m_display);
                else
                    wl_display_flush(m_display);
            }
        });
    }
    // The thread is joined before the held pipes are closed and the display is disconnected, so no
    // dispatch runs on a closed connection. A reader sees end of file on its pipe only here.
    ~StuckOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_held)
            ::close(fd);
        if (m_display)
            wl_display_disconnect(m_display);
    }
    int asked() const { return m_asked; }

private:
    // Binds version 1 of the data-control manager and of wl_seat, and ignores every other global.
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t)
    {
        auto* self = static_cast<StuckOwner*>(data);
        if (std::string_view(interface) == zwlr_data_control_manager_v1_interface.name)
            self->m_manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        else if (std::string_view(interface) == wl_seat_interface.name)
            self->m_seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    // The pipe is kept open and never written, so the reader waits until its own deadline. m_held
    // is touched only on the dispatch thread until the destructor has joined it.
    static void onSend(void* data, zwlr_data_control_source_v1*, const char*, int fd)
    {
        auto* self = static_cast<StuckOwner*>(data);
        self->m_held.push_back(fd);
        ++self->m_asked;
    }
    // The second entry handles global removal and ignores it.
    static constexpr wl_registry_listener kRegistry = {onGlobal,
                                                       [](void*, wl_registry*, std::uint32_t) {}};
    // The second entry handles cancellation and ignores it; the held pipes stay open either way.
    static constexpr zwlr_data_control_source_v1_listener kSource = {
        onSend, [](void*, zwlr_data_control_source_v1*) {}};

    wl_display* m_display = nullptr;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    zwlr_data_control_source_v1* m_source = nullptr;
    std::vector<int> m_held;
    // Atomic because the dispatch thread increments it while the test thread reads it through
    // asked().
    std::atomic<int> m_asked{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class WaylandClipboard : public testsupport::WaylandFixture<>
{
protected:
    void setUpOnSway() override
    {
        clipboard = make(Selection::Clipboard);
        ASSERT_TRUE(clipboard->ready()) << clipboard->why();
    }

    // A clipboard on a connection of its own: to the compositor another program.
    std::unique_ptr<DataControlClipboard> make(Selection selection)
    {
        // Every call opens a new Display, so the compositor sees each returned clipboard as a
        // separate client, and one can be a foreign owner to another.
        return std::make_unique<DataControlClipboard>(
            std::make_shared<Display>(sway().waylandDisplay()), selection);
    }

    // wl-copy, serving text until it is stopped (or another program takes the clipboard).
    std::unique_ptr<testsupport::Process> copy(const std::string& text,
                                               const std::vector<std::string>& extra = {})
    {
        // The counter is taken before launching, so the wait below ends on the change wl-copy
        // causes and not on an earlier one.
        const auto since = clipboard->foreignOwnerChanges();
        std::vector<std::string> argv{"wl-copy", "--foreground"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // The "--" keeps a text that starts with a dash from being read as an option.
        argv.push_back("--");
        argv.push_back(text);
        auto process = sway().launch(argv, "wl-copy");
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The process is returned either way.
        EXPECT_TRUE(clipboard->waitForForeignOwner(since, 5s)) << "wl-copy took no clipboard";
        return process;
    }

    std::string paste(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> argv{"wl-paste", "--no-newline"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        std::string output;
        // Exits with a non-zero code when nothing can be pasted; the output is attached to the
        // failure message.
        const auto code = sway().run(argv, 10s, &output);
        EXPECT_EQ(code, 0) << output;
        return output;
    }

    std::unique_ptr<DataControlClipboard> clipboard;
};

TEST_F(WaylandClipboard, ReadsAnotherProgramsText)
{
    // Multibyte UTF-8, a tab-free line break and leading spaces check that the bytes arrive
    // unchanged.
    const std::string text = "Grüße\n  from wl-copy — ✓";
    const auto owner = copy(text);
    EXPECT_FALSE(clipboard->ownedByUs());
    const auto read = clipboard->read();
    EXPECT_TRUE(read.complete) << read.why;
    EXPECT_FALSE(read.secret);
    EXPECT_EQ(read.text, text);
    EXPECT_EQ(clipboard->text(), text);
}

TEST_F(WaylandClipboard, OwnsAndServesOurText)
{
    const auto owner = copy("before");
    const std::string text = "ours: naïve\ttext\nline two";
    ASSERT_TRUE(clipboard->setText(text));
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(clipboard->text(), text);
    // Our own content read back without a transfer, and served to another program.
    EXPECT_EQ(paste(), text);
    // The X11-style target name must yield the same text as the default type.
    EXPECT_EQ(paste({"--type", "UTF8_STRING"}), text);
    EXPECT_TRUE(clipboard->waitForFetched(100ms, 5s));
    // wl-copy lost the clipboard to us and exits.
    EXPECT_EQ(owner->waitForExit(5s), 0);
}

TEST_F(WaylandClipboard, NothingFetchedIsReported)
{
    ASSERT_TRUE(clipboard->setText("nobody pastes this"));
    // With no reader at all, the call gives up after 300 ms and reports false.
    EXPECT_FALSE(clipboard->waitForFetched(50ms, 300ms));
}

TEST_F(WaylandClipboard, SavesAndRestoresEveryFormatWhole)
{
    const auto other = make(Selection::Clipboard);
    ClipboardSnapshot original;
    original.hadOwner = true;
    original.text = "<b>bold</b> text";
    // 3 MiB plus 17 bytes, filled with a pattern such as i = 2 giving 262 % 251 = 11. A cut or
    // reordered transfer therefore fails the comparisons at 208 and 218.
    QByteArray image(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 131 % 251);
    original.formats = {{"text/plain;charset=utf-8", "<b>bold</b> text"},
                        {"text/html", "<b>bold</b>"},
                        {"image/png", image}};
    const auto since = clipboard->foreignOwnerChanges();
    // Restored through another connection, so for `clipboard` this is a foreign owner like any
    // other program.
    ASSERT_TRUE(other->restore(original));
    ASSERT_TRUE(clipboard->waitForForeignOwner(since, 5s));

    const ClipboardSnapshot saved = clipboard->save();
    ASSERT_TRUE(saved.complete) << saved.why;
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_EQ(saved.text, original.text);
    // The formats are compared whole, including all of the image bytes.
    EXPECT_EQ(saved.formats, original.formats);

    // The expansion's own text, then the user's content back, every format of it.
    ASSERT_TRUE(clipboard->setText("expansion", platform::Clipboard::Content::Transient));
    EXPECT_EQ(paste(), "expansion");
    const auto beforeRestore = clipboard->foreignOwnerChanges();
    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(paste({"--type", "text/html"}), "<b>bold</b>");
    EXPECT_EQ(paste({"--type", "text/plain;charset=utf-8"}), original.text);
    EXPECT_EQ(paste({"--type", "image/png"}).size(), static_cast<std::size_t>(image.size()));
    // The user's types, and one more: the mark by which the announcement of the restored
    // content is known as ours (without it, the restore would count as another program's
    // copy). It gives nothing to a program that asks for it.
    std::vector<std::string> types;
    // wl-paste lists one type per line.
    std::istringstream listed(paste({"--list-types"}));
    for (std::string type; std::getline(listed, type);)
        types.push_back(type);
    std::vector<std::string> marks;
    std::vector<std::string> others;
    for (const std::string& type : types)
        (platform::wayland::formats::isOwnMark(type) ? marks : others).push_back(type);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others,
              (std::vector<std::string>{"image/png", "text/html", "text/plain;charset=utf-8"}));
    ASSERT_EQ(marks.size(), 1u) << paste({"--list-types"});
    EXPECT_EQ(paste({"--type", marks.front()}), "");
    EXPECT_EQ(clipboard->foreignOwnerChanges(), beforeRestore);
}

TEST_F(WaylandClipboard, AnEmptyClipboardIsRestoredEmpty)
{
    ASSERT_TRUE(clipboard->setText("passing"));
    ClipboardSnapshot empty;
    // A default snapshot has no owner, so restoring it gives up our selection instead of serving
    // anything.
    ASSERT_TRUE(clipboard->restore(empty));
    EXPECT_FALSE(clipboard->ownedByUs());
    std::string output;
    // wl-paste fails when no program holds the clipboard.
    EXPECT_NE(sway().run({"wl-paste"}, 10s, &output), 0) << output;
}

TEST_F(WaylandClipboard, AnIncompleteSnapshotIsNotRestored)
{
    ClipboardSnapshot partial;
    partial.hadOwner = true;
    // Marked incomplete, so restore refuses it; the clipboard was never set in this test, so it
    // stays not ours.
    partial.complete = false;
    partial.formats = {{"text/plain", "part"}};
    EXPECT_FALSE(clipboard->restore(partial));
    EXPECT_FALSE(clipboard->ownedByUs());
}

TEST_F(WaylandClipboard, TextMarkedSecretIsToldAndNotRead)
{
    const auto passwordManager = make(Selection::Clipboard);
    const auto since = clipboard->foreignOwnerChanges();
    // Transient content from another connection carries the password-manager hint, which the
    // reading side reports as secret without reading the text.
    ASSERT_TRUE(passwordManager->setText("hunter2", platform::Clipboard::Content::Transient));
    ASSERT_TRUE(clipboard->waitForForeignOwner(since, 5s));
    const auto read = clipboard->read();
    EXPECT_TRUE(read.complete);
    EXPECT_TRUE(read.secret);
    EXPECT_TRUE(read.text.empty());
    EXPECT_TRUE(clipboard->markedSecret());
    // Other programs see the mark too, and the text.
    EXPECT_EQ(paste({"--type", "x-kde-passwordManagerHint"}), "secret");
    // The hint hides nothing from other programs: the text itself is still served.
    EXPECT_EQ(paste(), "hunter2");
}

TEST_F(WaylandClipboard, AnOwnerThatNeverSendsCostsNoMoreThanTheDeadline)
{
    const auto since = clipboard->foreignOwnerChanges();
    // Two types are offered, and neither is ever sent.
    StuckOwner stuck(sway().waylandDisplay(), {"text/plain;charset=utf-8", "text/html"});
    ASSERT_TRUE(clipboard->waitForForeignOwner(since, 5s));
    // The first pass uses read(), the second save(). Each pass asks the stuck owner at least once,
    // which is why asked() reaches 2 at the end.
    for (const bool whole : {false, true}) {
        const auto start = std::chrono::steady_clock::now();
        std::string why;
        if (whole) {
            const ClipboardSnapshot saved = clipboard->save();
            EXPECT_FALSE(saved.complete);
            EXPECT_TRUE(saved.formats.empty());
            why = saved.why;
        } else {
            const auto read = clipboard->read();
            EXPECT_FALSE(read.complete);
            EXPECT_TRUE(read.text.empty());
            why = read.why;
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_NE(why.find("did not send its content in time"), std::string::npos) << why;
        // At least the deadline, because the owner never closes its pipe.
        EXPECT_GE(took, DataControlClipboard::kReadDeadline);
        // Bounded: the read ends with the deadline, not with the owner.
        EXPECT_LT(took, 3 * DataControlClipboard::kReadDeadline);
    }
    EXPECT_GE(stuck.asked(), 2);
}

TEST_F(WaylandClipboard, TellsOwnerChangesAndTheirOwners)
{
    QSignalSpy changed(clipboard.get(), &platform::Clipboard::ownerChanged);
    QSignalSpy gone(clipboard.get(), &platform::Clipboard::ownerGone);
    const auto before = clipboard->foreignOwnerChanges();

    auto owner = copy("first");
    // copy() has already waited for the change, so the counter is exact here: one copy, one
    // change.
    EXPECT_EQ(clipboard->foreignOwnerChanges(), before + 1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.takeFirst().at(0).toBool(), false);

    // The same text copied again is a change too: each copy is one.
    owner->stop();
    ASSERT_TRUE(gone.wait(5000));
    owner = copy("first");
    EXPECT_EQ(clipboard->foreignOwnerChanges(), before + 2);

    ASSERT_TRUE(clipboard->setText("ours"));
    // Our own setText does not count as a foreign change.
    EXPECT_EQ(clipboard->foreignOwnerChanges(), before + 2);
    // The signals arrive through the event loop, so the test waits until both have been delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() >= 2; }, 5000));
    EXPECT_EQ(changed.at(0).at(0).toBool(), false);
    EXPECT_EQ(changed.at(1).at(0).toBool(), true);

    // Our own content ending is no owner gone; another program's is.
    gone.clear();
    // Restoring an empty snapshot ends our own ownership, which must not emit ownerGone; only
    // wl-copy stopping does, hence exactly one signal.
    ASSERT_TRUE(clipboard->restore(ClipboardSnapshot{}));
    owner = copy("second");
    owner->stop();
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(gone.size(), 1);
}

TEST_F(WaylandClipboard, ThePrimarySelectionIsASelectionOfItsOwn)
{
    const auto primary = make(Selection::Primary);
    ASSERT_TRUE(primary->ready()) << primary->why();
    const auto owner = copy("regular");
    const auto since = primary->foreignOwnerChanges();
    // Launched directly instead of through copy(), because copy() waits on the clipboard's
    // counter, not the primary selection's.
    const auto selected =
        sway().launch({"wl-copy", "--foreground", "--primary", "selected"}, "wl-copy-primary");
    ASSERT_TRUE(primary->waitForForeignOwner(since, 5s));
    EXPECT_EQ(primary->text(), "selected");
    EXPECT_EQ(clipboard->text(), "regular");
    ASSERT_TRUE(primary->setText("ours selected"));
    EXPECT_EQ(paste({"--primary"}), "ours selected");
    // Taking the primary selection leaves the regular clipboard's owner and text as they were.
    EXPECT_EQ(paste(), "regular");
}

TEST(WaylandDisplay, SaysWhyThereIsNoConnection)
{
    // A socket path that cannot exist; the reason given must name it.
    const Display display(std::string("/nonexistent/wayland-socket"));
    EXPECT_FALSE(display.connected());
    EXPECT_NE(display.why().find("/nonexistent/wayland-socket"), std::string::npos)
        << display.why();
    // A clipboard on an unconnected display reports not ready, and not ours, rather than failing
    // outright.
    const DataControlClipboard clipboard(std::make_shared<Display>(std::string("/nonexistent/x")),
                                         Selection::Clipboard);
    EXPECT_FALSE(clipboard.ready());
    EXPECT_FALSE(clipboard.ownedByUs());
}

} // namespace

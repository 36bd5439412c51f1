// SPDX-License-Identifier: MIT
// On a Wayland desktop the clipboard manager sees no copy keys: the clipboard's changes are
// the copies. The real data-control clipboard on a headless sway, wl-copy as the program
// that copies.
#include "app/CQuillerDlg.h"
#include "clipboard/ui/ClipboardSubsystem.h"
#include "platform/wayland/DataControlClipboard.h"
#include "platform/wayland/WaylandDisplay.h"
#include "tests/clipboard/ClipboardUiFixture.h"
#include "tests/support/WaylandSession.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using platform::Selection;
using platform::wayland::DataControlClipboard;
using platform::wayland::Display;
using namespace std::chrono_literals;

class WaylandCopies : public testsupport::WaylandFixture<testsupport::SwayLife::Suite,
                                                         testsupport::ClipboardUiFixture>
{
protected:
    void setUpOnSway() override
    {
        clipboard = make();
        ASSERT_TRUE(clipboard->ready()) << clipboard->why();
        // The subsystem registers its sheet and messages with the main window.
        window = std::make_unique<app::CQuillerDlg>(*main);
        subsystem = std::make_unique<clipboard::ui::ClipboardSubsystem>(*main, *clipHistory,
                                                                        clipboard.get(), nullptr);
        subsystem->start();
    }
    void tearDownOnSway() override
    {
        subsystem.reset();
        window.reset();
    }

    std::unique_ptr<DataControlClipboard> make()
    {
        return std::make_unique<DataControlClipboard>(
            std::make_shared<Display>(sway().waylandDisplay()), Selection::Clipboard);
    }

    // wl-copy copies text and serves it until the next copy takes over.
    void copy(const std::string& text)
    {
        owners.push_back(sway().launch({"wl-copy", "--foreground", "--", text}, "wl-copy"));
    }

    // Waits until the history ends with text: the fence after which nothing else came.
    bool recorded(const std::string& text)
    {
        return QTest::qWaitFor(
            [&] { return clipHistory->GetCount() > 0 && history().back() == text; }, 10000);
    }

    std::unique_ptr<DataControlClipboard> clipboard;
    std::unique_ptr<app::CQuillerDlg> window;
    std::unique_ptr<clipboard::ui::ClipboardSubsystem> subsystem;
    std::vector<std::unique_ptr<testsupport::Process>> owners;
};

TEST_F(WaylandCopies, AnotherProgramsCopiesEnterTheHistory)
{
    copy("first copy, ünïcode ✓");
    ASSERT_TRUE(recorded("first copy, ünïcode ✓"));
    copy("line one\nline two");
    ASSERT_TRUE(recorded("line one\nline two"));
    EXPECT_EQ(history(), (std::vector<std::string>{"first copy, ünïcode ✓", "line one\nline two"}));
}

TEST_F(WaylandCopies, SecretsAndOurOwnWritesAreNotRecorded)
{
    // Each change handled by the clipboard manager before the next comes: the spy hears of
    // it after the manager did.
    QSignalSpy changes(clipboard.get(), &platform::Clipboard::ownerChanged);
    const auto passwordManager = make();
    ASSERT_TRUE(passwordManager->setText("hunter2", platform::Clipboard::Content::Transient));
    ASSERT_TRUE(changes.wait(10000));
    ASSERT_TRUE(clipboard->setText("our own paste-back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, 10000));
    main->setEnabled(false);
    copy("while disabled");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 3; }, 10000));
    main->setEnabled(true);
    copy("fence");
    ASSERT_TRUE(recorded("fence"));
    EXPECT_EQ(history(), std::vector<std::string>{"fence"});
    EXPECT_EQ((std::vector<bool>{changes.at(0).at(0).toBool(), changes.at(1).at(0).toBool(),
                                 changes.at(2).at(0).toBool()}),
              (std::vector<bool>{false, true, false}));
}

} // namespace

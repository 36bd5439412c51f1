// SPDX-License-Identifier: MIT
// The copy key: what one press adds, what its repeats and the copy window leave alone, the
// texts that are never recorded, and the clipboard taken over from an owner that exited.
#include "tests/clipboard/ClipboardHotKeysFixture.h"

namespace {

using clipboard::ui::ClipboardSubsystem;
using testsupport::ClipboardHotKeysTest;

TEST_F(ClipboardHotKeysTest, OnePressAddsOneItemAndRepeatsOfAHeldKeyAddNothing)
{
    fakeClipboard.pendingCopy = "copied once";
    copyKey(kPress);
    copyKey(kPress | platform::vk::kPreviousStateBit); // a repeat as the key state shows it
    EXPECT_EQ(history(), std::vector<std::string>{"copied once"});
    EXPECT_TRUE(subsystem->copyKeyFlag());

    // Held past the copy window: the server's first repeat comes after its delay, and the
    // release at the end comes later still.
    endCopyWindow();
    fakeClipboard.pendingCopy = "repeated";
    serverRepeat();
    serverRepeat();
    endCopyWindow();
    copyKey(kRelease);
    EXPECT_EQ(history(), std::vector<std::string>{"copied once"});

    // A press of its own, after the window has closed, is a second copy.
    clock.advance(ClipboardSubsystem::kRepeatGap * 2);
    fakeClipboard.pendingCopy = "copied twice";
    copyKey(kPress);
    EXPECT_EQ(history(), (std::vector<std::string>{"copied once", "copied twice"}));
    // A second press within the window is not.
    copyKey(kRelease);
    clock.advance(ClipboardSubsystem::kRepeatGap * 2);
    fakeClipboard.pendingCopy = "too soon";
    copyKey(kPress);
    EXPECT_EQ(clipHistory->GetCount(), 2);
}

TEST_F(ClipboardHotKeysTest, CopyTakesTheApplicationsNewTextNotTheOldOne)
{
    // The application had already taken the clipboard when the message arrived.
    fakeClipboard.applicationCopies("quick application");
    copy();
    endCopyWindow();
    // It takes the clipboard only while the program waits.
    fakeClipboard.pendingCopy = "slow application";
    copy();
    endCopyWindow();
    // It takes nothing (nothing selected, or Ctrl+C interrupts a terminal): nothing is added,
    // the clipboard's earlier text least of all.
    copy();
    endCopyWindow();
    EXPECT_EQ(history(), (std::vector<std::string>{"quick application", "slow application"}));
    EXPECT_EQ(fakeClipboard.waits, 2);
    // A real copy of the same text sets the owner again and is a copy of its own.
    fakeClipboard.pendingCopy = "slow application";
    copy();
    EXPECT_EQ(history(), (std::vector<std::string>{"quick application", "slow application",
                                                   "slow application"}));
}

TEST_F(ClipboardHotKeysTest, AnOwnerChangeCountsAsTheCopysOwnOnlyWhileItIsRecent)
{
    using std::chrono::milliseconds;
    struct Case
    {
        const char* name;
        milliseconds sinceTheChange;
        bool taken;
    };
    const std::vector<Case> cases{
        {"at once", milliseconds(0), true},
        {"the last moment", ClipboardSubsystem::kRecentOwnerChange - milliseconds(1), true},
        {"just too old", ClipboardSubsystem::kRecentOwnerChange, false},
        {"long ago", ClipboardSubsystem::kRecentOwnerChange * 10, false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        endCopyWindow();
        const std::string text = std::string("copied ") + c.name;
        // The application took the clipboard before the copy key's message came, and no new
        // owner follows: the change is the copy's only while it is recent.
        fakeClipboard.applicationCopies(text);
        clock.advance(c.sinceTheChange);
        const int waitsBefore = fakeClipboard.waits;
        copyKey(kPress);
        copyKey(kRelease);
        if (c.taken)
            expected.push_back(text);
        EXPECT_EQ(history(), expected) << c.name;
        // A change too old to be the copy's own makes the copy wait for one of its own.
        EXPECT_EQ(fakeClipboard.waits, waitsBefore + (c.taken ? 0 : 1)) << c.name;
    }
}

TEST_F(ClipboardHotKeysTest, TheCopyWindowEndsItsTimeAfterTheLastCopyKeyMessage)
{
    fakeClipboard.pendingCopy = "first";
    copyKey(kPress);
    EXPECT_TRUE(subsystem->copyKeyFlag());
    // Each message of the copy key while the window is open starts it again.
    clock.advance(ClipboardSubsystem::kCopyWindow - std::chrono::milliseconds(1));
    EXPECT_TRUE(subsystem->copyKeyFlag());
    copyKey(kRelease);
    clock.advance(ClipboardSubsystem::kCopyWindow - std::chrono::milliseconds(1));
    EXPECT_TRUE(subsystem->copyKeyFlag());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(subsystem->copyKeyFlag());
    fakeClipboard.pendingCopy = "second";
    copyKey(kPress);
    EXPECT_EQ(history(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClipboardHotKeysTest, AClickAtTheTrayEndsTheCopyWindow)
{
    fakeClipboard.pendingCopy = "first";
    copyKey(kPress);
    ASSERT_TRUE(subsystem->copyKeyFlag());
    emit window->trayActivated();
    EXPECT_FALSE(subsystem->copyKeyFlag());
    // The next press, still within the old window's time, is a copy of its own.
    fakeClipboard.pendingCopy = "second";
    clock.advance(ClipboardSubsystem::kRepeatGap * 2);
    copyKey(kPress);
    EXPECT_EQ(history(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClipboardHotKeysTest, CopiesThatAreNotRecorded)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool flagSet;
    };
    const std::vector<Case> cases{
        {"disabled at the tray",
         [&] {
             main->setEnabled(false);
             fakeClipboard.pendingCopy = "x";
         },
         false},
        {"clipboard inactive",
         [&] {
             main->preferences().ClipboardActive = 0;
             fakeClipboard.pendingCopy = "x";
         },
         true},
        {"empty text", [&] { fakeClipboard.pendingCopy = ""; }, true},
        {"marked secret", [&] { fakeClipboard.applicationCopies("hunter2", true); }, true},
        {"our own paste-back", [&] { fakeClipboard.setText("ours", {}); }, true},
    };
    for (const Case& c : cases) {
        main->setEnabled(true);
        main->preferences().ClipboardActive = 1;
        subsystem->clearCopyKeyFlag();
        c.arrange();
        copy();
        EXPECT_EQ(clipHistory->GetCount(), 0) << c.name;
        EXPECT_EQ(subsystem->copyKeyFlag(), c.flagSet) << c.name;
    }
}

TEST_F(ClipboardHotKeysTest, ClipboardIsTakenOverOnlyWithTheTextOfTheOwnerThatExited)
{
    fakeClipboard.pendingCopy = "survives its application";
    copy();
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.content, "survives its application");
    endCopyWindow();

    // Another application took the clipboard without Ctrl+C: its exit must not bring back
    // the older copy.
    fakeClipboard.pendingCopy = "copied";
    copy();
    fakeClipboard.applicationCopies("selected with the mouse");
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.content, "");
    endCopyWindow();

    // Nothing is taken over while the clipboard manager is off.
    fakeClipboard.pendingCopy = "copied while active";
    copy();
    main->preferences().ClipboardActive = 0;
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    main->preferences().ClipboardActive = 1;
    endCopyWindow();

    // A secret is never given back either.
    fakeClipboard.applicationCopies("hunter2", true);
    copy();
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.writes, std::vector<std::string>{"survives its application"});
}

TEST_F(ClipboardHotKeysTest, BoundOfFiveKeepsTheLastFiveCopies)
{
    main->preferences().MaxClipboardItems = 5;
    for (int i = 1; i <= 6; ++i) {
        fakeClipboard.pendingCopy = "copy " + std::to_string(i);
        copy();
        subsystem->clearCopyKeyFlag();
    }
    EXPECT_EQ(history(),
              (std::vector<std::string>{"copy 2", "copy 3", "copy 4", "copy 5", "copy 6"}));
}

TEST_F(ClipboardHotKeysTest, EveryClipboardChangeIsRecordedWhenAsked)
{
    // Off by default: only the copy keys add.
    fakeClipboard.applicationCopies("chosen from a menu");
    QCoreApplication::processEvents();
    EXPECT_EQ(clipHistory->GetCount(), 0);

    main->preferences().RecordEveryClipboardChange = 1;
    fakeClipboard.applicationCopies("copied with the mouse");
    fakeClipboard.applicationCopies("hunter2", true);
    fakeClipboard.setText("our own paste-back", {});
    fakeClipboard.applicationCopies("");
    main->setEnabled(false);
    fakeClipboard.applicationCopies("while disabled");
    main->setEnabled(true);
    fakeClipboard.applicationCopies("copied in a terminal");
    EXPECT_EQ(history(),
              (std::vector<std::string>{"copied with the mouse", "copied in a terminal"}));

    // The copy key adds nothing more for a change recorded already, and waits for none.
    const int waitsBefore = fakeClipboard.waits;
    copy();
    endCopyWindow();
    EXPECT_EQ(fakeClipboard.waits, waitsBefore);
    fakeClipboard.applicationCopies("copied with Ctrl+C");
    copy();
    EXPECT_EQ(history(), (std::vector<std::string>{"copied with the mouse", "copied in a terminal",
                                                   "copied with Ctrl+C"}));
}

TEST_F(ClipboardHotKeysTest, WhereNoCopyKeyIsSeenEveryChangeIsACopy)
{
    // The preference stays off: on such a desktop the change is the only sign of a copy.
    fakeClipboard.changesAreCopies = true;
    fakeClipboard.applicationCopies("copied in foot");
    fakeClipboard.applicationCopies("hunter2", true);
    fakeClipboard.setText("our own paste-back", {});
    fakeClipboard.applicationCopies("");
    main->setEnabled(false);
    fakeClipboard.applicationCopies("while disabled");
    main->setEnabled(true);
    main->preferences().ClipboardActive = 0;
    fakeClipboard.applicationCopies("while the manager is off");
    main->preferences().ClipboardActive = 1;
    fakeClipboard.applicationCopies("copied in the editor");
    EXPECT_EQ(history(), (std::vector<std::string>{"copied in foot", "copied in the editor"}));
    EXPECT_EQ(fakeClipboard.waits, 0);
}

} // namespace

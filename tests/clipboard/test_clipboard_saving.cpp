// SPDX-License-Identifier: MIT
// The history in the data file: auto-save, loading at start, and following the data file
// chosen in Properties.
#include "tests/clipboard/ClipboardHotKeysFixture.h"

namespace {

using clipboard::ui::ClipboardSubsystem;
using testsupport::ClipboardHotKeysTest;

TEST_F(ClipboardHotKeysTest, AutoSaveTimerFollowsTheSwitchInProperties)
{
    // With the switch off by default, the fixture leaves the timer stopped.
    EXPECT_FALSE(subsystem->autoSaveTimer().isActive()) << "ClipboardAutoSave is off by default";
    window->setAutoSaveTimer(true);
    EXPECT_TRUE(subsystem->autoSaveTimer().isActive());
    EXPECT_EQ(subsystem->autoSaveTimer().interval(), ClipboardSubsystem::kAutoSaveMs);
    window->setAutoSaveTimer(false);
    EXPECT_FALSE(subsystem->autoSaveTimer().isActive());

    // Started again by start() when the preferences ask for it.
    main->preferences().ClipboardAutoSave = 1;
    // start() reads ClipboardAutoSave and restarts the timer when it is set.
    subsystem->start();
    EXPECT_TRUE(subsystem->autoSaveTimer().isActive());
}

TEST_F(ClipboardHotKeysTest, AutoSaveWritesTheHistoryAndReportsAFailure)
{
    addAll({"one", "two"});
    // A successful save shows no message.
    subsystem->autoSave();
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(platform::MessageBox::takeShownTexts().isEmpty());

    // With the data file removed, the save fails, shows exactly one message and leaves the history
    // in memory untouched.
    std::filesystem::remove(main->preferences().database);
    subsystem->autoSave();
    const QStringList shown = platform::MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The clipboard could not be saved"));
    EXPECT_EQ(history(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ClipboardHotKeysTest, StartLoadsTheSavedHistoryWhenAsked)
{
    addAll({"saved 1", "saved 2"});
    // The items are saved and then cleared from memory, so only a load can bring them back.
    ASSERT_TRUE(clipHistory->Save().isOk());
    clipHistory->DeleteAll();

    subsystem->start();
    EXPECT_EQ(clipHistory->GetCount(), 0) << "LoadClipboardOnStartup is off by default";

    main->preferences().LoadClipboardOnStartup = 1;
    subsystem->start();
    EXPECT_EQ(history(), (std::vector<std::string>{"saved 1", "saved 2"}));

    std::filesystem::remove(main->preferences().database);
    // With the file gone, the load fails with one message and keeps the history already in memory.
    subsystem->start();
    EXPECT_EQ(platform::MessageBox::takeShownTexts().size(), 1);
    EXPECT_EQ(history(), (std::vector<std::string>{"saved 1", "saved 2"}));
}

TEST_F(ClipboardHotKeysTest, HistoryFollowsTheDataFileChosenInProperties)
{
    const std::string first = main->preferences().database;
    // A second data file in the test directory is the one switched to.
    const std::string second = dir.file("second.dbf");
    ASSERT_TRUE(base::createDatabase(second).isOk());
    // Replaces a file's Clipboard rows with the given texts in order, with ids counting up from 0.
    const auto writeSaved = [](const std::string& path, const std::vector<std::string>& texts) {
        auto db = base::Database::open(path);
        ASSERT_TRUE(db.isOk()) << db.status().message();
        ASSERT_TRUE(db->execute("delete from Clipboard").isOk());
        std::int64_t id = 0;
        for (const std::string& text : texts)
            ASSERT_TRUE(
                db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text})
                    .isOk());
    };
    struct Case
    {
        const char* name;
        bool autoSave;
        bool loadOnStartup;
        std::vector<std::string> firstAfter;   // the old file after the switch
        std::vector<std::string> historyAfter; // the history after the switch
    };
    // With auto-save and load at start-up, the switch saves the history into the old file and
    // loads the new file's items. With neither, the old file keeps only its saved text and the
    // history ends empty.
    const Case cases[] = {
        {"auto-save and load at start-up", true, true, {"first saved", "copied"}, {"second saved"}},
        {"neither", false, false, {"first saved"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets both files and loads the first one, so history is "first saved" before
        // "copied" is added.
        main->preferences().database = first;
        writeSaved(first, {"first saved"});
        writeSaved(second, {"second saved"});
        ASSERT_TRUE(clipHistory->Load().isOk());
        main->preferences().ClipboardAutoSave = c.autoSave;
        main->preferences().LoadClipboardOnStartup = c.loadOnStartup;
        addAll({"copied"});

        // The preference already names the new file when the signal fires; the signal carries the
        // old path.
        main->preferences().database = second;
        emit window->dataFileChanged(QString::fromStdString(first));
        EXPECT_TRUE(platform::MessageBox::takeShownTexts().isEmpty());
        EXPECT_EQ(history(), c.historyAfter);
        main->preferences().database = first;
        EXPECT_EQ(savedTexts(), c.firstAfter);

        // Saving on the new file keeps its saved items, whatever was loaded.
        main->preferences().database = second;
        addAll({"copied after"});
        subsystem->autoSave();
        EXPECT_EQ(savedTexts(), (std::vector<std::string>{"second saved", "copied after"}));
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "app/Preferences.h"
#include "tests/support/MemoryProfileStore.h"

#include <gtest/gtest.h>

using app::loadPreferences;
using app::Preferences;
using testsupport::MemoryProfileStore;

namespace {

// The prefix spelt as the store keys it; every key in these tests is kSection plus the
// preference's name.
const std::string kSection = "Prefrences/";

TEST(PreferencesTest, EmptyStoreGetsEveryDefaultWrittenBackAndIsAFirstRun)
{
    MemoryProfileStore store;
    // An empty store makes every value take its default. database is the only default built from
    // the directory: "/home/user/app" gives "/home/user/app/qxdat.dbf".
    const auto loaded = loadPreferences(store, "/home/user/app");
    EXPECT_TRUE(loaded.firstRun);

    Preferences expected;
    expected.database = "/home/user/app/qxdat.dbf";
    EXPECT_EQ(loaded.values, expected);
    // Each of the eleven preferences is written back, including the -1 of UpgradeToShortcut and
    // the empty TerminalClasses.
    EXPECT_EQ(store.values.size(), 11u);
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "database")),
              "/home/user/app/qxdat.dbf");
    EXPECT_EQ(std::get<int>(store.values.at(kSection + "UpgradeToShortcut")), -1);
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "EditorPath")), "notepad");
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "TerminalClasses")), "");

    // Writing the defaults makes the next start a normal one.
    EXPECT_FALSE(loadPreferences(store, "/elsewhere").firstRun);
}

TEST(PreferencesTest, SentinelsWrongTypesAndEmptyStringsCountAsMissing)
{
    struct Case
    {
        std::string key;
        MemoryProfileStore::Value stored;
        // A pointer to an int member, so one loop can check a different field for each case.
        int Preferences::*field;
        int expected;
        bool firstRun;
    };
    // Only ClipboardActive's cases here make a first run: a stored -1 or a text there counts as
    // missing. UpgradeToShortcut treats -1 as a real value, and -2 falls back to -1 without a
    // first run. A text in MaxClipboardItems falls back to 10, also without a first run. 100000 is
    // kept as stored.
    const Case cases[] = {
        {"ClipboardActive", -1, &Preferences::ClipboardActive, 1, true},
        {"ClipboardActive", 0, &Preferences::ClipboardActive, 0, false},
        {"ClipboardActive", std::string("yes"), &Preferences::ClipboardActive, 1, true},
        {"UpgradeToShortcut", -1, &Preferences::UpgradeToShortcut, -1, false},
        {"UpgradeToShortcut", -2, &Preferences::UpgradeToShortcut, -1, false},
        {"UpgradeToShortcut", 3, &Preferences::UpgradeToShortcut, 3, false},
        {"MaxClipboardItems", 3, &Preferences::MaxClipboardItems, 3, false},
        {"MaxClipboardItems", 100000, &Preferences::MaxClipboardItems, 100000, false},
        {"MaxClipboardItems", std::string("ten"), &Preferences::MaxClipboardItems, 10, false},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        // The first load writes every default, so in the second load only the key changed below
        // differs from a complete store.
        loadPreferences(store, "/d"); // every key present
        store.values[kSection + c.key] = c.stored;
        const auto loaded = loadPreferences(store, "/d");
        // .* reads the field that c.field points to.
        EXPECT_EQ(loaded.values.*(c.field), c.expected) << c.key;
        EXPECT_EQ(loaded.firstRun, c.firstRun) << c.key;
    }
}

TEST(PreferencesTest, EmptyStringsGetTheirDefaults)
{
    MemoryProfileStore store;
    loadPreferences(store, "/d");
    store.values[kSection + "EditorPath"] = std::string();
    store.values[kSection + "database"] = std::string();
    // An empty database is rebuilt from the directory given to this load, and the rebuilt path is
    // written back to the store.
    const auto loaded = loadPreferences(store, "/somewhere/else");
    EXPECT_EQ(loaded.values.EditorPath, "notepad");
    EXPECT_EQ(loaded.values.database, "/somewhere/else/qxdat.dbf");
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "database")),
              "/somewhere/else/qxdat.dbf");
}

TEST(PreferencesTest, SaveThenLoadGivesBackEveryValue)
{
    MemoryProfileStore store;
    // Each value differs from its default, and the paths hold a space and a quote, so a value lost
    // or mangled in the round trip cannot pass as a default.
    Preferences custom;
    custom.ClipboardActive = 0;
    custom.ShortcutsCaseSensative = 1;
    custom.ClipboardMgrKeys = 1;
    custom.EditorPath = "/usr/bin/editor with space";
    custom.MaxClipboardItems = 42;
    custom.AutoPasteShortcut = 0;
    custom.database = "/data/it's mine.dbf";
    custom.ClipboardAutoSave = 1;
    custom.LoadClipboardOnStartup = 1;
    custom.UpgradeToShortcut = 7;
    app::savePreferences(store, custom);
    const auto loaded = loadPreferences(store, "/d");
    EXPECT_FALSE(loaded.firstRun);
    EXPECT_EQ(loaded.values, custom);
}

TEST(PreferencesTest, LongCurrentDirectoryIsKeptWhole)
{
    // A 301-character directory gives a 311-character database path, which must come back whole,
    // without truncation.
    const std::string longDirectory = "/" + std::string(300, 'd');
    MemoryProfileStore store;
    EXPECT_EQ(loadPreferences(store, longDirectory).values.database, longDirectory + "/qxdat.dbf");
}

} // namespace

// SPDX-License-Identifier: MIT
#include "base/Preferences.h"
#include "tests/support/MemoryProfileStore.h"

#include <gtest/gtest.h>

using base::loadPreferences;
using base::Preferences;
using testsupport::MemoryProfileStore;

namespace {

// Every key is read and written under this section prefix, spelled exactly as here.
const std::string kSection = "Prefrences/";

// An empty store is a first run: it loads the defaults, with the database placed in the given
// directory, and every default is written back.
TEST(PreferencesTest, EmptyStoreGetsEveryDefaultWrittenBackAndIsAFirstRun)
{
    MemoryProfileStore store;
    const auto loaded = loadPreferences(store, "/home/user/app");
    EXPECT_TRUE(loaded.firstRun);

    Preferences expected;
    expected.database = "/home/user/app/qxdat.dbf";
    EXPECT_EQ(loaded.values, expected);
    // The ten, the terminal classes, and the switches of the hot keys and of recording every
    // change.
    EXPECT_EQ(store.values.size(), 18u);
    for (const char* hotKey : {"HotKeyExpansion", "HotKeyCopy", "HotKeyClipboardManager",
                               "HotKeyShortcuts", "HotKeySourceLibrary", "HotKeyEnvironments"})
        EXPECT_EQ(std::get<int>(store.values.at(kSection + hotKey)), 1) << hotKey;
    EXPECT_EQ(std::get<int>(store.values.at(kSection + "RecordEveryClipboardChange")), 0);
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "database")),
              "/home/user/app/qxdat.dbf");
    EXPECT_EQ(std::get<int>(store.values.at(kSection + "UpgradeToShortcut")), -1);
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "EditorPath")), "notepad");
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "TerminalClasses")), "");

    // Writing the defaults makes the next start a normal one.
    EXPECT_FALSE(loadPreferences(store, "/elsewhere").firstRun);
}

// A sentinel of -1 and a value of the wrong type both load the default. UpgradeToShortcut turns
// both -1 and -2 into -1. MaxClipboardItems of 3 or 100000 loads unchanged, so the 5 to 500 range
// is checked only when values are stored from the properties.
TEST(PreferencesTest, SentinelsWrongTypesAndEmptyStringsCountAsMissing)
{
    struct Case
    {
        std::string key;
        MemoryProfileStore::Value stored;
        // A pointer to member picks the field each case checks.
        int Preferences::*field;
        int expected;
        bool firstRun;
    };
    const Case cases[] = {
        // The other nine keys are stored: a start with any of them is not a first run.
        {"ClipboardActive", -1, &Preferences::ClipboardActive, 1, false},
        {"ClipboardActive", 0, &Preferences::ClipboardActive, 0, false},
        {"ClipboardActive", std::string("yes"), &Preferences::ClipboardActive, 1, false},
        {"UpgradeToShortcut", -1, &Preferences::UpgradeToShortcut, -1, false},
        {"UpgradeToShortcut", -2, &Preferences::UpgradeToShortcut, -1, false},
        {"UpgradeToShortcut", 3, &Preferences::UpgradeToShortcut, 3, false},
        {"MaxClipboardItems", 3, &Preferences::MaxClipboardItems, 3, false},
        {"MaxClipboardItems", 100000, &Preferences::MaxClipboardItems, 100000, false},
        {"MaxClipboardItems", std::string("ten"), &Preferences::MaxClipboardItems, 10, false},
        {"HotKeyShortcuts", 0, &Preferences::HotKeyShortcuts, 0, false},
        {"HotKeyShortcuts", -1, &Preferences::HotKeyShortcuts, 1, false},
        {"RecordEveryClipboardChange", 1, &Preferences::RecordEveryClipboardChange, 1, false},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        // The first load writes every default, so only the key changed below differs from it.
        loadPreferences(store, "/d"); // every key present
        store.values[kSection + c.key] = c.stored;
        const auto loaded = loadPreferences(store, "/d");
        EXPECT_EQ(loaded.values.*(c.field), c.expected) << c.key;
        EXPECT_EQ(loaded.firstRun, c.firstRun) << c.key;
    }
}

// A first run needs none of the section's keys to be present; a key under another section does not
// count.
TEST(PreferencesTest, AFirstRunIsAStoreWithNoneOfTheKeys)
{
    // Any single key, even one that reads as missing, shows an earlier start.
    for (const char* key : {"ClipboardActive", "UpgradeToShortcut", "database", "EditorPath"}) {
        MemoryProfileStore store;
        store.values[kSection + key] = std::string("?");
        EXPECT_FALSE(loadPreferences(store, "/d").firstRun) << key;
    }
    MemoryProfileStore other;
    other.values["Elsewhere/ClipboardActive"] = 1;
    EXPECT_TRUE(loadPreferences(other, "/d").firstRun);
}

// A store that cannot be both read and written gets no writes and never counts as a first run, yet
// the database default is still derived from the directory.
TEST(PreferencesTest, AStoreThatCannotBeReadOrWrittenIsLeftAloneAndIsNoFirstRun)
{
    struct Case
    {
        const char* what;
        bool canRead;
        bool canWrite;
        bool stored; // the store holds values
        int expectedMaxItems;
    };
    const Case cases[] = {
        {"unreadable", false, true, true, 10},
        {"unreadable and unwritable", false, false, true, 10},
        {"read-only", true, false, true, 42},
        {"read-only and empty", true, false, false, 10},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        if (c.stored)
            store.values[kSection + "MaxClipboardItems"] = 42;
        store.canRead = c.canRead;
        store.canWrite = c.canWrite;
        const auto loaded = loadPreferences(store, "/d");
        EXPECT_FALSE(loaded.firstRun) << c.what;
        EXPECT_EQ(loaded.readable, c.canRead) << c.what;
        // Writable is false even for the unreadable store that allows writing, so it needs both
        // reading and writing to work.
        EXPECT_FALSE(loaded.writable) << c.what;
        EXPECT_EQ(store.writes, 0) << c.what;
        // A read-only store still gives its stored 42; an unreadable one falls back to the default
        // 10.
        EXPECT_EQ(loaded.values.MaxClipboardItems, c.expectedMaxItems) << c.what;
        EXPECT_EQ(loaded.values.database, "/d/qxdat.dbf") << c.what;
    }
}

// Empty strings load their defaults, and the database default, built from the new directory, is
// written back to the store.
TEST(PreferencesTest, EmptyStringsGetTheirDefaults)
{
    MemoryProfileStore store;
    loadPreferences(store, "/d");
    store.values[kSection + "EditorPath"] = std::string();
    store.values[kSection + "database"] = std::string();
    const auto loaded = loadPreferences(store, "/somewhere/else");
    EXPECT_EQ(loaded.values.EditorPath, "notepad");
    EXPECT_EQ(loaded.values.database, "/somewhere/else/qxdat.dbf");
    EXPECT_EQ(std::get<std::string>(store.values.at(kSection + "database")),
              "/somewhere/else/qxdat.dbf");
}

// Spaces and a quote in the strings must come back unchanged through save and load.
TEST(PreferencesTest, SaveThenLoadGivesBackEveryValue)
{
    MemoryProfileStore store;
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
    custom.HotKeyCopy = 0;
    custom.HotKeyEnvironments = 0;
    custom.RecordEveryClipboardChange = 1;
    base::savePreferences(store, custom);
    const auto loaded = loadPreferences(store, "/d");
    EXPECT_FALSE(loaded.firstRun);
    EXPECT_EQ(loaded.values, custom);
}

TEST(PreferencesTest, LongCurrentDirectoryIsKeptWhole)
{
    // A directory of 301 characters must reach the database path without being cut short.
    const std::string longDirectory = "/" + std::string(300, 'd');
    MemoryProfileStore store;
    EXPECT_EQ(loadPreferences(store, longDirectory).values.database, longDirectory + "/qxdat.dbf");
}

} // namespace

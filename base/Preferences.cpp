// SPDX-License-Identifier: MIT
#include "base/Preferences.h"

#include "platform/ProfileStore.h"

#include <functional>
#include <variant>
#include <vector>

namespace base {
namespace {

// One preference: its key, where it lives in Preferences, the value that marks it missing
// and how its default is made.
struct NumberPreference
{
    // The key under kPreferencesSection in the store.
    const char* key;
    // A pointer to member, so one table can read into and write from any Preferences object.
    int Preferences::*field;
    // A read value equal to this counts as missing and is replaced by defaultValue.
    int sentinel;
    int defaultValue;
};

struct StringPreference
{
    const char* key;
    std::string Preferences::*field;
    // Only the database preference uses the current directory.
    std::function<std::string(const std::string& currentDirectory)> makeDefault;
};

using PreferenceDefinition = std::variant<NumberPreference, StringPreference>;

const std::vector<PreferenceDefinition>& definitions()
{
    // Built once on first call. Its order is the order in which preferences are read and written
    // to the store.
    static const std::vector<PreferenceDefinition> table{
        NumberPreference{"ClipboardActive", &Preferences::ClipboardActive, -1, 1},
        NumberPreference{"ShortcutsCaseSensative", &Preferences::ShortcutsCaseSensative, -1, 0},
        NumberPreference{"ClipboardMgrKeys", &Preferences::ClipboardMgrKeys, -1, 0},
        StringPreference{"EditorPath", &Preferences::EditorPath,
                         [](const std::string&) { return std::string(kEditorNotepad); }},
        NumberPreference{"MaxClipboardItems", &Preferences::MaxClipboardItems, -1, 10},
        NumberPreference{"AutoPasteShortcut", &Preferences::AutoPasteShortcut, -1, 1},
        StringPreference{"database", &Preferences::database, defaultDataFilePath},
        NumberPreference{"ClipboardAutoSave", &Preferences::ClipboardAutoSave, -1, 0},
        NumberPreference{"LoadClipboardOnStartup", &Preferences::LoadClipboardOnStartup, -1, 0},
        // -1 is a legal stored value here (never promote), so -2 marks it missing.
        NumberPreference{"UpgradeToShortcut", &Preferences::UpgradeToShortcut, -2, -1},
        StringPreference{"TerminalClasses", &Preferences::TerminalClasses,
                         [](const std::string&) { return std::string(); }},
        NumberPreference{"HotKeyExpansion", &Preferences::HotKeyExpansion, -1, 1},
        NumberPreference{"HotKeyCopy", &Preferences::HotKeyCopy, -1, 1},
        NumberPreference{"HotKeyClipboardManager", &Preferences::HotKeyClipboardManager, -1, 1},
        NumberPreference{"HotKeyShortcuts", &Preferences::HotKeyShortcuts, -1, 1},
        NumberPreference{"HotKeySourceLibrary", &Preferences::HotKeySourceLibrary, -1, 1},
        NumberPreference{"HotKeyEnvironments", &Preferences::HotKeyEnvironments, -1, 1},
        NumberPreference{"RecordEveryClipboardChange", &Preferences::RecordEveryClipboardChange, -1,
                         0},
    };
    return table;
}

} // namespace

// Avoids a doubled separator: "/home/a/" and "/home/a" both give "/home/a/" followed by
// kDataFileName.
std::string defaultDataFilePath(const std::string& currentDirectory)
{
    if (!currentDirectory.empty() && currentDirectory.back() == '/')
        return currentDirectory + kDataFileName;
    return currentDirectory + "/" + kDataFileName;
}

LoadedPreferences loadPreferences(platform::ProfileStore& store,
                                  const std::string& currentDirectory)
{
    LoadedPreferences loaded;
    loaded.readable = store.readable();
    // Nothing is written to a store that could not be read.
    loaded.writable = loaded.readable && store.writable();
    Preferences& values = loaded.values;
    bool anyStored = false;
    for (const PreferenceDefinition& definition : definitions()) {
        if (const auto* number = std::get_if<NumberPreference>(&definition)) {
            // This records whether any key exists at all, whatever its value, for the first-run
            // test below.
            anyStored =
                anyStored || (loaded.readable && store.contains(kPreferencesSection, number->key));
            // An absent key and an unreadable store both give the sentinel. Example: a stored
            // ClipboardActive of -1 equals its sentinel, so it loads as 1 and 1 is written back.
            const int read =
                loaded.readable
                    ? store.readInt(kPreferencesSection, number->key).value_or(number->sentinel)
                    : number->sentinel;
            const bool missing = read == number->sentinel;
            values.*(number->field) = missing ? number->defaultValue : read;
            if (missing && loaded.writable)
                store.writeInt(kPreferencesSection, number->key, number->defaultValue);
        } else {
            const auto& text = std::get<StringPreference>(definition);
            anyStored =
                anyStored || (loaded.readable && store.contains(kPreferencesSection, text.key));
            std::string read = loaded.readable
                                   ? store.readString(kPreferencesSection, text.key).value_or("")
                                   : std::string();
            // An empty stored string counts as missing. For example, an empty database entry
            // becomes defaultDataFilePath(currentDirectory) and is stored.
            if (read.empty()) {
                read = text.makeDefault(currentDirectory);
                if (loaded.writable)
                    store.writeString(kPreferencesSection, text.key, read);
            }
            values.*(text.field) = read;
        }
    }
    // Only a store that is known to be empty, and that will remember the defaults just
    // written, marks a first run: an unreadable or read-only store would make every start
    // a first run, and a first run moves the data file aside.
    loaded.firstRun = !anyStored && loaded.writable;
    // Flushing saves the defaults written above in one go.
    if (loaded.writable)
        store.flush();
    return loaded;
}

// Every preference is written, changed or not, in table order, then flushed once.
void savePreferences(platform::ProfileStore& store, const Preferences& preferences)
{
    for (const PreferenceDefinition& definition : definitions()) {
        if (const auto* number = std::get_if<NumberPreference>(&definition))
            store.writeInt(kPreferencesSection, number->key, preferences.*(number->field));
        else {
            const auto& text = std::get<StringPreference>(definition);
            store.writeString(kPreferencesSection, text.key, preferences.*(text.field));
        }
    }
    store.flush();
}

} // namespace base

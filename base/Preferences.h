// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {
class ProfileStore;
}

namespace base {

// The user preferences, as the program holds them while it runs: the ten of the first
// version, in their order, then the later ones.
struct Preferences
{
    int ClipboardActive = 1;
    int ShortcutsCaseSensative = 0;
    int ClipboardMgrKeys = 0;
    std::string EditorPath = "notepad";
    int MaxClipboardItems = 10;
    int AutoPasteShortcut = 1;
    std::string database;
    int ClipboardAutoSave = 0;
    int LoadClipboardOnStartup = 0;
    int UpgradeToShortcut = -1; // -1: never promote clipboard items
    // Window classes of terminals beyond the known ones (see platform::TerminalWindows).
    std::string TerminalClasses;

    // Beyond the ten: each hot key can be switched off (HotKeys.h), all on by default.
    int HotKeyExpansion = 1;
    int HotKeyCopy = 1;
    int HotKeyClipboardManager = 1;
    int HotKeyShortcuts = 1;
    int HotKeySourceLibrary = 1;
    int HotKeyEnvironments = 1;
    // Every new text that another program puts on the clipboard enters the history, not only
    // the copies made with the copy keys.
    int RecordEveryClipboardChange = 0;

    bool operator==(const Preferences&) const = default;
};

inline constexpr const char* kPreferencesSection = "Prefrences";
inline constexpr const char* kDataFileName = "qxdat.dbf";
inline constexpr const char* kEditorNotepad = "notepad";

struct LoadedPreferences
{
    Preferences values;
    // True when the store holds none of the preferences: the program runs for the first time.
    bool firstRun = false;
    // False when the store could not be read (every value is then its default), or its
    // changes could not be kept. Such a store is not written to.
    bool readable = true;
    bool writable = true;
};

// Reads every preference; a missing one (absent, of the wrong type, or equal to its
// sentinel) gets its default, which is written back at once unless the store cannot be
// both read and written. The data file's default is currentDirectory joined with
// "qxdat.dbf".
LoadedPreferences loadPreferences(platform::ProfileStore& store,
                                  const std::string& currentDirectory);

// Writes every preference, the ten in their fixed order first.
void savePreferences(platform::ProfileStore& store, const Preferences& preferences);

std::string defaultDataFilePath(const std::string& currentDirectory);

} // namespace base

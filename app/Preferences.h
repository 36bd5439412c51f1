// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {
class ProfileStore;
}

namespace app {

// The user preferences, as the program holds them while it runs.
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

    bool operator==(const Preferences&) const = default;
};

inline constexpr const char* kPreferencesSection = "Prefrences";
inline constexpr const char* kDataFileName = "qxdat.dbf";
inline constexpr const char* kEditorNotepad = "notepad";

struct LoadedPreferences
{
    Preferences values;
    // True when "ClipboardActive" was missing: the program runs for the first time.
    bool firstRun = false;
};

// Reads every preference; a missing one (absent, of the wrong type, or equal to its
// sentinel) gets its default, which is written back at once. The data file's default is
// currentDirectory joined with "qxdat.dbf".
LoadedPreferences loadPreferences(platform::ProfileStore& store,
                                  const std::string& currentDirectory);

// Writes every preference, in their fixed order.
void savePreferences(platform::ProfileStore& store, const Preferences& preferences);

std::string defaultDataFilePath(const std::string& currentDirectory);

} // namespace app

// SPDX-License-Identifier: MIT
#include "app/PropertiesValues.h"

namespace app {

// Each flag preference counts as on when it is nonzero, so a stored 2 still shows as a ticked box.
PropertiesValues propertiesValuesFrom(const base::Preferences& preferences)
{
    PropertiesValues values;
    values.clipboardActive = preferences.ClipboardActive != 0;
    values.caseSensitive = preferences.ShortcutsCaseSensative != 0;
    // Only 1 shows as Ctrl+Alt; any other stored value shows as Ctrl+Shift, so a stored 2 is
    // written back as 0 when the dialog is stored.
    values.managerKeys = preferences.ClipboardMgrKeys == 1 ? 1 : 0;
    // Only the exact kEditorNotepad path selects the default editor; any other path, including an
    // empty one, shows as a custom editor.
    values.editorChoice = preferences.EditorPath == base::kEditorNotepad ? 0 : 1;
    values.maxItems = preferences.MaxClipboardItems;
    values.autoPaste = preferences.AutoPasteShortcut != 0;
    values.dataFile = preferences.database;
    values.autoSave = preferences.ClipboardAutoSave != 0;
    values.loadOnStartup = preferences.LoadClipboardOnStartup != 0;
    values.upgradeOn = preferences.UpgradeToShortcut != -1;
    // -1 means the upgrade is off; the uses field then shows kUsesShownWhenOff (5) rather than -1.
    values.uses = values.upgradeOn ? preferences.UpgradeToShortcut : kUsesShownWhenOff;
    values.terminalClasses = preferences.TerminalClasses;
    values.recordEveryChange = preferences.RecordEveryClipboardChange != 0;
    // Member pointers from hotKeys() read each preference, so array index i always matches hot key
    // i.
    for (int i = 0; i < hotkeys::kHotKeyCount; ++i)
        values.hotKeys[static_cast<std::size_t>(i)] =
            preferences.*(hotkeys::hotKeys()[static_cast<std::size_t>(i)].field) != 0;
    return values;
}

// Plain fields are written first and unconditionally; only the two number fields are checked, and
// a refused one keeps its old preference and adds a message.
std::vector<PropertiesMessage> storePropertiesValues(const PropertiesValues& values,
                                                     base::Preferences& preferences)
{
    std::vector<PropertiesMessage> messages;
    preferences.ClipboardActive = values.clipboardActive ? 1 : 0;
    preferences.ShortcutsCaseSensative = values.caseSensitive ? 1 : 0;
    preferences.ClipboardMgrKeys = values.managerKeys;
    preferences.AutoPasteShortcut = values.autoPaste ? 1 : 0;
    preferences.database = values.dataFile;
    preferences.TerminalClasses = values.terminalClasses;

    // With kMinClipboardItems 5 and kMaxClipboardItems 500, the value 4 is refused, 5 and 500 are
    // taken, and an empty or non-numeric field gives the whole-number message.
    if (!values.maxItems)
        messages.push_back({PropertiesMessage::Icon::Exclamation,
                            "Please enter a whole number of clipboard items."});
    else if (*values.maxItems >= kMinClipboardItems && *values.maxItems <= kMaxClipboardItems)
        preferences.MaxClipboardItems = *values.maxItems;
    else
        messages.push_back(
            {PropertiesMessage::Icon::Exclamation,
             "The maximum number of clipboard items cannot be below 5 or above 500."});

    preferences.LoadClipboardOnStartup = values.loadOnStartup ? 1 : 0;
    preferences.ClipboardAutoSave = values.autoSave ? 1 : 0;
    preferences.RecordEveryClipboardChange = values.recordEveryChange ? 1 : 0;
    for (int i = 0; i < hotkeys::kHotKeyCount; ++i)
        preferences.*(hotkeys::hotKeys()[static_cast<std::size_t>(i)].field) =
            values.hotKeys[static_cast<std::size_t>(i)] ? 1 : 0;

    // When the upgrade is off, -1 is written whatever uses holds; when it is on, 1 is refused,
    // with no icon, and 2 is taken.
    if (!values.upgradeOn)
        preferences.UpgradeToShortcut = -1;
    else if (!values.uses)
        messages.push_back(
            {PropertiesMessage::Icon::Exclamation, "Please enter a whole number of uses."});
    else if (*values.uses >= 2)
        preferences.UpgradeToShortcut = *values.uses;
    else
        messages.push_back({PropertiesMessage::Icon::None, "Number of uses must be more then 1"});
    // An empty vector means every value was taken; the messages come in field order, clipboard
    // items before uses.
    return messages;
}

} // namespace app

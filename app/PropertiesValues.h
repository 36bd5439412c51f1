// SPDX-License-Identifier: MIT
#pragma once

#include "base/Preferences.h"
#include "hotkeys/HotKeys.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the Properties dialog shows and edits. A number field that does not hold a whole
// number is nullopt.
struct PropertiesValues
{
    bool clipboardActive = false;
    bool caseSensitive = false;
    int managerKeys = 0;  // 0 Ctrl+Shift, 1 Ctrl+Alt
    int editorChoice = 0; // 0 the default text editor, 1 a custom editor
    std::optional<int> maxItems;
    bool autoPaste = false;
    std::string dataFile;
    bool autoSave = false;
    bool loadOnStartup = false;
    bool upgradeOn = false;
    std::optional<int> uses;
    std::string terminalClasses;
    bool recordEveryChange = false;
    // On or off, in the order of hotKeys().
    std::array<bool, hotkeys::kHotKeyCount> hotKeys{};
};

struct PropertiesMessage
{
    enum class Icon
    {
        Exclamation,
        None
    };
    Icon icon;
    std::string text;
};

inline constexpr int kMinClipboardItems = 5;
inline constexpr int kMaxClipboardItems = 500;
inline constexpr int kUsesShownWhenOff = 5;

// The values the dialog shows for these preferences.
PropertiesValues propertiesValuesFrom(const base::Preferences& preferences);

// Takes the dialog's values into the preferences. A value out of range is refused with a
// message and its preference keeps its value; everything else is taken regardless.
std::vector<PropertiesMessage> storePropertiesValues(const PropertiesValues& values,
                                                     base::Preferences& preferences);

} // namespace app

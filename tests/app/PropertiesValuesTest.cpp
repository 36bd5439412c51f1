// SPDX-License-Identifier: MIT
#include "app/PropertiesValues.h"

#include <gtest/gtest.h>

using app::propertiesValuesFrom;
using app::storePropertiesValues;
using base::Preferences;

namespace {

// Each case starts from default preferences, types one maximum-items value and switches auto-save
// on. A refused value keeps the default of 10, as 4, 501, -3 and an empty field show, while the
// bounds 5 and 500 are themselves stored.
TEST(PropertiesValuesTest, MaximumItemsOutsideFiveToFiveHundredIsRefused)
{
    const std::string refusal =
        "The maximum number of clipboard items cannot be below 5 or above 500.";
    struct Case
    {
        // An empty optional stands for a field whose text is not a whole number, which gets its
        // own message instead of the range refusal.
        std::optional<int> typed;
        int kept;
        const char* message;
    };
    const Case cases[] = {
        {4, 10, refusal.c_str()},
        {5, 5, nullptr},
        {500, 500, nullptr},
        {501, 10, refusal.c_str()},
        {-3, 10, refusal.c_str()},
        {std::nullopt, 10, "Please enter a whole number of clipboard items."},
    };
    for (const Case& c : cases) {
        Preferences prefs;
        // Reading the values from fresh preferences first means only the maximum and auto-save
        // differ from the defaults in each case.
        auto values = propertiesValuesFrom(prefs);
        values.maxItems = c.typed;
        values.autoSave = true;
        const auto messages = storePropertiesValues(values, prefs);
        EXPECT_EQ(prefs.MaxClipboardItems, c.kept);
        EXPECT_EQ(prefs.ClipboardAutoSave, 1); // the others are stored regardless
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_EQ(messages[0].icon, app::PropertiesMessage::Icon::Exclamation);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

// upgradeOn and uses are both read from UpgradeToShortcut: 4 shows as on with 4 uses, while -1
// shows as off with uses falling back to 5.
TEST(PropertiesValuesTest, UpgradeRules)
{
    Preferences prefs;
    prefs.UpgradeToShortcut = 4;
    auto values = propertiesValuesFrom(prefs);
    EXPECT_TRUE(values.upgradeOn);
    EXPECT_EQ(values.uses, 4);

    // With upgrading on, a count of 1 is refused with a message carrying no icon, and the stored 4
    // stays.
    values.uses = 1;
    auto messages = storePropertiesValues(values, prefs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Number of uses must be more then 1");
    EXPECT_EQ(messages[0].icon, app::PropertiesMessage::Icon::None);
    EXPECT_EQ(prefs.UpgradeToShortcut, 4);

    values.uses = 2;
    EXPECT_TRUE(storePropertiesValues(values, prefs).empty());
    EXPECT_EQ(prefs.UpgradeToShortcut, 2);

    // Once upgrading is off, the count is not checked at all, so 1 passes and -1 is stored in
    // place of any number.
    values.upgradeOn = false;
    values.uses = 1;
    EXPECT_TRUE(storePropertiesValues(values, prefs).empty());
    EXPECT_EQ(prefs.UpgradeToShortcut, -1);
    const auto shown = propertiesValuesFrom(prefs);
    EXPECT_FALSE(shown.upgradeOn);
    EXPECT_EQ(shown.uses, 5);
}

// Default preferences give choice 0 and any other path gives 1; "Notepad" also gives 1, so the
// match against the default "notepad" is case sensitive.
TEST(PropertiesValuesTest, EditorChoiceFollowsTheEditorPath)
{
    Preferences prefs;
    EXPECT_EQ(propertiesValuesFrom(prefs).editorChoice, 0);
    prefs.EditorPath = "/usr/bin/vim";
    EXPECT_EQ(propertiesValuesFrom(prefs).editorChoice, 1);
    prefs.EditorPath = "Notepad";
    EXPECT_EQ(propertiesValuesFrom(prefs).editorChoice, 1);
}

} // namespace

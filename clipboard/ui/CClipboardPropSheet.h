// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace clipboard {
class CClipboard;
}

namespace clipboard::ui {

class CClipboardManagerPage;
class CNewClipboardPage;

// The "Clipboard" sheet: "New clipboard text" (page 0) and "Clipboard manager" (page 1).
// Choosing an item ends the sheet; the caller pastes chosenText() once the sheet is gone, so
// that the paste never lands in the sheet.
class CClipboardPropSheet : public widgets::PropertySheet
{
    Q_OBJECT
public:
    // quitRequested: true once the program is asked to quit; the sheet then closes itself.
    CClipboardPropSheet(CClipboard& history, QWidget* parent, std::function<bool()> quitRequested);

    CNewClipboardPage* newTextPage() const { return m_newText; }
    CClipboardManagerPage* managerPage() const { return m_manager; }

    // The text of the item chosen for pasting; nullopt when the sheet closed without one.
    const std::optional<std::string>& chosenText() const { return m_chosen; }
    // Ends the sheet with this text chosen.
    void choose(std::string text);
    // The desktop's time of the user's input that made the choice (a key press or a click;
    // X server milliseconds), 0 when unknown.
    std::uint32_t chosenAt() const { return m_chosenAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::uint32_t m_lastInput = 0;
    std::uint32_t m_chosenAt = 0;
    CClipboardManagerPage* m_manager = nullptr;
    CNewClipboardPage* m_newText = nullptr;
    std::optional<std::string> m_chosen;
};

} // namespace clipboard::ui

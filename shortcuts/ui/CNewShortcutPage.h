// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <QLineEdit>

class QPlainTextEdit;
class QPushButton;

namespace shortcuts {

class ShortcutTable;

// "New shortcut": an abbreviation (made from the text when left empty), a description and
// the text; Add stores it in the table under the table's case rule.
class CNewShortcutPage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    explicit CNewShortcutPage(ShortcutTable& table, QWidget* parent = nullptr);

    void OnAdd();
    QWidget* firstFocus() const override { return m_shortcut; }

    QLineEdit* shortcutEdit() const { return m_shortcut; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QPlainTextEdit* textEdit() const { return m_text; }
    QPushButton* addButton() const { return m_add; }

    static inline const QString kPlaceholderHelp = QStringLiteral(
        "Placeholders: #{cursor} #{clipboard} #{date} #{time} #{date:yyyy-MM-dd}; #{{ writes #{");

private:
    // Asks before storing a text that holds a "#{" pasted as typed. True to go on.
    bool confirmUnusedPlaceholders(const std::string& text);

    ShortcutTable& m_table;
    QLineEdit* m_shortcut = nullptr;
    QLineEdit* m_description = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace clipboard {
class CClipboard;
}

namespace clipboard::ui {

// "New clipboard text": a text typed here is added to the history.
class CNewClipboardPage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    static constexpr int kMaxChars = 256;

    explicit CNewClipboardPage(CClipboard& history, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    QPushButton* addButton() const { return m_add; }
    // Shown while a longer text had to be cut to the limit.
    QLabel* limitNote() const { return m_limitNote; }

    void onSetActive() override;
    void OnAdd();

private:
    void enforceLimit();

    CClipboard& m_history;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_limitNote = nullptr;
};

} // namespace clipboard::ui

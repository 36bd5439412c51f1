// SPDX-License-Identifier: MIT
#include "clipboard/ui/CNewClipboardPage.h"

#include "base/Utf8.h"
#include "clipboard/CClipboard.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace clipboard::ui {

CNewClipboardPage::CNewClipboardPage(CClipboard& history, QWidget* parent)
    : widgets::PropertyPage(parent), m_history(history)
{
    setObjectName(QStringLiteral("New clipboard text"));
    auto* label = new QLabel(QStringLiteral("Type in the text:"), this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(true);
    label->setBuddy(m_edit);
    m_limitNote =
        new QLabel(QStringLiteral("The text holds at most %1 characters; the rest was not taken.")
                       .arg(kMaxChars),
                   this);
    m_limitNote->setObjectName(QStringLiteral("limitNote"));
    m_limitNote->setWordWrap(true);
    m_limitNote->hide();
    m_add = widgets::iconButton(this, style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                QStringLiteral("Add clipboard item"), QStringLiteral("addButton"));
    m_add->setAccessibleName(QStringLiteral("Add"));
    connect(m_add, &QPushButton::clicked, this, &CNewClipboardPage::OnAdd);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CNewClipboardPage::enforceLimit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_limitNote, 1);
    buttons->addWidget(m_add, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
}

void CNewClipboardPage::onSetActive()
{
    m_edit->setFocus();
}

void CNewClipboardPage::enforceLimit()
{
    const std::string text = m_edit->toPlainText().toStdString();
    const auto limit = static_cast<std::size_t>(kMaxChars);
    if (base::characterCount(text) <= limit)
        return;
    // Typing or pasting past the limit keeps the first characters, and says so.
    const QSignalBlocker block(m_edit);
    m_edit->setPlainText(QString::fromStdString(std::string(base::firstCharacters(text, limit))));
    m_edit->moveCursor(QTextCursor::End);
    m_limitNote->show();
}

void CNewClipboardPage::OnAdd()
{
    const QString text = m_edit->toPlainText();
    if (text.isEmpty()) {
        platform::MessageBox::warning(this, QStringLiteral("You have entered no text"));
        return;
    }
    m_history.Add(text.toStdString());
    m_edit->clear();
    m_limitNote->hide();
}

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#include "clipboard/ui/CNewClipboardPage.h"

#include "clipboard/CClipboard.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace clipboard::ui {
namespace {

// The length in characters, a surrogate pair counting once.
int characterCount(const QString& text)
{
    return static_cast<int>(text.toStdU32String().size());
}

QString firstCharacters(const QString& text, int count)
{
    const std::u32string all = text.toStdU32String();
    return QString::fromStdU32String(all.substr(0, static_cast<std::size_t>(count)));
}

} // namespace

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
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_add->setIconSize(QSize(24, 24));
    m_add->setToolTip(QStringLiteral("Add clipboard item"));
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
    const QString text = m_edit->toPlainText();
    if (characterCount(text) <= kMaxChars)
        return;
    // Typing or pasting past the limit keeps the first characters, and says so.
    const QSignalBlocker block(m_edit);
    m_edit->setPlainText(firstCharacters(text, kMaxChars));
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

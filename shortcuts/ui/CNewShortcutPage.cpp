// SPDX-License-Identifier: MIT
#include "shortcuts/ui/CNewShortcutPage.h"

#include "platform/MessageBox.h"
#include "shortcuts/Abbreviation.h"
#include "shortcuts/CShortcut.h"
#include "shortcuts/Placeholders.h"
#include "shortcuts/ShortcutTable.h"
#include "widgets/PageWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shortcuts {

CNewShortcutPage::CNewShortcutPage(ShortcutTable& table, QWidget* parent)
    : widgets::PropertyPage(parent), m_table(table)
{
    setObjectName(QStringLiteral("New shortcut"));
    m_shortcut = new QLineEdit(this);
    m_shortcut->setObjectName(QStringLiteral("shortcutEdit"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionEdit"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("textEdit"));
    // The scroll bar is always on. Tab moves the focus instead of typing a tab character into the
    // text.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);
    m_add = widgets::iconButton(this, QIcon(QStringLiteral(":/shortcuts/icons/add-shortcut.svg")),
                                QStringLiteral("Add shortcut"), QStringLiteral("addButton"));
    // The page's one action: Enter in its fields adds the shortcut.
    m_add->setAutoDefault(true);
    connect(m_add, &QPushButton::clicked, this, &CNewShortcutPage::OnAdd);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Shortcut:"), m_shortcut);
    form->addRow(QStringLiteral("Description:"), m_description);
    form->addRow(QStringLiteral("Text:"), m_text);
    // Lists the placeholder forms the user may type into the text.
    auto* help = new QLabel(kPlaceholderHelp, this);
    help->setObjectName(QStringLiteral("placeholderHelp"));
    help->setWordWrap(true);
    form->addRow(QString(), help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

// Repeated pieces are listed once, and No is the default answer, so saving takes a deliberate yes.
bool CNewShortcutPage::confirmUnusedPlaceholders(const std::string& text)
{
    const std::vector<std::string> unused = unusedPlaceholders(text);
    if (unused.empty())
        return true;
    QStringList written;
    for (const std::string& piece : unused)
        written << QString::fromStdString(piece);
    written.removeDuplicates();
    return platform::MessageBox::question(
        this,
        QStringLiteral("Pasted as typed, not as a placeholder: %1\nSave anyway?")
            .arg(written.join(QStringLiteral(", "))),
        platform::MessageBox::Default::No);
}

// The checks run in a fixed order. Each one returns early and leaves the fields as typed; only a
// stored item clears them.
void CNewShortcutPage::OnAdd()
{
    auto item = std::make_unique<ShortcutItem>();
    item->shortcut = m_shortcut->text().toStdString();
    item->description = m_description->text().toStdString();
    item->text = m_text->toPlainText().toStdString();

    // Only the abbreviation's length is checked here, as typed and before case folding. The
    // message comes from validate so that it reads as the table's own.
    if (kShortcutWidth.lengthOf(item->shortcut) > kShortcutWidth.width) {
        platform::MessageBox::warning(this,
                                      QString::fromStdString(CShortcut::validate(*item).message()));
        return;
    }
    // An empty text is refused before any abbreviation is made from it.
    if (item->text.empty()) {
        platform::MessageBox::warning(this, QStringLiteral("Please fill out the text field."));
        return;
    }
    // Runs before the abbreviation is derived, so a declined save makes no change.
    if (!confirmUnusedPlaceholders(item->text))
        return;
    if (item->shortcut.empty()) {
        // A candidate counts as taken when the table already holds it under its case rule. With no
        // result, the user must type an abbreviation.
        const std::optional<std::string> derived =
            deriveAbbreviation(item->text, [this](const std::string& candidate) {
                return m_table.FindShortcut(candidate) != nullptr;
            });
        if (!derived) {
            platform::MessageBox::warning(this,
                                          QStringLiteral("Please fill out the shortcut field."));
            return;
        }
        item->shortcut = *derived;
    }
    // An abbreviation already in use is replaced only when the user says so.
    const bool exists = m_table.FindShortcut(item->shortcut) != nullptr;
    if (exists) {
        // Every field is checked before the user is asked, so no one is asked to replace a
        // shortcut with an item the table would refuse.
        if (const base::Status valid = CShortcut::validate(*item); !valid) {
            platform::MessageBox::warning(this, QString::fromStdString(valid.message()));
            return;
        }
        if (!platform::MessageBox::question(
                this, QStringLiteral("The shortcut %1 exists. Replace it?")
                          .arg(QString::fromStdString(m_table.applyCaseRule(item->shortcut)))))
            return;
    }
    const base::Status added =
        exists ? m_table.ReplaceShortcut(std::move(item)) : m_table.AddShortcut(std::move(item));
    if (!added) {
        // Nothing was stored: the fields keep what the user typed.
        platform::MessageBox::warning(this, QString::fromStdString(added.message()));
        return;
    }
    // Cleared only after a successful store, ready for the next shortcut.
    m_shortcut->clear();
    m_description->clear();
    m_text->clear();
}

} // namespace shortcuts

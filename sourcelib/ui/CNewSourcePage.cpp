// SPDX-License-Identifier: MIT
#include "sourcelib/ui/CNewSourcePage.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "sourcelib/Languages.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/Icons.h"
#include "widgets/PageWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sourcelib {

// m_openWith starts as the text-editor code, which matches the radio button that clearFields
// checks.
CNewSourcePage::CNewSourcePage(SourceLibStore& store, QWidget* parent)
    : widgets::PropertyPage(parent), m_store(store), m_openWith(kOpenWithTextEditor)
{
    setObjectName(QStringLiteral("New source file"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("language"));
    // The box is editable so that a language missing from languageChoices can still be typed.
    m_language->setEditable(true);
    // A typed language is stored as typed; it does not join the list.
    m_language->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& language : languageChoices())
        m_language->addItem(widgets::fromUtf8(language));
    // The limit goes on the combo's line edit, because typed text goes there.
    widgets::limitToWidth(m_language->lineEdit(), kLanguage);

    // Each edit is a child of the page, carries an object name so it can be found by name, and is
    // limited to its column width.
    auto lineEdit = [this](const char* name, base::FieldWidth width) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        widgets::limitToWidth(edit, width);
        return edit;
    };
    m_category = lineEdit("category", kCategory);
    m_description = lineEdit("description", kDescription);
    m_path = lineEdit("path", kPath);
    m_browse = widgets::iconButton(this, sourceLibIcon("browse"), QStringLiteral("Browse"),
                                   QStringLiteral("browseButton"));
    m_add = widgets::iconButton(this, sourceLibIcon("add"),
                                QStringLiteral("Add source file to library"),
                                QStringLiteral("addButton"));
    m_textEditor = new QRadioButton(QStringLiteral("&Text editor"), this);
    m_textEditor->setObjectName(QStringLiteral("textEditor"));
    m_associatedApp = new QRadioButton(QStringLiteral("A&ssociated application"), this);
    m_associatedApp->setObjectName(QStringLiteral("associatedApp"));
    // Toggled, not clicked: the arrow keys move the choice too.
    connect(m_textEditor, &QRadioButton::toggled, this, [this](bool on) {
        // Both buttons emit toggled on every change. Only the one being turned on writes the code,
        // so the one turned off cannot overwrite it.
        if (on)
            m_openWith = kOpenWithTextEditor;
    });
    connect(m_associatedApp, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_openWith = kOpenWithAssociatedApp;
    });
    connect(m_browse, &QPushButton::clicked, this, &CNewSourcePage::browse);
    connect(m_add, &QPushButton::clicked, this, &CNewSourcePage::add);

    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference and advanced by each call, so rows appear in call order. The
    // buddy lets the label's & mnemonic focus its field.
    auto addRow = [&](const char* text, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow("&Language:", m_language);
    addRow("&Category:", m_category);
    addRow("&Description:", m_description);
    addRow("&File path:", m_path);
    // addRow has already advanced row, so row - 1 is the file path row. Browse sits in column 2
    // beside that row.
    grid->addWidget(m_browse, row - 1, 2);

    auto* openWith = new QGroupBox(QStringLiteral("Open with"), this);
    auto* radios = new QVBoxLayout(openWith);
    radios->addWidget(m_textEditor);
    radios->addWidget(m_associatedApp);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(openWith);
    bottom->addStretch();
    bottom->addWidget(m_add, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    layout->addStretch();
    // Called last, because it touches every widget created above.
    clearFields();
}

void CNewSourcePage::clearFields()
{
    // Index -1 plus empty edit text leaves no language chosen, so add warns with
    // kNoLanguageMessage until one is picked or typed.
    m_language->setCurrentIndex(-1);
    m_language->setEditText(QString());
    m_category->clear();
    m_description->clear();
    m_path->clear();
    m_textEditor->setChecked(true);
    // Set directly as well: if the text editor button is already checked, setChecked emits no
    // toggled and the handler would not run.
    m_openWith = kOpenWithTextEditor;
}

void CNewSourcePage::onSetActive()
{
    m_language->setFocus();
}

QWidget* CNewSourcePage::firstFocus() const
{
    return m_language;
}

void CNewSourcePage::browse()
{
    // A cancelled dialog returns no value and leaves the path as it was.
    if (const auto chosen = platform::FileDialogs::chooseFile(this, QStringLiteral("Source file"),
                                                              QStringLiteral("All files (*)")))
        m_path->setText(*chosen);
}

void CNewSourcePage::add()
{
    NewSource source;
    // For an editable combo, currentText is what was typed or picked.
    source.language = widgets::toUtf8(m_language->currentText());
    source.category = widgets::toUtf8(m_category->text());
    source.description = widgets::toUtf8(m_description->text());
    source.path = widgets::toUtf8(m_path->text());
    source.openWith = m_openWith;
    // A refused entry keeps every field as it is, so the user can correct it.
    if (const base::Status valid = SourceLibStore::check(source); !valid) {
        platform::MessageBox::warning(this, widgets::fromUtf8(valid.message()));
        return;
    }
    const base::Result<std::int64_t> added = m_store.add(source);
    // A store failure is reported as critical, and the fields are kept for another try.
    if (!added) {
        platform::MessageBox::critical(this, QStringLiteral("The file was not added: %1")
                                                 .arg(widgets::fromUtf8(added.status().message())));
        return;
    }
    // The fields are cleared only after a successful add.
    clearFields();
    // Ready for the next file.
    m_language->setFocus();
}

} // namespace sourcelib

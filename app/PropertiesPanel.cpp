// SPDX-License-Identifier: MIT
#include "app/PropertiesPanel.h"

#include "app/CMain.h"
#include "app/PropertiesForm.h"
#include "app/PropertiesValues.h"
#include "base/DataFile.h"
#include "base/SchemaUpgrade.h"
#include "platform/FileDialogs.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// The form is created in the initializer and parented to the panel, so the connections below can
// already use m_form.
PropertiesPanel::PropertiesPanel(CMain& main, QWidget* parent)
    : QWidget(parent), m_main(main), m_form(new PropertiesForm(this))
{
    auto* sidebar = new QLabel(this);
    sidebar->setPixmap(QIcon(QStringLiteral(":/icons/sidebar.svg")).pixmap(QSize(56, 300)));
    sidebar->setAlignment(Qt::AlignTop);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // The default button, so Enter in the panel means Ok.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &PropertiesPanel::okClicked);
    connect(cancel, &QPushButton::clicked, this, &PropertiesPanel::cancelClicked);
    // Writes EditorPath into the preferences at the click, not when Ok stores the form.
    connect(m_form, &PropertiesForm::notepadChosen, this,
            [this] { m_main.preferences().EditorPath = base::kEditorNotepad; });
    // The custom editor path likewise goes straight to the preferences once a program is chosen.
    connect(m_form, &PropertiesForm::customEditorChosen, this, &PropertiesPanel::onCustomEditor);
    connect(m_form, &PropertiesForm::browseDataFileClicked, this,
            &PropertiesPanel::onBrowseDataFile);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_form, 1);
    right->addWidget(line);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sidebar);
    layout->addLayout(right, 1);

    // The controls start from the preferences, so that taking three of them back at
    // shut-down changes nothing unless the user kept a change.
    load();
}

// Preferences are turned into form values by propertiesValuesFrom; edits not yet stored are
// discarded.
void PropertiesPanel::load()
{
    m_form->setValues(propertiesValuesFrom(m_main.preferences()));
}

// Copies only clipboard active, case sensitivity and manager keys back; every other preference
// keeps its value. managerKeys arrives as 0 or 1.
void PropertiesPanel::keepOnShutDown()
{
    const PropertiesValues values = m_form->values();
    base::Preferences& prefs = m_main.preferences();
    prefs.ClipboardActive = values.clipboardActive ? 1 : 0;
    prefs.ShortcutsCaseSensative = values.caseSensitive ? 1 : 0;
    prefs.ClipboardMgrKeys = values.managerKeys;
}

void PropertiesPanel::store()
{
    const PropertiesValues values = m_form->values();
    // storePropertiesValues writes what it accepts and returns messages for the user; each is
    // shown in its own box, a warning for the exclamation icon and a plain one otherwise, before
    // the settings are saved.
    const std::vector<PropertiesMessage> messages =
        storePropertiesValues(values, m_main.preferences());
    // Takes auto save from the form values directly, whatever messages came back.
    m_main.SetClipboardAutoSave(values.autoSave);
    for (const PropertiesMessage& message : messages) {
        if (message.icon == PropertiesMessage::Icon::Exclamation)
            platform::MessageBox::warning(nullptr, QString::fromStdString(message.text));
        else
            platform::MessageBox::plain(nullptr, QString::fromStdString(message.text));
    }
    m_main.SaveSettings();
    // Where the compositor holds the chords, they follow the hot keys switched on.
    m_main.hook().refresh();
}

void PropertiesPanel::onCustomEditor()
{
    const std::optional<QString> program =
        platform::FileDialogs::chooseProgram(window(), QStringLiteral("Custom editor"));
    // A cancelled dialog leaves EditorPath unchanged.
    if (program)
        m_main.preferences().EditorPath = program->toStdString();
}

void PropertiesPanel::onBrowseDataFile()
{
    const std::optional<QString> path =
        platform::FileDialogs::chooseFile(window(), QStringLiteral("Data file"),
                                          QStringLiteral("Program files (*.dbf);;All files (*)"));
    if (!path)
        return;
    // The chosen file is checked before anything changes; an unusable one is refused with a
    // warning naming the file that is kept.
    if (const base::Status usable = base::checkDataFile(path->toStdString()); !usable) {
        platform::MessageBox::warning(
            window(), QStringLiteral("The file %1 cannot be used as the database file: %2\nThe "
                                     "database file stays %3.")
                          .arg(*path, QString::fromStdString(usable.message()),
                               QString::fromStdString(m_main.preferences().database)));
        return;
    }
    const QString previous = QString::fromStdString(m_main.preferences().database);
    // A failed upgrade is only logged; the file is adopted anyway.
    if (const base::Status upgraded = base::upgradeDataFile(path->toStdString()); !upgraded)
        qCWarning(lcData) << QString::fromStdString(upgraded.message());
    // Preferences and the form are both updated before the signal, so receivers see the new path
    // there and the old one in previous.
    m_main.preferences().database = path->toStdString();
    m_form->setDataFile(*path);
    emit dataFileChanged(previous);
}

} // namespace app

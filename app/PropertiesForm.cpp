// SPDX-License-Identifier: MIT
#include "app/PropertiesForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {
namespace {

// Sets the object name and hands back the same pointer, so a control is made and named in one
// expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Whole numbers only, as typed; the range is checked when the values are stored so that
// the user is told what is wrong.
QLineEdit* numberEdit(const char* name, QWidget* parent)
{
    auto* edit = named(new QLineEdit(parent), name);
    // Optional minus and at most nine digits, so any accepted text fits in an int; empty text is
    // accepted too. The validator is parented to the edit and goes with it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
    edit->setMaximumWidth(80);
    return edit;
}

// Trims before parsing: " 12 " gives 12, while empty text or a lone "-" gives nullopt, which the
// caller has to handle.
std::optional<int> wholeNumber(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

PropertiesForm::PropertiesForm(QWidget* parent) : QWidget(parent)
{
    // Each create function fills the member pointers that setValues and values use, so all must
    // run here before either is called. Tab order: General, Clipboard, Shortcut, Source library,
    // Hot keys.
    m_tabs = named(new QTabWidget(this), "tabs");
    m_tabs->addTab(createGeneralTab(), QStringLiteral("General"));
    m_tabs->addTab(createClipboardTab(), QStringLiteral("Clipboard"));
    m_tabs->addTab(createShortcutTab(), QStringLiteral("Shortcut"));
    m_tabs->addTab(createSourceLibraryTab(), QStringLiteral("Source library"));
    m_tabs->addTab(createHotKeysTab(), QStringLiteral("Hot keys"));
    // The layout is installed on the form itself, so the tab widget fills it.
    auto* layout = new QVBoxLayout(this);
    // No margins, so the tabs sit flush in whatever holds the form.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

QWidget* PropertiesForm::createGeneralTab()
{
    // Made without a parent; addTab reparents it to the tab widget, which then owns it.
    auto* tab = new QWidget;
    m_dataFile = named(new QLineEdit(tab), "dataFile");
    // Read only: the path changes only through setDataFile, after whoever handles the "..." click.
    m_dataFile->setReadOnly(true);
    m_browseDataFile = named(new QPushButton(QStringLiteral("..."), tab), "browseDataFile");
    m_browseDataFile->setToolTip(QStringLiteral("Choose another data file"));
    m_browseDataFile->setMaximumWidth(40);
    // The form opens no dialog itself; it only re-emits the click as its own signal.
    connect(m_browseDataFile, &QPushButton::clicked, this, &PropertiesForm::browseDataFileClicked);

    auto* row = new QHBoxLayout;
    row->addWidget(m_dataFile);
    row->addWidget(m_browseDataFile);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Data file location"), tab));
    layout->addLayout(row);
    layout->addStretch();
    return tab;
}

QWidget* PropertiesForm::createClipboardTab()
{
    auto* tab = new QWidget;
    m_clipboardActive =
        named(new QCheckBox(QStringLiteral(" Clipboard active"), tab), "clipboardActive");
    auto* keys = new QGroupBox(QStringLiteral("Clipboard manager keys"), tab);
    // Both radio buttons share the group box as parent, so Qt keeps them mutually exclusive.
    m_ctrlShift = named(new QRadioButton(QStringLiteral("Ctrl + Shift"), keys), "ctrlShift");
    m_ctrlAlt = named(new QRadioButton(QStringLiteral("Ctrl + Alt"), keys), "ctrlAlt");
    auto* keysLayout = new QHBoxLayout(keys);
    keysLayout->addWidget(m_ctrlShift);
    keysLayout->addWidget(m_ctrlAlt);
    keysLayout->addStretch();
    m_autoSave = named(new QCheckBox(QStringLiteral("Clipboard auto save"), tab), "autoSave");
    m_loadOnStartup =
        named(new QCheckBox(QStringLiteral("Load clipboard on startup"), tab), "loadOnStartup");
    // Text only; values() returns nullopt for an empty or unparseable entry.
    m_maxItems = numberEdit("maxItems", tab);
    m_recordEveryChange = named(new QCheckBox(QStringLiteral("Record every clipboard change"), tab),
                                "recordEveryChange");
    m_recordEveryChange->setToolTip(
        QStringLiteral("Also keep what other programs put on the clipboard without the copy keys "
                       "(menus, the mouse, terminals)"));

    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(new QLabel(QStringLiteral("Maximun number of clipboard items:"), tab));
    maxRow->addWidget(m_maxItems);
    maxRow->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_clipboardActive);
    layout->addWidget(keys);
    layout->addWidget(m_autoSave);
    layout->addWidget(m_loadOnStartup);
    layout->addLayout(maxRow);
    layout->addWidget(m_recordEveryChange);
    layout->addStretch();
    return tab;
}

QWidget* PropertiesForm::createShortcutTab()
{
    auto* tab = new QWidget;
    m_caseSensitive =
        named(new QCheckBox(QStringLiteral(" Shortcuts are case sensative"), tab), "caseSensitive");
    m_autoPaste = named(new QCheckBox(QStringLiteral(" Auto paste shortcut"), tab), "autoPaste");
    auto* group = new QGroupBox(tab);
    m_upgrade = named(new QCheckBox(QStringLiteral("Upgrade clipboard items to shortcuts"), group),
                      "upgrade");
    // Kept as a member so updateUsesEnabled can grey it together with the number field.
    m_after = new QLabel(QStringLiteral("After"), group);
    m_uses = numberEdit("uses", group);
    m_usesLabel = new QLabel(QStringLiteral("Uses"), group);
    // Enables the After, number and Uses controls only while the upgrade box is checked.
    connect(m_upgrade, &QCheckBox::toggled, this, &PropertiesForm::updateUsesEnabled);

    auto* usesRow = new QHBoxLayout;
    usesRow->addWidget(m_after);
    usesRow->addWidget(m_uses);
    usesRow->addWidget(m_usesLabel);
    usesRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_upgrade);
    groupLayout->addLayout(usesRow);
    // Free text; values() trims it, while setValues shows it as given.
    m_terminalClasses = named(new QLineEdit(tab), "terminalClasses");
    m_terminalClasses->setToolTip(QStringLiteral(
        "Window classes of further terminals, separated by commas; add \":primary\" to a "
        "terminal that pastes the selection with Shift+Insert"));
    auto* terminalLabel = new QLabel(QStringLiteral("More terminals:"), tab);
    terminalLabel->setBuddy(m_terminalClasses);
    auto* terminalRow = new QHBoxLayout;
    terminalRow->addWidget(terminalLabel);
    terminalRow->addWidget(m_terminalClasses);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_caseSensitive);
    layout->addWidget(m_autoPaste);
    layout->addWidget(group);
    layout->addLayout(terminalRow);
    layout->addStretch();
    return tab;
}

QWidget* PropertiesForm::createSourceLibraryTab()
{
    auto* tab = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Source file text editor"), tab);
    m_notepad = named(new QRadioButton(QStringLiteral("Windows notepad"), group), "notepad");
    m_notepad->setToolTip(QStringLiteral("Open source files in the desktop's text editor"));
    m_customEditor =
        named(new QRadioButton(QStringLiteral("Custom editor"), group), "customEditor");
    m_customEditor->setToolTip(QStringLiteral("Choose the program that opens source files"));
    // Clicks, not toggles: choosing an editor acts at once, loading values does not.
    connect(m_notepad, &QRadioButton::clicked, this, &PropertiesForm::notepadChosen);
    connect(m_customEditor, &QRadioButton::clicked, this, &PropertiesForm::customEditorChosen);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_notepad);
    groupLayout->addWidget(m_customEditor);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch();
    return tab;
}

QWidget* PropertiesForm::createHotKeysTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(
        QStringLiteral("Keys of a hot key that is off go on to the application alone."), tab));
    // Index i binds checkbox i to hotKeys()[i] and to values.hotKeys[i]; the object name is that
    // hot key's preference name.
    for (std::size_t i = 0; i < m_hotKeys.size(); ++i) {
        // The label comes from the hot key table and is read as Latin-1.
        m_hotKeys[i] = new QCheckBox(QString::fromLatin1(hotkeys::hotKeys()[i].label), tab);
        m_hotKeys[i]->setObjectName(QLatin1String(hotkeys::hotKeys()[i].preference));
        layout->addWidget(m_hotKeys[i]);
    }
    layout->addStretch();
    return tab;
}

void PropertiesForm::updateUsesEnabled()
{
    const bool on = m_upgrade->isChecked();
    // The state is read from the box, not from the toggled argument, so the slot also works when
    // called directly.
    m_after->setEnabled(on);
    m_uses->setEnabled(on);
    m_usesLabel->setEnabled(on);
}

// Radio pairs are chosen by value: managerKeys 1 checks Ctrl + Alt and any other value Ctrl +
// Shift; editorChoice 1 checks the custom editor and any other value the notepad button.
void PropertiesForm::setValues(const PropertiesValues& values)
{
    m_clipboardActive->setChecked(values.clipboardActive);
    m_caseSensitive->setChecked(values.caseSensitive);
    (values.managerKeys == 1 ? m_ctrlAlt : m_ctrlShift)->setChecked(true);
    (values.editorChoice == 1 ? m_customEditor : m_notepad)->setChecked(true);
    // An empty optional leaves the field blank rather than showing a number.
    m_maxItems->setText(values.maxItems ? QString::number(*values.maxItems) : QString());
    m_autoPaste->setChecked(values.autoPaste);
    m_dataFile->setText(QString::fromStdString(values.dataFile));
    m_autoSave->setChecked(values.autoSave);
    m_loadOnStartup->setChecked(values.loadOnStartup);
    m_upgrade->setChecked(values.upgradeOn);
    m_uses->setText(values.uses ? QString::number(*values.uses) : QString());
    m_terminalClasses->setText(QString::fromStdString(values.terminalClasses));
    // Called directly because setChecked emits toggled only when the state changes, so an
    // unchanged upgrade box would leave the number controls as they were.
    updateUsesEnabled();
    m_recordEveryChange->setChecked(values.recordEveryChange);
    for (std::size_t i = 0; i < m_hotKeys.size(); ++i)
        m_hotKeys[i]->setChecked(values.hotKeys[i]);
}

// Mirrors setValues; managerKeys and editorChoice come back as 0 or 1, and numbers are not checked
// for range.
PropertiesValues PropertiesForm::values() const
{
    PropertiesValues values;
    values.clipboardActive = m_clipboardActive->isChecked();
    values.caseSensitive = m_caseSensitive->isChecked();
    values.managerKeys = m_ctrlAlt->isChecked() ? 1 : 0;
    values.editorChoice = m_customEditor->isChecked() ? 1 : 0;
    values.maxItems = wholeNumber(m_maxItems);
    values.autoPaste = m_autoPaste->isChecked();
    values.dataFile = m_dataFile->text().toStdString();
    values.autoSave = m_autoSave->isChecked();
    values.loadOnStartup = m_loadOnStartup->isChecked();
    values.upgradeOn = m_upgrade->isChecked();
    values.uses = wholeNumber(m_uses);
    // Only this text is trimmed; the data file path is read exactly as shown.
    values.terminalClasses = m_terminalClasses->text().trimmed().toStdString();
    values.recordEveryChange = m_recordEveryChange->isChecked();
    // Written by index, so the order of values.hotKeys follows the hot key table.
    for (std::size_t i = 0; i < m_hotKeys.size(); ++i)
        values.hotKeys[i] = m_hotKeys[i]->isChecked();
    return values;
}

void PropertiesForm::setDataFile(const QString& path)
{
    // Changes only the shown text and emits nothing.
    m_dataFile->setText(path);
}

} // namespace app

// SPDX-License-Identifier: MIT
#pragma once

#include "app/PropertiesValues.h"

#include <QWidget>

#include <array>

// Declared only, since the header holds nothing but pointers to them.
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace app {

// The tabs of the Properties dialog and the exchange of their values.
class PropertiesForm : public QWidget
{
    Q_OBJECT
public:
    explicit PropertiesForm(QWidget* parent = nullptr);

    // setValues fills every control from values; values reads them back, so the two round-trip
    // except for trimmed and unparseable text.
    void setValues(const PropertiesValues& values);
    PropertiesValues values() const;

    // Only the data file path, as the "..." button changes it.
    void setDataFile(const QString& path);

signals:
    // Emitted on the user's click of a radio button only, never when setValues checks it.
    void notepadChosen();
    void customEditorChosen();
    // Raised by the "..." button; the receiver picks the file and reports it back through
    // setDataFile.
    void browseDataFileClicked();

private:
    QWidget* createGeneralTab();
    QWidget* createClipboardTab();
    QWidget* createShortcutTab();
    QWidget* createSourceLibraryTab();
    QWidget* createHotKeysTab();
    void updateUsesEnabled();

    // Children made by the create functions the constructor calls; their Qt parents own them, and
    // they are null until then.
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_dataFile = nullptr;
    QPushButton* m_browseDataFile = nullptr;
    QCheckBox* m_clipboardActive = nullptr;
    QRadioButton* m_ctrlShift = nullptr;
    QRadioButton* m_ctrlAlt = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QCheckBox* m_loadOnStartup = nullptr;
    QLineEdit* m_maxItems = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QCheckBox* m_autoPaste = nullptr;
    QCheckBox* m_upgrade = nullptr;
    QLabel* m_after = nullptr;
    QLineEdit* m_uses = nullptr;
    QLabel* m_usesLabel = nullptr;
    QRadioButton* m_notepad = nullptr;
    QRadioButton* m_customEditor = nullptr;
    QLineEdit* m_terminalClasses = nullptr;
    QCheckBox* m_recordEveryChange = nullptr;
    // One check box per hot key, in the order of hotkeys::hotKeys().
    std::array<QCheckBox*, hotkeys::kHotKeyCount> m_hotKeys{};
};

} // namespace app

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sourcelib {

class SourceLibStore;

// "New source file": adds a file to the catalogue.
class CNewSourcePage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    // The store is held by reference and must outlive the page.
    explicit CNewSourcePage(SourceLibStore& store, QWidget* parent = nullptr);

    // These accessors hand out the child widgets created in the constructor; the page is their Qt
    // parent.
    QComboBox* languageBox() const { return m_language; }
    QLineEdit* categoryEdit() const { return m_category; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QLineEdit* pathEdit() const { return m_path; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* addButton() const { return m_add; }
    QRadioButton* textEditorButton() const { return m_textEditor; }
    QRadioButton* associatedAppButton() const { return m_associatedApp; }
    // "txt" or "assoc_app", as the radio buttons were last clicked.
    const std::string& openWithCode() const { return m_openWith; }

    void onSetActive() override;
    QWidget* firstFocus() const override;

    void browse();
    void add();

private:
    // Empties every field, selects no language and resets the open-with choice to the text editor.
    void clearFields();

    // Used only by add; check is static and needs no store.
    SourceLibStore& m_store;
    QComboBox* m_language = nullptr;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_add = nullptr;
    QRadioButton* m_textEditor = nullptr;
    QRadioButton* m_associatedApp = nullptr;
    // The code copied into NewSource::openWith by add.
    std::string m_openWith;
};

} // namespace sourcelib

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace environments {

class CAppPropertiesDlg;
class EnvironmentStore;

// "New environment": a name, a description and the applications, stored together.
class CNewEnvPage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    // Runs the "Application properties" dialog; tests answer it without a modal loop.
    using AppDialogRunner = std::function<int(CAppPropertiesDlg&)>;

    // The store is kept by reference and must outlive the page.
    explicit CNewEnvPage(EnvironmentStore& store, QWidget* parent = nullptr);

    // Replaces the exec-based default; addApplication compares the runner's return value with
    // QDialog::Accepted.
    void setAppDialogRunner(AppDialogRunner runner) { m_runAppDialog = std::move(runner); }

    // List columns.
    enum Column
    {
        // The file name from the dialog is shown but never stored.
        FileNameColumn,
        NameColumn,
        CommandLineColumn,
        // This column is hidden and holds the full path that addEnvironment stores.
        PathColumn
    };

    QLineEdit* nameEdit() const { return m_name; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    QTreeWidget* applicationList() const { return m_applications; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* addEnvironmentButton() const { return m_addEnvironment; }

    void onSetActive() override;
    QWidget* firstFocus() const override;

    // These are wired to the new, remove and add-environment buttons; tests may also call them
    // directly.
    void addApplication();
    void removeApplication();
    void addEnvironment();

private:
    EnvironmentStore& m_store;
    // Called once for each addApplication to run the dialog and return its result code.
    AppDialogRunner m_runAppDialog;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QTreeWidget* m_applications = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_addEnvironment = nullptr;
};

} // namespace environments

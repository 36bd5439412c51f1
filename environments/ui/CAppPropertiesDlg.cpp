// SPDX-License-Identifier: MIT
#include "environments/ui/CAppPropertiesDlg.h"

#include "base/PathParts.h"
#include "environments/Launch.h"
#include "environments/ui/Icons.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace environments {

// Builds the path, command line and name fields with their labels and the Browse button. OK goes
// through accept, which checks the entry before the dialog may close.
CAppPropertiesDlg::CAppPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Application properties"));
    setWindowTitle(QStringLiteral("Application properties"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("path"));
    widgets::limitToWidth(m_path, kApplicationPath);
    m_browse = widgets::iconButton(this, environmentIcon("browse"), QStringLiteral("Browse"),
                                   QStringLiteral("browseButton"));
    m_commandLine = new QLineEdit(this);
    m_commandLine->setObjectName(QStringLiteral("commandLine"));
    widgets::limitToWidth(m_commandLine, kCommandLine);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    widgets::limitToWidth(m_name, kApplicationName);

    auto* grid = new QGridLayout;
    // Setting each label's buddy makes its '&' mnemonic (Alt+P, Alt+C, Alt+N) move focus to the
    // matching field.
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("&Path:", m_path), 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    grid->addWidget(label("&Command line:", m_commandLine), 1, 0);
    // The command line and name fields span columns 1 and 2, so they reach under the Browse
    // button. The path field leaves column 2 to that button.
    grid->addWidget(m_commandLine, 1, 1, 1, 2);
    grid->addWidget(label("Application &name:", m_name), 2, 0);
    grid->addWidget(m_name, 2, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // Accepted is routed to the overridden accept rather than QDialog::accept, so an invalid entry
    // keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CAppPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAppPropertiesDlg::reject);
    connect(m_browse, &QPushButton::clicked, this, &CAppPropertiesDlg::browse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The width is fixed at 480 pixels and the height is taken from the layout's size hint, so all
    // three rows fit.
    resize(480, sizeHint().height());
}

// Reads the three fields as they stand, in the order name, command line, path. The result reflects
// the typed text whether or not the dialog ended with OK.
Application CAppPropertiesDlg::application() const
{
    return {widgets::toUtf8(m_name->text()), widgets::toUtf8(m_commandLine->text()),
            widgets::toUtf8(m_path->text())};
}

// Only a chosen file replaces the path; when the file dialog returns no value, the field keeps its
// text. The command line and name are never touched here.
void CAppPropertiesDlg::browse()
{
    if (const auto chosen = platform::FileDialogs::chooseProgramOrFile(this, windowTitle()))
        m_path->setText(*chosen);
}

void CAppPropertiesDlg::accept()
{
    const Application chosen = application();
    // On failure the warning shows checkApplication's message and the dialog stays open for
    // correction.
    if (const base::Status status = checkApplication(chosen); !status) {
        platform::MessageBox::warning(this, widgets::fromUtf8(status.message()));
        return;
    }
    // fileName is set before QDialog::accept, so callers that read it after exec returns see it.
    // For example, path "/usr/bin/gedit" gives "gedit".
    m_fileName = widgets::fromUtf8(base::fileNamePart(chosen.path));
    QDialog::accept();
}

} // namespace environments

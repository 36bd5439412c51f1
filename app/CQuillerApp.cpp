// SPDX-License-Identifier: MIT
#include "app/CQuillerApp.h"

#include "app/CMain.h"
#include "base/DataFolder.h"
#include "platform/MessageBox.h"
#include "platform/QSettingsProfileStore.h"
#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

CQuillerApp::CQuillerApp()
{
    m_profile = std::make_unique<platform::QSettingsProfileStore>(QStringLiteral("Scrivlet"),
                                                                  QStringLiteral("Scrivlet"));
    // Installed in a system folder, the program keeps its files in the user's own folder.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string folder = base::chooseDataFolder(
        programFolder.toStdString(), QDir::currentPath().toStdString(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
            "/Scrivlet",
        QFileInfo(programFolder).isWritable());
    if (folder != QDir::currentPath().toStdString() &&
        base::preparePerUserFolder(folder, programFolder.toStdString()))
        QDir::setCurrent(QString::fromStdString(folder));
    m_main = std::make_unique<CMain>(*m_profile, QDir::currentPath().toStdString());
}

CQuillerApp::~CQuillerApp() = default;

int CQuillerApp::InitInstance()
{
    // A log-out must not wait for the user to answer a box: each one closes with the answer
    // that changes nothing, and the program quits in order.
    platform::QuitSignals quitSignals([this] {
        platform::MessageBox::closeAllSafely();
        m_main->Quit();
    });
    const int exitCode = m_main->Start();
    m_main.reset();
    return exitCode;
}

} // namespace app

// SPDX-License-Identifier: MIT
#include "app/ui/CQuillerApp.h"
#include "environments/ui/EnvironmentsSetup.h"
#include "platform/DesktopLauncher.h"
#include "sourcelib/ui/SourceLibSetup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(resources);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setOrganizationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("scrivlet"));
    // Sheets and dialogs come and go; only "Quit" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Programs and documents are started through the desktop; the launcher outlives the run.
    platform::DesktopLauncher launcher;
    app::CQuillerApp quiller;
    quiller.addSubsystem([&launcher](app::CMain& main) {
        environments::setUpEnvironments(main, launcher);
        sourcelib::setUpSourceLibrary(main, launcher);
    });
    return quiller.InitInstance();
}

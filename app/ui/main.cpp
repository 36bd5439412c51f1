// SPDX-License-Identifier: MIT
#include "app/ui/CQuillerApp.h"
#include "clipboard/ui/ClipboardSubsystem.h"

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

    // The clipboard set-up is handed over before InitInstance, which runs the program's whole
    // life; its result becomes the process exit code.
    app::CQuillerApp quiller;
    quiller.addSubsystem(clipboard::ui::setUpClipboard);
    return quiller.InitInstance();
}

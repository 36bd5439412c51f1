// SPDX-License-Identifier: MIT
// Unfurl: the self-extracting installer. Its package follows the program in its own file.
#include "installer/PackageFile.h"
#include "installer/ui/CWelcomeDlg.h"
#include "installer/ui/MessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Crateline"));

    // The installer's own file, by its real path, wherever it was started from.
    const auto ownPath = installer::ownExecutablePath();
    if (!ownPath) {
        installer::ui::MessageBox::plain(nullptr, QStringLiteral("Cannot open file"));
        return 1;
    }
    installer::ui::CWelcomeDlg welcome;
    if (!welcome.OnInitDialog(ownPath.value()))
        return welcome.exitStatus();
    welcome.exec();
    return welcome.exitStatus();
}

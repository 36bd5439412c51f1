// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <functional>

namespace app {

// The About box: a picture and a "Close" button, without a caption.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg(QWidget* parent, std::function<bool()> quitRequested);
};

} // namespace app

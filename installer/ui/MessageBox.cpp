// SPDX-License-Identifier: MIT
#include "installer/ui/MessageBox.h"

#include <QMessageBox>

namespace installer::ui::MessageBox {

namespace {

const QString kCaption = QStringLiteral("Crateline");

} // namespace

void plain(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

void warning(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool questionNotNo(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, kCaption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

} // namespace installer::ui::MessageBox

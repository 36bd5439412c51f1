// SPDX-License-Identifier: MIT
#include "installer/ui/MessageBox.h"

#include "installer/ui/Logging.h"

#include <QMessageBox>

namespace installer::ui::MessageBox {

namespace {

const QString kCaption = QStringLiteral("Crateline");

} // namespace

void plain(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "message:" << text;
    QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

void warning(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "warning:" << text;
    QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool questionNotNo(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "question:" << text;
    QMessageBox box(QMessageBox::Question, kCaption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    const bool notNo = box.exec() != QMessageBox::No;
    qCInfo(lcUnfurl) << "answer:" << (notNo ? "yes" : "no");
    return notNo;
}

} // namespace installer::ui::MessageBox

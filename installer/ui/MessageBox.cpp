// SPDX-License-Identifier: MIT
#include "installer/ui/MessageBox.h"

#include "installer/ui/Logging.h"

#include <QMessageBox>

namespace installer::ui::MessageBox {

namespace {

const QString kCaption = QStringLiteral("Crateline");

std::optional<bool> automaticAnswer;
QStringList shownTexts;

// True when the seam answered in place of a box.
bool answeredBySeam(const QString& text)
{
    if (!automaticAnswer)
        return false;
    shownTexts << text;
    return true;
}

} // namespace

void plain(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "message:" << text;
    if (answeredBySeam(text))
        return;
    QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

void warning(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "warning:" << text;
    if (answeredBySeam(text))
        return;
    QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool questionNotNo(QWidget* parent, const QString& text)
{
    qCInfo(lcUnfurl) << "question:" << text;
    if (answeredBySeam(text))
        return *automaticAnswer;
    QMessageBox box(QMessageBox::Question, kCaption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    const bool notNo = box.exec() != QMessageBox::No;
    qCInfo(lcUnfurl) << "answer:" << (notNo ? "yes" : "no");
    return notNo;
}

void setAutomaticAnswer(std::optional<bool> yes)
{
    automaticAnswer = yes;
    shownTexts.clear();
}

QStringList takeShownTexts()
{
    QStringList texts;
    texts.swap(shownTexts);
    return texts;
}

} // namespace installer::ui::MessageBox

// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include "platform/Logging.h"

#include <QMessageBox>
#include <QQueue>

namespace platform {
namespace {

const QString kCaption = QStringLiteral("Scrivlet");

struct Seam
{
    std::optional<MessageBox::Answer> automatic;
    QQueue<MessageBox::Answer> queued;
    QStringList shown;
};

Seam& seam()
{
    static Seam instance;
    return instance;
}

int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, kCaption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec();
}

} // namespace

std::optional<MessageBox::Answer> MessageBox::answerFromSeam(const QString& text)
{
    Seam& s = seam();
    if (!s.automatic && s.queued.isEmpty())
        return std::nullopt;
    s.shown << text;
    return s.queued.isEmpty() ? *s.automatic : s.queued.dequeue();
}

bool MessageBox::question(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "question:" << text;
    if (const auto answer = answerFromSeam(text))
        return *answer == Answer::Yes;
    return runBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "warning:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::critical(QWidget* parent, const QString& text)
{
    qCWarning(lcApp) << "error:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::plain(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "message:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::notice(const QString& text)
{
    qCWarning(lcApp) << "notice:" << text;
    if (answerFromSeam(text))
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, kCaption, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
}

void MessageBox::setAutomaticAnswer(std::optional<Answer> answer)
{
    seam().automatic = answer;
    if (!answer)
        seam().queued.clear();
}

void MessageBox::queueAnswer(Answer answer)
{
    seam().queued.enqueue(answer);
}

QStringList MessageBox::takeShownTexts()
{
    return std::exchange(seam().shown, {});
}

} // namespace platform

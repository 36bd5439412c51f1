// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include "platform/Logging.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

// The boxes on screen, and whether the program is quitting on a signal.
struct OpenBoxes
{
    QList<QPointer<QMessageBox>> boxes;
    bool closing = false;
};

OpenBoxes& openBoxes()
{
    static OpenBoxes instance;
    return instance;
}

// Runs a box whose safe answer is its escape button; returns the button pressed.
int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
           QMessageBox::StandardButton safeButton)
{
    if (openBoxes().closing) {
        qCInfo(lcApp) << "quitting: answered" << safeButton << "without asking";
        return safeButton;
    }
    QMessageBox box(icon, kCaption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(safeButton);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    openBoxes().boxes.append(&box);
    const int answer = box.exec();
    openBoxes().boxes.removeAll(&box);
    return answer;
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

bool MessageBox::question(QWidget* parent, const QString& text, Default byDefault)
{
    qCInfo(lcApp) << "question:" << text;
    if (const auto answer = answerFromSeam(text))
        return *answer == Answer::Yes;
    return runBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                  byDefault == Default::Yes ? QMessageBox::Yes : QMessageBox::No,
                  QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBox::retryOrQuit(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "retry or quit:" << text;
    if (const auto answer = answerFromSeam(text))
        return *answer == Answer::Retry;
    if (openBoxes().closing)
        return false;
    QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Retry, parent);
    QPushButton* quit = box.addButton(QStringLiteral("&Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(quit);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    openBoxes().boxes.append(&box);
    box.exec();
    openBoxes().boxes.removeAll(&box);
    return box.clickedButton() == box.button(QMessageBox::Retry);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "warning:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::critical(QWidget* parent, const QString& text)
{
    qCWarning(lcApp) << "error:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::plain(QWidget* parent, const QString& text)
{
    qCInfo(lcApp) << "message:" << text;
    if (answerFromSeam(text))
        return;
    runBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::notice(const QString& text)
{
    qCWarning(lcApp) << "notice:" << text;
    if (answerFromSeam(text))
        return;
    if (openBoxes().closing)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, kCaption, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setEscapeButton(QMessageBox::Ok);
    openBoxes().boxes.append(box);
    box->show();
}

void MessageBox::closeAllSafely()
{
    OpenBoxes& open = openBoxes();
    open.closing = true;
    // Pressing a box's button can end a nested box's loop and so change the list.
    const QList<QPointer<QMessageBox>> boxes = std::exchange(open.boxes, {});
    for (const QPointer<QMessageBox>& box : boxes) {
        if (!box)
            continue;
        qCInfo(lcApp) << "closing on quit:" << box->text();
        if (QAbstractButton* safe = box->escapeButton())
            safe->click();
        else
            box->reject();
    }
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

// SPDX-License-Identifier: MIT
#include "installer/ui/CCopyProgressDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace installer::ui {

// The window flags keep a title bar but no close button. rangeEnd is the number of Step calls that
// fill the bar.
CCopyProgressDlg::CCopyProgressDlg(int rangeEnd, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Copying files"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    m_text = new QLabel(frame);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMinimumWidth(320);
    layout->addWidget(m_text);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("bar"));
    // With rangeEnd 0, QProgressBar shows a busy indicator instead of a percentage.
    m_bar->setRange(0, rangeEnd);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
}

void CCopyProgressDlg::SetText(const QString& text)
{
    m_text->setText(text);
    // Copying runs on this thread: paint now, without answering the user's input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CCopyProgressDlg::Step()
{
    // m_steps counts calls, so the fifth Step shows 5. QProgressBar ignores a value beyond
    // rangeEnd, leaving the bar full.
    m_bar->setValue(++m_steps);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString CCopyProgressDlg::text() const
{
    return m_text->text();
}

int CCopyProgressDlg::value() const
{
    return m_bar->value();
}

int CCopyProgressDlg::maximum() const
{
    return m_bar->maximum();
}

void CCopyProgressDlg::closeEvent(QCloseEvent* event)
{
    // Every close request is refused, so the dialog stays up until its owner hides or deletes it.
    event->ignore();
}

void CCopyProgressDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would close it: copying goes on regardless.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

} // namespace installer::ui

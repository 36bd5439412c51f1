// SPDX-License-Identifier: MIT
#include "installer/ui/DialogCopyHost.h"

#include "installer/ui/CCopyProgressDlg.h"
#include "installer/ui/CFileExistsDlg.h"
#include "installer/ui/Logging.h"
#include "installer/ui/MessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace installer::ui {

DialogCopyHost::DialogCopyHost(QWidget* parent, std::chrono::milliseconds pauseLength)
    : m_parent(parent), m_pause(pauseLength)
{
}

DialogCopyHost::~DialogCopyHost() = default;

void DialogCopyHost::beginProgress(std::uint32_t fileCount)
{
    // The bar's range end is a 16-bit value; a larger count fills it early.
    m_progress = std::make_unique<CCopyProgressDlg>(
        static_cast<int>(std::min<std::uint32_t>(fileCount, 0xFFFF)), m_parent);
    m_progress->show();
}

void DialogCopyHost::endProgress()
{
    m_progress.reset();
}

void DialogCopyHost::setText(const std::string& text)
{
    if (m_progress)
        m_progress->SetText(QString::fromStdString(text));
}

void DialogCopyHost::step()
{
    if (m_progress)
        m_progress->Step();
}

void DialogCopyHost::pause()
{
    // Windows repaint during the pause; the user's input waits.
    QEventLoop loop;
    QTimer::singleShot(m_pause, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

CopyHost::Overwrite DialogCopyHost::askOverwrite(const std::string& question)
{
    qCInfo(lcUnfurl) << "question:" << question.c_str();
    CFileExistsDlg ask(QString::fromStdString(question), m_progress.get());
    const int answer = ask.exec();
    qCInfo(lcUnfurl) << "answer:" << answer;
    switch (answer) {
    case CFileExistsDlg::Yes:
        return Overwrite::Yes;
    case CFileExistsDlg::No:
        return Overwrite::No;
    case CFileExistsDlg::YesToAll:
        return Overwrite::YesToAll;
    default:
        return Overwrite::NotAsked;
    }
}

void DialogCopyHost::report(const std::string& message)
{
    MessageBox::plain(m_progress ? static_cast<QWidget*>(m_progress.get()) : m_parent,
                      QString::fromStdString(message));
}

} // namespace installer::ui

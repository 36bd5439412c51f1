// SPDX-License-Identifier: MIT
#include "app/CMain.h"

#include "app/CDataFileWaitNotice.h"
#include "app/CQuillerDlg.h"
#include "app/CSplashDlg.h"
#include "base/DataFile.h"
#include "hook/HookMessages.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "widgets/QuitWatch.h"
#include "widgets/WindowMessage.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace app {
namespace {

QString text(const std::string& s)
{
    // Paths and messages from base arrive as std::string and are read as UTF-8.
    return QString::fromStdString(s);
}

} // namespace

CMain::CMain(platform::ProfileStore& profile, std::string currentDirectory)
    : m_profile(profile), m_currentDirectory(std::move(currentDirectory))
{
}

CMain::~CMain()
{
    // The splash is destroyed before any member is torn down, because its timer calls back into
    // this controller.
    m_splash.reset();
}

bool CMain::LoadSettings()
{
    base::LoadedPreferences loaded = base::loadPreferences(m_profile, m_currentDirectory);
    m_preferences = loaded.values;
    m_firstRun = loaded.firstRun;
    // SaveSettings checks this copy of writable, and writes nothing when it is false.
    m_keepPreferences = loaded.writable;
    // Only one notice is shown: an unreadable file is reported in place of an unwritable one.
    if (!loaded.readable)
        platform::MessageBox::notice(
            QStringLiteral("The preferences file %1 cannot be read.\nScrivlet goes on with the "
                           "default preferences and leaves that file as it is.")
                .arg(text(m_profile.location())));
    else if (!loaded.writable)
        platform::MessageBox::notice(
            QStringLiteral("The preferences file %1 cannot be written.\nScrivlet goes on with "
                           "the preferences it holds; changes to them will not be kept.")
                .arg(text(m_profile.location())));

    // ensureDataFile calls each of these as it meets that case. Their answers steer it toward
    // Ready, Quit or Failed.
    base::DataFilePrompts prompts;
    prompts.confirmCreateMissing = [](const std::string& path) {
        qCInfo(lcData) << "the data file" << text(path) << "is missing";
        return platform::MessageBox::question(
            nullptr, QStringLiteral("A database file was not found and a new one must be "
                                    "created.\nSelecting YES will create a new database file "
                                    "and NO will quit the application."));
    };
    prompts.confirmReplaceUnusable = [](const std::string& path, const std::string& reason,
                                        const std::string& backup) {
        // No is the default, so a hasty Enter quits and leaves the odd file untouched.
        return platform::MessageBox::question(
            nullptr,
            QStringLiteral("The file %1 is not a Scrivlet database file: %2\nSelecting YES "
                           "will keep it as %3 and create a new database file, and NO will "
                           "quit the application, leaving the file as it is.")
                .arg(text(path), text(reason), text(backup)),
            platform::MessageBox::Default::No);
    };
    // While another program holds the file, a notice says what start-up waits for; it goes
    // when the user is asked and when the wait ends.
    std::unique_ptr<CDataFileWaitNotice> waitNotice;
    prompts.retryInUse = [&waitNotice](const std::string& path) {
        // The notice is hidden while the question is open. The next pause finds it not visible,
        // shows it again and logs once more.
        if (waitNotice)
            waitNotice->hide();
        return platform::MessageBox::retryOrQuit(
            nullptr, QStringLiteral("The database file %1 is in use by another program.\n"
                                    "Selecting RETRY will try again and QUIT will quit the "
                                    "application, leaving the file as it is.")
                         .arg(text(path)));
    };
    prompts.pause = [this, &waitNotice](std::chrono::milliseconds duration) {
        // The notice is created on the first pause only, so a file that is free at once never
        // shows it. The visibility test means repeated pauses in one wait log only once.
        if (!waitNotice)
            waitNotice = std::make_unique<CDataFileWaitNotice>(text(m_preferences.database));
        if (!waitNotice->isVisible()) {
            qCInfo(lcData) << "waiting for the data file" << text(m_preferences.database)
                           << "which another program holds";
            waitNotice->show();
        }
        // Pause keeps the event loop running, so the notice paints and a quit can end the wait.
        // Its false result tells ensureDataFile to stop.
        return Pause(duration);
    };

    const base::DataFileResult result =
        base::ensureDataFile(m_preferences.database, m_firstRun, m_currentDirectory, prompts);
    // The notice goes before any box below is shown, whatever the outcome.
    if (waitNotice) {
        waitNotice.reset();
        qCInfo(lcData) << "the wait for the data file is over";
    }
    switch (result.outcome) {
    case base::DataFileOutcome::Ready:
        if (result.created)
            qCInfo(lcData) << "created the data file" << text(m_preferences.database);
        if (!result.message.empty())
            qCWarning(lcData) << text(result.message);
        // A non-empty backupName means an unusable file was set aside. The notice names its
        // backupPath.
        if (!result.backupName.empty())
            platform::MessageBox::notice(
                QStringLiteral("Scrivlet starts for the first time with these preferences: the "
                               "database file it found, %1, was kept as %2, and a new database "
                               "file was created in its place.")
                    .arg(text(m_preferences.database), text(result.backupPath)));
        for (const std::string& note : result.notes)
            platform::MessageBox::notice(text(note));
        return true;
    case base::DataFileOutcome::Quit:
        // The user chose to quit, so there is no error box and the exit code is 0. Failed, below,
        // shows the message and exits with 1.
        m_exitCode = 0;
        return false;
    case base::DataFileOutcome::Failed:
        platform::MessageBox::critical(nullptr, text(result.message));
        m_exitCode = 1;
        return false;
    }
    return false;
}

void CMain::SaveSettings()
{
    if (!m_keepPreferences) {
        qCInfo(lcApp) << "the preferences are not saved: their file is left as it is";
        return;
    }
    base::savePreferences(m_profile, m_preferences);
}

int CMain::Start()
{
    if (!LoadSettings())
        return m_exitCode;

    // Closing the splash is posted to the main window as WM_CLOSE_SPLASH, and that window's router
    // calls HideSplash. The lambda reads m_mainWindow when it runs, which is after the window
    // below exists.
    m_splash = std::make_unique<CSplashDlg>(
        [this] { widgets::postWindowMessage(m_mainWindow, hook::WM_CLOSE_SPLASH); });
    // Mapped and painted by the event loop, together with the tray icon.
    m_splash->show();

    m_mainWindow = new CQuillerDlg(*this);
    m_mainWindow->CreateSystrayIcon();
    // Sends the splash and the tray icon on their way now, so that the tray host embeds the
    // icon while the rest of start-up goes on.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The hook starts once the window that receives its messages exists. Subsystem setups run
    // after it.
    m_hook.start();
    for (const SubsystemSetup& setup : m_setups)
        setup(*this);
    // This runs after the setups, so a handler registered through onAutoSaveSwitched receives the
    // signal that setAutoSaveTimer emits.
    if (m_preferences.ClipboardAutoSave)
        SetClipboardAutoSave(true);

    RunMessageLoop();

    // Shutdown runs in order: subsystem steps, then the hook stops, then the tray icon goes.
    // DestroyWindow takes the control states into the preferences before SaveSettings writes them.
    for (const auto& step : m_shutdownSteps)
        step();
    m_hook.stop();
    m_mainWindow->DestroySystrayIcon();
    m_mainWindow->DestroyWindow();
    SaveSettings();
    // The pointer is cleared before the delete, so the window's destructor finds it no longer
    // registered. Later host calls see null.
    delete std::exchange(m_mainWindow, nullptr);
    qCInfo(lcApp) << "shut down";
    return m_exitCode;
}

void CMain::Quit()
{
    // The flag is set first, so a loop not yet started never runs: RunMessageLoop skips exec and
    // Pause returns false.
    m_quit = true;
    // Modal windows open now close at once rather than at their watch's next check.
    widgets::QuitWatch::checkAll();
    // m_loop is a QPointer, so a loop already destroyed reads as null. Otherwise this exits
    // whichever loop runs now, the main one or a Pause.
    if (m_loop)
        m_loop->exit();
}

void CMain::RunMessageLoop()
{
    QEventLoop loop;
    m_loop = &loop;
    // Blocks until the next event: no wake-ups while idle.
    if (!m_quit)
        loop.exec();
}

bool CMain::Pause(std::chrono::milliseconds duration)
{
    if (m_quit)
        return false;
    QEventLoop loop;
    // Pause replaces m_loop. The timer's context is the loop, so it is dropped if the loop ends
    // first. For example, Pause(500ms) returns true after half a second, or false at once when
    // Quit ends it.
    m_loop = &loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    m_loop = nullptr;
    return !m_quit;
}

void CMain::SetClipboardAutoSave(bool on)
{
    // The value is stored as 1 or 0. The window, and through it the clipboard, is told only once
    // it exists.
    m_preferences.ClipboardAutoSave = on ? 1 : 0;
    if (m_mainWindow)
        m_mainWindow->setAutoSaveTimer(on);
}

void CMain::setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner)
{
    // These forwarding calls need the main window. It exists from its creation in Start until
    // Start deletes it.
    m_mainWindow->setSheetRunner(kind, std::move(runner));
}

bool CMain::sheetOpen(widgets::SheetKind kind) const
{
    return m_mainWindow->sheetOpen(kind);
}

void CMain::openSheetByHotKey(widgets::SheetKind kind)
{
    m_mainWindow->openSheetByHotKey(kind);
}

void CMain::setMessageHandler(unsigned message, MessageHandler handler)
{
    m_mainWindow->setMessageHandler(message, std::move(handler));
}

void CMain::setResolver(std::function<bool()> resolver)
{
    m_mainWindow->setResolver(std::move(resolver));
}

void CMain::showTrayTip(const std::string& message)
{
    m_mainWindow->showTrayTip(QString::fromStdString(message));
}

void CMain::onDataFileChanged(std::function<void(const std::string& previous)> handler)
{
    // The window is the connection's context, so the handler is disconnected when the window is
    // destroyed.
    QObject::connect(m_mainWindow, &CQuillerDlg::dataFileChanged, m_mainWindow,
                     [handler = std::move(handler)](const QString& previous) {
                         handler(previous.toStdString());
                     });
}

void CMain::onAutoSaveSwitched(std::function<void(bool on)> handler)
{
    QObject::connect(m_mainWindow, &CQuillerDlg::autoSaveSwitched, m_mainWindow,
                     std::move(handler));
}

void CMain::onTrayActivated(std::function<void()> handler)
{
    QObject::connect(m_mainWindow, &CQuillerDlg::trayActivated, m_mainWindow, std::move(handler));
}

void CMain::HideSplash()
{
    if (m_splash)
        m_splash->hide();
}

} // namespace app

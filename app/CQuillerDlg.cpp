// SPDX-License-Identifier: MIT
#include "app/CQuillerDlg.h"

#include "app/CAboutDlg.h"
#include "app/CMain.h"
#include "app/PropertiesPanel.h"
#include "app/TrayIcon.h"
#include "hook/HookMessages.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "widgets/ModelessLoop.h"
#include "widgets/WindowMessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>

namespace app {

CQuillerDlg::CQuillerDlg(CMain& main)
    : QDialog(nullptr), m_main(main),
      m_tray(new TrayIcon(this, [&main] { return main.enabled(); })), m_router(main.preferences())
{
    // The window registers itself at once, so CMain's forwarding calls reach it even before Start
    // assigns the pointer.
    m_main.setMainWindow(this);
    setObjectName(QStringLiteral("Properties"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    connect(m_tray, &TrayIcon::commandChosen, this, &CQuillerDlg::runCommand);
    connect(m_tray, &TrayIcon::clicked, this, &CQuillerDlg::OnSystrayIconClicked);
    connect(m_tray, &TrayIcon::activated, this, &CQuillerDlg::trayActivated);
    // These are defaults: a subsystem's setMessageHandler for the same message replaces one.
    routeOwnMessages();
}

CQuillerDlg::~CQuillerDlg()
{
    if (m_main.mainWindow() == this)
        m_main.setMainWindow(nullptr);
}

void CQuillerDlg::routeOwnMessages()
{
    m_router.setHandler(hook::WM_CLOSE_SPLASH,
                        [this](std::uintptr_t, std::intptr_t) { m_main.HideSplash(); });
    m_router.setHandler(hook::WM_HOOK_MOUSE,
                        [this](std::uintptr_t, std::intptr_t) { m_tray->closeMenu(); });
    m_router.setHandler(hook::WM_HOOK_RESOLVE,
                        [this](std::uintptr_t, std::intptr_t) { OnResolveMsg(); });
    // Each hot-key message opens its sheet at the list page through openSheetByHotKey, which
    // applies the enabled and already-open checks.
    const auto sheet = [this](unsigned message, widgets::SheetKind kind) {
        m_router.setHandler(
            message, [this, kind](std::uintptr_t, std::intptr_t) { openSheetByHotKey(kind); });
    };
    sheet(hook::WM_HOOK_SHORTCUTS, widgets::SheetKind::Shortcuts);
    sheet(hook::WM_HOOK_SOURCES, widgets::SheetKind::SourceLibrary);
    sheet(hook::WM_HOOK_ENVIRONMENTS, widgets::SheetKind::Environments);
}

PropertiesPanel* CQuillerDlg::panel()
{
    // Built on first use: most runs never show the dialog, and the tray icon comes sooner.
    if (m_panel)
        return m_panel;
    m_panel = new PropertiesPanel(m_main, this);
    connect(m_panel, &PropertiesPanel::okClicked, this, &CQuillerDlg::onOk);
    connect(m_panel, &PropertiesPanel::cancelClicked, this, &CQuillerDlg::onCancel);
    connect(m_panel, &PropertiesPanel::dataFileChanged, this, &CQuillerDlg::dataFileChanged);
    // The layout is created with the dialog as parent, so it becomes the dialog's layout, holding
    // the panel.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_panel);
    resize(480, 340);
    return m_panel;
}

void CQuillerDlg::CreateSystrayIcon()
{
    m_tray->create();
}

void CQuillerDlg::DestroySystrayIcon()
{
    m_tray->destroy();
}

QMenu* CQuillerDlg::trayMenu() const
{
    return m_tray->menu();
}

QSystemTrayIcon* CQuillerDlg::trayIcon() const
{
    return m_tray->icon();
}

void CQuillerDlg::DestroyWindow()
{
    // Without a panel, the dialog was never shown and has nothing to take.
    if (!m_panel)
        return;
    m_panel->keepOnShutDown();
    // If the dialog is open, hide() triggers hideEvent, and this flag makes that event skip
    // store(), so uncommitted edits are not saved. If the dialog is hidden, the flag is false and
    // hide() sends no event.
    m_skipNextSave = isVisible();
    hide();
}

void CQuillerDlg::OnSystrayIconClicked()
{
    // This toggles the enabled state through CMain. Without it, the keyboard hook is removed and
    // hot keys do nothing.
    m_main.setEnabled(!m_main.enabled());
    qCInfo(lcApp) << (m_main.enabled() ? "enabled" : "disabled");
    m_tray->update();
}

void CQuillerDlg::FlashFoundIcon()
{
    qCDebug(lcApp) << "showing the found icon";
    m_tray->flashFound();
}

void CQuillerDlg::OnResolveMsg()
{
    // The resolve key does nothing while disabled or before a subsystem sets a resolver. The icon
    // flashes only when the resolver reports an expansion.
    if (!m_main.enabled() || !m_resolver)
        return;
    if (m_resolver())
        FlashFoundIcon();
}

void CQuillerDlg::showTrayTip(const QString& text)
{
    m_tray->showTip(text);
}

void CQuillerDlg::SuspendHook()
{
    m_main.hook().suspend();
}

void CQuillerDlg::ResumeHook()
{
    m_main.hook().resume();
}

void CQuillerDlg::setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner)
{
    m_sheetRunners[index(kind)] = std::move(runner);
}

void CQuillerDlg::runSheet(widgets::SheetKind kind, int page)
{
    // The flag stays true for the whole run of the runner, so a second request for the same kind
    // returns early. The hook is suspended meanwhile and resumed once the runner returns.
    bool& open = m_sheetOpen[index(kind)];
    open = true;
    SuspendHook();
    m_sheetRunners[index(kind)](this, page);
    ResumeHook();
    open = false;
}

void CQuillerDlg::openSheetFromMenu(widgets::SheetKind kind, int page)
{
    if (m_sheetOpen[index(kind)] || !m_sheetRunners[index(kind)])
        return;
    // No window to give the foreground back to, whatever an earlier hot key remembered.
    const auto remembered = m_main.foregroundMemory().forSheet(false);
    runSheet(kind, page);
}

void CQuillerDlg::openSheetByHotKey(widgets::SheetKind kind)
{
    // Unlike the menu, a hot key also needs the enabled state.
    if (m_sheetOpen[index(kind)] || !m_main.enabled() || !m_sheetRunners[index(kind)])
        return;
    // The window the user pressed the hot key in, for as long as the sheet runs.
    const auto remembered = m_main.foregroundMemory().forSheet(true);
    runSheet(kind, widgets::kListPage);
}

void CQuillerDlg::runCommand(int command)
{
    switch (command) {
    case ID_SYSTRAY_NEWSHORTCUT:
        return openSheetFromMenu(widgets::SheetKind::Shortcuts, widgets::kAddPage);
    case ID_SYSTRAY_VIEWSHORTCUTS:
        return openSheetFromMenu(widgets::SheetKind::Shortcuts, widgets::kListPage);
    case ID_SYSTRAY_ADDTOCLIPBOARD:
        return openSheetFromMenu(widgets::SheetKind::Clipboard, widgets::kAddPage);
    case ID_SYSTRAY_CLIPBOARDMANAGER:
        return openSheetFromMenu(widgets::SheetKind::Clipboard, widgets::kListPage);
    case ID_SYSTRAY_ADDSOURCE:
        return openSheetFromMenu(widgets::SheetKind::SourceLibrary, widgets::kAddPage);
    case ID_SYSTRAY_VIEWSOURCES:
        return openSheetFromMenu(widgets::SheetKind::SourceLibrary, widgets::kListPage);
    case ID_SYSTRAY_ADDENVIRONMENT:
        return openSheetFromMenu(widgets::SheetKind::Environments, widgets::kAddPage);
    case ID_SYSTRAY_SELECTENVIRONMENT:
        return openSheetFromMenu(widgets::SheetKind::Environments, widgets::kListPage);
    case ID_SYSTRAY_PROPERTIES:
        // panel() builds the panel on first use. showNormal restores a minimized dialog, and raise
        // and activateWindow bring it to the front.
        panel();
        showNormal();
        raise();
        activateWindow();
        return;
    case ID_HELP_SCRIVLETHELP:
        return OnHelp();
    case ID_HELP_ABOUT:
        return OnAbout();
    case ID_SYSTRAY_QUIT:
        return OnQuit();
    default:
        return;
    }
}

void CQuillerDlg::OnQuit()
{
    // Only a yes answer quits; anything else leaves the run going.
    if (platform::MessageBox::question(nullptr,
                                       QStringLiteral("Are you sure you want to quit Scrivlet?")))
        m_main.Quit();
}

void CQuillerDlg::OnHelp()
{
    // The help page is looked up in the controller's current directory, the data folder chosen at
    // start-up.
    const QString path =
        QDir(QString::fromStdString(m_main.currentDirectory())).filePath("qxhlp.html");
    if (!QFileInfo::exists(path)) {
        platform::MessageBox::warning(nullptr,
                                      QStringLiteral("The help page %1 was not found.").arg(path));
        return;
    }
    if (!platform::Shell::openDocument(path))
        platform::MessageBox::warning(
            nullptr,
            QStringLiteral("No program could be started to show the help page %1.").arg(path));
}

void CQuillerDlg::OnAbout()
{
    // One box at a time: another click brings the open one to the front.
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    CAboutDlg about(nullptr, [this] { return m_main.quitRequested(); });
    m_about = &about;
    widgets::runModeless(about);
}

bool CQuillerDlg::event(QEvent* event)
{
    // Posted hook messages arrive as this custom event type. They are routed and consumed here,
    // and every other event goes to QDialog.
    if (event->type() == widgets::WindowMessageEvent::eventType()) {
        const auto* message = static_cast<widgets::WindowMessageEvent*>(event);
        m_router.route(message->message(), message->wParam(), message->lParam());
        return true;
    }
    return QDialog::event(event);
}

void CQuillerDlg::setMessageHandler(unsigned message, MessageHandler handler)
{
    m_router.setHandler(message, std::move(handler));
}

void CQuillerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange reads and clears the flag, so it is used up by whichever show or hide comes
    // first.
    if (std::exchange(m_skipNextSave, false))
        return;
    panel()->load();
}

void CQuillerDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hides the window system makes on its own, such as minimizing, do not store. Only hides the
    // program asks for do.
    if (event->spontaneous())
        return;
    if (std::exchange(m_skipNextSave, false))
        return;
    panel()->store();
}

void CQuillerDlg::onOk()
{
    hide();
}

void CQuillerDlg::onCancel()
{
    // The flag makes the coming hideEvent skip store().
    m_skipNextSave = true;
    // Nothing the user changed is kept: the controls go back to the preferences, so that
    // shut-down, which reads three of them, does not save a cancelled change.
    panel()->load();
    hide();
}

void CQuillerDlg::reject()
{
    // Escape, or any other rejection, counts as Cancel.
    onCancel();
}

void CQuillerDlg::closeEvent(QCloseEvent* event)
{
    // The close box keeps the changes, as "Ok" does.
    event->ignore();
    onOk();
}

} // namespace app

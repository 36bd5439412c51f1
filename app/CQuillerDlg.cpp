// SPDX-License-Identifier: MIT
#include "app/CQuillerDlg.h"

#include "app/CAboutDlg.h"
#include "app/CMain.h"
#include "app/PropertiesForm.h"
#include "app/PropertiesValues.h"
#include "base/DataFile.h"
#include "base/SchemaUpgrade.h"
#include "hook/HookMessages.h"
#include "hotkeys/HotKeys.h"
#include "platform/FileDialogs.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "widgets/ModelessLoop.h"
#include "widgets/WindowMessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace app {
namespace {

const QString kTipEnabled = QStringLiteral("Scrivlet (Enabled)");
const QString kTipDisabled = QStringLiteral("Scrivlet (Disabled)");

QIcon iconResource(const char* name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

CQuillerDlg::CQuillerDlg(CMain& main, const base::Clock& clock)
    : QDialog(nullptr), m_main(main), m_clock(clock)
{
    m_main.setMainWindow(this);
    setObjectName(QStringLiteral("Properties"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowIcon(iconResource("app"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_foundTimer.setSingleShot(true);
    m_foundTimer.setInterval(kFoundIconMs);
    connect(&m_foundTimer, &QTimer::timeout, this, [this] {
        m_showingFoundIcon = false;
        updateTrayIcon();
    });
    m_autoSaveTimer.setInterval(kAutoSaveMs);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, &CQuillerDlg::autoSaveDue);
}

CQuillerDlg::~CQuillerDlg()
{
    if (m_main.mainWindow() == this)
        m_main.setMainWindow(nullptr);
    delete m_trayMenu;
}

PropertiesForm* CQuillerDlg::form()
{
    // Built on first use: most runs never show the dialog, and the tray icon comes sooner.
    if (m_form)
        return m_form;
    auto* sidebar = new QLabel(this);
    sidebar->setPixmap(QIcon(QStringLiteral(":/icons/sidebar.svg")).pixmap(QSize(56, 300)));
    sidebar->setAlignment(Qt::AlignTop);
    m_form = new PropertiesForm(this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &CQuillerDlg::onOk);
    connect(cancel, &QPushButton::clicked, this, &CQuillerDlg::onCancel);
    connect(m_form, &PropertiesForm::notepadChosen, this,
            [this] { m_main.preferences().EditorPath = base::kEditorNotepad; });
    connect(m_form, &PropertiesForm::customEditorChosen, this, &CQuillerDlg::onCustomEditor);
    connect(m_form, &PropertiesForm::browseDataFileClicked, this, &CQuillerDlg::onBrowseDataFile);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_form, 1);
    right->addWidget(line);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sidebar);
    layout->addLayout(right, 1);
    resize(480, 340);

    // The controls start from the preferences, so that taking three of them back at
    // shut-down changes nothing unless the user kept a change.
    m_form->setValues(propertiesValuesFrom(m_main.preferences()));
    return m_form;
}

bool CQuillerDlg::CreateSystrayIcon()
{
    buildTrayMenu();
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Two quick clicks are two toggles, not one double-click.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    OnSystrayIconClicked();
                m_copyKeyFlag = false;
            });
    updateTrayIcon();
    m_trayIcon->show();
    // A tray that starts with the session may come up a moment after us: look again later,
    // and then only tell, without waiting for an answer, since the hot keys work regardless.
    QTimer::singleShot(kTrayGraceMs, this, [] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            platform::MessageBox::notice(
                QStringLiteral("No system tray was found, so Scrivlet shows no icon. Scrivlet "
                               "keeps running and its hot keys work."));
    });
    return true;
}

bool CQuillerDlg::DestroySystrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->hide();
    delete std::exchange(m_trayIcon, nullptr);
    return true;
}

void CQuillerDlg::DestroyWindow()
{
    if (!m_form)
        return;
    const PropertiesValues values = m_form->values();
    base::Preferences& prefs = m_main.preferences();
    prefs.ClipboardActive = values.clipboardActive ? 1 : 0;
    prefs.ShortcutsCaseSensative = values.caseSensitive ? 1 : 0;
    prefs.ClipboardMgrKeys = values.managerKeys;
    m_skipNextSave = isVisible();
    hide();
}

void CQuillerDlg::buildTrayMenu()
{
    delete m_trayMenu;
    m_trayMenu = new QMenu;
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    auto add = [this](QMenu* menu, const char* label, int command) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        action->setData(command);
        // Queued: a command may run a modal loop, and the menu must have finished closing
        // before that, or it cannot open again while the loop runs.
        connect(action, &QAction::triggered, this, [this, command] {
            QMetaObject::invokeMethod(
                this, [this, command] { runCommand(command); }, Qt::QueuedConnection);
        });
    };
    add(m_trayMenu, "&New shortcut", ID_SYSTRAY_NEWSHORTCUT);
    add(m_trayMenu, "&View shortcuts", ID_SYSTRAY_VIEWSHORTCUTS);
    m_trayMenu->addSeparator();
    add(m_trayMenu, "&Add to clipboard", ID_SYSTRAY_ADDTOCLIPBOARD);
    add(m_trayMenu, "&Clipboard manager", ID_SYSTRAY_CLIPBOARDMANAGER);
    m_trayMenu->addSeparator();
    add(m_trayMenu, "Add to &source library", ID_SYSTRAY_ADDSOURCE);
    add(m_trayMenu, "Vie&w current sources", ID_SYSTRAY_VIEWSOURCES);
    m_trayMenu->addSeparator();
    add(m_trayMenu, "Add &environment", ID_SYSTRAY_ADDENVIRONMENT);
    add(m_trayMenu, "Select en&vironment", ID_SYSTRAY_SELECTENVIRONMENT);
    m_trayMenu->addSeparator();
    add(m_trayMenu, "&Properties", ID_SYSTRAY_PROPERTIES);
    QMenu* help = m_trayMenu->addMenu(QStringLiteral("&Help"));
    add(help, "&Scrivlet help", ID_HELP_SCRIVLETHELP);
    add(help, "&About Scrivlet", ID_HELP_ABOUT);
    add(m_trayMenu, "&Quit", ID_SYSTRAY_QUIT);
}

void CQuillerDlg::updateTrayIcon()
{
    if (!m_trayIcon)
        return;
    const bool enabled = m_main.enabled();
    if (m_showingFoundIcon && enabled)
        m_trayIcon->setIcon(iconResource("tray-found"));
    else
        m_trayIcon->setIcon(iconResource(enabled ? "tray-enabled" : "tray-disabled"));
    m_trayIcon->setToolTip(enabled ? kTipEnabled : kTipDisabled);
}

void CQuillerDlg::OnSystrayIconClicked()
{
    m_main.setEnabled(!m_main.enabled());
    qCInfo(lcApp) << (m_main.enabled() ? "enabled" : "disabled");
    updateTrayIcon();
}

void CQuillerDlg::FlashFoundIcon()
{
    qCDebug(lcApp) << "showing the found icon";
    m_showingFoundIcon = true;
    updateTrayIcon();
    m_foundTimer.start();
}

void CQuillerDlg::OnResolveMsg()
{
    if (!m_main.enabled() || !m_resolver)
        return;
    if (m_resolver())
        FlashFoundIcon();
}

void CQuillerDlg::showTrayTip(const QString& text)
{
    if (m_trayIcon && m_trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
        QSystemTrayIcon::supportsMessages()) {
        qCWarning(lcApp) << "tray tip:" << text;
        m_trayIcon->showMessage(QStringLiteral("Scrivlet"), text, QSystemTrayIcon::Warning,
                                kTrayTipMs);
        return;
    }
    platform::MessageBox::notice(text);
}

void CQuillerDlg::setAutoSaveTimer(bool on)
{
    if (on && !m_autoSaveTimer.isActive())
        m_autoSaveTimer.start();
    else if (!on)
        m_autoSaveTimer.stop();
}

bool CQuillerDlg::SuspendHook()
{
    m_main.hook().suspend();
    return true;
}

bool CQuillerDlg::ResumeHook()
{
    m_main.hook().resume();
    return true;
}

void CQuillerDlg::setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner)
{
    m_sheetRunners[index(kind)] = std::move(runner);
}

void CQuillerDlg::runSheet(widgets::SheetKind kind, int page)
{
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
    runSheet(kind, page);
}

void CQuillerDlg::openSheetByHotKey(widgets::SheetKind kind)
{
    if (m_sheetOpen[index(kind)] || !m_main.enabled() || !m_sheetRunners[index(kind)])
        return;
    m_main.rememberForeground();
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
        form();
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
    if (platform::MessageBox::question(nullptr,
                                       QStringLiteral("Are you sure you want to quit Scrivlet?")))
        m_main.Quit();
}

void CQuillerDlg::OnHelp()
{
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
    if (event->type() == widgets::WindowMessageEvent::eventType()) {
        const auto* message = static_cast<widgets::WindowMessageEvent*>(event);
        onWindowMessage(message->message(), message->wParam(), message->lParam());
        return true;
    }
    return QDialog::event(event);
}

void CQuillerDlg::setMessageHandler(unsigned message, MessageHandler handler)
{
    m_messageHandlers[message] = std::move(handler);
}

void CQuillerDlg::onWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!hotkeys::hotKeyEnabled(m_main.preferences(), message))
        return;
    if (const auto handler = m_messageHandlers.find(message); handler != m_messageHandlers.end()) {
        handler->second(wParam, lParam);
        return;
    }
    switch (message) {
    case hook::WM_CLOSE_SPLASH:
        m_main.HideSplash();
        break;
    case hook::WM_HOOK_MOUSE:
        if (m_trayMenu && m_trayMenu->isVisible())
            m_trayMenu->close();
        break;
    case hook::WM_HOOK_RESOLVE:
        OnResolveMsg();
        break;
    case hook::WM_HOOK_SHORTCUTS:
        openSheetByHotKey(widgets::SheetKind::Shortcuts);
        break;
    case hook::WM_HOOK_SOURCES:
        openSheetByHotKey(widgets::SheetKind::SourceLibrary);
        break;
    case hook::WM_HOOK_ENVIRONMENTS:
        openSheetByHotKey(widgets::SheetKind::Environments);
        break;
    default:
        break;
    }
}

void CQuillerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (std::exchange(m_skipNextSave, false))
        return;
    form()->setValues(propertiesValuesFrom(m_main.preferences()));
}

void CQuillerDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    if (std::exchange(m_skipNextSave, false))
        return;
    storeValues();
}

void CQuillerDlg::storeValues()
{
    const PropertiesValues values = form()->values();
    const std::vector<PropertiesMessage> messages =
        storePropertiesValues(values, m_main.preferences());
    m_main.SetClipboardAutoSave(values.autoSave);
    for (const PropertiesMessage& message : messages) {
        if (message.icon == PropertiesMessage::Icon::Exclamation)
            platform::MessageBox::warning(nullptr, QString::fromStdString(message.text));
        else
            platform::MessageBox::plain(nullptr, QString::fromStdString(message.text));
    }
    m_main.SaveSettings();
}

void CQuillerDlg::onOk()
{
    hide();
}

void CQuillerDlg::onCancel()
{
    m_skipNextSave = true;
    // Nothing the user changed is kept: the controls go back to the preferences, so that
    // shut-down, which reads three of them, does not save a cancelled change.
    form()->setValues(propertiesValuesFrom(m_main.preferences()));
    hide();
}

void CQuillerDlg::reject()
{
    onCancel();
}

void CQuillerDlg::closeEvent(QCloseEvent* event)
{
    // The close box keeps the changes, as "Ok" does.
    event->ignore();
    onOk();
}

void CQuillerDlg::onCustomEditor()
{
    const std::optional<QString> program =
        platform::FileDialogs::chooseProgram(this, QStringLiteral("Custom editor"));
    if (program)
        m_main.preferences().EditorPath = program->toStdString();
}

void CQuillerDlg::onBrowseDataFile()
{
    const std::optional<QString> path = platform::FileDialogs::chooseFile(
        this, QStringLiteral("Data file"), QStringLiteral("Program files (*.dbf);;All files (*)"));
    if (!path)
        return;
    if (const base::Status usable = base::checkDataFile(path->toStdString()); !usable) {
        platform::MessageBox::warning(
            this, QStringLiteral("The file %1 cannot be used as the database file: %2\nThe "
                                 "database file stays %3.")
                      .arg(*path, QString::fromStdString(usable.message()),
                           QString::fromStdString(m_main.preferences().database)));
        return;
    }
    const QString previous = QString::fromStdString(m_main.preferences().database);
    if (const base::Status upgraded = base::upgradeDataFile(path->toStdString()); !upgraded)
        qCWarning(lcData) << QString::fromStdString(upgraded.message());
    m_main.preferences().database = path->toStdString();
    m_form->setDataFile(*path);
    emit dataFileChanged(previous);
}

} // namespace app

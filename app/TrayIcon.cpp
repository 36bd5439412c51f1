// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include "app/TrayCommand.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

namespace app {
namespace {

const QString kTipEnabled = QStringLiteral("Scrivlet (Enabled)");
const QString kTipDisabled = QStringLiteral("Scrivlet (Disabled)");

QIcon iconResource(const char* name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

TrayIcon::TrayIcon(QObject* parent, std::function<bool()> enabled)
    : QObject(parent), m_enabled(std::move(enabled))
{
    m_foundTimer.setSingleShot(true);
    m_foundTimer.setInterval(kFoundIconMs);
    connect(&m_foundTimer, &QTimer::timeout, this, [this] {
        m_showingFound = false;
        update();
    });
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::create()
{
    buildMenu();
    m_icon = new QSystemTrayIcon(this);
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Two quick clicks are two toggles, not one double-click.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit clicked();
                // A StatusNotifier host that shows no menus of its own asks the item to show
                // it; the hosts that do, and the X11 tray, have shown it by now.
                if (reason == QSystemTrayIcon::Context)
                    QTimer::singleShot(0, this, [this] {
                        if (m_menu && !m_menu->isVisible())
                            showMenuForHost();
                    });
                emit activated();
            });
    update();
    m_icon->show();
    // A tray that starts with the session may come up a moment after us: look again later,
    // and then tell once (a modal box), without waiting for the answer, since the hot keys
    // work regardless. Dismissed, the desktop gives the focus back to the user's window.
    QTimer::singleShot(kTrayGraceMs, this, [] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            platform::MessageBox::notice(
                QStringLiteral("No system tray was found, so Scrivlet shows no icon. Scrivlet "
                               "keeps running and its hot keys work."));
    });
}

void TrayIcon::destroy()
{
    if (m_icon)
        m_icon->hide();
    delete std::exchange(m_icon, nullptr);
}

void TrayIcon::buildMenu()
{
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    auto add = [this](QMenu* menu, const char* label, int command) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        action->setData(command);
        // Queued: a command may run a modal loop, and the menu must have finished closing
        // before that, or it cannot open again while the loop runs.
        connect(action, &QAction::triggered, this, [this, command] {
            QMetaObject::invokeMethod(
                this, [this, command] { emit commandChosen(command); }, Qt::QueuedConnection);
        });
    };
    add(m_menu, "&New shortcut", ID_SYSTRAY_NEWSHORTCUT);
    add(m_menu, "&View shortcuts", ID_SYSTRAY_VIEWSHORTCUTS);
    m_menu->addSeparator();
    add(m_menu, "&Add to clipboard", ID_SYSTRAY_ADDTOCLIPBOARD);
    add(m_menu, "&Clipboard manager", ID_SYSTRAY_CLIPBOARDMANAGER);
    m_menu->addSeparator();
    add(m_menu, "Add to &source library", ID_SYSTRAY_ADDSOURCE);
    add(m_menu, "Vie&w current sources", ID_SYSTRAY_VIEWSOURCES);
    m_menu->addSeparator();
    add(m_menu, "Add &environment", ID_SYSTRAY_ADDENVIRONMENT);
    add(m_menu, "Select en&vironment", ID_SYSTRAY_SELECTENVIRONMENT);
    m_menu->addSeparator();
    add(m_menu, "&Properties", ID_SYSTRAY_PROPERTIES);
    QMenu* help = m_menu->addMenu(QStringLiteral("&Help"));
    add(help, "&Scrivlet help", ID_HELP_SCRIVLETHELP);
    add(help, "&About Scrivlet", ID_HELP_ABOUT);
    add(m_menu, "&Quit", ID_SYSTRAY_QUIT);
}

void TrayIcon::update()
{
    if (!m_icon)
        return;
    const bool enabled = m_enabled();
    if (m_showingFound && enabled)
        m_icon->setIcon(iconResource("tray-found"));
    else
        m_icon->setIcon(iconResource(enabled ? "tray-enabled" : "tray-disabled"));
    m_icon->setToolTip(enabled ? kTipEnabled : kTipDisabled);
}

void TrayIcon::flashFound()
{
    m_showingFound = true;
    update();
    m_foundTimer.start();
}

void TrayIcon::showTip(const QString& text)
{
    if (m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
        QSystemTrayIcon::supportsMessages()) {
        qCWarning(lcApp) << "tray tip:" << text;
        m_icon->showMessage(QStringLiteral("Scrivlet"), text, QSystemTrayIcon::Warning, kTrayTipMs);
        return;
    }
    platform::MessageBox::notice(text);
}

void TrayIcon::showMenuForHost()
{
    qCInfo(lcApp) << "the tray asks for the menu";
    // Without a window of ours on screen to hang it from, a Wayland compositor shows the menu
    // as a window of its own; at a fixed size it floats (in sway) instead of filling a tile.
    m_menu->ensurePolished();
    m_menu->setFixedSize(m_menu->sizeHint());
    m_menu->popup(QCursor::pos());
    m_menu->activateWindow();
}

void TrayIcon::closeMenu()
{
    if (m_menu && m_menu->isVisible())
        m_menu->close();
}

} // namespace app

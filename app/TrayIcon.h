// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace app {

// The icon in the tray and its menu: the icon shows whether the hot keys are on (and, for a
// moment, that an abbreviation was found); the menu's items are sent as commands.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFoundIconMs = 2000;
    static constexpr int kTrayGraceMs = 5000;
    static constexpr int kTrayTipMs = 8000;

    // enabled tells the icon which state it shows.
    TrayIcon(QObject* parent, std::function<bool()> enabled);
    ~TrayIcon() override;

    void create();
    void destroy();
    // Shows the state again, after the enabled state changed.
    void update();
    void flashFound();
    // A passing warning at the icon (or in a box that does not wait, without a tray).
    void showTip(const QString& text);
    // Closes the menu if it is open (a mouse click elsewhere).
    void closeMenu();

    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* icon() const { return m_icon; }

signals:
    // A menu item was chosen; delivered after the menu has closed.
    void commandChosen(int command);
    // The left click (each of two quick clicks counts).
    void clicked();
    // Any activation of the icon, menu or click.
    void activated();

private:
    void buildMenu();
    void showMenuForHost();

    std::function<bool()> m_enabled;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    bool m_showingFound = false;
    QTimer m_foundTimer;
};

} // namespace app

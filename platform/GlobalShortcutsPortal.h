// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// One shortcut the program asks the desktop for: its id, what it does, and the keys it
// would like ("CTRL+grave" in the portal's trigger words; empty: the user
// chooses).
struct PortalShortcut
{
    std::string id;
    std::string description;
    std::string trigger;
    bool operator==(const PortalShortcut&) const = default;
};

// The desktop's global shortcuts through its XDG portal (org.freedesktop.portal.
// GlobalShortcuts on the session bus): a session of ours, the shortcuts bound in it, and
// the desktop saying when one is pressed. The desktop may ask the user first (a dialog of
// its own), so binding answers later, through bound(). The D-Bus side stays inside (only
// this piece of the program speaks D-Bus).
class GlobalShortcutsPortal : public QObject
{
    Q_OBJECT
public:
    // nullptr, with the reason in why, when no portal on the bus offers global shortcuts.
    // On the session bus, or on the bus at a D-Bus address.
    static std::unique_ptr<GlobalShortcutsPortal> connect(std::string& why);
    static std::unique_ptr<GlobalShortcutsPortal> connectTo(const std::string& address,
                                                            std::string& why);
    ~GlobalShortcutsPortal() override;

    // Opens a session (closing one of ours that is open) and binds the shortcuts in it.
    void bind(const std::vector<PortalShortcut>& shortcuts);
    // Closes our session: the desktop forgets its shortcuts.
    void close();
    bool open() const;

signals:
    // The desktop answered the binding: ok, or not with the reason.
    void bound(bool ok, const QString& detail);
    // A bound shortcut was pressed.
    void activated(const QString& id);

private:
    class Bus;
    explicit GlobalShortcutsPortal(std::unique_ptr<Bus> bus);
    // The portal on that connection; null, with why, when the bus offers none.
    static std::unique_ptr<GlobalShortcutsPortal> over(std::unique_ptr<Bus> bus, std::string& why);

    // Null when the bus has no such portal; m_why says why.
    std::unique_ptr<Bus> m_bus;
    std::string m_why;
};

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/GlobalShortcutsPortal.h"

#include "platform/Logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <functional>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
constexpr int kCallTimeoutMs = 3000;

// One element of BindShortcuts' list: (id, {description, preferred_trigger}).
struct ShortcutEntry
{
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace platform

Q_DECLARE_METATYPE(platform::ShortcutEntry)

namespace platform {
namespace {

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<ShortcutEntry>();
        qDBusRegisterMetaType<QList<ShortcutEntry>>();
        return true;
    }();
    (void)registered;
}

QString pathOf(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

// The bus's signals, as slots QtDBus can call.
class PortalSignals : public QObject
{
    Q_OBJECT
public:
    std::function<void(uint, const QVariantMap&)> response;
    std::function<void(const QString& session, const QString& id)> activated;

public slots:
    void onResponse(uint code, const QVariantMap& results) { response(code, results); }
    // (session, shortcut id, timestamp, options), taken from the message: QtDBus finds no
    // slot for that signature itself.
    void onActivated(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() >= 2)
            activated(pathOf(arguments.at(0)), arguments.at(1).toString());
    }
};

class GlobalShortcutsPortal::Bus
{
public:
    explicit Bus(const QDBusConnection& connection) : bus(connection) {}

    QDBusConnection bus;
    PortalSignals signals_;
    QString session;
    QString pendingRequest;
    enum class Step
    {
        None,
        Creating,
        Binding
    } step = Step::None;
    std::vector<PortalShortcut> shortcuts;
    unsigned tokens = 0;

    void listen(const QString& path)
    {
        bus.connect(kService, path, kRequest, QStringLiteral("Response"), &signals_,
                    SLOT(onResponse(uint, QVariantMap)));
        pendingRequest = path;
    }
    void stopListening()
    {
        if (pendingRequest.isEmpty())
            return;
        bus.disconnect(kService, pendingRequest, kRequest, QStringLiteral("Response"), &signals_,
                       SLOT(onResponse(uint, QVariantMap)));
        pendingRequest.clear();
    }
    QString nextToken() { return QStringLiteral("scrivlet%1").arg(++tokens); }

    // Calls a method that answers through a request object; the empty string when it went,
    // the reason otherwise. The answer is listened for before the call (its path is known
    // beforehand), so that a quick one is not missed.
    QString request(const QString& method, const QList<QVariant>& arguments, const QString& token)
    {
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        listen(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(arguments);
        const QDBusMessage answer = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage) {
            stopListening();
            return QStringLiteral("the portal refused %1: %2").arg(method, answer.errorMessage());
        }
        // An older portal may answer on another path than the one reckoned.
        const QString given = pathOf(answer.arguments().value(0));
        if (!given.isEmpty() && given != pendingRequest) {
            stopListening();
            listen(given);
        }
        return {};
    }

    void closeSession()
    {
        stopListening();
        step = Step::None;
        if (session.isEmpty())
            return;
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kService, std::exchange(session, {}), kSession, QStringLiteral("Close"));
        bus.call(call, QDBus::Block, kCallTimeoutMs);
    }
};

std::unique_ptr<GlobalShortcutsPortal> GlobalShortcutsPortal::connect(std::string& why)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = "no session bus: " + bus.lastError().message().toStdString();
        return nullptr;
    }
    return over(std::make_unique<Bus>(bus), why);
}

std::unique_ptr<GlobalShortcutsPortal> GlobalShortcutsPortal::connectTo(const std::string& address,
                                                                        std::string& why)
{
    static int connections = 0;
    const QString name = QStringLiteral("scrivlet-portal-%1").arg(++connections);
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(address), name);
    if (!bus.isConnected()) {
        why = "cannot reach the bus at " + address + ": " + bus.lastError().message().toStdString();
        return nullptr;
    }
    return over(std::make_unique<Bus>(bus), why);
}

std::unique_ptr<GlobalShortcutsPortal> GlobalShortcutsPortal::over(std::unique_ptr<Bus> bus,
                                                                   std::string& why)
{
    auto portal = std::unique_ptr<GlobalShortcutsPortal>(new GlobalShortcutsPortal(std::move(bus)));
    if (!portal->m_bus) {
        why = portal->m_why;
        return nullptr;
    }
    return portal;
}

GlobalShortcutsPortal::GlobalShortcutsPortal(std::unique_ptr<Bus> connection)
    : m_bus(std::move(connection))
{
    Bus& b = *m_bus;
    b.signals_.response = [this](uint code, const QVariantMap& results) {
        Bus& bus = *m_bus;
        bus.stopListening();
        const Bus::Step step = std::exchange(bus.step, Bus::Step::None);
        // 0: done; 1: the user said no; 2: it failed otherwise.
        if (code != 0) {
            if (step == Bus::Step::Binding)
                bus.closeSession();
            else
                bus.session.clear();
            emit bound(false, code == 1 ? QStringLiteral("the user declined")
                                        : QStringLiteral("the portal could not do it"));
            return;
        }
        if (step == Bus::Step::Creating) {
            bus.session = pathOf(results.value(QStringLiteral("session_handle")));
            if (bus.session.isEmpty()) {
                emit bound(false, QStringLiteral("the portal gave no session"));
                return;
            }
            QList<ShortcutEntry> entries;
            for (const PortalShortcut& shortcut : bus.shortcuts) {
                ShortcutEntry entry{QString::fromStdString(shortcut.id), {}};
                entry.properties.insert(QStringLiteral("description"),
                                        QString::fromStdString(shortcut.description));
                if (!shortcut.trigger.empty())
                    entry.properties.insert(QStringLiteral("preferred_trigger"),
                                            QString::fromStdString(shortcut.trigger));
                entries.append(entry);
            }
            const QString token = bus.nextToken();
            bus.step = Bus::Step::Binding;
            const QString refused = bus.request(
                QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(bus.session)), QVariant::fromValue(entries),
                 QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                token);
            if (!refused.isEmpty()) {
                bus.closeSession();
                emit bound(false, refused);
            }
            return;
        }
        if (step == Bus::Step::Binding) {
            // What the desktop made of our wishes, for the log: the keys it gave each one.
            QStringList given;
            QList<ShortcutEntry> entries;
            const QVariant list = results.value(QStringLiteral("shortcuts"));
            if (list.canConvert<QDBusArgument>())
                list.value<QDBusArgument>() >> entries;
            for (const ShortcutEntry& entry : entries)
                given
                    << entry.id + QStringLiteral("=") +
                           entry.properties.value(QStringLiteral("trigger_description")).toString();
            emit bound(true, given.join(QStringLiteral(", ")));
        }
    };
    b.signals_.activated = [this](const QString& session, const QString& id) {
        if (!m_bus->session.isEmpty() && session == m_bus->session)
            emit activated(id);
    };
    QDBusMessage version = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version << kInterface << QStringLiteral("version");
    const QDBusMessage answer = b.bus.call(version, QDBus::Block, kCallTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        m_why = "no portal offers global shortcuts: " + answer.errorMessage().toStdString();
        m_bus.reset();
        return;
    }
    registerTypes();
    if (!b.bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), &b.signals_,
                       SLOT(onActivated(QDBusMessage)))) {
        m_why = "cannot hear the portal's Activated signal: " +
                b.bus.lastError().message().toStdString();
        m_bus.reset();
        return;
    }
    qCInfo(lcHook) << "the desktop's portal offers global shortcuts, version"
                   << answer.arguments().value(0).value<QDBusVariant>().variant().toUInt();
}

GlobalShortcutsPortal::~GlobalShortcutsPortal()
{
    close();
}

bool GlobalShortcutsPortal::open() const
{
    return m_bus && !m_bus->session.isEmpty();
}

void GlobalShortcutsPortal::bind(const std::vector<PortalShortcut>& shortcuts)
{
    close();
    Bus& bus = *m_bus;
    bus.shortcuts = shortcuts;
    const QString token = bus.nextToken();
    bus.step = Bus::Step::Creating;
    const QString refused =
        bus.request(QStringLiteral("CreateSession"),
                    {QVariantMap{{QStringLiteral("handle_token"), token},
                                 {QStringLiteral("session_handle_token"), token}}},
                    token);
    if (!refused.isEmpty()) {
        bus.step = Bus::Step::None;
        emit bound(false, refused);
    }
}

void GlobalShortcutsPortal::close()
{
    if (m_bus)
        m_bus->closeSession();
}

} // namespace platform

#include "GlobalShortcutsPortal.moc"

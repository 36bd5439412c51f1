// SPDX-License-Identifier: MIT
// fake_shortcuts_portal: a stand-in for the desktop's XDG portal on a private session bus,
// offering only org.freedesktop.portal.GlobalShortcuts (version 1), as the tests' double of
// a system service. It answers CreateSession and BindShortcuts through request objects as a
// portal does, gives each shortcut its preferred trigger, and closes sessions. A test presses
// a shortcut with org.scrivlet.test.FakePortal.Press(id) (Activated for the open session),
// or PressIn(session, id) for any session path. Every call is printed, one a line.
// FAKE_PORTAL_DECLINE=1: the user "declines" every binding (response 1).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The path the portal is served under; session and request handles are built as paths beneath it.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One entry of a BindShortcuts list, marshalled as a D-Bus structure of the shortcut's id and its
// property map.
struct ShortcutEntry
{
    QString id;
    QVariantMap properties;
};

} // namespace

// Lets a ShortcutEntry travel in a QVariant and be read from a QDBusArgument.
Q_DECLARE_METATYPE(ShortcutEntry)

namespace {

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

// Prints one line and flushes it at once, so that a test reading the output through a pipe sees
// each call as it happens.
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Receives every message for kPath and the paths below it (registered with SubPath) and dispatches
// on the member name; its only state is the list of open session paths.
class Portal : public QDBusVirtualObject
{
public:
    // The introspection is empty, so callers must already know the methods.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // Only the version read on GlobalShortcuts is answered, with 1 as a uint inside a variant;
        // the property name itself is not checked.
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            member == QStringLiteral("Get") && message.path() == kPath) {
            if (args.value(0).toString() !=
                QStringLiteral("org.freedesktop.portal.GlobalShortcuts"))
                return error(message, connection, "org.freedesktop.DBus.Error.UnknownInterface");
            return reply(message, connection, {QVariant::fromValue(QDBusVariant(1u))});
        }
        if (member == QStringLiteral("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            // The session path is kPath/session/<sender>/<session_handle_token>; for example,
            // sender ":1.42" with token "t" gives ".../session/1_42/t".
            const QString session =
                kPath + QStringLiteral("/session/") + sender(message) + QLatin1Char('/') +
                options.value(QStringLiteral("session_handle_token")).toString();
            m_sessions.append(session);
            say(QStringLiteral("CreateSession ") + session);
            return answer(message, connection, options, 0,
                          {{QStringLiteral("session_handle"),
                            QVariant::fromValue(QDBusObjectPath(session))}});
        }
        if (member == QStringLiteral("BindShortcuts")) {
            const QString session = args.value(0).value<QDBusObjectPath>().path();
            QList<ShortcutEntry> entries;
            args.value(1).value<QDBusArgument>() >> entries;
            QStringList said;
            // Each entry is sent back holding only its description and a trigger_description equal
            // to its preferred trigger, as if the user had accepted every binding.
            for (ShortcutEntry& entry : entries) {
                const QString trigger =
                    entry.properties.value(QStringLiteral("preferred_trigger")).toString();
                said << entry.id + QLatin1Char('=') + trigger;
                entry.properties = {{QStringLiteral("description"),
                                     entry.properties.value(QStringLiteral("description"))},
                                    {QStringLiteral("trigger_description"), trigger}};
            }
            say(QStringLiteral("BindShortcuts ") + session + QLatin1Char(' ') +
                said.join(QLatin1Char(' ')));
            // FAKE_PORTAL_DECLINE=1 changes the response from 0 to 1, while the shortcuts are
            // still returned.
            const bool decline = qEnvironmentVariableIntValue("FAKE_PORTAL_DECLINE") == 1;
            // The options are the fourth argument, after the session, the shortcuts and the parent
            // window.
            return answer(message, connection, qdbus_cast<QVariantMap>(args.value(3)),
                          decline ? 1u : 0u,
                          {{QStringLiteral("shortcuts"), QVariant::fromValue(entries)}});
        }
        if (member == QStringLiteral("Close") &&
            message.interface() == QStringLiteral("org.freedesktop.portal.Session")) {
            // removeAll drops every copy of the path, including one created twice.
            m_sessions.removeAll(message.path());
            say(QStringLiteral("Close ") + message.path());
            return reply(message, connection, {});
        }
        // Press acts on the oldest open session, the first in the list; PressIn takes the session
        // and the id from its own arguments.
        if (member == QStringLiteral("Press") || member == QStringLiteral("PressIn")) {
            const bool in = member == QStringLiteral("PressIn");
            const QString id = args.value(in ? 1 : 0).toString();
            const QString session = in ? args.value(0).toString() : m_sessions.value(0);
            say(QStringLiteral("Press ") + id + QLatin1Char(' ') + session);
            // With no session the signal is skipped, but the call is still printed and gets an
            // empty reply.
            if (!session.isEmpty()) {
                QDBusMessage activated = QDBusMessage::createSignal(
                    kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                    QStringLiteral("Activated"));
                // Activated carries the session, the shortcut id, the time in milliseconds since
                // the epoch as a uint64, and empty options.
                activated << QVariant::fromValue(QDBusObjectPath(session)) << id
                          << QVariant::fromValue(
                                 static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch()))
                          << QVariantMap();
                connection.send(activated);
            }
            return reply(message, connection, {});
        }
        return error(message, connection, "org.freedesktop.DBus.Error.UnknownMethod");
    }

private:
    // Turns the caller's unique bus name into its form in handle paths by dropping the first
    // character and replacing dots with underscores; for example, ":1.42" becomes "1_42".
    static QString sender(const QDBusMessage& message)
    {
        QString name = message.service().mid(1);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name;
    }

    static bool reply(const QDBusMessage& message, const QDBusConnection& connection,
                      const QList<QVariant>& values)
    {
        QDBusMessage answer = message.createReply(values);
        return connection.send(answer);
    }

    // The error's message text is the name of the method that failed.
    static bool error(const QDBusMessage& message, const QDBusConnection& connection,
                      const char* name)
    {
        return connection.send(
            message.createErrorReply(QString::fromLatin1(name), message.member()));
    }

    // Replies with the request's path, then answers on it, as a portal does.
    static bool answer(const QDBusMessage& message, const QDBusConnection& connection,
                       const QVariantMap& options, uint response, const QVariantMap& results)
    {
        // The request path is kPath/request/<sender>/<handle_token>, built the same way as a
        // session path.
        const QString request = kPath + QStringLiteral("/request/") + sender(message) +
                                QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        // The reply naming the request goes out first, and the Response signal follows 10 ms
        // later, giving the caller time to subscribe to it.
        reply(message, connection, {QVariant::fromValue(QDBusObjectPath(request))});
        QDBusConnection bus = connection;
        // The connection, path and results are captured by value because this function returns
        // before the timer fires.
        QTimer::singleShot(10, [bus, request, response, results]() mutable {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"));
            signal << response << results;
            bus.send(signal);
        });
        return true;
    }

    // Open session paths in order of creation.
    QStringList m_sessions;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Both the entry type and the list type are registered so that BindShortcuts can read its list
    // of entries.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    // The handler is registered before the well-known name is taken, so no call can arrive without
    // it; if either step fails, the reason is printed and the status is 1.
    if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        say(QStringLiteral("cannot register: ") + bus.lastError().message());
        return 1;
    }
    // "ready" tells the test that the name is taken and calls can begin.
    say(QStringLiteral("ready"));
    return application.exec();
}

#include "ui/DesktopNotifier.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* INTERFACE = "org.freedesktop.Notifications";
// Let the notification server pick how long the notice stays.
constexpr int SERVER_DEFAULT_TIMEOUT = -1;

} // namespace

bool DesktopNotifier::SessionBusAvailable() {
    // Without an announced bus Qt would try to start one; a desktop always announces it.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool DesktopNotifier::Notify(const QDBusConnection& bus, const QString& summary,
                             const QString& body) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(SERVICE), QString::fromLatin1(PATH),
                                       QString::fromLatin1(INTERFACE), QStringLiteral("Notify"));
    message << QStringLiteral("Reelsmith") << 0u << QStringLiteral("reelsmith") << summary << body
            << QStringList() << QVariantMap() << SERVER_DEFAULT_TIMEOUT;
    // The answer (or the error of a missing service) is not waited for.
    return bus.send(message);
}

bool DesktopNotifier::Notify(const QString& summary, const QString& body) {
    if (!SessionBusAvailable()) {
        return false;
    }
    return Notify(QDBusConnection::sessionBus(), summary, body);
}

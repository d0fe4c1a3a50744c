#pragma once

#include <QDBusConnection>
#include <QString>

// Desktop notifications through the freedesktop notification service on the session bus.
// Without a bus or without a service the notice is silently dropped; nothing waits for
// the service's answer.
class DesktopNotifier {
public:
    // The user's session bus, when one is announced in the environment.
    static bool SessionBusAvailable();

    // Sends the notice on bus; false when the bus is not connected (nothing sent).
    static bool Notify(const QDBusConnection& bus, const QString& summary, const QString& body);
    // The same on the session bus, when there is one.
    static bool Notify(const QString& summary, const QString& body);
};

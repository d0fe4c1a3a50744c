#pragma once
// A private session bus (a real dbus-daemon started for the test) with a notification
// service on it that records what it is sent, in the place of a desktop's notifier.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <memory>

struct ReceivedNotice {
    QString appName;
    QString summary;
    QString body;
};

// Answers Notify calls and keeps what they carried.
class NotificationRecorder : public QDBusVirtualObject {
public:
    QList<ReceivedNotice> notices;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify") || message.arguments().size() != 8) {
            return false;
        }
        const QList<QVariant> args = message.arguments();
        notices.push_back({args[0].toString(), args[3].toString(), args[4].toString()});
        connection.send(
            message.createReply(QVariant::fromValue(static_cast<uint>(notices.size()))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

class PrivateBus {
public:
    // Starts the bus; with a service, the recorder answers as the notification service.
    explicit PrivateBus(bool withService) {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000)) {
            return;
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (!withService) {
            return;
        }
        m_service = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("test-notifications")));
        m_service->registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                         &recorder);
        m_service->registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~PrivateBus() {
        if (m_service) {
            m_service.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("test-notifications"));
        }
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    QString address;
    NotificationRecorder recorder;

private:
    QProcess m_daemon;
    std::unique_ptr<QDBusConnection> m_service;
};

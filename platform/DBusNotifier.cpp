#include "platform/DBusNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification's body stands for.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DBusNotifier::DBusNotifier(QString actionText, QObject* parent)
    : DesktopNotifier(parent), m_actionText(std::move(actionText)) {}

void DBusNotifier::notify(const QString& title, const QString& body, std::function<void()> unavailable) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (unavailable) unavailable();
        return;
    }
    if (!m_listening) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
        m_listening = true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("almanaquia"));
    call << QCoreApplication::applicationName() << m_shownId << QString() << title << body
         << QStringList{kDefaultAction, m_actionText} << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, unavailable = std::move(unavailable)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (reply.isError()) {
                    m_shownId = 0;
                    if (unavailable) unavailable();
                    return;
                }
                m_shownId = reply.value();
            });
}

void DBusNotifier::withdraw(int timeoutMs) {
    if (m_shownId == 0) return;
    const uint id = m_shownId;
    m_shownId = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    bus.call(call, QDBus::Block, timeoutMs);
}

void DBusNotifier::onActionInvoked(uint id, const QString& actionKey) {
    // The bus carries every program's notifications: only ours count.
    if (id == 0 || id != m_shownId || actionKey != kDefaultAction) return;
    emit activated();
}

void DBusNotifier::onNotificationClosed(uint id, uint) {
    if (id == m_shownId) m_shownId = 0;
}

}  // namespace platform

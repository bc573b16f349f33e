#pragma once

#include "platform/DesktopNotifier.h"

namespace platform {

// org.freedesktop.Notifications on the session bus. The call is asynchronous, so a slow or
// hung service never holds up the program.
class DBusNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    explicit DBusNotifier(QString actionText, QObject* parent = nullptr);

    void notify(const QString& title, const QString& body, std::function<void()> unavailable) override;
    // Takes the notification off the screen (the program is ending: its action would open
    // nothing). Waits for the service at most `timeoutMs`, so the message is not lost with
    // the process.
    void withdraw(int timeoutMs = 1000);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QString m_actionText;
    uint m_shownId = 0;  // the notification on screen, 0 when none
    bool m_listening = false;
};

}  // namespace platform

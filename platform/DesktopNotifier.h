#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// The desktop's notification with one action (the program opens the agenda for it). A test
// puts in a fake; the program uses DBusNotifier.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the notification, in place of the one shown before. `unavailable` is called
    // instead (possibly later) when the desktop has no notification service, so the caller
    // can tell the user another way.
    virtual void notify(const QString& title, const QString& body, std::function<void()> unavailable) = 0;

signals:
    // The user chose the notification's action (or clicked the notification itself).
    void activated();
};

}  // namespace platform

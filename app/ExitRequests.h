#pragma once

#include <QObject>

class QSocketNotifier;

// Everything from outside that asks the program to end without a person choosing "Fechar
// Sistema": SIGTERM, SIGINT and SIGHUP (through a self-pipe, so the exit procedure runs on the
// user-interface thread), the desktop session's end, and a plain Quit event sent to the
// application. Each is turned into one `requested` signal; nobody is asked anything then.
class ExitRequests : public QObject {
    Q_OBJECT
public:
    explicit ExitRequests(QObject* parent = nullptr);
    ~ExitRequests() override;

signals:
    void requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

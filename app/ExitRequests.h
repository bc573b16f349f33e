#pragma once

#include <QObject>

class QSocketNotifier;

// Everything from outside that asks the program to end without a person choosing "Fechar
// Sistema": SIGTERM, SIGINT and SIGHUP (through a self-pipe, so the exit procedure runs on the
// user-interface thread) and a Quit event sent to the application (which is how the session
// manager ends a program). Each is turned into one `requested` signal; nobody is asked anything
// then. Before a session ends (and at its checkpoints) the session manager first asks for the
// data to be kept: `keepDataRequested`, with the program going on running.
class ExitRequests : public QObject {
    Q_OBJECT
public:
    explicit ExitRequests(QObject* parent = nullptr);
    ~ExitRequests() override;

signals:
    void requested();
    void keepDataRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

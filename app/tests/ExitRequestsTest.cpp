#include <QSignalSpy>
#include <QtTest>

#include <csignal>

#include "app/ExitRequests.h"

// The requests from outside reach the program as one signal, on the event loop's thread.
class ExitRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void signalsAndQuitEventsBecomeOneRequest() {
        ExitRequests requests;
        QSignalSpy spy(&requests, &ExitRequests::requested);
        for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
            const auto before = spy.count();
            std::raise(signo);  // the process would have ended without the handler
            QTRY_COMPARE(spy.count(), before + 1);
        }
        // A Quit event would ask the windows to close; it becomes a request instead and
        // the event loop goes on.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        QTRY_COMPARE(spy.count(), 4);
        bool loopRuns = false;
        QTimer::singleShot(0, [&] { loopRuns = true; });
        QTRY_VERIFY(loopRuns);
    }
};

QTEST_MAIN(ExitRequestsTest)
#include "ExitRequestsTest.moc"

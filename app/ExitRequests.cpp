#include "app/ExitRequests.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read by the event loop, [1] written by the handler; one process-wide pair.
int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a pending request: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

bool openSignalPipe() {
    if (g_signalPipe[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the starter chose to ignore (nohup, a background job) stays ignored.
        struct sigaction old {};
        if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signo, &sa, nullptr);
    }
    return true;
}

}  // namespace

ExitRequests::ExitRequests(QObject* parent) : QObject(parent) {
    if (openSignalPipe()) {
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ExitRequests::readSignal);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The session ends: the data are kept now, without questions, since no one may be
        // there to answer; the session then ends the process.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit requested(); },
                Qt::DirectConnection);
        // The program keeps no session state; a new session starts it as the user does.
        connect(app, &QGuiApplication::saveStateRequest, this,
                [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); },
                Qt::DirectConnection);
        app->installEventFilter(this);
    }
}

ExitRequests::~ExitRequests() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    // The handlers stay (a signal now only writes a byte nobody reads); the process is ending.
}

void ExitRequests::readSignal() {
    char buffer[64];
    while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    emit requested();
}

bool ExitRequests::eventFilter(QObject* watched, QEvent* event) {
    // A Quit event would ask every window to close, and the agenda window only hides (after
    // its question), so the quit would be given up; the exit procedure ends the program instead.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        emit requested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

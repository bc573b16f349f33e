#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

#include "sync/core/DavClient.h"
#include "sync/net/FileSync.h"

namespace davsync {

// The "Sincronizar" command of a window: syncs the agenda or catalog file away from the
// window's thread, so the window and the tray stay responsive, and reports back through
// signals. The window saves its changes before it starts and reloads the file afterwards (its
// file watch sees the change); the runner never touches the window's document.
class SyncRunner : public QObject {
    Q_OBJECT

public:
    explicit SyncRunner(QObject* parent = nullptr);
    ~SyncRunner() override;  // a running sync is cancelled and waited for

    bool running() const { return m_running; }
    // False when a sync is already running. `filePassword` is the file's own, for a protected one.
    bool start(CollectionKind kind, const QString& file, const SyncAccount& account, const QString& filePassword = {});
    // The sync stops between two requests; what was done is kept for the next one.
    void cancel() { m_cancel.store(true); }

    // How the last sync ended, beyond its lines; valid from its `finished` on.
    struct Outcome {
        bool ok = false;
        bool cancelled = false;        // stopped by cancel()
        bool loginRefused = false;     // the server refused the user or the password
        bool documentChanged = false;  // something came in: the file was written
        bool noteworthy = false;       // conflicts, items left behind, notes: worth a message
        int sent = 0, received = 0;    // items that went each way
        QStringList conflicts;         // one line each, naming both copies
    };
    const Outcome& outcome() const { return m_outcome; }

signals:
    void progress(const QString& text);  // for the status line
    // What went each way (or the error), one line each, to show the user.
    void finished(bool ok, const QStringList& lines);

private:
    void join();

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    Outcome m_outcome;
};

}  // namespace davsync

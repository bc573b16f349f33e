#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "platform/MessageService.h"
#include "sync/core/DavClient.h"
#include "sync/net/FileSync.h"
#include "sync/ui/SyncRunner.h"

class QTimer;

namespace davsync {

// What the controller needs of the window that holds one document. The composition root fills
// these in from the agenda or the catalog window, so neither window knows about the sync.
struct SyncSide {
    QString name, ofName;                          // "a agenda", "da agenda": for the messages
    std::function<bool()> saveFirst;               // the unsaved changes saved as "Salvar" would; false: stop
    std::function<QString()> file;                 // the file to sync, as a full path
    std::function<QString()> filePassword;         // the file's own password, for a protected file
    std::function<bool()> reload;                  // the file changed: loaded again; false: not now, try later
    std::function<void(const QString& text, bool running)> status;  // the window's status line
};

// The "Sincronizar" commands of the agenda and catalog windows and of the tray, and the quiet
// sync after an open or a save: saves first, runs the sync on a worker thread, shows progress,
// lets it be cancelled, reloads the window's file when something came in and tells the end.
class SyncController : public QObject {
    Q_OBJECT

public:
    explicit SyncController(platform::MessageService& messages, QObject* parent = nullptr);
    ~SyncController() override;

    void setSide(CollectionKind kind, SyncSide side);

    // The account settings, filled in by the composition root (tests give their own).
    std::function<bool(CollectionKind)> isSetUp;                            // a collection is chosen
    std::function<std::optional<SyncAccount>(CollectionKind)> accountFor;  // with its password; nothing: cancelled
    std::function<void(CollectionKind)> forgetPassword;                     // the kept one was refused
    std::function<bool()> syncOnOpenAndSave;                                // "Sincronizar ao abrir e ao salvar"
    std::function<void()> openSettings;                                     // "Configurações Gerais"

    // The window's command. While a sync of that document runs it does nothing.
    void synchronize(CollectionKind kind);
    // The tray's command: the agenda and then the catalog, whichever is set up.
    void synchronizeAll();
    // After an open or a save: a sync when the user switched it on, told only in the status
    // line unless something needs the user (a conflict, an error). One that comes while a sync
    // runs is done once more after it.
    void afterOpenOrSave(CollectionKind kind);
    // Esc or "Cancelar": the sync stops between two requests; the next one goes on from there.
    void cancel(CollectionKind kind);

    bool running(CollectionKind kind) const;
    bool anyRunning() const;

signals:
    void runningChanged(bool anyRunning);

private:
    enum class Mode { Asked, Quiet };
    struct Lane {
        SyncSide side;
        SyncRunner* runner = nullptr;
        QTimer* reloadRetry = nullptr;
        Mode mode = Mode::Asked;
        bool askedPasswordAgain = false;
        bool quietPending = false;
        bool savedDuringRun = false;  // the window saved while the sync ran
        std::optional<SyncAccount> account;  // of the run, for its repetition; dropped at its end
        bool thenNext = false;        // the tray's run: the other document follows
    };

    Lane& lane(CollectionKind kind) { return m_lanes[index(kind)]; }
    const Lane& lane(CollectionKind kind) const { return m_lanes[index(kind)]; }
    static std::size_t index(CollectionKind kind) { return kind == CollectionKind::Calendar ? 0 : 1; }
    static CollectionKind kindAt(std::size_t i) { return i == 0 ? CollectionKind::Calendar : CollectionKind::AddressBook; }

    bool setUp(CollectionKind kind) const { return isSetUp && isSetUp(kind); }
    void offerSettings(const QString& what);
    bool begin(CollectionKind kind, Mode mode, bool thenNext);
    bool startWith(CollectionKind kind, const SyncAccount& account);
    void again(CollectionKind kind, Mode mode);   // once more with the same account, the window saved first
    void onFinished(CollectionKind kind, bool ok, const QStringList& lines);
    void tellEnd(Lane& l, const SyncRunner::Outcome& outcome, const QStringList& lines);
    void reloadWhenPossible(CollectionKind kind);
    void status(Lane& l, const QString& text, bool runningNow);

    platform::MessageService& m_messages;
    std::array<Lane, 2> m_lanes;
};

}  // namespace davsync

#include "sync/ui/SyncController.h"

#include <QTimer>

#include <utility>

namespace davsync {

using platform::MessageButtons;
using platform::MessageKind;

namespace {

constexpr int kReloadRetryMs = 500;

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

SyncController::SyncController(platform::MessageService& messages, QObject* parent)
    : QObject(parent), m_messages(messages) {
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        Lane& l = m_lanes[i];
        const CollectionKind kind = kindAt(i);
        l.runner = new SyncRunner(this);
        connect(l.runner, &SyncRunner::progress, this, [this, kind](const QString& text) {
            status(lane(kind), u("Sincronizando: ") + text, true);
        });
        connect(l.runner, &SyncRunner::finished, this,
                [this, kind](bool ok, const QStringList& lines) { onFinished(kind, ok, lines); });
        l.reloadRetry = new QTimer(this);
        l.reloadRetry->setSingleShot(true);
        l.reloadRetry->setInterval(kReloadRetryMs);
        connect(l.reloadRetry, &QTimer::timeout, this, [this, kind] { reloadWhenPossible(kind); });
    }
}

SyncController::~SyncController() = default;

void SyncController::setSide(CollectionKind kind, SyncSide side) { lane(kind).side = std::move(side); }

bool SyncController::running(CollectionKind kind) const { return lane(kind).runner->running(); }

bool SyncController::anyRunning() const {
    return running(CollectionKind::Calendar) || running(CollectionKind::AddressBook);
}

void SyncController::offerSettings(const QString& what) {
    const QString text = u("A sincronização ") + what +
                         u(" não está configurada. Deseja abrir as Configurações Gerais para escolher o "
                           "servidor e a coleção ?");
    if (m_messages.show(MessageKind::Confirmation, text, MessageButtons::YesNo) == platform::Answer::Yes &&
        openSettings)
        openSettings();
}

void SyncController::synchronize(CollectionKind kind) {
    if (running(kind)) return;
    if (!setUp(kind)) {
        offerSettings(lane(kind).side.ofName);
        return;
    }
    begin(kind, Mode::Asked, false);
}

void SyncController::synchronizeAll() {
    if (anyRunning()) return;
    const bool agenda = setUp(CollectionKind::Calendar), catalog = setUp(CollectionKind::AddressBook);
    if (!agenda && !catalog) {
        offerSettings(u("da agenda e do catálogo"));
        return;
    }
    if (agenda)
        begin(CollectionKind::Calendar, Mode::Asked, catalog);
    else
        begin(CollectionKind::AddressBook, Mode::Asked, false);
}

void SyncController::afterOpenOrSave(CollectionKind kind) {
    Lane& l = lane(kind);
    // A save while a sync runs makes the sync's own save of what came in fail (the file is no
    // longer the one it read): it is done again then, whatever the setting.
    if (l.runner->running()) l.savedDuringRun = true;
    if (!syncOnOpenAndSave || !syncOnOpenAndSave() || !setUp(kind)) return;
    if (l.runner->running()) {
        l.quietPending = true;
        return;
    }
    begin(kind, Mode::Quiet, false);
}

void SyncController::cancel(CollectionKind kind) {
    Lane& l = lane(kind);
    if (!l.runner->running()) return;
    l.quietPending = false;
    l.thenNext = false;
    l.runner->cancel();
    status(l, u("Cancelando a sincronização ..."), true);
}

bool SyncController::begin(CollectionKind kind, Mode mode, bool thenNext) {
    Lane& l = lane(kind);
    if (!l.side.file) return false;
    // What the window holds goes to the file first: the sync works on the file.
    if (l.side.saveFirst && !l.side.saveFirst()) return false;
    const std::optional<SyncAccount> account = accountFor ? accountFor(kind) : std::nullopt;
    if (!account) {
        status(l, u("Sincronização cancelada."), false);
        return false;
    }
    l.mode = mode;
    l.thenNext = thenNext;
    l.askedPasswordAgain = false;
    l.savedDuringRun = false;
    return startWith(kind, *account);
}

void SyncController::again(CollectionKind kind, Mode mode) {
    Lane& l = lane(kind);
    const std::optional<SyncAccount> account = std::exchange(l.account, std::nullopt);
    if (!account || l.runner->running() || (l.side.saveFirst && !l.side.saveFirst())) {
        emit runningChanged(anyRunning());
        return;
    }
    l.mode = mode;
    l.savedDuringRun = false;
    if (!startWith(kind, *account)) emit runningChanged(anyRunning());
}

bool SyncController::startWith(CollectionKind kind, const SyncAccount& account) {
    Lane& l = lane(kind);
    l.account = account;
    const QString password = l.side.filePassword ? l.side.filePassword() : QString();
    if (!l.runner->start(kind, l.side.file(), account, password)) return false;
    status(l, u("Sincronizando ") + l.side.name + u(" ..."), true);
    emit runningChanged(true);
    return true;
}

void SyncController::onFinished(CollectionKind kind, bool ok, const QStringList& lines) {
    Lane& l = lane(kind);
    const SyncRunner::Outcome outcome = l.runner->outcome();
    // The file may have been written even by a sync that failed later on.
    reloadWhenPossible(kind);

    if (!ok && outcome.loginRefused && !l.askedPasswordAgain) {
        // The password kept (or typed) was refused: asked once more, and that is the end of it.
        l.askedPasswordAgain = true;
        if (forgetPassword) forgetPassword(kind);
        status(l, u("O servidor recusou o usuário ou a senha."), false);
        if (const auto account = accountFor ? accountFor(kind) : std::nullopt) {
            if (startWith(kind, *account)) return;
        }
    } else if (!ok && !outcome.cancelled && std::exchange(l.savedDuringRun, false)) {
        l.quietPending = false;
        QTimer::singleShot(0, this, [this, kind, mode = l.mode] { again(kind, mode); });
        return;
    } else {
        tellEnd(l, outcome, lines);
    }

    if (l.quietPending) {
        l.quietPending = false;
        QTimer::singleShot(0, this, [this, kind] { again(kind, Mode::Quiet); });
        return;
    }
    l.account.reset();
    if (l.thenNext) {
        l.thenNext = false;
        QTimer::singleShot(0, this, [this] { begin(CollectionKind::AddressBook, Mode::Asked, false); });
    }
    emit runningChanged(anyRunning());
}

void SyncController::tellEnd(Lane& l, const SyncRunner::Outcome& outcome, const QStringList& lines) {
    const QString heading = u("Sincronização ") + l.side.ofName;
    if (outcome.cancelled) {
        // What was done is kept: the next sync goes on from there.
        status(l, u("Sincronização cancelada."), false);
        return;
    }
    if (!outcome.ok) {
        const QString why = lines.join(QLatin1Char('\n'));
        status(l, u("Falha na sincronização: ") + why, false);
        // A save while the sync ran is followed by another one, which tells its own end.
        if (!l.quietPending) m_messages.error(u("Não foi possível sincronizar ") + l.side.name + u(":\n") + why);
        return;
    }
    status(l, u("Sincronizado: %1 enviados, %2 recebidos.").arg(outcome.sent).arg(outcome.received), false);
    const bool moved = outcome.sent > 0 || outcome.received > 0;
    if (l.mode == Mode::Quiet) {
        if (!outcome.conflicts.isEmpty())
            m_messages.warning(heading + u(":\n") + outcome.conflicts.join(QLatin1Char('\n')));
        return;
    }
    if (moved || outcome.noteworthy)
        m_messages.information(heading + u(" concluída.\n") + lines.join(QLatin1Char('\n')));
}

void SyncController::reloadWhenPossible(CollectionKind kind) {
    Lane& l = lane(kind);
    // A dialog open over the window, or an edit in place: the file is read again a little later.
    if (l.side.reload && !l.side.reload()) l.reloadRetry->start();
}

void SyncController::status(Lane& l, const QString& text, bool runningNow) {
    if (l.side.status) l.side.status(text, runningNow);
}

}  // namespace davsync

#include "sync/ui/SyncRunner.h"

#include <QMetaObject>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/CatalogStorage.h"
#include "common/Moment.h"
#include "interchange/core/ICalendar.h"

namespace davsync {

namespace fs = std::filesystem;

namespace {

// A private folder for the buffers of the load and the save, removed at the end.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "almanaquia-sync-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

common::Moment wallClock() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const auto date = common::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const auto time = common::encodeTime(local.tm_hour, local.tm_min, local.tm_sec);
    return common::combine(date.value_or(0), time.value_or(0));
}

template <typename Load>
std::optional<std::string> loadProblem(const fs::path& file, const common::Result<Load>& loaded,
                                       const char* extractMessage) {
    if (!loaded) {
        const common::Error& e = loaded.error();
        switch (e.code) {
        case common::ErrorCode::ArchiveUnreadable: return file.string() + ": " + e.message;
        case common::ErrorCode::ExtractFailed: return file.string() + ": " + extractMessage + " " + e.message;
        case common::ErrorCode::InvalidFormat: return file.string() + ": " + agenda::kInvalidFormatMessage;
        default: return e.message;
        }
    }
    if (loaded->fileExists && !loaded->bufferFound) return file.string() + ": " + agenda::kInvalidFormatMessage;
    return std::nullopt;
}

// A protected file whose password is not known yet (the catalog's, before its window first
// loaded the file) is not a mistyped password: the message says what to do instead.
common::Error passwordProblem(const fs::path& file, const std::string& filePassword) {
    if (filePassword.empty())
        return common::Error{"O arquivo [" + file.string() + "] é protegido por senha: abra-o na sua janela, dando a "
                             "senha, e sincronize de novo."};
    return common::Error{agenda::wrongPasswordMessage(file.string())};
}

common::Result<SyncReport> syncFile(CollectionKind kind, const fs::path& file, const SyncAccount& account,
                                    const std::string& filePassword, FileSyncOptions options) {
    Scratch scratch;
    if (scratch.path.empty()) return common::Error{"não foi possível criar um diretório temporário"};
    options.scratch = scratch.path;
    if (kind == CollectionKind::Calendar) {
        agenda::RoruzaDocument doc;
        doc.fileName = file.string();
        const auto outcome = agenda::loadAgenda(doc, scratch.path);
        if (auto problem = loadProblem(file, outcome, agenda::kExtractFailedMessage)) return common::Error{*problem};
        if (outcome->needsPassword() && !agenda::passwordMatches(doc, filePassword))
            return passwordProblem(file, filePassword);
        return syncAgendaDocument(doc, account, options);
    }
    catalog::CatalogDocument doc;
    doc.fileName = file.string();
    const auto outcome = catalog::loadCatalog(doc, scratch.path);
    if (auto problem = loadProblem(file, outcome, catalog::kExtractFailedMessage)) return common::Error{*problem};
    if (outcome->needsPassword() && !catalog::passwordMatches(doc, filePassword))
        return passwordProblem(file, filePassword);
    return syncCatalogDocument(doc, account, options);
}

// The DAV client's words for a 401: the one failure the window answers by asking the password again.
bool isLoginRefusal(const common::Error& e) {
    return e.message.find("recusou o usuário ou a senha") != std::string::npos;
}

}  // namespace

SyncRunner::SyncRunner(QObject* parent) : QObject(parent) {}

SyncRunner::~SyncRunner() {
    m_cancel.store(true);
    join();
}

void SyncRunner::join() {
    if (m_worker.joinable()) m_worker.join();
}

bool SyncRunner::start(CollectionKind kind, const QString& file, const SyncAccount& account,
                       const QString& filePassword) {
    if (m_running) return false;
    join();
    m_running = true;
    m_cancel.store(false);
    FileSyncOptions options;
    options.now = wallClock();
    options.localZone = interchange::machineZoneName();
    options.cancel = &m_cancel;
    options.progress = [this](const std::string& text) {
        QMetaObject::invokeMethod(this, [this, t = QString::fromStdString(text)] { emit progress(t); },
                                  Qt::QueuedConnection);
    };
    m_worker = std::thread([this, kind, path = fs::path(file.toStdString()), account,
                            password = filePassword.toStdString(), options]() mutable {
        const auto result = syncFile(kind, path, account, password, options);
        Outcome outcome;
        outcome.ok = result.ok();
        QStringList lines;
        if (result.ok()) {
            const SyncReport& r = *result;
            for (const auto& l : reportLines(r)) lines << QString::fromStdString(l);
            for (const auto& c : r.conflicts) outcome.conflicts << QString::fromStdString(c);
            outcome.documentChanged = r.documentChanged;
            outcome.sent = r.sentNew + r.sentChanged + r.sentDeleted;
            outcome.received = r.receivedNew + r.receivedChanged + r.receivedDeleted;
            outcome.noteworthy = !r.conflicts.empty() || !r.notes.empty() || r.foreign > 0 || r.deferred > 0 ||
                                 r.refused > 0 || r.unwritable > 0;
        } else {
            lines << QString::fromStdString(result.error().message);
            outcome.cancelled = m_cancel.load();
            outcome.loginRefused = isLoginRefusal(result.error());
        }
        QMetaObject::invokeMethod(this, [this, outcome, lines] {
            m_running = false;
            m_outcome = outcome;
            emit finished(outcome.ok, lines);
        }, Qt::QueuedConnection);
    });
    return true;
}

}  // namespace davsync

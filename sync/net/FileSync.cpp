#include "sync/net/FileSync.h"

#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/CatalogStorage.h"
#include "sync/core/AgendaItems.h"
#include "sync/core/CatalogItems.h"
#include "sync/net/CurlTransport.h"

namespace davsync {

namespace fs = std::filesystem;

namespace {

const char* const kChangedMeanwhile =
    "o arquivo foi alterado por outro programa durante a sincronização; nada foi gravado nele: sincronize de novo";

common::Status saveStatus(const agenda::SaveOutcome& saved) {
    if (saved.ok()) return {};
    return common::Error{saved.kind == agenda::SaveOutcome::Kind::PackRaised
                             ? std::string(agenda::kPackFailedMessage) + " " + saved.message
                             : saved.message};
}

CurlOptions curlOptions(const SyncAccount& account, const std::atomic<bool>* cancel = nullptr) {
    CurlOptions o;
    o.cancel = cancel;
    o.user = account.user;
    o.password = account.password;
    o.caFile = account.caFile;
    o.pinnedCertificate = account.pinnedCertificate;
    return o;
}

common::Result<SyncReport> syncItems(const SyncAccount& account, CollectionKind kind, SyncItems& items,
                                     const fs::path& document, const FileSyncOptions& options,
                                     const std::function<common::Status()>& saveDocument) {
    std::vector<std::string> hashes;
    hashes.reserve(items.localCount());
    for (std::size_t i = 0; i < items.localCount(); ++i) hashes.push_back(items.localKey(i).hash);
    auto state = loadStateFor(document, account.url.text(), documentFingerprint(std::move(hashes)));
    if (!state) return state.error();

    CurlTransport transport(curlOptions(account, options.cancel));
    DavClient client(transport, account.url, kind);
    // The collection is checked (and made, or the right ones listed) before the first sync
    // with it only: some servers answer any request on a large collection slowly.
    const bool syncedBefore = !state->entries.empty() || !state->foreign.empty() || !state->syncToken.empty();
    if (!syncedBefore) {
        bool missing = false;
        auto ok = client.checkCollection(&missing);
        if (!ok && missing) {
            // The user named a collection that is not there yet: it is made, as a new account's is.
            if (auto made = client.createCollection(); !made) return made.error();
            if (options.progress) options.progress("Coleção criada: " + account.url.text());
            ok = client.checkCollection();
        }
        if (!ok) {
            if (ok.error().message.find("não é") == std::string::npos) return ok.error();
            auto found = client.discover();
            if (!found || found->empty()) return ok.error();
            std::string message = ok.error().message + "; coleções deste usuário:";
            for (const auto& c : *found) message += "\n  " + c.url + (c.name.empty() ? "" : "  (" + c.name + ")");
            return common::Error{message};
        }
    }

    SyncHooks hooks;
    hooks.cancel = options.cancel;
    hooks.progress = options.progress;
    hooks.checkpoint = [&](const SyncState& s) { return writeStateFile(stateFileFor(document), s); };
    hooks.commitDocument = [&](const SyncState& s) -> common::Status {
        const fs::path pending = pendingStateFileFor(document);
        if (auto st = writeStateFile(pending, s); !st) return st;
        if (auto st = saveDocument(); !st) {
            std::error_code ec;
            fs::remove(pending, ec);
            return st;
        }
        return commitPendingState(document);
    };
    return synchronize(client, items, *state, hooks);
}

}  // namespace

common::Result<SyncReport> syncAgendaDocument(agenda::RoruzaDocument& doc, const SyncAccount& account,
                                              const FileSyncOptions& options) {
    AgendaItems items(doc, options.now, options.localZone);
    const fs::path file = agenda::resolvedPath(doc, options.scratch);
    return syncItems(account, CollectionKind::Calendar, items, file, options, [&]() -> common::Status {
        if (doc.fileStamp && agenda::fileChangedSinceStamp(doc, options.scratch)) return common::Error{kChangedMeanwhile};
        return saveStatus(agenda::saveAgenda(doc, options.scratch, common::datePart(options.now)));
    });
}

common::Result<SyncReport> syncCatalogDocument(catalog::CatalogDocument& doc, const SyncAccount& account,
                                               const FileSyncOptions& options) {
    const common::Moment today = common::datePart(options.now);
    CatalogItems items(doc, today);
    const fs::path file = catalog::resolvedPath(doc, options.scratch);
    return syncItems(account, CollectionKind::AddressBook, items, file, options, [&]() -> common::Status {
        if (doc.fileStamp && catalog::fileChangedSinceStamp(doc, options.scratch)) return common::Error{kChangedMeanwhile};
        return saveStatus(catalog::saveCatalog(doc, options.scratch, today));
    });
}

common::Result<std::vector<FoundCollection>> discoverCollections(const SyncAccount& account, CollectionKind kind) {
    CurlTransport transport(curlOptions(account));
    DavClient client(transport, account.url, kind);
    return client.discover();
}

}  // namespace davsync

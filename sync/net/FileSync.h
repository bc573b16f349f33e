#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "catalog/core/CatalogDocument.h"
#include "common/Result.h"
#include "sync/core/DavClient.h"
#include "sync/core/SyncEngine.h"

namespace davsync {

struct SyncAccount {
    DavUrl url;            // the collection
    std::string user;
    std::string password;  // never written anywhere
    std::string caFile;    // empty: the system's trust store
    // A certificate the user accepted once (ServerCertificate.h): that one alone is trusted.
    std::string pinnedCertificate{};
};

struct FileSyncOptions {
    common::Moment now = 0;                 // local wall clock
    std::string localZone;
    std::filesystem::path scratch;          // the private folder of the load's and save's buffers
    std::function<void(const std::string&)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

// A loaded document synced with its collection and saved (only when something came in), with
// its sync state beside the file. The save is refused when another program changed the file
// since it was loaded. When the address is not a collection of the right kind, the error lists
// the ones the account has.
common::Result<SyncReport> syncAgendaDocument(agenda::RoruzaDocument& doc, const SyncAccount& account,
                                              const FileSyncOptions& options);
common::Result<SyncReport> syncCatalogDocument(catalog::CatalogDocument& doc, const SyncAccount& account,
                                               const FileSyncOptions& options);

// The collections of that kind the account can see, found from any address of its server.
common::Result<std::vector<FoundCollection>> discoverCollections(const SyncAccount& account, CollectionKind kind);

}  // namespace davsync

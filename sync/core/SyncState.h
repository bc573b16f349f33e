#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"

namespace davsync {

// One member of the collection as the last sync left it, tied to an item of the document by
// the item's content hash at that time.
struct SyncEntry {
    std::string localHash;  // the item in the document when last synced
    // Hashes of parts of the item that an edit often keeps (an activity's text, its date and
    // time): an item whose content hash is new is taken for an edit of the entry it shares one with.
    std::string keyA;
    std::string keyB;
    std::string uid;
    std::string href;       // absolute path, as the server wrote it
    std::string etag;       // empty: the server never told it
};

// A member the document cannot hold (a repeating series, a to-do...): left on the server, never
// deleted, fetched again only when its ETag changes.
struct ForeignEntry {
    std::string href;
    std::string etag;
};

// What the last sync of a document with one collection left behind. It lives in a file beside
// the document ("casa.za" -> "casa.za.sync"), so the document's own format stays as it is.
struct SyncState {
    std::string collectionUrl;
    std::string syncToken;
    // The document this state was written for (see documentFingerprint). A state written just
    // before a save is taken only when the document is the one it expected.
    std::string fingerprint;
    std::vector<SyncEntry> entries;
    std::vector<ForeignEntry> foreign;
    // The collection's stamp (see DavClient::stamp) read just before the listing that this state
    // holds, and when that full sync ran (local time): while the stamp reads the same and the
    // document is as this state left it, a sync has nothing to do.
    std::string stampKind;
    std::string stamp;
    long long stampCheckedAt = 0;  // local time in seconds (a Moment times 86,400)
};

// The multiset of the items' content hashes, in one hash: the same whatever their order.
std::string documentFingerprint(std::vector<std::string> itemHashes);

std::filesystem::path stateFileFor(const std::filesystem::path& document);
// The state written before a save of the document, renamed over the state after it.
std::filesystem::path pendingStateFileFor(const std::filesystem::path& document);

std::string formatState(const SyncState& state);
common::Result<SyncState> parseState(std::string_view text);

// Written whole or not at all (a new file renamed over the old one), readable by the user alone.
common::Status writeStateFile(const std::filesystem::path& file, const SyncState& state);

// The state to sync from: the pending one when the document is what it expected (the sync that
// wrote it was stopped between saving the document and keeping its state), else the kept one;
// a fresh state when there is none or it belongs to another collection. A file that cannot be
// read is an error, so a damaged state never makes the sync take every item for new.
common::Result<SyncState> loadStateFor(const std::filesystem::path& document, const std::string& collectionUrl,
                                       const std::string& currentFingerprint);
// The same, the document's fingerprint worked out only when a pending state is there to compare.
common::Result<SyncState> loadStateFor(const std::filesystem::path& document, const std::string& collectionUrl,
                                       const std::function<std::string()>& currentFingerprint);

// After the document was saved: the pending state becomes the kept one.
common::Status commitPendingState(const std::filesystem::path& document);

}  // namespace davsync

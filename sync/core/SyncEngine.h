#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "sync/core/DavClient.h"
#include "sync/core/SyncItems.h"
#include "sync/core/SyncState.h"

namespace davsync {

struct SyncReport {
    int sentNew = 0, sentChanged = 0, sentDeleted = 0;
    int receivedNew = 0, receivedChanged = 0, receivedDeleted = 0;
    int foreign = 0;        // members the document cannot hold, left on the server
    int deferred = 0;       // changes left for the next sync (the server's copy moved meanwhile)
    int unwritable = 0;     // items of the document that no member can carry
    int refused = 0;        // new members left on the server: the document is full
    std::vector<std::string> conflicts;  // one message per item changed on both sides
    std::vector<std::string> notes;
    bool documentChanged = false;
};

struct SyncHooks {
    // Keeps the state for the document as it is on disk (the server was written, the document
    // not yet): called now and then while writing, so an interrupted sync resumes from there.
    std::function<common::Status(const SyncState&)> checkpoint;
    // The document's items were rebuilt: keep `state` as pending, save the document, then keep
    // the state (see loadStateFor). Only called when the document changed.
    std::function<common::Status(const SyncState&)> commitDocument;
    std::function<void(const std::string&)> progress;
    const std::atomic<bool>* cancel = nullptr;
    // Local time (see common::Moment), 0 when unknown. A collection's stamp is trusted for an
    // hour after the full sync that read it; then a sync lists the collection again, so that a
    // server whose stamp misses some change is still caught up with.
    double now = 0;
};

// One two-way sync of the document's items with the collection:
// - when the collection's stamp reads as the last full sync left it and the document is as that
//   sync left it, nothing else is asked;
// - an item changed on one side only travels to the other;
// - changed on both sides: the document takes the server's version, ours goes to the server as
//   a new member and stays in the document too, and one message names both;
// - a deletion travels only when the other side did not change the item since the last sync;
// - members the document cannot hold stay on the server untouched;
// - writes are conditional (If-Match, If-None-Match: *): a member that moved meanwhile waits for
//   the next sync. On an error the state kept so far lets the next sync finish the work without
//   duplicating anything.
common::Result<SyncReport> synchronize(DavClient& client, SyncItems& items, SyncState& state, const SyncHooks& hooks);

// What went each way, one line each, for the terminal and the status line.
std::vector<std::string> reportLines(const SyncReport& report);

}  // namespace davsync

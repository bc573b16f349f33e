#include "sync/core/SyncEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "sync/core/ContentHash.h"
#include "sync/core/MemberMerge.h"

namespace davsync {

namespace {

enum class RemoteSide { Same, Changed, Deleted, BecameForeign, Unknown };

struct EntryPlan {
    SyncEntry entry;
    std::optional<std::size_t> local;  // the document's item it stands for now
    bool localChanged = false;
    RemoteSide remote = RemoteSide::Same;
    ParsedItem parsed;                 // the server's version when Changed
    std::string remoteEtag;            // the ETag of that version
    // For an item edited here: the server's body as it is now (with what this program does not
    // hold) and its parsed item, read just before the update that goes over it.
    std::string serverBody;
    std::optional<std::size_t> serverHandle;
    bool dropped = false;              // no longer in the state
};

struct PairIndex {
    std::unordered_multimap<std::string, std::size_t> byKey;
    void add(const std::string& key, std::size_t i) {
        if (!key.empty()) byKey.emplace(key, i);
    }
    // Takes one unpaired candidate under the key.
    std::optional<std::size_t> take(const std::string& key, const std::vector<bool>& paired) {
        if (key.empty()) return std::nullopt;
        auto [from, to] = byKey.equal_range(key);
        for (auto it = from; it != to; ++it)
            if (!paired[it->second]) return it->second;
        return std::nullopt;
    }
};

constexpr long long kStampTrust = 3600;  // seconds

std::string newUid(const ItemKey& key, int ordinal) {
    return "almanaquia-" + key.hash.substr(0, 16) + "-" + std::to_string(ordinal);
}

class Run {
public:
    Run(DavClient& client, SyncItems& items, SyncState& state, const SyncHooks& hooks)
        : m_client(client), m_items(items), m_state(state), m_hooks(hooks) {}

    common::Result<SyncReport> go();

private:
    bool nothingChanged() const;
    long long nowSeconds() const { return std::llround(m_hooks.now * 86400.0); }
    void pairLocal();
    common::Status readServer();
    common::Status writeServer();
    common::Status applyLocal();
    common::Status checkpoint();
    bool cancelled() const { return m_hooks.cancel && m_hooks.cancel->load(); }
    void progress(const std::string& text) const {
        if (m_hooks.progress) m_hooks.progress(text);
    }
    SyncEntry entryFor(std::size_t local, const std::string& uid, const std::string& href, const std::string& etag) const {
        const ItemKey& k = m_keys[local];
        return {k.hash, k.keyA, k.keyB, uid, href, etag};
    }
    // Creates a member for a local item; nothing when it waits for the next sync.
    common::Result<std::optional<SyncEntry>> create(std::size_t local, std::string uid, bool keepUid);
    SyncState stateNow() const;

    DavClient& m_client;
    SyncItems& m_items;
    SyncState& m_state;
    const SyncHooks& m_hooks;
    SyncReport m_report;

    std::vector<ItemKey> m_keys;
    std::vector<EntryPlan> m_plans;
    std::vector<std::size_t> m_localNew;
    std::vector<SyncEntry> m_created;          // members made for local items
    std::vector<ParsedItem> m_remoteNew;       // with m_remoteNewEntries, members to bring in
    std::vector<SyncEntry> m_remoteNewEntries;
    std::vector<ForeignEntry> m_foreign;
    std::unordered_map<std::string, std::string> m_remote;  // hrefKey -> ETag, what the server holds
    std::string m_newToken;
    CollectionStamp m_stamp;
    bool m_tokenUsable = true;
    int m_writesSinceCheckpoint = 0;
};

void Run::pairLocal() {
    const std::size_t n = m_items.localCount();
    m_keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) m_keys.push_back(m_items.localKey(i));
    for (const auto& e : m_state.entries) {
        EntryPlan p;
        p.entry = e;
        m_plans.push_back(std::move(p));
    }

    std::vector<bool> entryPaired(m_plans.size(), false);
    std::vector<bool> localPaired(n, false);
    PairIndex byHash, byA, byB;
    for (std::size_t k = 0; k < m_plans.size(); ++k) {
        byHash.add(m_plans[k].entry.localHash, k);
        byA.add(m_plans[k].entry.keyA, k);
        byB.add(m_plans[k].entry.keyB, k);
    }
    const auto pass = [&](PairIndex& index, auto keyOf, bool changed) {
        for (std::size_t i = 0; i < n; ++i) {
            if (localPaired[i]) continue;
            if (auto k = index.take(keyOf(m_keys[i]), entryPaired)) {
                entryPaired[*k] = localPaired[i] = true;
                m_plans[*k].local = i;
                m_plans[*k].localChanged = changed;
                if (!changed) {
                    // Keys as this version makes them, for an entry a state of an older one wrote.
                    m_plans[*k].entry.keyA = m_keys[i].keyA;
                    m_plans[*k].entry.keyB = m_keys[i].keyB;
                }
            }
        }
    };
    // Unchanged items first, then edits that kept the text, then edits that kept the date.
    pass(byHash, [](const ItemKey& k) { return k.hash; }, false);
    pass(byA, [](const ItemKey& k) { return k.keyA; }, true);
    pass(byB, [](const ItemKey& k) { return k.keyB; }, true);
    // One item gone and one new since the last sync: an edit that changed the text and the date
    // at once (the activity dialog does both), which no key survives. Taken as that edit, the
    // member keeps its name and what other programs added to it; with more than one of each
    // nothing tells which became which, and they stay a deletion and a creation.
    const auto unpaired = [](const std::vector<bool>& paired) {
        return static_cast<std::size_t>(std::count(paired.begin(), paired.end(), false));
    };
    if (unpaired(entryPaired) == 1 && unpaired(localPaired) == 1) {
        const auto k = static_cast<std::size_t>(std::find(entryPaired.begin(), entryPaired.end(), false) - entryPaired.begin());
        const auto i = static_cast<std::size_t>(std::find(localPaired.begin(), localPaired.end(), false) - localPaired.begin());
        entryPaired[k] = localPaired[i] = true;
        m_plans[k].local = i;
        m_plans[k].localChanged = true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!localPaired[i]) m_localNew.push_back(i);
}

common::Status Run::readServer() {
    progress("Lendo a lista do servidor...");
    auto listing = m_client.list(m_state.syncToken);
    if (!listing) return listing.error();
    std::unordered_map<std::string, std::string> hrefOf;  // hrefKey -> href as the server writes it
    if (listing->delta) {
        for (const auto& e : m_state.entries) m_remote[hrefKey(e.href)] = e.etag, hrefOf[hrefKey(e.href)] = e.href;
        for (const auto& f : m_state.foreign) m_remote[hrefKey(f.href)] = f.etag, hrefOf[hrefKey(f.href)] = f.href;
        for (const auto& g : listing->gone) m_remote.erase(hrefKey(g));
    }
    for (const auto& item : listing->items) {
        // A changed member in a delta is fetched even when its ETag reads the same.
        m_remote[hrefKey(item.href)] = listing->delta && item.etag.empty() ? "\x01" : item.etag;
        hrefOf[hrefKey(item.href)] = item.href;
    }
    m_newToken = listing->syncToken;
    if (!listing->delta && m_remote.empty() && !m_plans.empty()) {
        // A whole listing that comes back empty after a sync that left items there (a delta
        // would have named each deletion) is a collection reset or made anew on the server far
        // more often than one emptied by hand: nothing is deleted here, and the document's
        // items go to the server again.
        m_plans.clear();
        for (std::size_t i = 0; i < m_keys.size(); ++i) m_localNew.push_back(i);
        std::sort(m_localNew.begin(), m_localNew.end());
        m_localNew.erase(std::unique(m_localNew.begin(), m_localNew.end()), m_localNew.end());
        m_report.notes.push_back("A coleção do servidor está vazia: nada foi excluído neste arquivo, e os itens dele foram enviados de novo.");
    }

    std::vector<std::string> wanted;
    std::unordered_map<std::string, std::size_t> planOf;
    for (std::size_t k = 0; k < m_plans.size(); ++k) {
        auto& p = m_plans[k];
        const std::string key = hrefKey(p.entry.href);
        const auto found = m_remote.find(key);
        if (found == m_remote.end()) {
            p.remote = RemoteSide::Deleted;
        } else if (!found->second.empty() && found->second == p.entry.etag && !(p.local && p.localChanged)) {
            p.remote = RemoteSide::Same;
        } else {
            p.remote = RemoteSide::Unknown;
            planOf[key] = k;
            wanted.push_back(hrefOf[key]);
        }
    }
    std::unordered_map<std::string, const ForeignEntry*> foreignOf;
    for (const auto& f : m_state.foreign) foreignOf[hrefKey(f.href)] = &f;
    std::unordered_map<std::string, bool> entryKeys;
    for (const auto& p : m_plans) entryKeys[hrefKey(p.entry.href)] = true;
    std::vector<std::string> fresh;
    for (const auto& [key, etag] : m_remote) {
        if (entryKeys.count(key)) continue;
        const auto f = foreignOf.find(key);
        if (f != foreignOf.end() && !etag.empty() && etag == f->second->etag) {
            m_foreign.push_back(*f->second);
            continue;
        }
        fresh.push_back(key);
        wanted.push_back(hrefOf[key]);
    }

    if (!wanted.empty()) progress("Recebendo " + std::to_string(wanted.size()) + " itens do servidor...");
    auto fetched = m_client.fetch(wanted);
    if (!fetched) return fetched.error();
    std::unordered_map<std::string, FetchedItem*> got;
    for (auto& f : *fetched) got[hrefKey(f.href)] = &f;

    for (const auto& [key, k] : planOf) {
        auto& p = m_plans[k];
        const auto g = got.find(key);
        if (g == got.end() || g->second->status != 200) {
            // Not readable now: left as it was, fetched again next time.
            p.remote = RemoteSide::Same;
            m_tokenUsable = false;
            if (!(p.local && p.localChanged)) ++m_report.deferred;  // an edit here waits in writeServer
            continue;
        }
        FetchedItem& f = *g->second;
        const std::string etag = f.etag.empty() ? m_remote[key] : f.etag;
        ParsedItem parsed = m_items.parseRemote(f.body);
        p.remoteEtag = etag == "\x01" ? std::string() : etag;
        if (!parsed.representable) {
            p.remote = RemoteSide::BecameForeign;
        } else if (parsed.key.hash == p.entry.localHash || (!p.entry.etag.empty() && p.remoteEtag == p.entry.etag)) {
            // A new ETag over the same item (or our own write coming back), or the very version
            // the last sync left: what this program wrote need not read back as the same item.
            p.remote = RemoteSide::Same;
            p.entry.etag = p.remoteEtag;
            if (p.local && p.localChanged) {
                p.serverBody = std::move(f.body);
                p.serverHandle = parsed.handle;
            }
        } else {
            p.remote = RemoteSide::Changed;
            p.parsed = std::move(parsed);
        }
    }
    for (const auto& key : fresh) {
        const auto g = got.find(key);
        if (g == got.end() || g->second->status != 200) {
            m_tokenUsable = false;
            ++m_report.deferred;
            continue;
        }
        const FetchedItem& f = *g->second;
        std::string etag = f.etag.empty() ? m_remote[key] : f.etag;
        if (etag == "\x01") etag.clear();
        ParsedItem parsed = m_items.parseRemote(f.body);
        if (!parsed.representable) {
            m_foreign.push_back({hrefOf[key], etag});
            continue;
        }
        m_remoteNewEntries.push_back({parsed.key.hash, parsed.key.keyA, parsed.key.keyB, parsed.uid, hrefOf[key], etag});
        m_remoteNew.push_back(std::move(parsed));
    }
    return {};
}

SyncState Run::stateNow() const {
    SyncState s;
    s.collectionUrl = m_state.collectionUrl;
    s.syncToken = m_state.syncToken;
    s.fingerprint = m_state.fingerprint;
    for (const auto& p : m_plans)
        if (!p.dropped) s.entries.push_back(p.entry);
    for (const auto& e : m_created) s.entries.push_back(e);
    s.foreign = m_state.foreign;
    s.stampKind = m_state.stampKind;  // no stamp: the server is being written
    return s;
}

common::Status Run::checkpoint() {
    m_writesSinceCheckpoint = 0;
    if (!m_hooks.checkpoint) return {};
    return m_hooks.checkpoint(stateNow());
}

common::Result<std::optional<SyncEntry>> Run::create(std::size_t local, std::string uid, bool keepUid) {
    const std::string base = collectionPath(m_client.collection().path);
    for (int ordinal = 0; ordinal < 8; ++ordinal) {
        if (!keepUid) uid = newUid(m_keys[local], ordinal);
        const std::string href = base + encodePathSegment(uid) + m_items.extension();
        if (!keepUid && m_remote.count(hrefKey(href))) continue;  // the name is taken: another one
        const std::string body = m_items.localBody(local, uid);
        if (body.empty()) {
            ++m_report.unwritable;
            return std::optional<SyncEntry>();
        }
        auto w = m_client.put(href, body, std::nullopt);
        if (!w) return w.error();
        if (w->ok()) {
            m_remote[hrefKey(href)] = w->etag;
            return std::optional<SyncEntry>(entryFor(local, uid, href, w->etag));
        }
        if (w->status != 412) {
            m_report.notes.push_back(m_keys[local].label + ": o servidor recusou a gravação (" +
                                     std::to_string(w->status) + ")");
            return std::optional<SyncEntry>();
        }
        // Already there: our own write of an interrupted sync, or someone else's member.
        auto there = m_client.fetch({href});
        if (!there) return there.error();
        if (!there->empty() && there->front().status == 200) {
            const ParsedItem parsed = m_items.parseRemote(there->front().body);
            if (parsed.representable && parsed.key.hash == m_keys[local].hash)
                return std::optional<SyncEntry>(entryFor(local, uid, href, there->front().etag));
        }
        m_remote[hrefKey(href)] = "";
        if (keepUid) break;
    }
    ++m_report.deferred;
    return std::optional<SyncEntry>();
}

common::Status Run::writeServer() {
    // Items new on both sides with the same content are one item (a first sync after the data
    // was copied by hand, or a sync that stopped before it could keep its state).
    {
        std::unordered_multimap<std::string, std::size_t> remoteByHash;
        for (std::size_t r = 0; r < m_remoteNew.size(); ++r) remoteByHash.emplace(m_remoteNew[r].key.hash, r);
        std::vector<bool> taken(m_remoteNew.size(), false);
        std::vector<std::size_t> still;
        for (std::size_t i : m_localNew) {
            auto [from, to] = remoteByHash.equal_range(m_keys[i].hash);
            bool adopted = false;
            for (auto it = from; it != to; ++it) {
                if (taken[it->second]) continue;
                taken[it->second] = true;
                const SyncEntry& e = m_remoteNewEntries[it->second];
                m_created.push_back(entryFor(i, e.uid, e.href, e.etag));
                adopted = true;
                break;
            }
            if (!adopted) still.push_back(i);
        }
        m_localNew = std::move(still);
        std::vector<ParsedItem> keptParsed;
        std::vector<SyncEntry> keptEntries;
        for (std::size_t r = 0; r < m_remoteNew.size(); ++r)
            if (!taken[r]) keptParsed.push_back(std::move(m_remoteNew[r])), keptEntries.push_back(m_remoteNewEntries[r]);
        m_remoteNew = std::move(keptParsed);
        m_remoteNewEntries = std::move(keptEntries);
    }

    std::size_t total = m_localNew.size();
    for (const auto& p : m_plans) total += p.localChanged || !p.local ? 1 : 0;
    std::size_t done = 0;
    const auto step = [&]() -> common::Status {
        ++done;
        if (++m_writesSinceCheckpoint >= 500) {
            if (auto st = checkpoint(); !st) return st;
            progress("Enviando ao servidor: " + std::to_string(done) + " de " + std::to_string(total));
        }
        if (cancelled()) return common::Error{"sincronização cancelada"};
        return {};
    };

    for (auto& p : m_plans) {
        if (p.local && !p.localChanged) continue;
        if (!p.local) {
            // Deleted here: on the server too, unless it changed there.
            if (p.remote == RemoteSide::Same) {
                if (p.entry.etag.empty()) {
                    ++m_report.deferred;
                    continue;
                }
                auto w = m_client.remove(p.entry.href, p.entry.etag);
                if (!w) return w.error();
                if (w->ok() || w->status == 404) {
                    p.dropped = true;
                    ++m_report.sentDeleted;
                } else {
                    ++m_report.deferred;
                }
                if (auto st = step(); !st) return st;
            } else if (p.remote == RemoteSide::Deleted) {
                p.dropped = true;
            }
            continue;
        }
        const std::size_t i = *p.local;
        if (p.remote == RemoteSide::Same) {
            // Written over the body just read, under its ETag: nothing the server holds beyond
            // this item is lost, and a change there since then makes the write wait.
            if (p.entry.etag.empty() || !p.serverHandle) {
                ++m_report.deferred;
                continue;
            }
            const std::string ours = m_items.localBody(i, p.entry.uid);
            if (ours.empty()) {
                ++m_report.unwritable;
                continue;
            }
            const std::string body = mergeMember(p.serverBody, m_items.parsedBody(*p.serverHandle, p.entry.uid), ours,
                                                 m_items.component());
            auto w = m_client.put(p.entry.href, body, p.entry.etag);
            if (!w) return w.error();
            if (w->ok()) {
                p.entry = entryFor(i, p.entry.uid, p.entry.href, w->etag);
                ++m_report.sentChanged;
            } else {
                ++m_report.deferred;  // 412: it changed on the server meanwhile
                m_tokenUsable = false;
            }
            if (auto st = step(); !st) return st;
        } else if (p.remote == RemoteSide::Deleted) {
            // Deleted there, changed here: the change wins and goes back under its UID.
            auto made = create(i, p.entry.uid, true);
            if (!made) return made.error();
            if (*made) {
                p.entry = **made;
                ++m_report.sentNew;
            }
            if (auto st = step(); !st) return st;
        } else if (p.remote == RemoteSide::Changed && p.parsed.key.hash == m_keys[i].hash) {
            p.entry = entryFor(i, p.entry.uid, p.entry.href, p.remoteEtag);  // the same change on both sides
            p.remote = RemoteSide::Same;
        } else if (p.remote == RemoteSide::Changed || p.remote == RemoteSide::BecameForeign) {
            // Changed on both sides: ours becomes a member of its own; the server's takes the
            // entry (see applyLocal).
            auto made = create(i, {}, false);
            if (!made) return made.error();
            if (*made) {
                m_created.push_back(**made);
                ++m_report.sentNew;
                const std::string theirs = p.remote == RemoteSide::Changed ? p.parsed.key.label : "o item do servidor";
                m_report.conflicts.push_back("Alterado aqui e no servidor: " + theirs + " (do servidor) e " +
                                             m_keys[i].label + " (deste arquivo); as duas versões foram mantidas.");
            }
            p.local.reset();
            if (auto st = step(); !st) return st;
        }
    }
    for (std::size_t i : m_localNew) {
        auto made = create(i, {}, false);
        if (!made) return made.error();
        if (*made) {
            m_created.push_back(**made);
            ++m_report.sentNew;
        }
        if (auto st = step(); !st) return st;
    }
    return {};
}

common::Status Run::applyLocal() {
    std::vector<SyncItems::Slot> slots;
    slots.reserve(m_keys.size() + m_remoteNew.size());
    std::vector<std::string> hashes;
    std::vector<bool> keep(m_keys.size(), true);
    std::vector<std::optional<std::size_t>> replaceBy(m_keys.size());
    std::vector<ParsedItem*> restored;
    bool changed = false;

    // The document's items that are no longer paired (they went to the server as a new member
    // in a conflict) stay where they are: pairing by the entries already made covers them.
    for (auto& p : m_plans) {
        if (p.dropped) continue;
        switch (p.remote) {
        case RemoteSide::Same:
            break;
        case RemoteSide::Unknown:
            break;
        case RemoteSide::Deleted:
            if (p.local && !p.localChanged) {
                keep[*p.local] = false;
                ++m_report.receivedDeleted;
                changed = true;
            }
            if (!p.local || !p.localChanged) p.dropped = true;
            break;
        case RemoteSide::Changed:
            p.entry = {p.parsed.key.hash, p.parsed.key.keyA, p.parsed.key.keyB, p.entry.uid, p.entry.href, p.remoteEtag};
            if (p.local) replaceBy[*p.local] = p.parsed.handle;
            else restored.push_back(&p.parsed);
            ++m_report.receivedChanged;
            changed = true;
            break;
        case RemoteSide::BecameForeign:
            if (p.local && !p.localChanged) {
                keep[*p.local] = false;
                changed = true;
            }
            m_foreign.push_back({p.entry.href, p.remoteEtag});
            p.dropped = true;
            break;
        }
    }
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (!keep[i]) continue;
        if (replaceBy[i]) {
            slots.push_back({true, *replaceBy[i]});
        } else {
            slots.push_back({false, i});
            hashes.push_back(m_keys[i].hash);
        }
    }
    for (const auto& p : m_plans)
        if (!p.dropped && p.remote == RemoteSide::Changed) hashes.push_back(p.parsed.key.hash);
    for (ParsedItem* r : restored) slots.push_back({true, r->handle});
    for (std::size_t r = 0; r < m_remoteNew.size(); ++r) {
        if (slots.size() >= m_items.capacity()) {
            // Left on the server and out of the state: they come in once there is room.
            m_report.refused = static_cast<int>(m_remoteNew.size() - r);
            m_tokenUsable = false;
            break;
        }
        slots.push_back({true, m_remoteNew[r].handle});
        hashes.push_back(m_remoteNew[r].key.hash);
        m_created.push_back(m_remoteNewEntries[r]);
        ++m_report.receivedNew;
        changed = true;
    }

    SyncState final = stateNow();
    final.foreign = m_foreign;
    // A token is kept only when everything up to it is in the state; otherwise the next sync
    // asks from the older one (or for the whole list) and finds what was left out.
    final.syncToken = m_tokenUsable ? m_newToken : m_state.syncToken;
    final.fingerprint = documentFingerprint(hashes);
    // The stamp was read before the listing: it vouches for this state only when everything
    // listed is in it. Our own writes since then move the stamp, so the next sync lists again.
    final.stampKind = m_stamp.kind;
    if (m_tokenUsable && m_report.deferred == 0 && m_stamp.settled) {
        final.stamp = m_stamp.value;
        final.stampCheckedAt = nowSeconds();
    }
    m_report.foreign = static_cast<int>(m_foreign.size());
    m_report.documentChanged = changed;
    if (changed) {
        m_items.rebuild(slots);
        if (m_hooks.commitDocument)
            if (auto st = m_hooks.commitDocument(final); !st) return st;
    } else if (m_hooks.checkpoint && formatState(final) != formatState(m_state)) {
        // A sync that found nothing to do leaves the state file alone.
        if (auto st = m_hooks.checkpoint(final); !st) return st;
    }
    m_state = std::move(final);
    return {};
}

bool Run::nothingChanged() const {
    if (m_state.stamp.empty() || m_stamp.kind != m_state.stampKind || m_stamp.value != m_state.stamp) return false;
    if (m_hooks.now > 0 && !(nowSeconds() >= m_state.stampCheckedAt && nowSeconds() - m_state.stampCheckedAt < kStampTrust))
        return false;
    std::vector<std::string> hashes;
    hashes.reserve(m_items.localCount());
    for (std::size_t i = 0; i < m_items.localCount(); ++i) hashes.push_back(m_items.localHash(i));
    return documentFingerprint(std::move(hashes)) == m_state.fingerprint;
}

common::Result<SyncReport> Run::go() {
    if (m_items.localCount() == 0 && !m_state.entries.empty()) {
        // A document with nothing in it after a sync that left items is far more often a file
        // replaced or restored than a user who deleted everything: nothing is deleted on the
        // server, and what it holds comes back.
        m_state.entries.clear();
        m_state.syncToken.clear();
        m_state.stamp.clear();
        m_report.notes.push_back("O arquivo está vazio: nada foi excluído no servidor, e os itens dele foram trazidos.");
    }
    auto stamp = m_client.stamp(m_state.stampKind);
    if (!stamp) return stamp.error();
    m_stamp = std::move(*stamp);
    if (nothingChanged()) {
        m_report.foreign = static_cast<int>(m_state.foreign.size());  // still there, as the last sync said
        return m_report;
    }
    pairLocal();
    if (auto st = readServer(); !st) return st.error();
    auto written = writeServer();
    if (!written) {
        // What reached the server is kept; the write's error is what the user hears, and a
        // checkpoint that fails too is said after it.
        if (auto kept = checkpoint(); !kept)
            return common::Error{written.error().message + " " + kept.error().message};
        return written.error();
    }
    // The server's side is done: kept before the document is, so a save of the document that is
    // refused (the window saved it meanwhile) leaves the next sync knowing what it wrote, rather
    // than finding it again by content, which an edit made meanwhile no longer matches.
    if (m_writesSinceCheckpoint > 0 || !m_created.empty())
        if (auto kept = checkpoint(); !kept) return kept.error();
    if (auto st = applyLocal(); !st) return st.error();
    return m_report;
}

}  // namespace

common::Result<SyncReport> synchronize(DavClient& client, SyncItems& items, SyncState& state, const SyncHooks& hooks) {
    Run run(client, items, state, hooks);
    return run.go();
}

std::vector<std::string> reportLines(const SyncReport& r) {
    std::vector<std::string> out;
    out.push_back("Enviados ao servidor: " + std::to_string(r.sentNew) + " novos, " + std::to_string(r.sentChanged) +
                  " alterados, " + std::to_string(r.sentDeleted) + " excluídos.");
    out.push_back("Recebidos do servidor: " + std::to_string(r.receivedNew) + " novos, " +
                  std::to_string(r.receivedChanged) + " alterados, " + std::to_string(r.receivedDeleted) +
                  " excluídos.");
    for (const auto& c : r.conflicts) out.push_back(c);
    if (r.foreign > 0)
        out.push_back(std::to_string(r.foreign) + " itens do servidor não cabem neste arquivo e ficam só no servidor.");
    if (r.deferred > 0)
        out.push_back(std::to_string(r.deferred) + " alterações ficam para a próxima sincronização.");
    if (r.refused > 0)
        out.push_back(std::to_string(r.refused) + " itens do servidor não couberam neste arquivo (limite atingido).");
    if (r.unwritable > 0)
        out.push_back(std::to_string(r.unwritable) + " itens deste arquivo não podem ser enviados ao servidor.");
    for (const auto& n : r.notes) out.push_back(n);
    return out;
}

}  // namespace davsync

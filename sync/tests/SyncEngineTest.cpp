#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "catalog/core/CatalogDocument.h"
#include "common/DateText.h"
#include "common/FileBytes.h"
#include "sync/core/AgendaItems.h"
#include "sync/core/CatalogItems.h"
#include "sync/core/SyncEngine.h"
#include "sync/tests/FakeDavServer.h"

namespace davsync {
namespace {

using agenda::Activity;
using testing::FakeDavServer;

const common::Moment kNow = *common::parseDateTime("02/01/2027 10:00:00");

Activity at(const char* when, const char* text, int prioridade = 6) {
    return {*common::parseDateTime(when), text, static_cast<std::int16_t>(prioridade)};
}

std::string event(const std::string& uid, const std::string& start, const std::string& summary,
                  const std::string& extra = "") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Outro//Outro//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + start + "\r\nSUMMARY:" + summary + "\r\n" + extra +
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string fixture(const char* name) {
    auto bytes = common::readFileBytes(std::string(TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(bytes.ok()) << name;
    return bytes.ok() ? *bytes : std::string();
}

// A body with its folded lines joined, for looking up whole properties.
std::string unfolded(std::string body) {
    for (std::size_t at = body.find("\r\n "); at != std::string::npos; at = body.find("\r\n ", at)) body.erase(at, 3);
    return body;
}

int occurrences(const std::string& body, const std::string& what) {
    int n = 0;
    for (std::size_t at = body.find(what); at != std::string::npos; at = body.find(what, at + 1)) ++n;
    return n;
}

// One agenda and one collection, synced as the command line does: the state persists between
// syncs as it would in the file beside the agenda.
struct AgendaSync : ::testing::Test {
    FakeDavServer server;
    agenda::RoruzaDocument doc;
    SyncState kept;
    int documentSaves = 0;
    double now = 0;

    common::Result<SyncReport> sync() {
        AgendaItems items(doc, kNow, "America/Sao_Paulo");
        DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::Calendar);
        SyncState state = kept;
        state.collectionUrl = server.origin + server.collection;
        SyncHooks hooks;
        hooks.now = now;
        hooks.checkpoint = [&](const SyncState& s) {
            kept = s;
            return common::Status();
        };
        hooks.commitDocument = [&](const SyncState& s) {
            kept = s;
            ++documentSaves;
            return common::Status();
        };
        return synchronize(client, items, state, hooks);
    }
    SyncReport syncOk() {
        auto r = sync();
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : SyncReport{};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& a : doc.activities) out.emplace_back(a.Texto.view());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::set<std::string> serverUids() const {
        std::set<std::string> out;
        for (const auto& [k, m] : server.members) out.insert(uidOfBody(m.body));
        return out;
    }
    std::string serverBodyWith(const std::string& text) const {
        for (const auto& [k, m] : server.members)
            if (m.body.find("SUMMARY:" + text + "\r\n") != std::string::npos) return m.body;
        return {};
    }
    std::size_t firstWithText(const std::string& text) const {
        for (std::size_t i = 0; i < doc.activities.size(); ++i)
            if (doc.activities[i].Texto == text) return i;
        return doc.activities.size();
    }
    std::vector<std::string> writesSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < server.log.size(); ++i)
            if (server.log[i].starts_with("PUT") || server.log[i].starts_with("DELETE")) out.push_back(server.log[i]);
        return out;
    }
    // Two activities here, one event there, synced once.
    void firstSync() {
        doc.add(at("05/01/2027 10:00:00", "Dentista"));
        doc.add(at("06/01/2027 14:00:00", "Reunião", 9));
        server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270107T080000", "Feira"));
        const SyncReport r = syncOk();
        ASSERT_EQ(r.sentNew, 2);
        ASSERT_EQ(r.receivedNew, 1);
    }
};

TEST_F(AgendaSync, FirstSyncBothWaysThenNothingMoves) {
    firstSync();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira", "Reunião"}));
    EXPECT_EQ(server.members.size(), 3u);
    for (const auto& w : writesSince(0)) EXPECT_NE(w.find("If-None-Match=*"), std::string::npos) << w;
    // The colour travels and comes back.
    EXPECT_NE(serverBodyWith("Reunião").find("X-ALMANAQUIA-PRIORIDADE:9"), std::string::npos);

    for (bool syncCollection : {true, false}) {
        server.syncCollection = syncCollection;
        const std::size_t before = server.log.size();
        for (int i = 0; i < 10; ++i) {
            const SyncReport r = syncOk();
            EXPECT_EQ(r.sentNew + r.sentChanged + r.sentDeleted + r.receivedNew + r.receivedChanged + r.receivedDeleted, 0);
        }
        EXPECT_TRUE(writesSince(before).empty()) << "sync-collection " << syncCollection;
    }
    EXPECT_EQ(doc.activities.size(), 3u);
    EXPECT_EQ(server.members.size(), 3u);
}

// The requests of one sync, from the log.
std::vector<std::string> requestsOf(const FakeDavServer& server, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < server.log.size(); ++i) out.push_back(server.log[i].substr(0, server.log[i].find(' ')));
    return out;
}

TEST_F(AgendaSync, ANoChangeSyncIsOneLookAtTheStampAndChangesOnEitherSideAreStillSeen) {
    const std::vector<std::string> lookOnly{"PROPFIND"};
    for (const char* stamp : {"ctag", "lastmodified"}) {
        SCOPED_TRACE(stamp);
        server = FakeDavServer();
        server.ctag = std::string(stamp) == "ctag";
        server.lastModified = !server.ctag;
        doc = agenda::RoruzaDocument();
        kept = SyncState();
        firstSync();
        ++server.clock;
        syncOk();  // lists once more: our own writes moved the stamp
        ++server.clock;
        for (int i = 0; i < 3; ++i) {
            const std::size_t before = server.log.size();
            const SyncReport r = syncOk();
            EXPECT_EQ(requestsOf(server, before), lookOnly);
            EXPECT_EQ(r.receivedNew + r.receivedChanged + r.sentNew + r.sentChanged, 0);
        }
        EXPECT_EQ(kept.stampKind, stamp);

        server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270108T090000", "Feira livre"));
        ++server.clock;
        EXPECT_EQ(syncOk().receivedChanged, 1);
        EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira livre", "Reunião"}));

        doc.activities[firstWithText("Dentista")].Texto = "Dentista às 11h";
        SyncReport r = syncOk();
        EXPECT_EQ(r.sentChanged, 1);
        EXPECT_FALSE(serverBodyWith("Dentista às 11h").empty());
        ++server.clock;
        syncOk();
        const std::size_t before = server.log.size();
        r = syncOk();
        EXPECT_EQ(requestsOf(server, before), lookOnly);
    }
}

TEST_F(AgendaSync, AChangeInTheSameSecondAsTheStampIsNotHiddenByIt) {
    // A time stamp to the second cannot tell two changes of one second apart: the state keeps
    // it only once the server's clock has passed it.
    server.ctag = false;
    server.lastModified = true;
    firstSync();
    ++server.clock;
    syncOk();
    server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270108T090000", "Feira livre"));
    EXPECT_EQ(syncOk().receivedChanged, 1);  // read in the second of that change
    server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270108T090000", "Feira da tarde"));
    EXPECT_EQ(syncOk().receivedChanged, 1);  // same second again: the stamp alone would hide it
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira da tarde", "Reunião"}));
}

TEST_F(AgendaSync, AStampIsTrustedForAnHourThenTheCollectionIsListedAgain) {
    now = kNow;
    firstSync();
    syncOk();
    std::size_t before = server.log.size();
    now += 59.0 / (24 * 60);
    syncOk();
    EXPECT_EQ(requestsOf(server, before), std::vector<std::string>{"PROPFIND"});
    before = server.log.size();
    now += 2.0 / (24 * 60);
    syncOk();
    EXPECT_EQ(requestsOf(server, before), (std::vector<std::string>{"PROPFIND", "REPORT"}));
    before = server.log.size();
    syncOk();  // the listing renewed the trust
    EXPECT_EQ(requestsOf(server, before), std::vector<std::string>{"PROPFIND"});
}

TEST_F(AgendaSync, AnEditHereKeepsWhatThePhoneWroteThatTheAgendaDoesNotHold) {
    const std::string href = "/ana/agenda/7F3A2C1E.ics";
    server.store(href, fixture("phone-event.ics"));
    ASSERT_EQ(syncOk().receivedNew, 1);
    ASSERT_EQ(doc.activities.size(), 1u);
    const std::vector<std::string> keptAlways = {
        "BEGIN:VTIMEZONE", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Lembrete\r\nTRIGGER:-PT30M",
        "ORGANIZER;CN=Ana Lima:mailto:ana@exemplo.com.br",
        "ATTENDEE;CN=Ana Lima;PARTSTAT=ACCEPTED;ROLE=CHAIR:mailto:ana@exemplo.com.br",
        "ATTENDEE;CN=Clínica Bem Estar;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:agenda@bemestar.com.br",
        "LOCATION:Rua das Flores\\, 120 - sala 4", "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC",
        "UID:7F3A2C1E-5B6D-4E8F-9A0B-1C2D3E4F5A6B", "DESCRIPTION:Levar os exames"};
    struct Case {
        const char* name;
        void (*edit)(Activity&);
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"new text", [](Activity& a) { a.Texto = "Consulta remarcada"; },
         {"SUMMARY:Consulta remarcada\r\n", "DTSTART;TZID=America/Sao_Paulo:20270112T093000",
          "DTEND;TZID=America/Sao_Paulo:20270112T110000", "SEQUENCE:3\r\n"},
         {"SUMMARY:Consulta com", "LAST-MODIFIED:20261221T080000Z", "DTSTAMP:20261221T080000Z"}},
        {"an hour later", [](Activity& a) { a.DataHora += 1.0 / 24; },
         {"SUMMARY:Consulta remarcada\r\n", "DTSTART:20270112T103000\r\n", "DURATION:PT5400S\r\n", "SEQUENCE:4\r\n"},
         {"DTEND", "TZID=America/Sao_Paulo:2027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string etagBefore = server.members.begin()->second.etag;
        c.edit(doc.activities[0]);
        const std::size_t before = server.log.size();
        EXPECT_EQ(syncOk().sentChanged, 1);
        EXPECT_EQ(writesSince(before), std::vector<std::string>{"PUT " + href + " If-Match=" + etagBefore});
        ASSERT_EQ(server.members.size(), 1u);
        const std::string body = unfolded(server.members.begin()->second.body);
        for (const auto& p : keptAlways) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
        for (const auto& p : c.present) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
        for (const auto& p : c.absent) EXPECT_EQ(body.find(p), std::string::npos) << p << "\n" << body;
        EXPECT_EQ(occurrences(body, "\nSUMMARY"), 1);
        EXPECT_EQ(occurrences(body, "\nDTSTART"), 2);  // the event's and the time zone's
        // What went up reads back as the activity here: the next sync has nothing to do.
        const Activity mine = doc.activities[0];
        const SyncReport again = syncOk();
        EXPECT_EQ(again.sentChanged + again.receivedChanged + again.sentNew + again.receivedNew, 0);
        EXPECT_EQ(doc.activities[0].DataHora, mine.DataHora);
        EXPECT_EQ(doc.activities[0].Texto, mine.Texto);
    }
}

TEST_F(AgendaSync, AnEditHereOverAServerChangeSinceTheListingWaits) {
    firstSync();
    doc.activities[firstWithText("Dentista")].Texto = "Dentista às 9h";
    // The member changes on the server between the listing and the update: the ETag the update
    // names is the one of the body it was merged over, so the server refuses it.
    struct Racing : HttpTransport {
        FakeDavServer& inner;
        bool done = false;
        explicit Racing(FakeDavServer& s) : inner(s) {}
        common::Result<HttpResponse> send(const HttpRequest& r) override {
            if (r.method == "PUT" && !done) {
                done = true;
                for (auto& [k, m] : inner.members)
                    if (m.body.find("SUMMARY:Dentista") != std::string::npos) inner.store(m.href, event(uidOfBody(m.body), "20270105T100000", "Dentista (pelo celular)"));
            }
            return inner.send(r);
        }
    } racing(server);
    AgendaItems items(doc, kNow, "America/Sao_Paulo");
    DavClient client(racing, *parseDavUrl(server.origin + server.collection), CollectionKind::Calendar);
    SyncState state = kept;
    SyncHooks hooks;
    hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
        kept = s;
        return common::Status();
    };
    auto r = synchronize(client, items, state, hooks);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->sentChanged, 0);
    EXPECT_EQ(r->deferred, 1);
    EXPECT_FALSE(serverBodyWith("Dentista (pelo celular)").empty());
    // The next sync sees both versions and keeps both.
    const SyncReport next = syncOk();
    EXPECT_EQ(next.conflicts.size(), 1u);
    EXPECT_FALSE(serverBodyWith("Dentista às 9h").empty());
    EXPECT_FALSE(serverBodyWith("Dentista (pelo celular)").empty());
}

TEST_F(AgendaSync, AnEditHereIsOneConditionalUpdateOfTheSameMember) {
    struct Case {
        const char* name;
        void (*edit)(Activity&);
    };
    const Case cases[] = {
        {"new text", [](Activity& a) { a.Texto = "Dentista (remarcado)"; }},
        {"new colour", [](Activity& a) { a.Prioridade = 12; }},
        {"new day", [](Activity& a) { a.DataHora += 3; }},
        {"new time", [](Activity& a) { a.DataHora += 1.0 / 24; }},
        // The activity dialog changes both at once.
        {"new text and time", [](Activity& a) {
             a.Texto = "Dentista (remarcado)";
             a.DataHora += 2.0 / 24;
         }},
    };
    firstSync();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> uids = serverUids();
        std::size_t target = firstWithText("Dentista");
        if (target == doc.activities.size()) target = firstWithText("Dentista (remarcado)");
        c.edit(doc.activities[target]);
        const std::size_t before = server.log.size();
        const SyncReport r = syncOk();
        EXPECT_EQ(r.sentChanged, 1);
        EXPECT_EQ(r.sentNew + r.sentDeleted, 0);
        const auto writes = writesSince(before);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_TRUE(writes[0].starts_with("PUT ") && writes[0].find("If-Match=") != std::string::npos) << writes[0];
        EXPECT_EQ(serverUids(), uids);
        EXPECT_EQ(server.members.size(), 3u);
        doc.activities[target].Texto = "Dentista";
        syncOk();  // back to the text the next case looks for
    }
}

TEST_F(AgendaSync, AnEditThereReplacesTheActivityHere) {
    firstSync();
    server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270108T090000", "Feira livre"));
    const std::size_t before = server.log.size();
    const SyncReport r = syncOk();
    EXPECT_EQ(r.receivedChanged, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira livre", "Reunião"}));
    EXPECT_EQ(common::dateText(doc.activities[firstWithText("Feira livre")].DataHora), "08/01/2027");
    EXPECT_TRUE(writesSince(before).empty());
    EXPECT_EQ(syncOk().receivedChanged, 0);
}

TEST_F(AgendaSync, DeletionsTravelOnlyOverUnchangedItems) {
    firstSync();
    // Deleted here, untouched there: deleted there, on its ETag.
    doc.removeAt(firstWithText("Dentista"));
    std::size_t before = server.log.size();
    SyncReport r = syncOk();
    EXPECT_EQ(r.sentDeleted, 1);
    ASSERT_EQ(writesSince(before).size(), 1u);
    EXPECT_TRUE(writesSince(before)[0].starts_with("DELETE") && writesSince(before)[0].find("If-Match") != std::string::npos);
    EXPECT_EQ(server.members.size(), 2u);

    // Deleted there, untouched here: gone here.
    server.erase("/ana/agenda/outro-1.ics");
    r = syncOk();
    EXPECT_EQ(r.receivedDeleted, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Reunião"}));

    // Deleted here, changed there: the change comes back.
    const std::string reuniaoHref = server.members.begin()->second.href;
    std::string changed = server.members.begin()->second.body;
    changed.replace(changed.find("SUMMARY:Reunião"), std::string("SUMMARY:Reunião").size(), "SUMMARY:Reunião geral");
    server.store(reuniaoHref, changed);
    doc.removeAt(firstWithText("Reunião"));
    before = server.log.size();
    r = syncOk();
    EXPECT_TRUE(writesSince(before).empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Reunião geral"}));

    // Changed here, deleted there: the change goes back under its UID.
    const std::string uid = uidOfBody(server.members.begin()->second.body);
    doc.activities[0].Texto = "Reunião geral, sala 2";
    server.erase(reuniaoHref);
    r = syncOk();
    EXPECT_EQ(r.sentNew, 1);
    ASSERT_EQ(server.members.size(), 1u);
    EXPECT_EQ(uidOfBody(server.members.begin()->second.body), uid);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Reunião geral, sala 2"}));

    // Deleted on both sides: nothing to do, and it stays gone.
    doc.activities.clear();
    server.erase(reuniaoHref);
    before = server.log.size();
    r = syncOk();
    EXPECT_TRUE(writesSince(before).empty());
    EXPECT_TRUE(kept.entries.empty());
    EXPECT_TRUE(syncOk().conflicts.empty());
    EXPECT_TRUE(doc.activities.empty());
    EXPECT_TRUE(server.members.empty());
}

TEST_F(AgendaSync, AnEmptiedFileNeverEmptiesTheServer) {
    firstSync();
    doc.activities.clear();  // the file was replaced by an empty one
    const std::size_t before = server.log.size();
    const SyncReport r = syncOk();
    EXPECT_TRUE(writesSince(before).empty());
    EXPECT_EQ(r.receivedNew, 3);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("nada foi excluído no servidor"), std::string::npos);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira", "Reunião"}));
    EXPECT_EQ(server.members.size(), 3u);
}

TEST_F(AgendaSync, AnEmptiedCollectionNeverEmptiesTheFile) {
    firstSync();
    server.members.clear();  // the collection was made anew on the server
    server.syncCollection = false;
    const SyncReport r = syncOk();
    EXPECT_EQ(r.receivedDeleted, 0);
    EXPECT_EQ(r.sentNew, 3);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("nada foi excluído neste arquivo"), std::string::npos);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira", "Reunião"}));
    EXPECT_EQ(server.members.size(), 3u);
    EXPECT_EQ(syncOk().sentNew, 0);
}

TEST_F(AgendaSync, ChangedOnBothSidesKeepsBothAndSaysSoOnce) {
    firstSync();
    server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270107T080000", "Feira na praça"));
    doc.activities[firstWithText("Feira")].Texto = "Feira do bairro";
    const SyncReport r = syncOk();
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_NE(r.conflicts[0].find("Feira na praça"), std::string::npos) << r.conflicts[0];
    EXPECT_NE(r.conflicts[0].find("Feira do bairro"), std::string::npos) << r.conflicts[0];
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Feira do bairro", "Feira na praça", "Reunião"}));
    EXPECT_EQ(server.members.size(), 4u);
    EXPECT_FALSE(serverBodyWith("Feira na praça").empty());
    EXPECT_FALSE(serverBodyWith("Feira do bairro").empty());
    // Settled: the next sync has nothing to say.
    const SyncReport again = syncOk();
    EXPECT_TRUE(again.conflicts.empty());
    EXPECT_EQ(again.sentNew + again.receivedNew, 0);
}

TEST_F(AgendaSync, AnInterruptedFirstSyncFinishesWithoutDuplicates) {
    struct Case {
        const char* name;
        int failAfter;
        int loseReply;
    };
    for (const Case& c : {Case{"connection lost before the 11th write", 10, -1},
                          Case{"the 7th write done, its reply lost", -1, 7},
                          Case{"lost at the first write", 0, -1}}) {
        SCOPED_TRACE(c.name);
        server = FakeDavServer{};
        kept = SyncState{};
        doc.activities.clear();
        for (int d = 1; d <= 30; ++d)
            doc.add(at(("0" + std::to_string(d % 9 + 1) + "/03/2027 09:00:00").c_str(), ("Aula " + std::to_string(d)).c_str()));
        server.store("/ana/agenda/outro-1.ics", event("outro-1", "20270107T080000", "Feira"));
        server.failAfterWrites = c.failAfter;
        server.loseReplyOfWrite = c.loseReply;
        const auto broken = sync();
        ASSERT_FALSE(broken.ok());
        EXPECT_NE(broken.error().message.find("conexão perdida"), std::string::npos);
        EXPECT_EQ(doc.activities.size(), 30u);  // the document was not touched
        server.failAfterWrites = server.loseReplyOfWrite = -1;
        syncOk();
        EXPECT_EQ(server.members.size(), 31u);
        EXPECT_EQ(doc.activities.size(), 31u);
        EXPECT_EQ(serverUids().size(), 31u);
        const std::size_t before = server.log.size();
        syncOk();
        EXPECT_TRUE(writesSince(before).empty());
    }
}

TEST_F(AgendaSync, ACancelledSyncKeepsWhatItSentAndTheNextFinishes) {
    for (int h = 0; h < 600; ++h)
        doc.add(at(("0" + std::to_string(h % 9 + 1) + "/04/2027 " + std::to_string(10 + h % 10) + ":00:00").c_str(),
                   ("Consulta " + std::to_string(h)).c_str()));
    std::atomic<bool> cancel{true};  // asked before the first write is done
    AgendaItems items(doc, kNow, "America/Sao_Paulo");
    DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::Calendar);
    SyncState state;
    SyncHooks hooks;
    hooks.cancel = &cancel;
    hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
        kept = s;
        return common::Status();
    };
    const auto stopped = synchronize(client, items, state, hooks);
    ASSERT_FALSE(stopped.ok());
    EXPECT_NE(stopped.error().message.find("cancelada"), std::string::npos);
    EXPECT_EQ(server.members.size(), 1u);
    EXPECT_EQ(kept.entries.size(), 1u);
    syncOk();
    EXPECT_EQ(server.members.size(), 600u);
    EXPECT_EQ(serverUids().size(), 600u);
    EXPECT_EQ(doc.activities.size(), 600u);
}

TEST_F(AgendaSync, AServerThatGivesNoEtagOnPutStillSettles) {
    server.etagOnPut = false;
    firstSync();
    const std::size_t before = server.log.size();
    for (int i = 0; i < 10; ++i) syncOk();
    EXPECT_TRUE(writesSince(before).empty());
    // A later edit still goes with the ETag the listing told.
    doc.activities[firstWithText("Dentista")].Texto = "Dentista às 11h";
    const std::size_t edit = server.log.size();
    EXPECT_EQ(syncOk().sentChanged, 1);
    ASSERT_EQ(writesSince(edit).size(), 1u);
    EXPECT_NE(writesSince(edit)[0].find("If-Match=\"e"), std::string::npos) << writesSince(edit)[0];
}

TEST_F(AgendaSync, MembersTheAgendaCannotHoldStayOnTheServerUntouched) {
    server.store("/ana/agenda/serie.ics", event("serie", "20270104T090000", "Academia", "RRULE:FREQ=DAILY\r\n"));
    server.store("/ana/agenda/tarefa.ics",
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x//EN\r\nBEGIN:VTODO\r\nUID:t1\r\n"
                 "SUMMARY:Comprar pão\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    doc.add(at("05/01/2027 10:00:00", "Dentista"));
    doc.add(at("06/01/2027 10:00:00", "Mercado"));
    SyncReport r = syncOk();
    EXPECT_EQ(r.foreign, 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Mercado"}));
    doc.removeAt(firstWithText("Dentista"));
    r = syncOk();
    EXPECT_EQ(r.sentDeleted, 1);
    for (int i = 0; i < 3; ++i) syncOk();
    EXPECT_EQ(server.members.count(hrefKey("/ana/agenda/serie.ics")), 1u);
    EXPECT_EQ(server.members.count(hrefKey("/ana/agenda/tarefa.ics")), 1u);
    for (const auto& l : server.log) EXPECT_FALSE(l.starts_with("DELETE /ana/agenda/serie") || l.starts_with("DELETE /ana/agenda/tarefa")) << l;
}

// The agenda's own limit is 25,002 activities; a small one shows the rule.
struct SmallAgenda : AgendaItems {
    using AgendaItems::AgendaItems;
    std::size_t capacity() const override { return 3; }
};

TEST_F(AgendaSync, MembersBeyondTheAgendasCapacityWaitOnTheServer) {
    doc.add(at("05/01/2027 10:00:00", "Dentista"));
    doc.add(at("06/01/2027 10:00:00", "Reunião"));
    for (int i = 1; i <= 3; ++i)
        server.store("/ana/agenda/n" + std::to_string(i) + ".ics",
                     event("n" + std::to_string(i), "2027011" + std::to_string(i) + "T100000", "Novo " + std::to_string(i)));
    const auto syncSmall = [&] {
        SmallAgenda items(doc, kNow, "America/Sao_Paulo");
        DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::Calendar);
        SyncState state = kept;
        SyncHooks hooks;
        hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
            kept = s;
            return common::Status();
        };
        auto r = synchronize(client, items, state, hooks);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : SyncReport{};
    };
    SyncReport r = syncSmall();
    EXPECT_EQ(r.receivedNew, 1);
    EXPECT_EQ(r.refused, 2);
    EXPECT_EQ(doc.activities.size(), 3u);
    EXPECT_EQ(server.members.size(), 5u);  // nothing was deleted to make room
    // Room made here: the ones left out come in, and none twice.
    doc.removeAt(firstWithText("Dentista"));
    doc.removeAt(firstWithText("Reunião"));
    r = syncSmall();
    EXPECT_EQ(r.refused, 0);
    r = syncSmall();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Novo 1", "Novo 2", "Novo 3"}));
    EXPECT_EQ(server.members.size(), 3u);
}

TEST_F(AgendaSync, HrefsWithAtSignsSpacesAndPercentsAreOneMember) {
    // The server lists the member encoded; the name has an "@" and a blank in it.
    server.store("/ana/agenda/joao%40exemplo.com%20casa.ics", event("joao@exemplo.com casa", "20270110T100000", "Almoço"));
    syncOk();
    ASSERT_EQ(texts(), (std::vector<std::string>{"Almoço"}));
    doc.activities[0].Texto = "Almoço com João";
    const std::size_t before = server.log.size();
    EXPECT_EQ(syncOk().sentChanged, 1);
    const auto writes = writesSince(before);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].starts_with("PUT /ana/agenda/joao%40exemplo.com%20casa.ics")) << writes[0];
    EXPECT_EQ(server.members.size(), 1u);
    EXPECT_EQ(uidOfBody(server.members.begin()->second.body), "joao@exemplo.com casa");
}

TEST_F(AgendaSync, ACollectionWithAnAtSignInItsPathKeepsItsItems) {
    // The account's address has the "@" as typed; the server lists every href with "%40".
    server.collection = "/dav/ana@exemplo.com.br/agenda/";
    server.encodeAt = true;
    firstSync();
    const std::size_t before = server.log.size();
    for (bool syncCollection : {true, false}) {
        server.syncCollection = syncCollection;
        for (int i = 0; i < 3; ++i) syncOk();
    }
    EXPECT_TRUE(writesSince(before).empty());
    EXPECT_EQ(doc.activities.size(), 3u);
    EXPECT_EQ(server.members.size(), 3u);
    doc.activities[firstWithText("Dentista")].Texto = "Dentista às 9h";
    EXPECT_EQ(syncOk().sentChanged, 1);
    EXPECT_EQ(server.members.size(), 3u);
}

TEST_F(AgendaSync, AMemberRefusedInAMultigetComesNextTime) {
    server.store("/ana/agenda/a.ics", event("a", "20270110T100000", "Almoço"));
    server.store("/ana/agenda/b.ics", event("b", "20270111T100000", "Jantar"));
    server.refusedHref = "/ana/agenda/b.ics";
    SyncReport r = syncOk();
    EXPECT_EQ(r.receivedNew, 1);
    EXPECT_EQ(r.deferred, 1);
    server.refusedHref.clear();
    r = syncOk();
    EXPECT_EQ(r.receivedNew, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Almoço", "Jantar"}));
}

TEST_F(AgendaSync, ANewMemberDoesNotOverwriteOneOfTheSameName) {
    doc.add(at("05/01/2027 10:00:00", "Dentista"));
    // Another client already took the name our first write would use, with other content.
    AgendaItems probe(doc, kNow, "America/Sao_Paulo");
    const std::string taken = "/ana/agenda/almanaquia-" + probe.localKey(0).hash.substr(0, 16) + "-0.ics";
    server.store(taken, event("alheio", "20270120T100000", "Outra coisa"));
    server.syncCollection = false;
    // It is listed, so the sync picks another name; had it not been, If-None-Match would stop it.
    syncOk();
    EXPECT_EQ(server.members.size(), 2u);
    EXPECT_NE(server.members[hrefKey(taken)].body.find("Outra coisa"), std::string::npos);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Dentista", "Outra coisa"}));
}

// A transport that answers every request the same way.
struct Canned : HttpTransport {
    HttpResponse reply;
    common::Result<HttpResponse> send(const HttpRequest&) override { return reply; }
};

TEST(DavClientErrors, RedirectsAwayAndRefusedPasswordsAreToldPlainly) {
    const auto url = *parseDavUrl("https://dav.exemplo.com.br/ana/agenda/");
    struct Case {
        HttpResponse reply;
        const char* says;
    };
    for (const Case& c : {Case{{301, {{"Location", "https://outro.exemplo.net/roubo/"}}, {}}, "outro endereço"},
                          Case{{401, {}, {}}, "recusou o usuário ou a senha"},
                          Case{{500, {}, {}}, "respondeu 500"},
                          Case{{207, {}, "<d:multistatus xmlns:d=\"DAV:\"><d:response>"}, "XML inválido"}}) {
        Canned t;
        t.reply = c.reply;
        DavClient client(t, url, CollectionKind::Calendar);
        const auto listed = client.list("");
        ASSERT_FALSE(listed.ok());
        EXPECT_NE(listed.error().message.find(c.says), std::string::npos) << listed.error().message;
    }
}

TEST(CatalogSync, ContactsTravelBothWaysAndAnEditThereComesBack) {
    FakeDavServer server;
    server.collection = "/ana/contatos/";
    server.addressBook = true;
    server.store("/ana/contatos/maria.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:maria-1\r\nFN:Maria Souza\r\nN:Souza;Maria;;;\r\n"
                 "TEL;TYPE=CELL:+55 11 99999-0000\r\nEND:VCARD\r\n");
    catalog::CatalogDocument doc;
    catalog::CatalogEntry jose;
    jose[catalog::Nome] = "José da Silva";
    jose[catalog::CPF] = "12345678909";
    jose[catalog::Email_P] = "jose@exemplo.com.br";
    jose[catalog::DtCadastro] = "01/01/2027";
    doc.add(jose);
    SyncState kept;
    const auto run = [&] {
        CatalogItems items(doc, *common::parseDate("02/01/2027"));
        DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::AddressBook);
        SyncState state = kept;
        SyncHooks hooks;
        hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
            kept = s;
            return common::Status();
        };
        auto r = synchronize(client, items, state, hooks);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : SyncReport{};
    };
    SyncReport r = run();
    EXPECT_EQ(r.sentNew, 1);
    EXPECT_EQ(r.receivedNew, 1);
    ASSERT_EQ(doc.entries.size(), 2u);
    std::string joseBody;
    for (const auto& [k, m] : server.members)
        if (m.body.find("José da Silva") != std::string::npos) joseBody = m.body;
    EXPECT_NE(joseBody.find("X-CPF:123.456.789-09"), std::string::npos);
    EXPECT_FALSE(uidOfBody(joseBody).empty());

    const std::size_t before = server.log.size();
    r = run();
    // Our own writes moved the collection's stamp: a look at it and one listing, nothing else;
    // then the look alone.
    EXPECT_EQ(server.log.size() - before, 2u);
    r = run();
    EXPECT_EQ(server.log.size() - before, 3u);

    server.store("/ana/contatos/maria.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:maria-1\r\nFN:Maria Souza Lima\r\nN:Lima;Maria;;;\r\nEND:VCARD\r\n");
    r = run();
    EXPECT_EQ(r.receivedChanged, 1);
    const bool renamed = std::any_of(doc.entries.begin(), doc.entries.end(),
                                     [](const catalog::CatalogEntry& e) { return e[catalog::Nome] == "Maria Souza Lima"; });
    EXPECT_TRUE(renamed);
    EXPECT_EQ(doc.entries.size(), 2u);
}

TEST(CatalogSync, AStateTheEarlierVersionWroteSyncsWithoutWritesAndThenKeepsIdentities) {
    FakeDavServer server;
    server.collection = "/ana/contatos/";
    server.addressBook = true;
    catalog::CatalogDocument doc;
    for (const char* name : {"Ana Lima", "Bruno Costa"}) {
        catalog::CatalogEntry e;
        e[catalog::Nome] = name;
        e[catalog::Email_P] = std::string(name).substr(0, 3) + "@exemplo.com.br";
        e[catalog::DtCadastro] = "01/01/2027";
        doc.add(e);
    }
    SyncState kept;
    const auto run = [&] {
        CatalogItems items(doc, *common::parseDate("02/01/2027"));
        DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::AddressBook);
        SyncState state = kept;
        SyncHooks hooks;
        hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
            kept = s;
            return common::Status();
        };
        auto r = synchronize(client, items, state, hooks);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : SyncReport{};
    };
    ASSERT_EQ(run().sentNew, 2);
    // As the earlier version left it: no stamp, and no second key for entries without a CPF.
    auto older = parseState(formatState(kept));
    ASSERT_TRUE(older.ok());
    older->stampKind.clear();
    older->stamp.clear();
    for (auto& e : older->entries) e.keyB.clear();
    kept = *older;
    const int writes = server.writesLogged();
    SyncReport r = run();
    EXPECT_EQ(r.sentNew + r.sentChanged + r.sentDeleted + r.receivedNew + r.receivedChanged + r.receivedDeleted, 0);
    EXPECT_EQ(server.writesLogged(), writes);
    for (const auto& e : kept.entries) EXPECT_FALSE(e.keyB.empty());
    // A new name alone is an update of the same member.
    doc.entries[0][catalog::Nome] = "Ana Lima Prado";
    r = run();
    EXPECT_EQ(r.sentChanged, 1);
    EXPECT_EQ(r.sentNew + r.sentDeleted, 0);
    EXPECT_EQ(server.members.size(), 2u);
}

TEST(CatalogSync, AnEditHereKeepsThePhotoAndTheNumbersTheCatalogDoesNotHold) {
    FakeDavServer server;
    server.collection = "/ana/contatos/";
    server.addressBook = true;
    const std::string href = "/ana/contatos/3C9E1F2A.vcf";
    server.store(href, fixture("phone-contact.vcf"));
    catalog::CatalogDocument doc;
    SyncState kept;
    const auto run = [&] {
        CatalogItems items(doc, *common::parseDate("02/01/2027"));
        DavClient client(server, *parseDavUrl(server.origin + server.collection), CollectionKind::AddressBook);
        SyncState state = kept;
        SyncHooks hooks;
        hooks.checkpoint = hooks.commitDocument = [&](const SyncState& s) {
            kept = s;
            return common::Status();
        };
        auto r = synchronize(client, items, state, hooks);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : SyncReport{};
    };
    ASSERT_EQ(run().receivedNew, 1);
    ASSERT_EQ(doc.entries.size(), 1u);
    catalog::CatalogEntry& maria = doc.entries[0];
    std::optional<catalog::Field> cell;
    for (std::size_t f = 0; f < catalog::kFieldCount; ++f)
        if (maria.fields[f].find("98888-7777") != std::string::npos) cell = static_cast<catalog::Field>(f);
    ASSERT_TRUE(cell);
    const std::vector<std::string> keptAlways = {
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==\r\n",
        "TEL;type=HOME;type=VOICE:+55 11 3333-4444", "TEL;type=WORK;type=VOICE:+55 11 2222-1111",
        "TEL;type=IPHONE;type=CELL;type=VOICE:+55 21 97777-6666",
        "item1.EMAIL;type=INTERNET;type=pref:maria@exemplo.com.br", "item1.X-ABLabel:pessoal",
        "EMAIL;type=INTERNET;type=WORK:maria.souza@padaria.com.br", "BDAY:1985-03-14",
        "X-SOCIALPROFILE;type=instagram:https://instagram.com/mariasouza", "VERSION:3.0\r\n",
        "UID:3C9E1F2A-7B4D-4C5E-8F6A-0B1C2D3E4F5A"};
    struct Case {
        const char* name;
        catalog::Field field;
        const char* value;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"new mobile number", *cell, "+55 11 95555-0000", {"95555-0000", "FN:Maria Souza\r\n", "N:Souza;Maria;;;"},
         {"98888-7777"}},
        {"new name", catalog::Nome, "Maria Souza Lima", {"95555-0000", "FN:Maria Souza Lima\r\n"},
         {"98888-7777", "FN:Maria Souza\r\n", "N:Souza;Maria;;;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entries[0][c.field] = c.value;
        EXPECT_EQ(run().sentChanged, 1);
        ASSERT_EQ(server.members.size(), 1u);
        const std::string body = unfolded(server.members.begin()->second.body);
        for (const auto& p : keptAlways) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
        for (const auto& p : c.present) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
        for (const auto& p : c.absent) EXPECT_EQ(body.find(p), std::string::npos) << p << "\n" << body;
        EXPECT_EQ(occurrences(body, "\nFN:"), 1);
        EXPECT_EQ(occurrences(body, "\nN:"), 1);
        EXPECT_EQ(occurrences(body, "\nTEL"), 4);
        const catalog::CatalogEntry mine = doc.entries[0];
        const SyncReport again = run();
        EXPECT_EQ(again.sentChanged + again.receivedChanged + again.sentNew + again.receivedNew, 0);
        EXPECT_EQ(doc.entries[0].fields, mine.fields);
    }
}

}  // namespace
}  // namespace davsync

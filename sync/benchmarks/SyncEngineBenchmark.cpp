// The program's own share of a sync, with the server's taken out: a full agenda and a large
// catalog synced with an in-memory collection (first sync and no-change sync).
#include <benchmark/benchmark.h>

#include "common/DateText.h"
#include "sync/core/AgendaItems.h"
#include "sync/core/CatalogItems.h"
#include "sync/core/SyncEngine.h"
#include "sync/tests/FakeDavServer.h"

namespace {

using davsync::testing::FakeDavServer;

const common::Moment kNow = *common::parseDateTime("02/01/2027 10:00:00");

agenda::RoruzaDocument fullAgenda() {
    agenda::RoruzaDocument doc;
    const common::Moment first = *common::parseDate("01/01/2027");
    for (int i = 0; i < static_cast<int>(agenda::kCapacityLimit) + 2; ++i)
        doc.add({first + i / 24 + (i % 24) / 24.0, "Atividade de teste número " + std::to_string(i),
                 static_cast<std::int16_t>(agenda::kFirstPriority + i % agenda::kPriorityCount)});
    return doc;
}

catalog::CatalogDocument bigCatalog() {
    catalog::CatalogDocument doc;
    for (int i = 0; i < 10000; ++i) {
        catalog::CatalogEntry e;
        e[catalog::Nome] = "Pessoa " + std::to_string(i) + " da Silva";
        e[catalog::Fone1_P] = "+55 11 9" + std::to_string(10000000 + i);
        e[catalog::Email_P] = "pessoa" + std::to_string(i) + "@exemplo.com.br";
        e[catalog::Endereco_P] = "Rua " + std::to_string(i) + ", 100";
        e[catalog::Cidade_P] = "São Paulo";
        e[catalog::UF_P] = "SP";
        e[catalog::DtCadastro] = "02/01/2027";
        doc.add(e);
    }
    return doc;
}

template <typename Items, typename Doc>
davsync::SyncReport syncOnce(FakeDavServer& server, Doc& doc, davsync::SyncState& state, Items&& items) {
    davsync::DavClient client(server, *davsync::parseDavUrl(server.origin + server.collection),
                              server.addressBook ? davsync::CollectionKind::AddressBook : davsync::CollectionKind::Calendar);
    davsync::SyncHooks hooks;
    hooks.checkpoint = hooks.commitDocument = [&](const davsync::SyncState& s) {
        state = s;
        return common::Status();
    };
    davsync::SyncState working = state;
    auto r = davsync::synchronize(client, items, working, hooks);
    if (!r.ok()) std::abort();
    (void)doc;
    return *r;
}

void BM_AgendaFirstSync(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        FakeDavServer server;
        agenda::RoruzaDocument doc = fullAgenda();
        davsync::SyncState state;
        st.ResumeTiming();
        syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    }
}
BENCHMARK(BM_AgendaFirstSync)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AgendaNoChangeSync(benchmark::State& st) {
    FakeDavServer server;
    agenda::RoruzaDocument doc = fullAgenda();
    davsync::SyncState state;
    syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));  // the token catches up
    for (auto _ : st) syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    if (server.writes != static_cast<int>(agenda::kCapacityLimit) + 2) std::abort();
}
BENCHMARK(BM_AgendaNoChangeSync)->Unit(benchmark::kMillisecond);

// The same with a server that offers no stamp (or whose stamp moved): the listing is compared.
void BM_AgendaNoChangeSyncListed(benchmark::State& st) {
    FakeDavServer server;
    server.ctag = false;
    agenda::RoruzaDocument doc = fullAgenda();
    davsync::SyncState state;
    syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    for (auto _ : st) syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
}
BENCHMARK(BM_AgendaNoChangeSyncListed)->Unit(benchmark::kMillisecond);

// Reading the state a full agenda leaves beside it.
void BM_StateFileRead(benchmark::State& st) {
    FakeDavServer server;
    agenda::RoruzaDocument doc = fullAgenda();
    davsync::SyncState state;
    syncOnce(server, doc, state, davsync::AgendaItems(doc, kNow, "America/Sao_Paulo"));
    const std::string text = davsync::formatState(state);
    for (auto _ : st) benchmark::DoNotOptimize(davsync::parseState(text));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_StateFileRead)->Unit(benchmark::kMillisecond);

void BM_CatalogFirstSync(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        FakeDavServer server;
        server.collection = "/ana/contatos/";
        server.addressBook = true;
        catalog::CatalogDocument doc = bigCatalog();
        davsync::SyncState state;
        st.ResumeTiming();
        syncOnce(server, doc, state, davsync::CatalogItems(doc, kNow));
    }
}
BENCHMARK(BM_CatalogFirstSync)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

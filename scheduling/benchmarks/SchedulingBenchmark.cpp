// The periodic run and the batch removal work on a whole agenda at once; both must stay well
// under what a user notices, at the agenda's capacity of 25,002 activities.
#include <benchmark/benchmark.h>

#include "scheduling/core/AutomaticCleanup.h"
#include "scheduling/core/BatchRemoval.h"
#include "scheduling/core/PeriodicScheduling.h"

namespace {

common::Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }

// Weekly mode, every week day and every month: each day of the range adds one activity, so a
// range of 70 years takes an empty agenda to the capacity stop.
scheduling::PeriodicRule everyDay() {
    scheduling::PeriodicRule rule;
    rule.texto = "Tomar o remédio da pressão, um comprimido com água";
    rule.horario = *common::encodeTime(8, 30, 0);
    rule.prioridade = 8;
    rule.mode = scheduling::PeriodicRule::Mode::Weekly;
    rule.diasDaSemana.fill(true);
    return rule;
}

void BM_PeriodicRunFromEmptyToCapacity(benchmark::State& state) {
    const scheduling::PeriodicRule rule = everyDay();
    std::size_t added = 0;
    for (auto _ : state) {
        agenda::RoruzaDocument doc;
        const auto out = scheduling::InsereAtividade(doc, rule, day(2026, 1, 1), day(2095, 12, 31));
        added = static_cast<std::size_t>(out.added);
        benchmark::DoNotOptimize(doc.activities.data());
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_PeriodicRunFromEmptyToCapacity)->Unit(benchmark::kMillisecond);

void BM_BatchRemovalOfEveryActivityAtCapacity(benchmark::State& state) {
    agenda::RoruzaDocument full;
    scheduling::InsereAtividade(full, everyDay(), day(2026, 1, 1), day(2095, 12, 31));
    std::size_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        agenda::RoruzaDocument doc = full;
        state.ResumeTiming();
        removed = scheduling::RemoverLote(doc, day(2000, 1, 1), day(2099, 12, 31));
        benchmark::DoNotOptimize(doc.activities.data());
        state.PauseTiming();
        doc = {};   // the release of the copy is not part of the removal
        state.ResumeTiming();
    }
    state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_BatchRemovalOfEveryActivityAtCapacity)->Unit(benchmark::kMillisecond);

// The cleanup that follows every load: half of a full agenda is older than the cut-off.
void BM_CleanupAfterLoadAtCapacity(benchmark::State& state) {
    agenda::RoruzaDocument full;
    scheduling::InsereAtividade(full, everyDay(), day(2026, 1, 1), day(2095, 12, 31));
    const common::Moment now = full.activities[full.count() / 2].DataHora + 90.5;
    std::size_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        agenda::RoruzaDocument doc = full;
        state.ResumeTiming();
        removed = scheduling::LimpaListaAgenda(doc, now, 90);
        benchmark::DoNotOptimize(doc.activities.data());
        state.PauseTiming();
        doc = {};
        state.ResumeTiming();
    }
    state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_CleanupAfterLoadAtCapacity)->Unit(benchmark::kMillisecond);

}  // namespace

// The reminder check runs after every edit of the agenda, so it must stay quick on an agenda
// at capacity: 25,002 activities.
#include <benchmark/benchmark.h>

#include "scheduling/core/Reminders.h"

namespace {

constexpr int kCapacity = 25'002;

common::Moment at(int y, int mo, int d, int h = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, 0, 0));
}

// Activities spread over about three years around `today`, all colours, some with a year
// marker; notice days from `dias`.
agenda::RoruzaDocument capacityDocument(int dias) {
    agenda::RoruzaDocument doc;
    const char* labels[] = {"Geral", "Trabalho", "Aniversários", "Casa", "Urgente",
                            "Saúde", "Família", "Contas", "Escola", "Viagem"};
    for (std::size_t i = 0; i < doc.legend.size(); ++i) doc.legend[i] = {labels[i], dias};
    const common::Moment first = at(2023, 1, 1, 8);
    doc.activities.reserve(kCapacity);
    for (int i = 0; i < kCapacity; ++i) {
        const double day = static_cast<double>(i % 1100);
        const double hour = static_cast<double>(i % 13) / 24.0;
        std::string texto = i % 7 == 0 ? "Aniversário de alguém da família |1970|"
                                        : "Reunião com o pessoal do escritório, sala 3";
        doc.add({first + day + hour, std::move(texto), static_cast<std::int16_t>(4 + i % 10)});
    }
    return doc;
}

void run(benchmark::State& state, int dias) {
    const agenda::RoruzaDocument doc = capacityDocument(dias);
    const common::Moment now = at(2024, 6, 15, 10);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto check = scheduling::dueReminders(doc, now);
        rows = check.rows.size();
        benchmark::DoNotOptimize(check);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(state.iterations() * kCapacity);
}

// A usual legend: a week of notice, a few hundred rows.
void BM_DueReminders_Week(benchmark::State& state) { run(state, 7); }
// The heaviest legend: every colour 365 days ahead, a third of the agenda announced.
void BM_DueReminders_Year(benchmark::State& state) { run(state, 365); }
// Nothing ever announced: the bare scan.
void BM_DueReminders_Never(benchmark::State& state) { run(state, -1); }

}  // namespace

BENCHMARK(BM_DueReminders_Week)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueReminders_Year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueReminders_Never)->Unit(benchmark::kMillisecond);

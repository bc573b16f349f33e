// The activity report over ten years of a full agenda: what "Efetua consulta" costs before
// the text reaches the window.
#include <benchmark/benchmark.h>

#include "reports/benchmarks/CapacityAgenda.h"
#include "reports/core/ActivityReport.h"

namespace {

void BM_ActivityReportTenYears(benchmark::State& state) {
    const auto doc = reports::bench::capacityAgenda();
    reports::ActivityReportOptions o;
    o.startDay = *common::encodeDate(2025, 1, 1);
    o.finalDay = *common::encodeDate(2034, 12, 31);
    o.searchText = state.range(0) ? "reunião" : "";
    std::size_t lines = 0;
    for (auto _ : state) {
        auto report = reports::FiltraDadosAgenda(doc, o, "2.0.0", o.startDay);
        lines = report.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ActivityReportTenYears)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The entry walk over archives whose sizes are all deferred to data descriptors, with the
// central directory in the order of the entries and in the reverse order: both must cost about
// the same per entry, since a listing of an outside file must never slow to a hang.

#include <benchmark/benchmark.h>

#include "ZipBuilder.h"
#include "archive/core/Archive.h"

namespace {

using archive::test::BuildEntry;
using archive::test::ZipBuilder;

std::string deferredArchive(int count, bool reverse) {
    ZipBuilder builder;
    for (int i = 0; i < count; ++i) {
        BuildEntry e = archive::test::stored("e" + std::to_string(i) + ".txt", std::string(static_cast<std::size_t>(i % 7), 'd'));
        e.sizes = BuildEntry::Sizes::Descriptor;
        builder.add(std::move(e));
    }
    return builder.reverseCentral(reverse).build();
}

void listDeferred(benchmark::State& state, bool reverse) {
    const auto count = static_cast<int>(state.range(0));
    const std::string bytes = deferredArchive(count, reverse);
    for (auto _ : state) benchmark::DoNotOptimize(archive::listEntries(archive::test::asBytes(bytes)));
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ListDeferredInOrder(benchmark::State& state) { listDeferred(state, false); }
void BM_ListDeferredReversed(benchmark::State& state) { listDeferred(state, true); }

BENCHMARK(BM_ListDeferredInOrder)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDeferredReversed)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

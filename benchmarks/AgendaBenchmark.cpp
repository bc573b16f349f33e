// Load and save of an agenda at the capacity limit, against the bare zlib work on the same
// buffer bytes: what the format, the files and the archive cost beyond inflating and deflating.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "agenda/core/RoruzaBuffer.h"
#include "agenda/core/RoruzaStorage.h"
#include "archive/core/Archive.h"

namespace {

namespace fs = std::filesystem;
using agenda::Moment;

constexpr std::size_t kActivities = agenda::kCapacityLimit + 2;  // the most the program keeps

Moment moment(int y, int mo, int d, int h, int mi, int s) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

agenda::RoruzaDocument capacityAgenda() {
    static const std::vector<std::string> kWhat = {
        "Reunião no banco", "Consulta médica", "Aniversário da", "Pagar a conta de luz de",
        "Levar o carro à revisão com", "Almoço com", "Entregar relatório trimestral a",
        "Vacinação das crianças com", "Ligar para", "Matrícula na academia com",
        "Audiência no fórum com", "Viagem a São Paulo com", "Prova de inglês de",
        "Renovação da carteira de motorista de", "Jantar de confraternização com"};
    static const std::vector<std::string> kWho = {
        "João", "Ana", "José Antônio", "Conceição", "Márcia", "Luís Fernando", "Inês", "Sérgio",
        "Cláudia", "Otávio", "Mônica", "Débora", "Fábio", "Açucena", "Raí"};
    agenda::RoruzaDocument doc;
    doc.fileName = "capacidade.za";
    doc.password = "SEGREDO";
    const char* labels[] = {"Rotina", "Trabalho", "Saúde", "Família", "Urgente",
                            "Finanças", "Aniversários", "Casa", "Estudos", "Luto"};
    for (int k = 0; k < agenda::kPriorityCount; ++k)
        doc.legend[static_cast<std::size_t>(k)] = {labels[k], k == 9 ? -1 : k * 3};
    std::mt19937 rng(20261207);
    const Moment first = moment(2015, 1, 1, 0, 0, 0);
    const Moment last = moment(2035, 12, 31, 0, 0, 0);
    std::uniform_int_distribution<int> day(0, static_cast<int>(last - first));
    std::uniform_int_distribution<int> hour(6, 22), quarter(0, 3), colour(4, 13), pick(0, 14), second(0, 9);
    for (std::size_t i = 0; i < kActivities; ++i) {
        std::string text = kWhat[static_cast<std::size_t>(pick(rng))] + " " + kWho[static_cast<std::size_t>(pick(rng))];
        if (i % 7 == 0) text += " |" + std::to_string(1940 + static_cast<int>(i % 70)) + "|";
        const int s = second(rng) == 0 ? 17 : 0;  // a few from the periodic scheduler carry seconds
        const Moment when = first + day(rng) + *common::encodeTime(hour(rng), quarter(rng) * 15, s);
        doc.add({when, std::move(text), static_cast<std::int16_t>(colour(rng))});
    }
    doc.sort();
    return doc;
}

const Moment kToday = moment(2026, 12, 7, 0, 0, 0);

struct Workspace {
    fs::path dir;
    agenda::RoruzaDocument doc = capacityAgenda();
    std::string bufferBytes = agenda::writeBuffer(doc, kToday);
    Workspace() {
        std::string tmpl = (fs::temp_directory_path() / "agenda-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        dir = tmpl;
        agenda::RoruzaDocument copy = doc;
        if (!agenda::saveAgenda(copy, dir, kToday).ok()) throw std::runtime_error("save");
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / doc.fileName; }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

std::string rawDeflate(const std::string& in) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string rawInflate(const std::string& in, std::size_t size) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) std::abort();
    std::string out(size, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    inflateEnd(&z);
    return out;
}

void BM_LoadAgenda(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        agenda::RoruzaDocument doc;
        doc.fileName = w.doc.fileName;
        const auto r = agenda::loadAgenda(doc, w.dir);
        if (doc.count() != kActivities || !r) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.activities.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
}
BENCHMARK(BM_LoadAgenda)->Unit(benchmark::kMillisecond);

void BM_SaveAgenda(benchmark::State& state) {
    Workspace& w = workspace();
    agenda::RoruzaDocument doc = w.doc;
    for (auto _ : state) {
        doc.modified = true;
        if (!agenda::saveAgenda(doc, w.dir, kToday).ok()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
}
BENCHMARK(BM_SaveAgenda)->Unit(benchmark::kMillisecond);

void BM_ListArchive(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) benchmark::DoNotOptimize(archive::List(w.file()));
}
BENCHMARK(BM_ListArchive)->Unit(benchmark::kMicrosecond);

// The parts of a load and a save without the files and the archive.
void BM_ReadBufferAndSort(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        agenda::RoruzaDocument doc;
        doc.activities = agenda::readBuffer(w.bufferBytes).activities;
        doc.sort();
        benchmark::DoNotOptimize(doc.activities.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
}
BENCHMARK(BM_ReadBufferAndSort)->Unit(benchmark::kMillisecond);

void BM_WriteBuffer(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) benchmark::DoNotOptimize(agenda::writeBuffer(w.doc, kToday));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
}
BENCHMARK(BM_WriteBuffer)->Unit(benchmark::kMillisecond);

// The bare baselines: zlib alone on the same bytes, in memory.
void BM_BareInflate(benchmark::State& state) {
    Workspace& w = workspace();
    const std::string packed = rawDeflate(w.bufferBytes);
    for (auto _ : state) benchmark::DoNotOptimize(rawInflate(packed, w.bufferBytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
    state.counters["buffer_bytes"] = static_cast<double>(w.bufferBytes.size());
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

void BM_BareDeflate9(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) benchmark::DoNotOptimize(rawDeflate(w.bufferBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bufferBytes.size()));
}
BENCHMARK(BM_BareDeflate9)->Unit(benchmark::kMillisecond);

// A load and a bare inflate of the same entry taken in turn, so that both meet the same state
// of a busy machine: the time shown is the load's, `load_over_inflate` the ratio of the two.
void BM_LoadBesideBareInflate(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Workspace& w = workspace();
    const std::string packed = rawDeflate(w.bufferBytes);
    Clock::duration loads{}, inflates{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            agenda::RoruzaDocument doc;
            doc.fileName = w.doc.fileName;
            (void)agenda::loadAgenda(doc, w.dir);
            if (doc.count() != kActivities) state.SkipWithError("load failed");
            benchmark::DoNotOptimize(doc.activities.data());
        }
        const auto loaded = Clock::now();
        benchmark::DoNotOptimize(rawInflate(packed, w.bufferBytes.size()));
        const auto inflated = Clock::now();
        loads += loaded - start;
        inflates += inflated - loaded;
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    state.counters["load_over_inflate"] = std::chrono::duration<double>(loads).count() /
                                          std::chrono::duration<double>(inflates).count();
}
BENCHMARK(BM_LoadBesideBareInflate)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Opening, sorting and saving a large catalog. A catalog of 10,000 entries (half persons, half
// companies) must open and show at once; 100,000 must still open and scroll.
//
// Figures: the bare inflate plus parse of the buffer (the floor), the window's whole load and
// first paint of the list, a sort by a column, a save, and a page of scrolling at 100,000.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>
#include <filesystem>

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"
#include "catalog/core/CatalogStorage.h"
#include "catalog/ui/CatalogListModel.h"
#include "catalog/ui/TCatalogList.h"
#include "catalog/ui/TFormCatalogo.h"
#include "common/FileBytes.h"
#include "platform/testing/FakePlatform.h"

namespace {

namespace fs = std::filesystem;

const char* const kStreets[] = {"das Flores", "Brasil", "Getúlio Vargas", "Ipiranga", "Osvaldo Aranha", "Assis Brasil"};
const char* const kCities[] = {"Porto Alegre", "Canoas", "Pelotas", "Gravataí", "Caxias do Sul", "São Leopoldo"};

catalog::CatalogEntry entry(int i) {
    using namespace catalog;
    CatalogEntry e;
    const bool person = i % 2 == 0;
    e[Nome] = (person ? "PESSOA " : "EMPRESA ") + std::to_string((i * 7919) % 100'003) + " DA SILVA";
    e[FisicaJuridica] = person ? "1" : "0";
    e[Sexo] = i % 3 == 0 ? "0" : "1";
    if (person) e[CPF] = "12345678909";
    else {
        e[NomeFantasia] = "FANTASIA " + std::to_string(i);
        e[CGC] = "11222333000181";
        e[Contato1] = "JOSÉ";
    }
    e[ResidCom_P] = person ? "0" : "1";
    e[Prefixo_P] = i % 4 == 0 ? "Av." : "Rua";
    e[Endereco_P] = std::string(kStreets[i % 6]) + " " + std::to_string(i % 2000);
    e[Bairro_P] = "Centro";
    e[Cidade_P] = kCities[i % 6];
    e[UF_P] = "RS";
    e[CEP_P] = "90000-000";
    e[Fone1_P] = "3333-" + std::to_string(1000 + i % 9000);
    e[Email_P] = "contato" + std::to_string(i) + "@exemplo.com.br";
    e[ResidCom_S] = "0";
    e[Cidade_S] = "Porto Alegre";
    e[UF_S] = "RS";
    e[Obs] = i % 5 == 0 ? "Cliente desde 1999, preferência por ligação à tarde" : "";
    e[DtCadastro] = "15/03/1999";
    return e;
}

struct Fixture {
    fs::path dir;
    fs::path file;
    explicit Fixture(int entries) {
        dir = fs::temp_directory_path() / ("catalog_bench_" + std::to_string(entries));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "grande.zc";
        catalog::CatalogDocument doc;
        doc.fileName = file.string();
        doc.entries.reserve(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) doc.add(entry(i));
        (void)catalog::saveCatalog(doc, dir, 46000);
    }
    ~Fixture() { fs::remove_all(dir); }
};

// The catalog window over a fixture's file: shown (at `size`, when given) and loaded.
struct LoadedWindow {
    Fixture f;
    platform::testing::FakePlatform fake;
    catalog::CatalogDocument doc;
    catalog::TFormCatalogo w;
    LoadedWindow(int entries, QSize size) : f(entries), w(doc, fake.services(), f.dir) {
        if (size.isValid()) w.resize(size);
        w.show();
        doc.fileName = f.file.string();
        w.CarregaCatalogo();
        QCoreApplication::processEvents();
    }
};

// The application lives in main, so it ends before the program's exit handlers run: a
// function-local one was destroyed after Qt's own globals and crashed the exit.
QApplication* theApp = nullptr;
QApplication& app() { return *theApp; }

void BM_InflateAndParse(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    for (auto _ : state) {
        archive::Extract(f.file, out, {catalog::kBufferMemberName});
        auto bytes = common::readFileBytes(out / catalog::kBufferMemberName);
        fs::remove(out / catalog::kBufferMemberName);
        auto contents = catalog::readBuffer(*bytes);
        benchmark::DoNotOptimize(contents.entries.data());
    }
}

// The window's load as "Abrir" runs it: extract, parse, rebuild the model, filter both lists,
// and paint the list shown.
void BM_OpenAndShow(benchmark::State& state) {
    app();
    Fixture f(static_cast<int>(state.range(0)));
    platform::testing::FakePlatform fake;
    catalog::CatalogDocument doc;
    catalog::TFormCatalogo w(doc, fake.services(), f.dir);
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        doc.entries.clear();
        doc.fileName = f.file.string();
        w.CarregaCatalogo();
        w.ListViewFisica->details()->viewport()->repaint();
    }
    state.counters["entries"] = static_cast<double>(doc.count());
}

void BM_SortByColumn(benchmark::State& state) {
    app();
    LoadedWindow loaded(static_cast<int>(state.range(0)), QSize());
    catalog::TFormCatalogo& w = loaded.w;
    int column = catalog::Cidade_P;
    for (auto _ : state) {
        // Alternating columns, so every click is a fresh sort with its keys built anew.
        column = column == catalog::Cidade_P ? catalog::Endereco_P : catalog::Cidade_P;
        w.model()->entryChanged(0);
        w.ListViewFisicaColumnClick(w.ListViewFisica, column);
        w.ListViewFisica->details()->viewport()->repaint();
    }
}

void BM_Save(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    catalog::CatalogDocument doc;
    doc.fileName = f.file.string();
    (void)catalog::loadCatalog(doc, f.dir);
    for (auto _ : state) {
        const auto outcome = catalog::saveCatalog(doc, f.dir, 46000);
        benchmark::DoNotOptimize(outcome.ok());
    }
}

// One page down through the persons list and its paint.
void BM_ScrollPage(benchmark::State& state) {
    app();
    LoadedWindow loaded(static_cast<int>(state.range(0)), QSize(1000, 700));
    catalog::TFormCatalogo& w = loaded.w;
    QScrollBar* bar = w.ListViewFisica->details()->verticalScrollBar();
    if (bar->maximum() <= 0) {
        state.SkipWithError("the list did not lay out");
        return;
    }
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        w.ListViewFisica->details()->viewport()->repaint();
    }
}

// The switch to large icons and its first paint.
void BM_LargeIcons(benchmark::State& state) {
    app();
    LoadedWindow loaded(static_cast<int>(state.range(0)), QSize(1000, 700));
    catalog::TFormCatalogo& w = loaded.w;
    for (auto _ : state) {
        w.Menu_IconesGrandes->trigger();
        QCoreApplication::processEvents();
        w.ListViewFisica->icons()->viewport()->repaint();
        state.PauseTiming();
        w.Menu_Detalhes->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// "Remover  Contato" after a screen reader's client has read every cell of the persons list
// (each cell then holds an index into the list): the removal and the lists' restored order.
void BM_RemoveAfterAccessibleRead(benchmark::State& state) {
    app();
    LoadedWindow loaded(static_cast<int>(state.range(0)), QSize(1000, 700));
    catalog::TFormCatalogo& w = loaded.w;
    QAccessible::setActive(true);
    loaded.fake.messages.defaultAnswer = platform::Answer::Yes;
    for (auto _ : state) {
        state.PauseTiming();
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(w.ListViewFisica->details());
        QAccessibleTableInterface* table = view->tableInterface();
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (QAccessibleInterface* cell = table->cellAt(r, c)) benchmark::DoNotOptimize(cell);
        w.ListViewFisica->selectEntry(static_cast<int>(loaded.doc.count() / 2) & ~1);
        state.ResumeTiming();
        w.Menu_Deletar->trigger();
    }
    QAccessible::setActive(false);
    state.counters["cells read"] = static_cast<double>(w.ListViewFisica->proxy()->rowCount() * catalog::kColumnCount);
}

}  // namespace

BENCHMARK(BM_RemoveAfterAccessibleRead)->Arg(2'002)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeIcons)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndParse)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    char name[] = "catalog_benchmark";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    theApp = &application;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theApp = nullptr;
    return 0;
}

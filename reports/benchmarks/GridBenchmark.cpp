// The all-activities grid at capacity (25,002 rows): filling it, sorting by a date and by a
// text column, and deleting 1,000 selected rows (with the refill that follows).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/testing/FakePlatform.h"
#include "reports/benchmarks/CapacityAgenda.h"
#include "reports/ui/TFormPrint.h"
#include "reports/ui/TFormViewAll.h"
#include "reports/ui/TextPrinter.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TSortGrid.h"

namespace {

struct Fixture {
    platform::testing::FakePlatform fakes;
    agenda::RoruzaDocument doc = reports::bench::capacityAgenda();
    TFormViewAll view{doc, fakes.services()};
    Fixture() {
        fakes.messages.defaultAnswer = platform::Answer::Yes;
        view.Prioridades({"casa", "trabalho", "saúde", "família", "urgente", "contas", "amigos", "escola",
                          "viagens", "outros"});
        view.show();
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_GridFill(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        f.view.MostraAtividades();
        QApplication::processEvents();
    }
    state.counters["rows"] = f.view.StrGridActivies->dataRowCount();
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

// Each click flips the direction, as the window does: every sort really moves the rows.
void sortBy(benchmark::State& state, int column) {
    auto& f = fixture();
    f.view.MostraAtividades();
    for (auto _ : state) {
        f.view.StrGridActiviesHeadingClick(column);
        QApplication::processEvents();
    }
}
void BM_SortByData(benchmark::State& state) { sortBy(state, 1); }
void BM_SortByAtividade(benchmark::State& state) { sortBy(state, 4); }
BENCHMARK(BM_SortByData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByAtividade)->Unit(benchmark::kMillisecond);

void BM_Delete1000SelectedRows(benchmark::State& state) {
    auto& f = fixture();
    const agenda::RoruzaDocument full = f.doc;
    for (auto _ : state) {
        state.PauseTiming();
        f.doc = full;
        f.view.MostraAtividades();
        f.view.StrGridActiviesHeadingClick(4);
        auto* g = f.view.StrGridActivies;
        g->setCursor(5000, 1);
        g->selectionModel()->select(QItemSelection(g->model()->index(5000, 0), g->model()->index(5999, 4)),
                                    QItemSelectionModel::Select);
        state.ResumeTiming();
        f.view.StrGridActiviesDelete();
        QApplication::processEvents();
    }
    state.counters["left"] = static_cast<double>(f.doc.count());
}
BENCHMARK(BM_Delete1000SelectedRows)->Unit(benchmark::kMillisecond)->Iterations(20);

// "Efetua consulta" in the window over ten years: the report and the text area it fills.
void BM_ConsultaTenYears(benchmark::State& state) {
    auto& f = fixture();
    f.doc = reports::bench::capacityAgenda();
    reports::QtTextPrinter printer;
    TFormPrint print(f.doc, f.fakes.services(), QStringLiteral("2.0.0"), printer);
    print.show();
    print.DateRange->setStartDate(*common::encodeDate(2025, 1, 1));
    print.DateRange->setFinalDate(*common::encodeDate(2034, 12, 31));
    for (auto _ : state) {
        print.ButFiltrarClick();
        QApplication::processEvents();
    }
    state.counters["lines"] = static_cast<double>(print.reportLines().size());
}
BENCHMARK(BM_ConsultaTenYears)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

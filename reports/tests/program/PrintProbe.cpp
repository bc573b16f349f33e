// Drives the print window of the real program over a small agenda: builds the report, writes
// its lines to a file, prints it on the default printer through the program's own printer and
// saves it as a PDF. The messages the window shows go to standard output.
//
//   reports_print_probe REPORT_TXT [PDF_FILE]
// Exit code: 0 printed, 3 the window said it could not reach the printer, 2 bad use.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "platform/testing/FakePlatform.h"
#include "reports/ui/TFormPrint.h"
#include "reports/ui/TextPrinter.h"

namespace {

common::Moment at(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s RELATORIO_TXT [PDF]\n", argv[0]);
        return 2;
    }
    agenda::RoruzaDocument doc;
    doc.fileName = "/home/conceição/Agenda da Família.za";
    doc.add({at(2026, 12, 9, 8), "REUNIÃO de pais e mestres na escola", 4});
    doc.add({at(2026, 12, 9, 8), "Levar o relatório à gráfica", 8});
    doc.add({at(2026, 12, 9, 14, 30, 15), "Consulta médica: Dr. João Antônio", 12});
    doc.add({at(2026, 12, 10, 0), "Aniversário da Inês |1990|", 10});
    doc.add({at(2026, 12, 12, 19), "Jantar de confraternização — ação entre amigos, com açúcar e "
                                   "café, pão de queijo, guaraná e muito mais coisas que não cabem numa linha",
             5});

    platform::testing::FakePlatform fakes;
    fakes.clock.moment = at(2026, 12, 9, 12);
    if (argc >= 3) fakes.files.script = {QString::fromLocal8Bit(argv[2])};
    reports::QtTextPrinter printer;
    TFormPrint window(doc, fakes.services(), QStringLiteral("2.0.0"), printer);

    int code = 0;
    window.execDialog = [&](TFormPrint& f) {
        f.show();
        f.ButFiltrar->click();
        QFile out(QString::fromLocal8Bit(argv[1]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            code = 2;
            return;
        }
        QTextStream(&out) << f.reportLines().join(QLatin1Char('\n')) << '\n';
        out.close();
        f.ButImprimir->click();
        // The test lays the report out as the page does: it needs the page's width.
        QFile columns(QString::fromLocal8Bit(argv[1]) + QStringLiteral(".columns"));
        if (columns.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&columns) << printer.lastColumns() << '\n';
        if (argc >= 3) f.ButPDF->click();
        for (const auto& m : fakes.messages.shown) {
            std::printf("%s\n", m.text.toUtf8().constData());
            if (m.text == QStringLiteral("Não foi possível acessar a impressora padrão.")) code = 3;
        }
        f.hide();
    };
    window.showAgenda();
    return code;
}

// Drives the print window of the real program over a small agenda: builds the report, writes
// its lines to a file, prints it on the default printer through the program's own printer and
// saves it as a PDF. The messages the window shows go to standard output, once the print
// system has told how the job ended.
//
//   reports_print_probe [--setup QUEUE] REPORT_TXT [PDF_FILE]
// --setup first opens "Conf. Impressora", picks QUEUE in it and answers its button (whose
// caption goes to standard output as "botão: ...").
// Exit code: 0 printed, 3 the window said it could not reach the printer, 2 bad use.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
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
    QString setupQueue;
    if (argc >= 3 && QByteArray(argv[1]) == "--setup") {
        setupQueue = QString::fromLocal8Bit(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "uso: reports_print_probe [--setup FILA] RELATORIO_TXT [PDF]\n");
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

    // Enough further days for the report to run onto a second page.
    for (int i = 0; i < 40; ++i)
        doc.add({at(2026, 12, 13, 6 + i / 4, (i % 4) * 15), "Plantão nº " + std::to_string(i + 1) + " da equipe de São José", 6});

    platform::testing::FakePlatform fakes;
    fakes.clock.moment = at(2026, 12, 9, 12);
    if (argc >= 3) fakes.files.script = {QString::fromLocal8Bit(argv[2])};
    reports::QtTextPrinter printer;
    TFormPrint window(doc, fakes.services(), QStringLiteral("2.0.0"), printer);

    int code = 0;
    if (!setupQueue.isEmpty()) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                std::printf("sem diálogo de configuração\n");
                return;
            }
            auto* queues = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            if (queues != nullptr) queues->setCurrentIndex(queues->findText(setupQueue));
            QPushButton* ok = nullptr;
            for (auto* box : dialog->findChildren<QDialogButtonBox*>())
                if (box->button(QDialogButtonBox::Ok) != nullptr) ok = box->button(QDialogButtonBox::Ok);
            std::printf("botão: %s\n", ok != nullptr ? ok->text().toUtf8().constData() : "");
            if (ok != nullptr) ok->click();
            else dialog->reject();
        });
        window.ConfiguraImpressora(nullptr);
    }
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
        // The test lays the report out as the page does: it needs the page's size in characters.
        QFile layout(QString::fromLocal8Bit(argv[1]) + QStringLiteral(".layout"));
        if (layout.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&layout) << printer.lastLayout().columns << ' ' << printer.lastLayout().rows << '\n';
        if (argc >= 3) f.ButPDF->click();
        // How the job ends is told by the print system a while later.
        QElapsedTimer waited;
        waited.start();
        while (printer.followingJobs() && waited.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            QThread::msleep(20);
        }
        for (const auto& m : fakes.messages.shown) {
            std::printf("%s\n", m.text.toUtf8().constData());
            if (m.text == QStringLiteral("Não foi possível acessar a impressora padrão.")) code = 3;
        }
        f.hide();
    };
    window.showAgenda();
    return code;
}

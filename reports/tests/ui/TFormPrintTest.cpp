#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "common/DateText.h"
#include "platform/testing/FakePlatform.h"
#include "reports/ui/TFormPrint.h"
#include "reports/ui/TextPrinter.h"
#include "widgets/TDateRangePicker.h"

namespace {

common::Moment at(int y, int mo, int d, int h, int mi = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, 0));
}

// Records what it was asked to print, or fails like a missing printer.
class FakePrinter : public reports::TextPrinter {
public:
    bool works = true;
    std::vector<QStringList> jobs;
    std::vector<std::pair<QString, QStringList>> pdfs;
    int setups = 0;
    bool printLines(const QStringList& lines) override {
        if (!works) return false;
        jobs.push_back(lines);
        return true;
    }
    bool savePdf(const QStringList& lines, const QString& path) override {
        pdfs.emplace_back(path, lines);
        return works;
    }
    bool setup(QWidget*) override {
        ++setups;
        return works;
    }
};

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TFormPrintTest : public QObject {
    Q_OBJECT

    platform::testing::FakePlatform fakes;
    FakePrinter printer;
    agenda::RoruzaDocument doc;
    const common::Moment today = *common::encodeDate(2026, 12, 9);

    std::unique_ptr<TFormPrint> makeWindow() {
        fakes.clock.moment = today + 0.6;
        return std::make_unique<TFormPrint>(doc, fakes.services(), QStringLiteral("2.0.0"), printer);
    }

private slots:
    void init() {
        fakes.messages.clear();
        printer = FakePrinter{};
        doc = agenda::RoruzaDocument{};
        doc.fileName = "Família.za";
        doc.legend[8].Rotulo = "Trabalho";
        doc.legend[2].Rotulo = " ";   // read from "VERDE= [0]": names nothing
        doc.add({at(2026, 12, 9, 8), "REUNIÃO de pais", 4});
        doc.add({at(2026, 12, 9, 9), "Reunião com a diretoria", 12});
        doc.add({at(2026, 12, 16, 10), "Almoço", 5});
        doc.add({at(2026, 12, 17, 10), "Fora do período", 5});
    }

    void everyShowingResetsTheAgendaOptions() {
        auto w = makeWindow();
        bool ran = false;
        w->execDialog = [&](TFormPrint& f) {
            ran = true;
            f.show();
            QCOMPARE(f.DateRange->startDate(), today);
            QCOMPARE(f.DateRange->finalDate(), today + 7);
            QVERIFY(f.PanelAgenda->isVisible());
            QVERIFY(!f.PanelCatalogo->isVisible());
            QCOMPARE(f.CBox[8]->text(), QStringLiteral("Trabalho"));
            QCOMPARE(f.CBox[0]->text(), QStringLiteral("Branca"));
            QCOMPARE(f.CBox[2]->text(), QStringLiteral("Verde"));
            f.Edit_Atividade->setText(QStringLiteral("algo"));
            f.CBox[3]->setChecked(false);
            f.CBox_Ignorar->setChecked(false);
            f.MemoPrint->setPlainText(QStringLiteral("velho"));
            f.DateRange->setStartDate(today - 30);
            f.hide();
        };
        w->showAgenda();
        QVERIFY(ran);
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            QCOMPARE(f.DateRange->startDate(), today);
            QCOMPARE(f.Edit_Atividade->text(), QString());
            QVERIFY(f.CBox[3]->isChecked());
            QVERIFY(f.MemoPrint->toPlainText().isEmpty());
            QVERIFY(!f.CBox_Ignorar->isChecked());   // kept
            f.hide();
        };
        w->showAgenda();
    }

    void consultaBuildsTheReportFromWhatIsTyped() {
        auto w = makeWindow();
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            f.Edit_Atividade->setFocus();
            typeText(f.Edit_Atividade, QStringLiteral("reunião"));
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            QCOMPARE(f.reportLines(), (QStringList{"", "Almanaquia 2.0.0 - Família.za", "",
                                                   "\t09/12/2026 08:00:00", "\t\tREUNIÃO de pais",
                                                   "\t09/12/2026 09:00:00", "\t\tReunião com a diretoria",
                                                   "", "[09/12/2026]"}));
            // The TEAL box (the ninth) leaves out the TEAL activity; minding case, the capitals go.
            f.CBox[8]->setChecked(false);
            f.CBox_Ignorar->setChecked(false);
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            QCOMPARE(f.reportLines(), (QStringList{"", "Almanaquia 2.0.0 - Família.za", "", "", "[09/12/2026]"}));
            f.CBox[8]->setChecked(true);
            f.Edit_Atividade->setText(QStringLiteral("eunião"));
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            QCOMPARE(f.reportLines().mid(3, 2), (QStringList{"\t09/12/2026 09:00:00", "\t\tReunião com a diretoria"}));
            f.hide();
        };
        w->showAgenda();
    }

    void printSendsTheEditedTextAndReportsAMissingPrinter() {
        auto w = makeWindow();
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            // Before any consulta: an empty job, no message.
            QTest::mouseClick(f.ButImprimir, Qt::LeftButton);
            QCOMPARE(printer.jobs.size(), std::size_t{1});
            QVERIFY(printer.jobs[0].isEmpty());
            QVERIFY(fakes.messages.shown.empty());

            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            f.MemoPrint->appendPlainText(QStringLiteral("Anotação à mão"));
            QTest::mouseClick(f.ButImprimir, Qt::LeftButton);
            QCOMPARE(printer.jobs.size(), std::size_t{2});
            QCOMPARE(printer.jobs[1].last(), QStringLiteral("Anotação à mão"));
            QCOMPARE(printer.jobs[1].at(1), QStringLiteral("Almanaquia 2.0.0 - Família.za"));

            printer.works = false;
            const QString before = f.MemoPrint->toPlainText();
            QTest::mouseClick(f.ButImprimir, Qt::LeftButton);
            QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Não foi possível acessar a impressora padrão.")});
            QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Error);
            QCOMPARE(f.MemoPrint->toPlainText(), before);
            QVERIFY(f.isVisible());
            f.hide();
        };
        w->showAgenda();
    }

    void pdfGoesWhereTheUserSays() {
        auto w = makeWindow();
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            fakes.files.script = {QString(), QStringLiteral("/tmp/relatorio")};
            QTest::mouseClick(f.ButPDF, Qt::LeftButton);   // cancelled
            QVERIFY(printer.pdfs.empty());
            QTest::mouseClick(f.ButPDF, Qt::LeftButton);
            QCOMPARE(printer.pdfs.size(), std::size_t{1});
            QCOMPARE(printer.pdfs[0].first, QStringLiteral("/tmp/relatorio.pdf"));
            QCOMPARE(printer.pdfs[0].second, f.reportLines());
            QVERIFY(fakes.messages.shown.empty());

            printer.works = false;
            fakes.files.script = {QStringLiteral("/tmp/relatorio.pdf")};
            QTest::mouseClick(f.ButPDF, Qt::LeftButton);
            QCOMPARE(fakes.messages.texts(),
                     QStringList{QStringLiteral("Não foi possível gravar o arquivo \"/tmp/relatorio.pdf\".")});
            QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Error);
            f.hide();
        };
        w->showAgenda();
    }

    void catalogModeReportsTheCatalog() {
        catalog::CatalogDocument cat;
        catalog::CatalogEntry person, company;
        person[catalog::Nome] = "ANA LIMA";
        person[catalog::FisicaJuridica] = "1";
        person[catalog::CPF] = "12345678909";
        company[catalog::Nome] = "ACME";
        company[catalog::FisicaJuridica] = "0";
        cat.add(person);
        cat.add(company);
        auto w = makeWindow();
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            QVERIFY(!f.PanelAgenda->isVisible());
            QVERIFY(f.PanelCatalogo->isVisible());
            f.CB2->setChecked(false);
            f.CB3->setChecked(false);
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            QCOMPARE(f.reportLines(), (QStringList{"NOME:  ANA LIMA", "EXTRA: ", "CPF:   12345678909", "",
                                                   "Observação:     ", "Dt Cadastro:    ", QString(80, '-')}));
            f.CbFisica->setChecked(false);
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            QVERIFY(f.reportLines().isEmpty());
            f.hide();
        };
        w->showCatalog(cat);
        // The catalog options stay as they were; the agenda mode comes back on its opener.
        QVERIFY(!w->CbFisica->isChecked());
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            QVERIFY(f.PanelAgenda->isVisible());
            f.hide();
        };
        w->showAgenda();
    }

    // The real PDF writer: a file that cannot be made is a failure; an empty report is a page.
    void pdfWriterFailsWhereItCannotWrite() {
        reports::QtTextPrinter real;
        QVERIFY(!real.savePdf({QStringLiteral("x")}, QStringLiteral("/nonexistent-dir/relatorio.pdf")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vazio.pdf"));
        QVERIFY(real.savePdf({}, path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
    }

    // A job that the print system fails after it was handed over is told as a refused one;
    // the report stays as it was.
    void aJobThatFailsLaterSaysSo() {
        auto w = makeWindow();
        w->execDialog = [&](TFormPrint& f) {
            f.show();
            QTest::mouseClick(f.ButFiltrar, Qt::LeftButton);
            const QString before = f.MemoPrint->toPlainText();
            QTest::mouseClick(f.ButImprimir, Qt::LeftButton);
            QVERIFY(fakes.messages.shown.empty());
            QVERIFY(printer.jobFailed);
            printer.jobFailed();
            QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Não foi possível acessar a impressora padrão.")});
            QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Error);
            QCOMPARE(f.MemoPrint->toPlainText(), before);
            f.hide();
        };
        w->showAgenda();
        // The window gone, a late outcome has no one to tell.
        w.reset();
        QVERIFY(!printer.jobFailed);
    }

    void wrapLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("fits") << "um dois" << 7 << QStringList{"um dois"};
        QTest::newRow("breaks at the last blank that fits") << "um dois tres" << 8 << QStringList{"um dois", "tres"};
        QTest::newRow("a blank right after the last column")
            << "abcd efgh" << 4 << QStringList{"abcd", "efgh"};
        QTest::newRow("a word wider than the line is cut")
            << "abcdefghij xy" << 4 << QStringList{"abcd", "efgh", "ij", "xy"};
        QTest::newRow("continuations keep the indent")
            << "        Jantar de confraternização" << 20
            << QStringList{"        Jantar de", "        confraterniz", "        ação"};
        QTest::newRow("an indent past half the line is not kept")
            << "            abc defgh" << 16 << QStringList{"            abc", "defgh"};
        QTest::newRow("blanks between pieces go") << "um    dois" << 4 << QStringList{"um", "dois"};
        QTest::newRow("empty") << "" << 10 << QStringList{""};
    }

    void wrapLine() {
        QFETCH(QString, line);
        QFETCH(int, columns);
        QFETCH(QStringList, printed);
        QCOMPARE(reports::wrapLine(line, columns), printed);
    }

    void setupWithoutPrinterSaysSo() {
        auto w = makeWindow();
        w->ConfiguraImpressora(nullptr);
        QVERIFY(fakes.messages.shown.empty());
        printer.works = false;
        w->ConfiguraImpressora(nullptr);
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Não foi possível acessar a impressora padrão.")});
        QCOMPARE(printer.setups, 2);
    }
};

QTEST_MAIN(TFormPrintTest)
#include "TFormPrintTest.moc"

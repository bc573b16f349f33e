#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/testing/FakePlatform.h"
#include "scheduling/ui/TFormAviso.h"
#include "scheduling/ui/TReminderService.h"

using scheduling::ReminderListModel;
using scheduling::TFormAviso;
using scheduling::TReminderService;

namespace {

common::Moment at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

// 15/03/2024 15:00; VERMELHA ("Urgente") warns 2 days ahead, VERDE ("Aniversários") 5,
// every other colour never.
agenda::RoruzaDocument sampleDocument() {
    agenda::RoruzaDocument doc;
    for (auto& e : doc.legend) e.DiasAviso = -1;
    doc.legend[4] = {"Urgente", 2};
    doc.legend[2] = {"Aniversários", 5};
    doc.legend[0] = {"", 0};
    doc.add({at(2024, 3, 15, 8), "Pagar o aluguel", 8});
    doc.add({at(2024, 3, 17), "Aniversário da Ana |1990|", 6});
    doc.add({at(2024, 3, 16, 14, 30), "Reunião na escola", 8});
    doc.add({at(2024, 3, 15, 9), "De um arquivo antigo", 14});
    doc.add({at(2024, 3, 30), "Fora do aviso", 8});
    return doc;
}

QString cell(const QAbstractItemModel& m, int row, int col, int role = Qt::DisplayRole) {
    return m.data(m.index(row, col), role).toString();
}

}  // namespace

class TFormAvisoTest : public QObject {
    Q_OBJECT

    platform::testing::FakeClock clock;

private slots:
    void init() { clock.moment = at(2024, 3, 15, 15); }

    void windowHasItsCaptionColumnsAndTexts() {
        TFormAviso form(clock);
        QCOMPARE(form.windowTitle(), QStringLiteral("AVISO"));
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form.LbDescricao->text(),
                 QStringLiteral("    Estas são as próximas atividades agendadas. Obs: Este aviso está sendo "
                                "dado em função da sua configuração para aviso de atividades agendadas."));
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em XX seg"));

        const QStringList titles{"Tipo", "Data/Hora", "Atividade", "Faltam (dias)", "Idade"};
        const QAbstractItemModel* m = form.ListView->model();
        QCOMPARE(m->columnCount(), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(form.ListView->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The widths 130, 110, 160, 75, 40 hold for a small font; a wider one stretches all
    // columns alike until the titles and a full date with time fit.
    void columnWidthsKeepTheirProportionsAndFitTheirTitles_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("small font") << 7;
        QTest::newRow("desktop font") << 13;
        QTest::newRow("large font") << 20;
    }
    void columnWidthsKeepTheirProportionsAndFitTheirTitles() {
        QFETCH(int, pixelSize);
        TFormAviso form(clock);
        QFont f = form.font();
        f.setPixelSize(pixelSize);
        form.setFont(f);
        const int widths[] = {130, 110, 160, 75, 40};
        const QHeaderView* header = form.ListView->header();
        const double scale = static_cast<double>(header->sectionSize(0)) / widths[0];
        QVERIFY(scale >= 1.0);
        for (int c = 0; c < 5; ++c) {
            QVERIFY2(qAbs(header->sectionSize(c) - widths[c] * scale) <= 1.0, qPrintable(QString::number(c)));
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
        }
        const QFontMetrics fm(form.ListView->font());
        QVERIFY(header->sectionSize(1) > fm.horizontalAdvance("00/00/0000 00:00:00"));
        QVERIFY(form.width() > header->length());
        if (pixelSize == 7) {
            for (int c = 0; c < 5; ++c) QCOMPARE(header->sectionSize(c), widths[c]);
        }
    }

    void listAndButtonAreFoundByTheirTexts() {
        TFormAviso form(clock);
        form.show();
        QPushButton* button = nullptr;
        for (auto* b : form.findChildren<QPushButton*>())
            if (b->text().startsWith("Fechar automaticamente")) button = b;
        QCOMPARE(button, form.ButPause);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.ListView);
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Próximas atividades agendadas"));
    }

    void checkFillsTheRowsSortedWithIconsAndAge() {
        TFormAviso form(clock);
        const agenda::RoruzaDocument doc = sampleDocument();
        QVERIFY(form.AtualizaLista(doc));
        const QAbstractItemModel& m = *form.ListView->model();
        // "" (the unknown code, as BRANCA) < "Aniversários" < "Urgente"; dates keep their order.
        QCOMPARE(m.rowCount(), 4);
        const QStringList expected[] = {
            {"", "15/03/2024 09:00:00", "De um arquivo antigo", "0", ""},
            {"Aniversários", "17/03/2024", "Aniversário da Ana |1990|", "2", "34"},
            {"Urgente", "15/03/2024 08:00:00", "Pagar o aluguel", "0", ""},
            {"Urgente", "16/03/2024 14:30:00", "Reunião na escola", "1", ""},
        };
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < ReminderListModel::ColumnCount; ++c)
                QCOMPARE(cell(m, r, c), expected[r][c]);
        QVERIFY(!m.data(m.index(0, 0), Qt::DecorationRole).isValid());  // code 14: no colour icon
        for (int r = 1; r < 4; ++r) {
            const QIcon icon = m.data(m.index(r, 0), Qt::DecorationRole).value<QIcon>();
            QVERIFY2(!icon.isNull(), qPrintable(QString("row %1").arg(r)));
        }
        QVERIFY(!m.data(m.index(1, 1), Qt::DecorationRole).isValid());

        agenda::RoruzaDocument empty;
        for (auto& e : empty.legend) e.DiasAviso = -1;
        QVERIFY(!form.AtualizaLista(empty));
        QCOMPARE(m.rowCount(), 0);
    }

    void countdownClosesTheWindowAfterTempoAviso_data() {
        QTest::addColumn<int>("tempo");
        QTest::newRow("default ten") << 10;
        QTest::newRow("one second") << 1;
        QTest::newRow("three") << 3;
    }
    void countdownClosesTheWindowAfterTempoAviso() {
        QFETCH(int, tempo);
        TFormAviso form(clock);
        form.setTempoAviso(tempo);
        form.showAviso();
        QVERIFY(form.isVisible());
        QVERIFY(form.counting());
        QCOMPARE(form.TimerClose->interval(), 1000);
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em XX seg"));
        for (int left = tempo - 1; left > 0; --left) {
            form.TimerCloseTimer();
            QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em %1 seg").arg(left));
            QVERIFY(form.isVisible());
        }
        form.TimerCloseTimer();
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em 0 seg"));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.counting());
    }

    void pauseAndResumeGoOnFromWhereTheCountStood() {
        TFormAviso form(clock);
        form.showAviso();
        for (int i = 0; i < 5; ++i) form.TimerCloseTimer();
        QCOMPARE(form.countdown(), 5);

        QTest::mouseClick(form.ButPause, Qt::LeftButton);
        QVERIFY(!form.counting());
        QCOMPARE(form.ButPause->text(), QStringLiteral("Continua contagem... "));
        QCOMPARE(form.countdown(), 5);

        QTest::mouseClick(form.ButPause, Qt::LeftButton);
        QVERIFY(form.counting());
        QCOMPARE(form.ButPause->text(), QStringLiteral("Continua contagem... "));
        form.TimerCloseTimer();
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em 4 seg"));
        QVERIFY(form.isVisible());
    }

    void showingAgainKeepsTheCountAndACheckRefreshesInPlace() {
        TFormAviso form(clock);
        form.setTempoAviso(8);
        form.showAviso();
        form.TimerCloseTimer();
        form.TimerCloseTimer();
        QVERIFY(form.AtualizaLista(sampleDocument()));
        form.showAviso();
        QCOMPARE(form.countdown(), 6);
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em 6 seg"));
        QCOMPARE(form.ListView->model()->rowCount(), 4);
        QVERIFY(form.counting());
    }

    void closingStopsTheTickAndTheNextShowingStartsAfresh() {
        TFormAviso form(clock);
        form.setTempoAviso(5);
        form.showAviso();
        form.TimerCloseTimer();
        QTest::mouseClick(form.ButPause, Qt::LeftButton);  // paused, then closed by the user
        form.close();
        QVERIFY(!form.counting());

        form.setTempoAviso(7);
        form.showAviso();
        QVERIFY(form.counting());
        QCOMPARE(form.countdown(), 7);
        QCOMPARE(form.ButPause->text(), QStringLiteral("Fechar automaticamente em XX seg"));
    }

    // The settings window changes TEMPO_AVISO while the program runs: each showing reads it.
    void eachShowingReadsTempoAvisoFromTheSettingsFile() {
        QTemporaryDir dir;
        const std::filesystem::path ini = std::filesystem::path(dir.path().toStdString()) / "Roruza.ini";
        const auto writeIni = [&ini](const char* text) {
            QFile f(QString::fromStdString(ini.string()));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        TFormAviso form(clock);
        form.setSettingsFile(ini);
        const struct {
            const char* file;
            int countdown;
        } cases[] = {
            {nullptr, 10},                                        // no file yet: the default
            {"[AGENDA]\r\nTEMPO_AVISO=3\r\n", 3},
            {"[Agenda]\r\nLIMPEZA=0\r\ntempo_aviso=45\r\n", 45},   // names in any case
            {"[AGENDA]\r\nTEMPO_AVISO=muito\r\n", 10},               // not a number: the default
        };
        for (const auto& c : cases) {
            if (c.file) writeIni(c.file);
            form.showAviso();
            QCOMPARE(form.countdown(), c.countdown);
            form.close();
        }
    }

    // "Atividade" is what the user reads: the window opens wide enough for the longest text
    // when the screen has the room, and a wider window gives the column the spare width.
    void theActivityTextsAreWholeWhenThereIsRoom() {
        agenda::RoruzaDocument doc = sampleDocument();
        const QString longText = QStringLiteral("Levar o carro à revisão dos 40 mil km");
        doc.add({at(2024, 3, 15, 18), longText.toStdString(), 8});
        TFormAviso form(clock);
        QVERIFY(form.AtualizaLista(doc));
        form.showAviso();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QHeaderView* header = form.ListView->header();
        const int needed = QFontMetrics(form.ListView->font()).horizontalAdvance(longText);
        QVERIFY2(header->sectionSize(ReminderListModel::ColAtividade) > needed,
                 qPrintable(QStringLiteral("%1 <= %2").arg(header->sectionSize(ReminderListModel::ColAtividade)).arg(needed)));
        QVERIFY(form.frameGeometry().width() <= form.screen()->availableGeometry().width());

        const int before = header->sectionSize(ReminderListModel::ColAtividade);
        const int tipo = header->sectionSize(ReminderListModel::ColTipo);
        form.resize(form.width() + 150, form.height());
        QTRY_COMPARE(header->sectionSize(ReminderListModel::ColAtividade), before + 150);
        QCOMPARE(header->sectionSize(ReminderListModel::ColTipo), tipo);
    }

    void doubleClickOnTheListOpensTheAgenda() {
        TFormAviso form(clock);
        form.AtualizaLista(sampleDocument());
        form.showAviso();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy spy(&form, &TFormAviso::openAgendaRequested);

        const QRect firstRow = form.ListView->visualRect(form.ListView->model()->index(0, 2));
        QTest::mouseDClick(form.ListView->viewport(), Qt::LeftButton, Qt::NoModifier, firstRow.center());
        QCOMPARE(spy.count(), 1);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.counting());

        // Below the last row counts as well.
        form.showAviso();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint empty(10, form.ListView->viewport()->height() - 5);
        QTest::mouseDClick(form.ListView->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!form.isVisible());
    }

    void serviceShowsOnlyWhenAskedAndDue() {
        TFormAviso form(clock);
        TReminderService service(form);
        int beeps = 0;
        service.setBeep([&] { ++beeps; });
        const agenda::RoruzaDocument doc = sampleDocument();
        agenda::RoruzaDocument quiet;
        for (auto& e : quiet.legend) e.DiasAviso = -1;

        QVERIFY(service.check(doc, false));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.ListView->model()->rowCount(), 4);

        QVERIFY(!service.check(quiet, true));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.ListView->model()->rowCount(), 0);

        QVERIFY(service.check(doc, true));
        QVERIFY(form.isVisible());
        QVERIFY(form.counting());
        QCOMPARE(beeps, 0);

        form.hide();
        QVERIFY(!service.recall(quiet));
        QVERIFY(!form.isVisible());
        QCOMPARE(beeps, 0);
        QVERIFY(service.recall(doc));
        QVERIFY(form.isVisible());
        QCOMPARE(beeps, 1);
    }

    void theDayComesFromTheInjectedClock() {
        TFormAviso form(clock);
        const agenda::RoruzaDocument doc = sampleDocument();
        clock.moment = at(2024, 3, 29, 23, 59);  // only "Fora do aviso" (30/03) is in reach
        QVERIFY(form.AtualizaLista(doc));
        QCOMPARE(form.ListView->model()->rowCount(), 1);
        QCOMPARE(cell(*form.ListView->model(), 0, 2), QStringLiteral("Fora do aviso"));
        QCOMPARE(cell(*form.ListView->model(), 0, 3), QStringLiteral("1"));
    }
};

QTEST_MAIN(TFormAvisoTest)
#include "TFormAvisoTest.moc"

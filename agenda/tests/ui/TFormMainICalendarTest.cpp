// "Exportar (.ics) ..." and "Importar (.ics) ..." of the agenda window.
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include "TFormMainTestFixture.h"
#include "agenda/ui/TFormExportaIcs.h"
#include "agenda/ui/TFormImportaIcs.h"
#include "common/FileBytes.h"
#include "interchange/core/ICalendar.h"

using namespace fixture;

namespace {

// The calendars other programs write, shared with the core's tests.
QString foreign(const char* name) {
    return QDir::cleanPath(QString::fromUtf8(TEST_DATA_DIR "/../../../../interchange/tests/data/") +
                           QString::fromUtf8(name));
}

const QString kGoogleSummary = QString::fromUtf8("Atividades importadas: 7.\nEventos ignorados: 1 (1 com situação cancelada).");

}  // namespace

class TFormMainICalendarTest : public QObject {
    Q_OBJECT

private slots:
    void importAppendsInTheRangeAndColourChosenAndWritesNothing() {
        Harness h;
        h.show();
        h.doc.fileName = h.path("minha.za").string();
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        h.fake.files.script = {foreign("google_calendar.ics")};
        QDate shownFrom, shownTo;
        h.form->execImportaIcsDialog = [&](TFormImportaIcs& d) {
            shownFrom = d.DateInicial->date();
            shownTo = d.DateFinal->date();
            d.DateInicial->setDate(QDate(2027, 1, 1));
            d.DateFinal->setDate(QDate(2027, 12, 31));
            d.ComboPrioridade->setCurrentIndex(4);  // VERMELHA
            return true;
        };
        h.trigger("Menu_ImportarIcs");

        QCOMPARE(shownFrom, QDate(2026, 6, 15));
        QCOMPARE(shownTo, QDate(2027, 6, 15));
        QCOMPARE(h.fake.messages.texts(), QStringList({kGoogleSummary}));
        QCOMPARE(h.doc.count(), std::size_t(8));
        QVERIFY(h.doc.modified);
        QVERIFY(!std::filesystem::exists(h.path("minha.za")));
        // Sorted by the refresh; local times from UTC and zoned times.
        QCOMPARE(h.doc.activities[1].DataHora, at(2027, 1, 4, 8, 30));
        QCOMPARE(h.doc.activities[1].Prioridade, std::int16_t(8));
        bool dentist = false;
        for (const auto& a : h.doc.activities)
            dentist |= a.DataHora == at(2027, 3, 1, 12) && a.Texto == "Consulta no dentista";
        QVERIFY(dentist);
    }

    void cancelledDialogOrFileChangesNothing() {
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        h.fake.files.script = {QString()};
        h.trigger("Menu_ImportarIcs");
        h.fake.files.script = {foreign("google_calendar.ics")};
        h.form->execImportaIcsDialog = [](TFormImportaIcs&) { return false; };
        h.trigger("Menu_ImportarIcs");
        QCOMPARE(h.doc.count(), std::size_t(1));
        QVERIFY(!h.doc.modified);
        QVERIFY(h.fake.messages.texts().isEmpty());
    }

    void dialogRefusesAnInvertedRange() {
        platform::testing::FakeMessages messages;
        TFormImportaIcs d(&messages);
        d.prepara(kToday, {});
        d.DateInicial->setDate(QDate(2027, 2, 1));
        d.DateFinal->setDate(QDate(2027, 1, 1));
        d.ButOK->click();
        QCOMPARE(messages.last(), QString::fromUtf8("A data inicial é posterior à data final."));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The colours as the program names them everywhere else.
        QStringList colours;
        for (int i = 0; i < d.ComboPrioridade->count(); ++i) colours << d.ComboPrioridade->itemText(i);
        QCOMPARE(colours, (QStringList{"BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM",
                                       QString::fromUtf8("AZUL PETRÓLEO"), "PRETA"}));
    }

    // Every chooser of the agenda window opens in the folder of the open agenda (not the working
    // directory nor the home folder); "Salvar Como" proposes its name, the export its name as
    // a calendar. A new agenda's choosers open in the working directory.
    void choosersOpenWhereTheAgendaLives() {
        Harness h;
        h.show();
        const std::filesystem::path folder = h.path("pasta") / "de trabalho";
        std::filesystem::create_directories(folder);
        const std::string folderText = folder.string();
        h.writeAgenda(folder / "minha.agenda.za", {activity(at(2026, 6, 15, 9), "x")});
        const auto places = [&] {
            h.fake.files.places.clear();
            h.fake.files.script.clear();
            h.form->execExportaIcsDialog = [](TFormExportaIcs&) { return true; };
            for (const char* command : {"Menu_Abrir", "Menu_SalvarComo", "Menu_Importar", "Menu_ExportarIcs",
                                        "Menu_ImportarIcs"})
                h.trigger(command);
            return h.fake.files.places;
        };
        const QString work = QString::fromStdString(h.work().lexically_normal().string());
        QCOMPARE(places(), (QStringList{work, work + "/NovaAgenda.za", work, work + "/NovaAgenda.ics", work}));

        h.fake.files.script = {QString::fromStdString((folder / "minha.agenda.za").string())};
        h.trigger("Menu_Abrir");
        QCOMPARE(h.doc.count(), std::size_t(1));
        const QString there = QString::fromStdString(folderText);
        QCOMPARE(places(), (QStringList{there, there + "/minha.agenda.za", there, there + "/minha.agenda.ics", there}));
    }

    void fullAgendaShowsTheCapacityMessage() {
        Harness h;
        h.show();
        std::vector<agenda::Activity> many(25001, activity(at(2026, 1, 1, 8), "x"));
        h.load(std::move(many));
        h.fake.files.script = {foreign("google_calendar.ics")};
        h.form->execImportaIcsDialog = [](TFormImportaIcs& d) {
            d.DateInicial->setDate(QDate(2027, 1, 1));
            d.DateFinal->setDate(QDate(2027, 12, 31));
            return true;
        };
        h.trigger("Menu_ImportarIcs");
        QCOMPARE(h.doc.count(), std::size_t(25002));
        QCOMPARE(h.fake.messages.texts().size(), 2);
        QCOMPARE(h.fake.messages.texts()[0], QString::fromUtf8(agenda::kCapacityMessage));
        QVERIFY(h.fake.messages.texts()[1].contains(QString::fromUtf8("6 atividades não couberam na agenda")));
    }

    void notACalendarIsAWarning() {
        Harness h;
        h.show();
        const auto bad = h.path("nada.ics");
        std::ofstream(bad) << "nada aqui\n";
        h.fake.files.script = {QString::fromStdString(bad.string())};
        h.form->execImportaIcsDialog = [](TFormImportaIcs&) { return true; };
        h.trigger("Menu_ImportarIcs");
        QCOMPARE(h.fake.messages.texts(), QStringList({QString::fromUtf8("O arquivo não contém um calendário iCalendar.")}));
        QVERIFY(!h.doc.modified);
    }

    void exportWritesEveryActivityOrAPeriodAndReadsBack() {
        Harness h;
        h.show();
        h.doc.legend[4].Rotulo = "Urgente";
        h.load({activity(at(2026, 6, 15, 9, 30), "Reunião no banco", 8), activity(at(2026, 7, 1), "Férias", 13)});
        const auto out = h.path("agenda.ics");
        bool allByDefault = false, periodOff = false;
        h.form->execExportaIcsDialog = [&](TFormExportaIcs& d) {
            allByDefault = d.RBTodas->isChecked();
            periodOff = !d.DateInicial->isEnabled();
            return true;
        };
        h.fake.files.script = {QString::fromStdString(out.string())};
        h.trigger("Menu_ExportarIcs");
        QVERIFY(allByDefault && periodOff);
        QCOMPARE(h.fake.messages.last(),
                 QString::fromUtf8("Atividades exportadas: 2, no arquivo [%1].").arg(QString::fromStdString(out.string())));
        QVERIFY(!h.doc.modified);
        interchange::ImportOptions o;
        o.from = kToday;
        o.to = kToday + 365;
        auto read = interchange::readICalendar(common::readFileBytes(out).value(), o);
        QVERIFY(read.ok());
        QVERIFY(read->activities == h.doc.activities);
        QVERIFY(common::readFileBytes(out).value().find("CATEGORIES:Urgente") != std::string::npos);

        // The period proposed is the month of today.
        h.form->execExportaIcsDialog = [](TFormExportaIcs& d) {
            d.RBPeriodo->setChecked(true);
            return d.DateInicial->date() == QDate(2026, 6, 1) && d.DateFinal->date() == QDate(2026, 6, 30);
        };
        h.fake.files.script = {QString::fromStdString(out.string())};
        h.trigger("Menu_ExportarIcs");
        read = interchange::readICalendar(common::readFileBytes(out).value(), o);
        QVERIFY(read.ok());
        QCOMPARE(read->activities.size(), std::size_t(1));
        QCOMPARE(read->activities[0].Texto, std::string("Reunião no banco"));

        // Cancelled: no file is asked for.
        h.fake.files.asked.clear();
        h.form->execExportaIcsDialog = [](TFormExportaIcs&) { return false; };
        h.trigger("Menu_ExportarIcs");
        QVERIFY(h.fake.files.asked.isEmpty());
    }
};

QTEST_MAIN(TFormMainICalendarTest)
#include "TFormMainICalendarTest.moc"

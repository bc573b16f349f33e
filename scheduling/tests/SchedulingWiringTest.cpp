// How the agenda window opens the scheduling windows and what it does after they close; the
// automatic cleanup after a load.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <fstream>
#include <sstream>

#include "agenda/tests/ui/TFormMainTestFixture.h"
#include "scheduling/ui/TFormLimpeza.h"

using namespace fixture;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> texts(const agenda::RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const auto& a : doc.activities) out.push_back(a.Texto.str());
    return out;
}

}  // namespace

class SchedulingWiringTest : public QObject {
    Q_OBJECT
private slots:
    void itemsAreEnabledWhenTheirWindowsExist() {
        Harness h;
        h.make();
        h.show();
        for (const char* name : {"Menu_InserirPeriodica", "Menu_RemoverLote", "Menu_ConfiguracoesGerais"})
            QVERIFY2(!h.child<QAction>(name)->isEnabled(), name);
        h.form->hide();
        h.form->onInserirPeriodica = [] {};
        h.form->onRemoverLote = [] {};
        h.form->onConfiguracoesGerais = [] {};
        h.show();
        for (const char* name : {"Menu_InserirPeriodica", "Menu_RemoverLote", "Menu_ConfiguracoesGerais"})
            QVERIFY2(h.child<QAction>(name)->isEnabled(), name);
        // The same actions sit in the pop-up menu and on the toolbar.
        QVERIFY(h.form->PopupMenu->actions().contains(h.form->Menu_InserirPeriodica));
        QVERIFY(h.form->PopupMenu->actions().contains(h.form->Menu_RemoverLote));
        QVERIFY(h.form->ToolBar->actions().contains(h.form->Menu_InserirPeriodica));
        QVERIFY(h.form->ToolBar->actions().contains(h.form->Menu_RemoverLote));
        QCOMPARE(h.form->Menu_RemoverLote->toolTip(), QString("Remover lote de atividades"));
    }

    void afterPeriodicOrBatchTheDocumentIsMarkedAndRefreshed() {
        Harness h;
        h.make();
        int opened = 0;
        h.form->onInserirPeriodica = [&] {
            ++opened;
            h.doc.add(activity(at(2026, 6, 15, 8), "periódica"));   // appended out of order
        };
        h.form->onRemoverLote = [&] { ++opened; };   // closed with Cancela
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "hoje"), activity(at(2026, 6, 20, 9), "depois")});
        h.trigger("Menu_InserirPeriodica");
        QCOMPARE(opened, 1);
        QVERIFY(h.doc.modified);
        QCOMPARE(texts(h.doc), (std::vector<std::string>{"periódica", "hoje", "depois"}));
        QCOMPARE(h.form->LbTotal->text(), QString("Total de atividades agendadas: 3"));
        QCOMPARE(h.timeNode(0)->text(0), QString("08:00:00"));

        h.form->Modificado(false);
        h.trigger("Menu_RemoverLote");
        QCOMPARE(opened, 2);
        QVERIFY(h.doc.modified);   // even when nothing was removed
    }

    void settingsCloseKeepsTheOpenFileAndRunsTheCleanup() {
        Harness h;
        h.writeIni("AGENDA_DEFAULT=casa.za\r\nLIMPEZA=0\r\n");
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 6, 1), "casa")});
        h.make();
        scheduling::TFormLimpeza limpeza(h.path("Roruza.ini"), &h.fake.messages);
        std::function<void()> run;
        h.form->onConfiguracoesGerais = [&] { run(); };
        h.show();
        QCOMPARE(h.doc.fileName, std::string("casa.za"));
        // Another agenda is open when the settings are changed.
        h.doc.fileName = h.path("outra.za").string();
        h.load({activity(at(2026, 2, 1, 9), "velha"), activity(at(2026, 6, 14, 9), "recente")},
               at(2026, 6, 1));
        run = [&] {
            limpeza.show();
            limpeza.RBRemove->click();
            limpeza.SpinEdit1->setValue(90);
            limpeza.Ok->click();
        };
        h.trigger("Menu_ConfiguracoesGerais");
        QCOMPARE(h.doc.fileName, h.path("outra.za").string());
        QCOMPARE(texts(h.doc), std::vector<std::string>{"recente"});
        QVERIFY(h.doc.modified);
        QCOMPARE(h.form->selectedDate(), kToday);
        QCOMPARE(h.form->LbTotal->text(), QString("Total de atividades agendadas: 1"));
        QCOMPARE(h.form->settings().agenda.limpeza, 90);

        // Closed by the frame: nothing written, but the settings are re-read and the cleanup
        // runs with the value already in force.
        h.doc.add(activity(at(2026, 1, 1), "mais velha"));
        h.form->Modificado(false);
        run = [&] {
            limpeza.show();
            limpeza.close();
        };
        h.trigger("Menu_ConfiguracoesGerais");
        QCOMPARE(texts(h.doc), std::vector<std::string>{"recente"});
        QVERIFY(h.doc.modified);
        QCOMPARE(h.doc.fileName, h.path("outra.za").string());
    }

    void loadCleansOldActivitiesAndMarksTheDocument() {
        Harness h;
        // 15/06/2026 10:00 minus 90 days is 17/03/2026 10:00.
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 3, 17, 9, 59), "velha"),
                                          activity(at(2026, 3, 17, 10, 1), "no limite"),
                                          activity(at(2026, 6, 20), "futura")});
        h.writeAgenda(h.path("nova.za"), {activity(at(2026, 6, 20), "futura")});
        h.writeIni("AGENDA_DEFAULT=casa.za\r\nLIMPEZA=90\r\n");
        h.show();
        QCOMPARE(texts(h.doc), (std::vector<std::string>{"no limite", "futura"}));
        QVERIFY(h.doc.modified);
        QCOMPARE(h.form->LbTotal->text(), QString("Total de atividades agendadas: 2"));

        // Nothing old: marked modified all the same.
        h.form->Modificado(false);
        h.doc.fileName = h.path("nova.za").string();
        QVERIFY(h.form->CarregaAgenda());
        QCOMPARE(texts(h.doc), std::vector<std::string>{"futura"});
        QVERIFY(h.doc.modified);
    }

    void settingsWriterTakesTheCountdownOfTheSettingsWindow() {
        Harness h;
        h.writeIni("TEMPO_AVISO=33\r\n");
        scheduling::TFormLimpeza limpeza(h.path("Roruza.ini"), &h.fake.messages);
        h.make();
        h.form->tempoAvisoField = [&] { return limpeza.tempoAviso(); };
        h.show();   // showing the agenda window writes the settings
        QVERIFY(readFile(h.path("Roruza.ini")).find("TEMPO_AVISO=33\r\n") != std::string::npos);
        QCOMPARE(h.form->settings().agenda.tempoAviso, 33);

        // A new countdown set in the window is the one in force once it closes.
        h.form->onConfiguracoesGerais = [&] {
            limpeza.show();
            limpeza.SEdTempoAviso->setValue(45);
            limpeza.Ok->click();
        };
        h.form->Menu_ConfiguracoesGerais->setEnabled(true);
        h.trigger("Menu_ConfiguracoesGerais");
        QCOMPARE(h.form->settings().agenda.tempoAviso, 45);
    }
};

QTEST_MAIN(SchedulingWiringTest)
#include "SchedulingWiringTest.moc"

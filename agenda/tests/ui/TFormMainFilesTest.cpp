// The agenda window's file commands, the file watch and the passwords.
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <QFontDialog>
#include <QFontInfo>

#include "TFormMainTestFixture.h"
#include "agenda/core/RoruzaSettings.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "widgets/TFormSenha.h"
#include "widgets/TFormTrocaSenha.h"
#include "agenda/ui/TLegendPanel.h"
#include "archive/core/Archive.h"
#include "resources/Icons.h"

using namespace fixture;
using platform::Answer;
using platform::MessageKind;

namespace {

const QString kAskSaveChanged = QString::fromUtf8("O arquivo foi alterado. Salvar as alterações ?");

// Answers the change-password dialog once it is up.
void answerTrocaSenha(const QString& nova, const QString& confirma, bool ok) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TFormTrocaSenha*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->EditNovaSenha, nova);
        QTest::keyClicks(dialog->EditConfNovaSenha, confirma);
        (ok ? dialog->ButOK : dialog->ButCancela)->click();
    });
}

}  // namespace

class TFormMainFilesTest : public QObject {
    Q_OBJECT

private slots:
    void firstShowCreatesSettingsAndANewAgenda() {
        Harness h;
        h.show();
        QVERIFY(std::filesystem::exists(h.path("Roruza.ini")));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QCOMPARE(h.form->windowTitle(), QString("Almanaquia " ALMANAQUIA_VERSION " - NovaAgenda.za"));
        QCOMPARE(h.form->LbTotal->text(), QString("Total de atividades agendadas: 0"));
        QCOMPARE(h.form->LbAtualizado->text(), QString("Arquivo atualizado em: "));
        QVERIFY(!h.form->TimerNet->isActive());
        QVERIFY(h.form->NetIndicator->isHidden());
        QVERIFY(h.fake.messages.shown.empty());
    }

    void firstShowLoadsTheDefaultFile() {
        Harness h;
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 6, 15, 9), "hoje")}, {}, "Rotina");
        h.writeIni("AGENDA_DEFAULT=casa.za\r\n");
        h.show();
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.timeNode(0)->text(0), QString("09:00:00"));
        QCOMPARE(h.form->legendPanel()->Ed[0]->text(), QString("Rotina "));
        QVERIFY(h.form->windowTitle().endsWith(" - casa.za"));
    }

    void newAsksToSaveAModifiedOrNamedFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("asked");
        QTest::newRow("never saved, unmodified") << "NovaAgenda.za" << false << false;
        // Unsaved activities are never dropped without a word, whatever the name.
        QTest::newRow("never saved, modified") << "NovaAgenda.za" << true << true;
        QTest::newRow("named, unmodified") << "trabalho.za" << false << true;
        QTest::newRow("named, modified") << "trabalho.za" << true << true;
    }
    void newAsksToSaveAModifiedOrNamedFile() {
        QFETCH(QString, name);
        QFETCH(bool, modified);
        QFETCH(bool, asked);
        Harness h;
        h.show();
        h.doc.fileName = name.toStdString();
        h.load({activity(at(2026, 6, 15, 9), "a")});
        h.form->Modificado(modified);
        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_Novo");
        QCOMPARE(h.fake.messages.texts().contains(QString::fromUtf8("Deseja salvar as alterações do arquivo ?")), asked);
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QVERIFY(!h.doc.modified);
        QCOMPARE(h.dayNode()->childCount(), 0);
        QVERIFY(!std::filesystem::exists(h.path("trabalho.za")));  // answered No
        QVERIFY(!std::filesystem::exists(h.path("NovaAgenda.za")));
    }

    void newOnAModifiedUnnamedAgendaSavesItOnYes() {
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "a")});
        h.form->Modificado(true);
        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_Novo");
        agenda::RoruzaDocument back;
        back.fileName = h.path("NovaAgenda.za").string();
        (void)agenda::loadAgenda(back, h.work());
        QCOMPARE(back.count(), std::size_t(1));
        QCOMPARE(h.doc.count(), std::size_t(0));
    }

    void newSavesOnYesAndEmptiesTheLegend() {
        Harness h;
        h.show();
        h.doc.fileName = "trabalho.za";
        h.doc.legend[2].Rotulo = "Casa";
        h.doc.password = "XY";
        h.load({activity(at(2026, 6, 15, 9), "a")});
        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_Novo");
        QVERIFY(std::filesystem::exists(h.path("trabalho.za")));
        QCOMPARE(h.doc.legend[2].Rotulo, std::string());
        QCOMPARE(h.doc.password, std::string());
        QVERIFY(h.form->ImgChave->isHidden());
        QCOMPARE(h.form->legendPanel()->Ed[2]->text(), QString());
        QCOMPARE(h.form->windowTitle(), QString("Almanaquia " ALMANAQUIA_VERSION " - NovaAgenda.za"));
    }

    void openAsksWhenModifiedAndLoadsTheChosenFile() {
        Harness h;
        h.writeAgenda(h.path("outra.za"),
                      {activity(at(2026, 6, 15, 14, 30), "tarde", 8), activity(at(2026, 6, 15, 9), "manhã")},
                      {}, "Rotina");
        h.show();
        h.load({activity(at(2026, 6, 16, 9), "em memória")});
        h.form->Modificado(true);
        h.fake.messages.script = {Answer::No};
        h.fake.files.script = {QString::fromStdString(h.path("outra.za").string())};
        h.trigger("Menu_Abrir");
        QCOMPARE(h.fake.messages.texts(), QStringList{kAskSaveChanged});
        QCOMPARE(h.doc.count(), std::size_t(2));
        QCOMPARE(h.doc.activities[0].Texto, std::string("manhã"));  // sorted on load
        QCOMPARE(h.timeNode(0)->text(0), QString("09:00:00"));
        QCOMPARE(h.timeNode(1)->text(0), QString("14:30:00"));
        QCOMPARE(h.form->LbAtualizado->text(), QString("Arquivo atualizado em: 15/06/2026"));
        QCOMPARE(h.form->legendPanel()->Ed[0]->text(), QString("Rotina "));
        QCOMPARE(h.form->legendPanel()->Spin[4]->value(), 3);
        QVERIFY(h.form->windowTitle().endsWith("outra.za"));
        QVERIFY(!h.doc.modified);
    }

    void cancellingOpenKeepsTheDocumentButClearsTheFlag() {
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "fica")});
        h.form->Modificado(true);
        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_Abrir");  // the chooser answers with a cancel
        QCOMPARE(h.doc.count(), std::size_t(1));
        QVERIFY(!h.doc.modified);
    }

    void saveAsThenOpenGivesBackTheSameAgenda() {
        Harness h;
        h.show();
        const std::vector<agenda::Activity> list = {activity(at(2026, 6, 15, 9), "Reunião", 5),
                                                    activity(at(2026, 6, 20, 8, 15, 30), "Aniversário |1980|", 13)};
        h.load(list);
        h.doc.legend[0].Rotulo = "  Rotina  ";
        h.doc.legend[9].DiasAviso = -1;
        h.doc.password = "SEGREDO";
        h.form->Modificado(true);
        const QString file = QString::fromStdString(h.path("copia.za").string());
        h.fake.files.script = {file};
        h.trigger("Menu_SalvarComo");
        QVERIFY(std::filesystem::exists(h.path("copia.za")));
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
        QVERIFY(!h.doc.modified);
        QVERIFY(h.form->windowTitle().endsWith("copia.za"));

        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_Novo");
        h.fake.files.script = {file};
        h.fake.passwords.script = {QString("SEGREDO")};
        h.trigger("Menu_Abrir");
        QCOMPARE(h.fake.passwords.captions, QStringList{"Senha para o Arquivo de Roruza"});
        QCOMPARE(h.doc.activities, list);
        QCOMPARE(h.doc.legend[0].Rotulo, std::string("Rotina "));
        QCOMPARE(h.doc.legend[9].DiasAviso, -1);
        QCOMPARE(h.doc.password, std::string("SEGREDO"));
        QVERIFY(h.form->ImgChave->isVisibleTo(h.form.get()));
        QCOMPARE(h.form->ImgChave->toolTip(), QString("Arquivo PROTEGIDO"));
    }

    void saveKeepsTheNewDocumentName() {
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "x")});
        h.form->Modificado(true);
        h.trigger("Menu_Salvar");
        QVERIFY(std::filesystem::exists(h.path("NovaAgenda.za")));
        QVERIFY(!h.doc.modified);
        QVERIFY(h.fake.files.asked.isEmpty());
    }

    void wrongPasswordLeavesANewEmptyAgenda() {
        Harness h;
        h.writeAgenda(h.path("secreta.za"), {activity(at(2026, 6, 15, 9), "oculta")}, "ABC", "Rotina");
        h.show();
        h.fake.files.script = {QString::fromStdString(h.path("secreta.za").string())};
        h.fake.passwords.script = {QString("abc")};  // another program's case never matches
        h.trigger("Menu_Abrir");
        const QString expected = QString::fromUtf8("A senha digitada para o arquivo [") +
                                 QString::fromStdString(h.path("secreta.za").string()) +
                                 QString::fromUtf8("] não confere !");
        QCOMPARE(h.fake.messages.last(), expected);
        QCOMPARE(h.fake.messages.shown.back().kind, MessageKind::Information);
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.password, std::string());
        QCOMPARE(h.doc.legend[0].Rotulo, std::string());
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QVERIFY(h.form->ImgChave->isHidden());
        QCOMPARE(h.form->windowTitle(), QString("Almanaquia " ALMANAQUIA_VERSION " - NovaAgenda.za"));
        QCOMPARE(h.form->LbAtualizado->text(), QString("Arquivo atualizado em: "));
    }

    // A password holding the buffer's brackets (another copy of the program wrote it) is typed
    // into the real prompt and opens the file.
    void aPasswordWithBracketsOpensTheFile() {
        Harness h;
        h.writeAgenda(h.path("colchetes.za"), {activity(at(2026, 6, 15, 9), "guardada")}, "[A]{B}");
        platform::Platform services = h.fake.services();
        services.passwords = nullptr;   // the window's own prompt
        h.form = std::make_unique<TFormMain>(h.doc, services, h.work());
        h.show();
        h.fake.files.script = {QString::fromStdString(h.path("colchetes.za").string())};
        QTimer::singleShot(0, [] {
            auto* prompt = qobject_cast<TFormSenha*>(QApplication::activeModalWidget());
            QVERIFY(prompt);
            QTest::keyClicks(prompt->EditSenha, "[a]{b}");
            prompt->ButOK->click();
        });
        h.trigger("Menu_Abrir");
        QCOMPARE(h.fake.messages.texts(), QStringList{});
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.password, std::string("[A]{B}"));
    }

    void anUnprotectedFileAsksNoPassword() {
        Harness h;
        h.writeAgenda(h.path("livre.za"), {activity(at(2026, 6, 15, 9), "x")});
        h.show();
        h.fake.files.script = {QString::fromStdString(h.path("livre.za").string())};
        h.trigger("Menu_Abrir");
        QVERIFY(h.fake.passwords.captions.isEmpty());
        QVERIFY(h.form->ImgChave->isHidden());
        QCOMPARE(h.doc.count(), std::size_t(1));
    }

    void aFileWithAnotherHeaderIsRefused() {
        Harness h;
        h.show();
        {
            std::ofstream out(h.path("AgendaBuffer.txt"), std::ios::binary);
            out << "Outro programa qualquer\r\n-----\r\nSENHA=;\r\n";
        }
        QVERIFY(agenda::CompactaTXT(h.path("AgendaBuffer.txt"), h.path("estranha.za")).ok());
        h.fake.files.script = {QString::fromStdString(h.path("estranha.za").string())};
        h.trigger("Menu_Abrir");
        QCOMPARE(h.fake.messages.texts(), QStringList{QString::fromUtf8("Formato do arquivo inválido.")});
        QCOMPARE(h.doc.count(), std::size_t(0));
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
    }

    void anArchiveThatIsNotOneShowsTheArchiveErrorAndStops() {
        Harness h;
        h.writeIni("INTERVALO=40\r\n");
        h.show();
        QVERIFY(h.form->TimerNet->isActive());
        {
            std::ofstream out(h.path("quebrada.za"), std::ios::binary);
            out << std::string(200, 'x');
        }
        h.fake.files.script = {QString::fromStdString(h.path("quebrada.za").string())};
        h.trigger("Menu_Abrir");
        QCOMPARE(h.fake.messages.shown.size(), std::size_t(1));
        QVERIFY(!h.fake.messages.last().isEmpty());
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.fileName, h.path("quebrada.za").string());
        QVERIFY(!h.form->TimerNet->isActive());
    }

    void aFailedPackLeavesTheDocumentModified_data() {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("windowCloses");
        QTest::newRow("engine failure") << false << QString::fromUtf8("Não foi possível gravar os dados.") << true;
        QTest::newRow("component's own message") << true << QString("Error - no files to zip") << false;
    }
    void aFailedPackLeavesTheDocumentModified() {
        QFETCH(bool, reported);
        QFETCH(QString, message);
        QFETCH(bool, windowCloses);
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "x")});
        h.form->Modificado(true);
        h.form->packFunction = [reported](const std::filesystem::path&, const std::vector<std::filesystem::path>&) {
            using K = archive::ArchiveError::Kind;
            throw archive::ArchiveError(reported ? K::Reported : K::Raised, "Error - no files to zip");
        };
        QVERIFY(!h.form->SalvaArquivo());
        QCOMPARE(h.fake.messages.texts(), QStringList{message});
        QVERIFY(h.doc.modified);
        QCOMPARE(h.form->ImgModificado->pixmap().toImage(), resources::statusDot(true).toImage());
        QCOMPARE(h.form->isHidden(), windowCloses);
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
        // The close that follows asks again, since nothing reached the disk.
        h.form->show();
        h.fake.messages.clear();
        h.fake.messages.script = {Answer::No};
        h.form->close();
        QCOMPARE(h.fake.messages.texts(), QStringList{kAskSaveChanged});
    }

    void closingAsksToSaveAndOnlyHides() {
        Harness h;
        h.show();
        QSignalSpy closed(h.form.get(), &TFormMain::closedByUser);
        h.load({activity(at(2026, 6, 15, 9), "x")});
        h.form->Modificado(true);
        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_Fechar");
        QCOMPARE(h.fake.messages.texts(), QStringList{kAskSaveChanged});
        QVERIFY(std::filesystem::exists(h.path("NovaAgenda.za")));
        QVERIFY(h.form->isHidden());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(h.doc.count(), std::size_t(1));  // stays in memory for the reminders

        h.fake.messages.clear();
        h.form->show();
        h.form->close();
        QVERIFY(h.fake.messages.shown.empty());  // nothing changed since
        QCOMPARE(closed.count(), 2);
    }

    void closingWithoutSavingClearsTheFlag() {
        Harness h;
        h.show();
        h.form->Modificado(true);
        h.fake.messages.script = {Answer::No};
        h.form->close();
        QVERIFY(!h.doc.modified);
        QVERIFY(!std::filesystem::exists(h.path("NovaAgenda.za")));
    }

    void defaultFileCommandsWriteTheSettings() {
        Harness h;
        h.show();
        h.doc.fileName = "projeto.za";
        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_ArquivoPadrao");
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Confirmation);
        QCOMPARE(h.fake.messages.shown[0].text, QString::fromUtf8(
            "Deseja tornar o arquivo corrente em arquivo padrão, para que este seja aberto sempre na "
            "inicialização do programa ?"));
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.agendaDefault, std::string("projeto.za"));

        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_SemArquivoPadrao");
        QCOMPARE(h.fake.messages.last(), QString::fromUtf8(
            "Deseja remover a informação arquivo arquivo padrão para abertura na AGENDA ?"));
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.agendaDefault, std::string());
        QCOMPARE(h.doc.fileName, std::string("projeto.za"));

        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_ArquivoPadrao");
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.agendaDefault, std::string());
    }

    void theWatchReloadsAFileChangedByAnotherProgram() {
        Harness h;
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "original")});
        h.writeIni("AGENDA_DEFAULT=rede.za\r\nINTERVALO=40\r\n");
        h.show();
        QVERIFY(h.form->TimerNet->isActive());
        QCOMPARE(h.form->TimerNet->interval(), 40);
        QVERIFY(h.form->NetIndicator->isVisibleTo(h.form.get()));
        QCOMPARE(h.doc.count(), std::size_t(1));

        // An unsaved edit in memory goes to a copy beside the file before the reload.
        h.doc.activities[0].Texto = "editada aqui";
        h.form->Modificado(true);
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "de fora"), activity(at(2026, 6, 15, 11), "nova")});
        std::filesystem::last_write_time(h.path("rede.za"),
                                         std::filesystem::last_write_time(h.path("rede.za")) + std::chrono::seconds(2));
        QTRY_COMPARE_WITH_TIMEOUT(h.doc.count(), std::size_t(2), 3000);
        QCOMPARE(h.doc.activities[0].Texto, std::string("de fora"));
        QVERIFY(!h.doc.modified);
        QCOMPARE(h.dayNode()->childCount(), 2);
        QVERIFY(h.form->TimerNet->isActive());

        const auto copy = h.path("rede (alterações não gravadas 15-06-2026 10-00-00).za");
        QCOMPARE(h.fake.messages.texts(),
                 QStringList({QString::fromUtf8("O arquivo foi alterado em disco por outro programa e foi carregado de novo. "
                                                "As alterações não gravadas foram salvas em:\n") +
                              QString::fromStdString(copy.string())}));
        agenda::RoruzaDocument saved;
        saved.fileName = copy.string();
        (void)agenda::loadAgenda(saved, h.work());
        QCOMPARE(saved.count(), std::size_t(1));
        QCOMPARE(saved.activities[0].Texto, std::string("editada aqui"));

        // Without unsaved edits the reload says nothing and copies nothing.
        h.fake.messages.clear();
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "terceira")});
        std::filesystem::last_write_time(h.path("rede.za"),
                                         std::filesystem::last_write_time(h.path("rede.za")) + std::chrono::seconds(4));
        QTRY_COMPARE_WITH_TIMEOUT(h.doc.count(), std::size_t(1), 3000);
        QVERIFY(h.fake.messages.shown.empty());
        QVERIFY(!std::filesystem::exists(h.path("rede (alterações não gravadas 15-06-2026 10-00-00) 2.za")));
    }

    void theWatchKeepsUnsavedEditsWhenNoCopyCanBeWritten() {
        Harness h;
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "original")});
        h.writeIni("AGENDA_DEFAULT=rede.za\r\n");
        h.show();
        h.form->packFunction = [](const std::filesystem::path&, const std::vector<std::filesystem::path>&) {
            throw std::runtime_error("disco cheio");
        };
        h.doc.activities[0].Texto = "editada aqui";
        h.form->Modificado(true);
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "de fora")});
        std::filesystem::last_write_time(h.path("rede.za"),
                                         std::filesystem::last_write_time(h.path("rede.za")) + std::chrono::seconds(2));
        h.form->TimerNetTimer();
        h.form->TimerNetTimer();  // the same change is not announced twice
        QCOMPARE(h.doc.activities[0].Texto, std::string("editada aqui"));
        QVERIFY(h.doc.modified);
        QCOMPARE(h.fake.messages.texts(),
                 QStringList({QString::fromUtf8("O arquivo foi alterado em disco por outro programa, mas as alterações não "
                                                "gravadas não puderam ser salvas numa cópia (disco cheio). O arquivo não foi "
                                                "carregado de novo: use \"Salvar Como\" para guardar as alterações.")}));
    }

    void theWatchLeavesTheProgramsOwnSaveAlone() {
        Harness h;
        h.writeIni("AGENDA_DEFAULT=rede.za\r\nINTERVALO=30\r\n");
        h.show();
        h.doc.fileName = "rede.za";
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        h.form->Modificado(true);
        QVERIFY(h.form->SalvaArquivo());
        // Edits after the save must survive the ticks that follow it.
        h.doc.activities[0].Texto = "depois de salvar";
        h.form->Modificado(true);
        // Several ticks must really pass, not just some time.
        QSignalSpy ticks(h.form->TimerNet, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 3000);
        QCOMPARE(h.doc.activities[0].Texto, std::string("depois de salvar"));
        QVERIFY(h.doc.modified);
    }

    void theWatchWaitsWhileAnActivityIsBeingAltered() {
        Harness h;
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "original")});
        h.writeIni("AGENDA_DEFAULT=rede.za\r\n");
        h.show();
        h.select(h.activityNode(0, 0));
        h.form->execAtivDialog = [&](TFormAgendaAtiv& d) {
            d.show();
            h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 11), "de fora")});
            std::filesystem::last_write_time(h.path("rede.za"),
                                             std::filesystem::last_write_time(h.path("rede.za")) + std::chrono::seconds(2));
            h.form->TimerNetTimer();
            QCOMPARE(h.doc.count(), std::size_t(0));  // the altered activity is out of the list
            d.ButCancela->click();
        };
        h.trigger("Menu_Alterar");
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.activities[0].Texto, std::string("original"));
        h.form->TimerNetTimer();  // the next tick reloads
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.activities[0].Texto, std::string("de fora"));
    }

    void theWatchIndicatorSteps() {
        Harness h;
        h.show();
        const auto shadow = [&](int i) { return h.form->NetIndicator->bars()[i]->frameShadow(); };
        h.form->TimerNetTimer();
        QCOMPARE(shadow(0), QFrame::Sunken);
        for (int i = 1; i < 13; ++i) h.form->TimerNetTimer();
        QCOMPARE(shadow(12), QFrame::Sunken);
        h.form->TimerNetTimer();  // back to the first bar, which flips again
        QCOMPARE(shadow(0), QFrame::Raised);
        QCOMPARE(shadow(1), QFrame::Sunken);
    }

    void protectSetsTheUpperCasePassword() {
        Harness h;
        h.show();
        answerTrocaSenha("abc", "abc", true);
        h.trigger("Menu_ProtegerArquivo");
        QCOMPARE(h.doc.password, std::string("ABC"));
        QVERIFY(h.doc.modified);
        QVERIFY(h.form->ImgChave->isVisibleTo(h.form.get()));
    }

    void cancellingProtectKeepsThePassword() {
        Harness h;
        h.show();
        h.doc.password = "VELHA";
        h.form->Modificado(false);
        answerTrocaSenha("nova", "nova", false);
        h.trigger("Menu_ProtegerArquivo");
        QCOMPARE(h.doc.password, std::string("VELHA"));
        QVERIFY(!h.doc.modified);
    }

    void protectWithBothFieldsEmptyRemovesTheProtection() {
        Harness h;
        h.show();
        answerTrocaSenha("abc", "abc", true);
        h.trigger("Menu_ProtegerArquivo");
        QVERIFY(h.form->ImgChave->isVisibleTo(h.form.get()));
        answerTrocaSenha("", "", true);
        h.trigger("Menu_ProtegerArquivo");
        QCOMPARE(h.doc.password, std::string());
        QVERIFY(h.form->ImgChave->isHidden());
    }

    void unprotectAsksOnlyWhenProtected() {
        Harness h;
        h.show();
        h.trigger("Menu_DesprotegerArquivo");
        QVERIFY(h.fake.messages.shown.empty());
        QVERIFY(!h.doc.modified);

        answerTrocaSenha("abc", "abc", true);
        h.trigger("Menu_ProtegerArquivo");
        h.form->Modificado(false);
        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_DesprotegerArquivo");
        QCOMPARE(h.fake.messages.texts(), QStringList{QString::fromUtf8("Confirma a remoção da proteção do arquivo ?")});
        QCOMPARE(h.doc.password, std::string("ABC"));
        h.fake.messages.script = {Answer::Yes};
        h.trigger("Menu_DesprotegerArquivo");
        QCOMPARE(h.doc.password, std::string());
        QVERIFY(h.doc.modified);
        QVERIFY(h.form->ImgChave->isHidden());
    }

    void fontChangeWritesTheSettingsWithTheOpenFileAsDefault() {
        Harness h;
        h.show();
        h.doc.fileName = "outra.za";
        h.fake.fonts.answer = QFont("DejaVu Sans", 14);
        h.trigger("Menu_TrocarFonte");
        QCOMPARE(h.form->TreeView->font().family(), QString("DejaVu Sans"));
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.fonte, std::string("DejaVu Sans"));
        QCOMPARE(s.agenda.tamFonte, 14);
        QCOMPARE(s.agenda.agendaDefault, std::string("outra.za"));

        h.fake.fonts.answer.reset();  // cancelled: nothing changes
        h.trigger("Menu_TrocarFonte");
        QCOMPARE(h.form->TreeView->font().pointSize(), 14);
    }

    // OK at once on the real font dialog keeps the tree's style, on families whose first style
    // is slanted or bold; and the style chosen stays after "Configurações Gerais ..." closes.
    void fontDialogKeepsTheTreesStyle_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
        QTest::newRow("DejaVu Serif") << "DejaVu Serif" << false;
        QTest::newRow("DejaVu Sans Mono bold") << "DejaVu Sans Mono" << true;
        QTest::newRow("Comic Sans Ms") << "Comic Sans Ms" << false;
    }
    void fontDialogKeepsTheTreesStyle() {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        struct RealDialog : platform::FontChooser {
            std::optional<QFont> next;   // a font picked in the dialog, else OK as it opened
            std::optional<QFont> chooseFont(const QFont& font, const QString&) override {
                QFontDialog dialog;
                dialog.setCurrentFont(next.value_or(font));
                next.reset();
                return dialog.currentFont();
            }
        } fonts;
        Harness h;
        h.writeIni("FONTE=" + family.toStdString() + "\r\nTAM_FONTE=12\r\n");
        platform::Platform services = h.fake.services();
        services.fonts = &fonts;
        h.form = std::make_unique<TFormMain>(h.doc, services, h.work());
        h.form->onConfiguracoesGerais = [] {};
        h.show();
        if (bold) {
            QFont picked(family, 12);
            picked.setBold(true);
            fonts.next = picked;
            h.trigger("Menu_TrocarFonte");
            QVERIFY(QFontInfo(h.form->TreeView->font()).bold());
        }
        h.trigger("Menu_TrocarFonte");
        const QFontInfo shown(h.form->TreeView->font());
        QVERIFY2(!shown.italic(), qPrintable(shown.styleName()));
        QCOMPARE(shown.bold(), bold);
        QCOMPARE(shown.pointSize(), 12);

        h.trigger("Menu_ConfiguracoesGerais");
        QCOMPARE(QFontInfo(h.form->TreeView->font()).bold(), bold);
        QVERIFY(!QFontInfo(h.form->TreeView->font()).italic());
    }

    // The dialog opens on the font the tree shows; OK on it as it is changes nothing stored.
    void fontDialogOpensOnTheTreesFont() {
        struct Recording : platform::FontChooser {
            std::optional<QFont> initial;
            std::optional<QFont> chooseFont(const QFont& font, const QString&) override {
                initial = font;
                return font;
            }
        } fonts;
        Harness h;
        platform::Platform services = h.fake.services();
        services.fonts = &fonts;
        h.form = std::make_unique<TFormMain>(h.doc, services, h.work());
        h.show();
        h.trigger("Menu_TrocarFonte");
        QVERIFY(fonts.initial);
        // "Comic Sans Ms" is not installed here; the tree shows the family it resolves to.
        QCOMPARE(fonts.initial->family(), QFontInfo(h.form->TreeView->font()).family());
        QVERIFY(fonts.initial->family() != QString("Comic Sans Ms"));
        QCOMPARE(fonts.initial->pointSize(), 10);
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.fonte, std::string("Comic Sans Ms"));
        QCOMPARE(s.agenda.tamFonte, 10);
    }
};

QTEST_MAIN(TFormMainFilesTest)
#include "TFormMainFilesTest.moc"

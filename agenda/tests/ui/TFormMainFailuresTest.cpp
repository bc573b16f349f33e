// Failures met inside the agenda window's commands, at start-up and by the file watch: what the
// user is told, what stays in memory, what reaches the disk.
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include "TFormMainTestFixture.h"
#include "agenda/core/RoruzaSettings.h"
#include "archive/core/Archive.h"

using namespace fixture;
using platform::Answer;
using platform::MessageKind;

namespace {

const QString kPackFailed = QString::fromUtf8("Não foi possível gravar os dados.");
const QString kExtractFailed = QString::fromUtf8("Não foi possível abrir agenda.");
// A file of 200 bytes that holds no "PK" at all: the entry walk runs off its end.
const QString kNotAnArchive = QString::fromUtf8("Error 1a reading Zip File");

QString wrongPassword(const std::filesystem::path& file) {
    return QString::fromUtf8("A senha digitada para o arquivo [") + QString::fromStdString(file.string()) +
           QString::fromUtf8("] não confere !");
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The buffer's compressed data damaged: the entry list still reads, the extraction fails its check.
void damageData(const std::filesystem::path& file) {
    std::string bytes = readFile(file);
    const std::size_t data = 30 + std::string("AgendaBuffer.txt").size();
    for (std::size_t i = data + 5; i < data + 40 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    writeFile(file, bytes);
}

// Another program's change as the watch sees it: a later modification time.
void touchLater(const std::filesystem::path& file) {
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
}

}  // namespace

class TFormMainFailuresTest : public QObject {
    Q_OBJECT

private slots:
    // A save asked for by a command fails in the archive engine: the user is told, the agenda
    // stays in memory, marked modified, and the command that would have replaced it stops.
    void aFailingPackKeepsTheAgenda_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("Novo") << "Menu_Novo" << "trabalho.za";
        QTest::newRow("Abrir") << "Menu_Abrir" << "trabalho.za";
        QTest::newRow("close") << "close" << "trabalho.za";
        QTest::newRow("Salvar Como") << "Menu_SalvarComo" << "outra.za";
    }
    void aFailingPackKeepsTheAgenda() {
        QFETCH(QString, command);
        QFETCH(QString, nameAfter);
        Harness h;
        h.writeAgenda(h.path("outra-existente.za"), {activity(at(2026, 6, 15, 9), "de fora")});
        h.show();
        h.doc.fileName = "trabalho.za";
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        h.form->Modificado(true);
        int packs = 0;
        h.form->packFunction = [&packs](const std::filesystem::path&, const std::vector<std::filesystem::path>&) {
            ++packs;
            throw archive::ArchiveError(archive::ArchiveError::Kind::Raised, "Fatal DLL Error: abort exception");
        };
        h.fake.messages.script = {Answer::Yes};
        h.fake.files.script = {command == "Menu_SalvarComo" ? QString::fromStdString(h.path("outra.za").string())
                                                            : QString::fromStdString(h.path("outra-existente.za").string())};
        if (command == "close")
            h.form->close();
        else
            h.trigger(command.toLatin1().constData());

        QCOMPARE(packs, 1);
        QVERIFY(h.fake.messages.texts().contains(kPackFailed));
        QCOMPARE(h.fake.messages.shown.back().kind, MessageKind::Warning);
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.activities[0].Texto, std::string("minha"));
        QVERIFY(h.doc.modified);
        QVERIFY(QString::fromStdString(h.doc.fileName).endsWith(nameAfter));
        QVERIFY(h.form->isHidden());   // the window closes on a failed pack
        QVERIFY(!std::filesystem::exists(h.path("trabalho.za")));
        QVERIFY(!std::filesystem::exists(h.path("outra.za")));
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
        if (command == "Menu_Abrir") QVERIFY(h.fake.files.asked.isEmpty());   // never got to the chooser
    }

    // The archive lists but its buffer does not extract: the user is told, the window closes,
    // the load goes on with nothing read.
    void anExtractionFailureLeavesAnEmptyAgenda_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("Abrir") << "Abrir";
        QTest::newRow("start-up") << "start-up";
    }
    void anExtractionFailureLeavesAnEmptyAgenda() {
        QFETCH(QString, when);
        Harness h;
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 6, 15, 9), "perdida")}, {}, "Rotina");
        damageData(h.path("casa.za"));
        const std::string before = readFile(h.path("casa.za"));
        if (when == "start-up") {
            h.writeIni("AGENDA_DEFAULT=casa.za\r\n");
            h.make();
            h.form->IniciaAgenda();
        } else {
            h.show();
            h.fake.files.script = {QString::fromStdString(h.path("casa.za").string())};
            h.trigger("Menu_Abrir");
        }
        QCOMPARE(h.fake.messages.texts(), QStringList{kExtractFailed});
        QCOMPARE(h.fake.messages.shown.front().kind, MessageKind::Warning);
        QVERIFY(h.form->isHidden());
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.legend[0].Rotulo, std::string());
        QVERIFY(QString::fromStdString(h.doc.fileName).endsWith("casa.za"));
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
        QCOMPARE(readFile(h.path("casa.za")), before);   // the file is left as it was
    }

    // A wrong password at start-up (the launcher's load and the first showing) and on a reload by
    // the watch: the exact message, then a new, empty agenda with nothing of the file.
    void aWrongPasswordLeavesNothingOfTheFile_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("launcher's start-up load") << "launcher";
        QTest::newRow("first showing") << "show";
        QTest::newRow("reload by the watch") << "watch";
    }
    void aWrongPasswordLeavesNothingOfTheFile() {
        QFETCH(QString, when);
        Harness h;
        h.writeIni("AGENDA_DEFAULT=secreta.za\r\nINTERVALO=40\r\n");
        if (when == "watch") {
            h.writeAgenda(h.path("secreta.za"), {activity(at(2026, 6, 15, 9), "livre")});
            h.show();
            QCOMPARE(h.doc.count(), std::size_t(1));
            h.writeAgenda(h.path("secreta.za"), {activity(at(2026, 6, 15, 9), "oculta")}, "CHAVE", "Rotina");
            touchLater(h.path("secreta.za"));
            h.fake.passwords.script = {QString("ERRADA")};
            h.form->TimerNetTimer();
        } else {
            h.writeAgenda(h.path("secreta.za"), {activity(at(2026, 6, 15, 9), "oculta")}, "CHAVE", "Rotina");
            h.fake.passwords.script = {QString("ERRADA")};
            h.make();
            if (when == "launcher") h.form->IniciaAgenda();
            h.show();
        }
        QCOMPARE(h.fake.passwords.captions, QStringList{QString("Senha para o Arquivo de Roruza")});
        // The file named in the settings, as it is named there.
        QCOMPARE(h.fake.messages.texts(), QStringList{wrongPassword("secreta.za")});
        QCOMPARE(h.fake.messages.shown.front().kind, MessageKind::Information);
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.password, std::string());
        QCOMPARE(h.doc.legend[0].Rotulo, std::string());
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QVERIFY(h.form->ImgChave->isHidden());
        QCOMPARE(h.dayNode()->childCount(), 0);
        QVERIFY(std::filesystem::exists(h.path("secreta.za")));   // untouched on disk
    }

    // What the watch meets when the file changes under it.
    void theWatchMeetsAChangedFile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("texts");       // the activities afterwards
        QTest::addColumn<bool>("watching");          // the watch still runs, its indicator shown
        QTest::newRow("damaged") << "damaged" << QStringList{kNotAnArchive} << QStringList{} << false;
        QTest::newRow("protected, right password") << "protected" << QStringList{} << QStringList{"de fora"} << true;
        QTest::newRow("deleted") << "deleted" << QStringList{} << QStringList{"original"} << true;
    }
    void theWatchMeetsAChangedFile() {
        QFETCH(QString, change);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, texts);
        QFETCH(bool, watching);
        Harness h;
        h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "original")});
        h.writeIni("AGENDA_DEFAULT=rede.za\r\nINTERVALO=40\r\n");
        h.show();
        QVERIFY(h.form->NetIndicator->isVisibleTo(h.form.get()));
        if (change == "damaged") {
            writeFile(h.path("rede.za"), std::string(200, 'x'));
            touchLater(h.path("rede.za"));
        } else if (change == "protected") {
            h.writeAgenda(h.path("rede.za"), {activity(at(2026, 6, 15, 9), "de fora")}, "CHAVE");
            touchLater(h.path("rede.za"));
            h.fake.passwords.script = {QString("CHAVE")};
        } else {
            std::filesystem::remove(h.path("rede.za"));
        }
        h.form->TimerNetTimer();

        QCOMPARE(h.fake.messages.texts(), messages);
        QStringList now;
        for (const agenda::Activity& a : h.doc.activities) now << QString::fromStdString(a.Texto.str());
        QCOMPARE(now, texts);
        QCOMPARE(h.form->TimerNet->isActive(), watching);
        QCOMPARE(h.form->NetIndicator->isVisibleTo(h.form.get()), watching);
        QCOMPARE(h.form->ImgChave->isVisibleTo(h.form.get()), change == "protected");
        QCOMPARE(h.fake.passwords.captions.size(), change == "protected" ? 1 : 0);
        QVERIFY(!std::filesystem::exists(h.path("AgendaBuffer.txt")));
    }

    // Without Roruza.ini nothing is opened, not even a NovaAgenda.za lying in the folder.
    void aFirstStartWithoutSettingsOpensNoFile_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("launcher's start-up load") << "launcher";
        QTest::newRow("first showing") << "show";
    }
    void aFirstStartWithoutSettingsOpensNoFile() {
        QFETCH(QString, when);
        Harness h;
        h.writeAgenda(h.path("NovaAgenda.za"), {activity(at(2026, 6, 15, 9), "de outro")});
        h.make();
        if (when == "launcher") QVERIFY(!h.form->IniciaAgenda());
        h.show();
        QVERIFY(std::filesystem::exists(h.path("Roruza.ini")));
        QCOMPARE(h.doc.count(), std::size_t(0));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QCOMPARE(h.form->LbTotal->text(), QString("Total de atividades agendadas: 0"));
        QVERIFY(h.fake.messages.shown.empty());
    }

    // A default agenda that does not exist yet: the start-up keeps its name, so the first
    // "Salvar" creates it where the settings say, and the next start opens it.
    void aMissingDefaultFileKeepsItsName_data() {
        QTest::addColumn<QString>("configured");
        QTest::newRow("relative") << "minha agenda.za";
        QTest::newRow("in a folder") << "pasta/trabalho.za";
    }
    void aMissingDefaultFileKeepsItsName() {
        QFETCH(QString, configured);
        Harness h;
        h.writeIni("AGENDA_DEFAULT=" + configured.toStdString() + "\r\n");
        std::filesystem::create_directories(h.path("pasta"));
        h.make();
        QVERIFY(!h.form->IniciaAgenda());
        h.show();
        QCOMPARE(h.doc.fileName, configured.toStdString());
        QVERIFY(h.form->windowTitle().endsWith(" - " + configured));
        QVERIFY(h.fake.messages.shown.empty());
        h.trigger("Menu_Salvar");
        QVERIFY(std::filesystem::exists(h.work() / configured.toStdString()));
        QVERIFY(!std::filesystem::exists(h.path("NovaAgenda.za")));
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h.path("Roruza.ini"), s));
        QCOMPARE(s.agenda.agendaDefault, configured.toStdString());
    }

    // The note on unreadable lines of a protected file comes only once its password was given.
    void unreadableLinesAreToldAfterThePassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        const QString note = QString::fromUtf8(
            "Algumas linhas do arquivo não estão no formato esperado e foram ignoradas ou lidas em parte "
            "(linhas 17). Ao salvar, as linhas ignoradas serão descartadas e as lidas em parte serão "
            "gravadas como foram lidas.");
        QTest::newRow("right password") << "CHAVE" << QStringList{note};
        QTest::newRow("wrong password") << "OUTRA" << QStringList{};
    }
    void unreadableLinesAreToldAfterThePassword() {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        Harness h;
        h.show();
        {
            std::ofstream out(h.path("AgendaBuffer.txt"), std::ios::binary);
            out << "Almanaquia - Koralis Informatica Importacao e Exportacao LTDA\r\n" << std::string(61, '-') << "\r\n"
                << "SENHA=CHAVE;\r\n" << std::string(61, '-') << "\r\n";
            for (const char* key : {"BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM",
                                    "TEAL", "PRETA"})
                out << key << "= [0]\r\n";
            out << std::string(49, '-') << "[07/12/2026]\r\n"
                << "[15/06/2026 09:00:00]{boa}4;\r\n"
                << "isto não é uma atividade\r\n";
        }
        QVERIFY(agenda::CompactaTXT(h.path("AgendaBuffer.txt"), h.path("protegida.za")).ok());
        h.fake.files.script = {QString::fromStdString(h.path("protegida.za").string())};
        h.fake.passwords.script = {typed};
        h.trigger("Menu_Abrir");
        QStringList shown = h.fake.messages.texts();
        shown.removeAll(wrongPassword(h.path("protegida.za")));
        QCOMPARE(shown, messages);
        if (!messages.isEmpty()) QCOMPARE(h.fake.messages.shown.back().kind, MessageKind::Warning);
    }
};

QTEST_MAIN(TFormMainFailuresTest)
#include "TFormMainFailuresTest.moc"

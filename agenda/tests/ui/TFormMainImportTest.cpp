// "Importar (.ama) ..." of the agenda window.
#include <QLabel>

#include "TFormMainTestFixture.h"
#include "agenda/core/RoruzaBuffer.h"
#include "common/ScrambledLines.h"

using namespace fixture;
using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

// An older agenda with one activity on the test's today, protected when `password` is given.
std::string olderAgenda(const std::string& password) {
    const std::string rule61(61, '-');
    return common::scrambleLines({
        agenda::kBufferHeader, rule61, "SENHA=" + password + ";", rule61,
        "BRANCA=Antiga [0]", "AZUL= [0]", "VERDE= [0]", "AMARELA= [0]", "VERMELHA= [0]",
        std::string(49, '-') + "[02/05/1999]",
        "[15/06/2026 14:00:00]{Reuni\xE3o antiga}8;",
    });
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

QString generated(const std::filesystem::path& output) {
    return QString::fromUtf8("Arquivo gerado: ") + QString::fromStdString(output.string()) +
           QString::fromUtf8("\r\rDeseja carregar o arquivo agora ?");
}

const QString kAskSaveChanged = QString::fromUtf8("O arquivo foi alterado. Salvar as alterações ?");

}  // namespace

class TFormMainImportTest : public QObject {
    Q_OBJECT

private slots:
    void yesSavesTheOpenAgendaThenLoadsTheImportAndAsksItsPassword() {
        Harness h;
        h.show();
        h.doc.fileName = h.path("atual.za").string();
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        h.form->Modificado(true);

        const auto input = h.work() / "velhos.d" / "agenda.ama";
        writeBytes(input, olderAgenda("VELHA"));
        const auto output = h.work() / "velhos.d" / "agenda.za";
        h.fake.files.script = {QString::fromStdString(input.string())};
        h.fake.messages.script = {Answer::Yes, Answer::Yes};
        h.fake.passwords.script = {QString("VELHA")};
        h.trigger("Menu_Importar");

        QCOMPARE(h.fake.messages.texts(), QStringList({generated(output), kAskSaveChanged}));
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Confirmation);
        QCOMPARE(h.fake.messages.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(h.fake.messages.shown[1].kind, MessageKind::Warning);
        // The agenda that was open went to its own file before it was replaced.
        agenda::RoruzaDocument saved;
        saved.fileName = h.path("atual.za").string();
        (void)agenda::loadAgenda(saved, h.work());
        QCOMPARE(saved.count(), std::size_t(1));
        QCOMPARE(saved.activities[0].Texto, std::string("minha"));

        QCOMPARE(h.fake.passwords.captions, QStringList({"Senha para o Arquivo de Roruza"}));
        QCOMPARE(h.doc.fileName, output.string());
        QCOMPARE(h.doc.password, std::string("VELHA"));
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.activities[0].Texto, std::string("Reunião antiga"));
        QVERIFY(!h.doc.modified);
        QVERIFY(h.form->ImgChave->isVisibleTo(h.form.get()));
        QVERIFY(h.form->windowTitle().endsWith(" - " + QString::fromStdString(output.string())));
        QCOMPARE(h.timeNode(0)->text(0), QString("14:00:00"));
        QVERIFY(!std::filesystem::exists(h.path(agenda::kBufferFileName)));
    }

    void noLeavesTheOpenAgendaAndTheFileOnDisk() {
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        const auto input = h.work() / "agenda.ama";
        writeBytes(input, olderAgenda(""));
        h.fake.files.script = {QString::fromStdString(input.string())};
        h.fake.messages.script = {Answer::No};
        h.trigger("Menu_Importar");

        QCOMPARE(h.fake.messages.texts(), QStringList({generated(h.work() / "agenda.za")}));
        QVERIFY(std::filesystem::exists(h.work() / "agenda.za"));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QCOMPARE(h.doc.count(), std::size_t(1));
        QVERIFY(h.fake.passwords.captions.isEmpty());
    }

    void aWrongPasswordLeavesANewAgenda() {
        Harness h;
        h.show();
        const auto input = h.work() / "agenda.ama";
        writeBytes(input, olderAgenda("VELHA"));
        h.fake.files.script = {QString::fromStdString(input.string())};
        h.fake.messages.script = {Answer::Yes};
        h.fake.passwords.script = {QString("OUTRA")};
        h.trigger("Menu_Importar");

        const QString output = QString::fromStdString((h.work() / "agenda.za").string());
        QCOMPARE(h.fake.messages.last(),
                 QString::fromUtf8("A senha digitada para o arquivo [") + output + QString::fromUtf8("] não confere !"));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
        QCOMPARE(h.doc.count(), std::size_t(0));
        QVERIFY(h.doc.password.empty());
    }

    void refusedOrCancelledImportsChangeNothing_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << QString() << QString() << QStringList();
        // Bytes are given as Latin-1 text here, which holds them one for one.
        QTest::newRow("plain, not scrambled")
            << "texto.ama" << QString::fromLatin1(agenda::kBufferHeader) + "\r\n"
            << QStringList({QString::fromUtf8("Formato do arquivo inválido.")});
        QTest::newRow("line over 500 characters")
            << "longa.ama"
            << QString::fromLatin1(common::scrambleLines({agenda::kBufferHeader, std::string(501, 'x')}).c_str())
            << QStringList({QString::fromUtf8("Formato do arquivo inválido.")});
    }
    void refusedOrCancelledImportsChangeNothing() {
        QFETCH(QString, chosen);
        QFETCH(QString, bytes);
        QFETCH(QStringList, messages);
        Harness h;
        h.show();
        h.load({activity(at(2026, 6, 15, 9), "minha")});
        if (!chosen.isEmpty()) {
            writeBytes(h.work() / chosen.toStdString(), bytes.toLatin1().toStdString());
            chosen = QString::fromStdString((h.work() / chosen.toStdString()).string());
        }
        h.fake.files.script = {chosen};
        h.trigger("Menu_Importar");

        QCOMPARE(h.fake.messages.texts(), messages);
        for (const auto& e : std::filesystem::directory_iterator(h.work()))
            QVERIFY2(e.path().extension() != ".za", e.path().c_str());
        QVERIFY(!std::filesystem::exists(h.path(agenda::kBufferFileName)));
        QCOMPARE(h.doc.count(), std::size_t(1));
        QCOMPARE(h.doc.fileName, std::string("NovaAgenda.za"));
    }
};

QTEST_MAIN(TFormMainImportTest)
#include "TFormMainImportTest.moc"

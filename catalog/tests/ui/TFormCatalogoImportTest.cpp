// The catalog window's imports (older catalogs, CSV, vCard) and the vCard export.
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "CatalogTestFixture.h"
#include "catalog/core/CatalogBuffer.h"
#include "common/ScrambledLines.h"

using namespace fixture;
using catalog::Nome;
using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An older catalog with two short-format entries, protected when a password is given.
std::string olderCatalog(const std::string& password) {
    return common::scrambleLines({catalog::kShortHeader, std::string(61, '-'), "SENHA=" + password + ";",
                                  std::string(49, '-') + "[20/05/1998]", "{VELHO UM>um@x.com<1111;}",
                                  "{VELHO DOIS><2222;nota}"});
}

}  // namespace

class TFormCatalogoImportTest : public QObject {
    Q_OBJECT
private slots:
    void olderCatalogAppendsAfterThePasswordAndTakesTheConvertedName() {
        Harness h;
        h.writeIni("");
        auto& w = h.show();
        w.document().add(person("ATUAL A"));
        w.document().add(person("ATUAL B"));
        w.ExibeDados();
        const auto input = h.work() / "velho.ace";
        writeBytes(input, olderCatalog("ABC"));
        h.fake.files.script = {q(input)};
        h.fake.messages.script = {Answer::Yes};
        h.fake.passwords.script = {QString("ABC")};
        w.MenuImportar1->trigger();

        QCOMPARE(h.fake.files.asked, QStringList{u("Importar arquivos o Almanaquia 1.xx")});
        const auto output = h.work() / "velho.zc";
        QCOMPARE(h.fake.messages.texts(),
                 QStringList{u("Arquivo gerado: ") + q(output) + u("\r\rDeseja carregar o arquivo agora ?")});
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Confirmation);
        QCOMPARE(h.fake.messages.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(h.fake.passwords.captions, QStringList{u("Senha para o Arquivo de Catálogo")});
        QCOMPARE(w.document().count(), std::size_t(4));
        QCOMPARE(w.document().entries[2][Nome], std::string("VELHO UM"));
        QCOMPARE(w.document().entries[2][catalog::Email_P], std::string("um@x.com"));
        QCOMPARE(w.document().entries[3][catalog::Obs], std::string("nota"));
        QCOMPARE(w.document().fileName, output.string());
        QVERIFY(!w.document().modified);   // left as it was
        QCOMPARE(Harness::column(w.ListViewFisica, catalog::kIdxColumn).size(), 4);
    }

    void olderCatalogNoOrRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("answered No") << QByteArray::fromStdString(olderCatalog("")) << true;
        QTest::newRow("plain text") << QByteArray::fromStdString(std::string(catalog::kShortHeader) + "\r\n") << false;
    }
    void olderCatalogNoOrRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        Harness h;
        h.writeIni("");
        auto& w = h.show();
        w.document().add(person("ATUAL"));
        const auto input = h.work() / "velho.ace";
        writeBytes(input, bytes.toStdString());
        h.fake.files.script = {q(input)};
        h.fake.messages.script = {Answer::No};
        w.MenuImportar1->trigger();

        QCOMPARE(std::filesystem::exists(h.work() / "velho.zc"), valid);
        if (!valid) QCOMPARE(h.fake.messages.texts(), QStringList{u("Formato do arquivo inválido.")});
        QCOMPARE(w.document().count(), std::size_t(1));
        QCOMPARE(w.document().fileName, std::string("NovoCatalogo.zc"));
    }

    void csvAppendsAndTellsWhatItDidWithoutTouchingTheFile() {
        Harness h;
        h.writeCatalog(h.path("casa.zc"), {person("ANA")});
        h.writeIni("CATALOGO_DEFAULT=casa.zc\r\n");
        auto& w = h.show();
        const std::string before = readBytes(h.path("casa.zc"));
        const auto csv = h.work() / "contatos.csv";
        writeBytes(csv, "Nome;Empresa;E-mail\r\nJoão;;joao@x.com\r\n;Padaria Bom Pão;\r\n;;\r\nfoo;;;extra;\r\n"
                        ";;;só extra\r\nZoë 😀;;\r\n");
        h.fake.files.script = {q(csv)};
        QVERIFY(w.Menu_ImportarCSV->isEnabled());
        QCOMPARE(w.Menu_ImportarCSV->toolTip(), u("Importar (*.csv)"));
        w.Menu_ImportarCSV->trigger();

        QCOMPARE(h.fake.messages.texts(),
                 QStringList{u("4 contatos adicionados.\nLinha que não pôde ser lida: 6.\n"
                               "Alguns caracteres não podem ser gravados no catálogo e foram trocados por \"?\".")});
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Information);
        QCOMPARE(w.document().count(), std::size_t(5));
        QCOMPARE(w.document().entries[1][Nome], std::string("João"));
        QCOMPARE(w.document().entries[4][Nome], std::string("Zoë ?"));
        QCOMPARE(Harness::column(w.ListViewJuridica, 0), QStringList{u("Padaria Bom Pão")});
        QVERIFY(w.document().modified);
        QCOMPARE(w.document().fileName, std::string("casa.zc"));
        QCOMPARE(readBytes(h.path("casa.zc")), before);
    }

    void aFileThatIsNoContactListChangesNothing() {
        Harness h;
        h.writeIni("");
        auto& w = h.show();
        const auto csv = h.work() / "tabela.csv";
        writeBytes(csv, "Produto,Preço\r\nPão,1.50\r\n");
        h.fake.files.script = {q(csv), q(csv)};
        w.Menu_ImportarCSV->trigger();
        w.Menu_ImportarVCard->trigger();
        QCOMPARE(h.fake.messages.shown.size(), std::size_t(2));
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Warning);
        QVERIFY(h.fake.messages.shown[0].text.contains(u("nada foi importado")));
        QVERIFY(h.fake.messages.shown[1].text.contains(u("nada foi importado")));
        QCOMPARE(w.document().count(), std::size_t(0));
        QVERIFY(!w.document().modified);
    }

    void vCardExportImportsBackIntoTheSameEntries() {
        Harness h;
        h.writeIni("");
        auto& w = h.show();
        QVERIFY(w.MenuArquivos->actions().contains(w.Menu_ExportarVCard));
        catalog::CatalogEntry a = person("MARIA DAS DORES", "0");
        a[catalog::CPF] = "52998224725";
        a[catalog::Email_P] = "maria@x.com";
        catalog::CatalogEntry b = company("ACME");
        b[catalog::CGC] = "11222333000181";
        w.document().add(a);
        w.document().add(b);
        const auto file = h.work() / "todos.vcf";
        h.fake.files.script = {q(file)};
        w.Menu_ExportarVCard->trigger();
        QCOMPARE(h.fake.messages.last(), u("2 contatos exportados."));
        QVERIFY(readBytes(file).find("X-CPF:529.982.247-25\r\n") != std::string::npos);

        Harness other;
        other.writeIni("");
        auto& w2 = other.show();
        other.fake.files.script = {q(file)};
        w2.Menu_ImportarVCard->trigger();
        QCOMPARE(other.fake.messages.last(), u("2 contatos adicionados."));
        QCOMPARE(w2.document().count(), std::size_t(2));
        QVERIFY(w2.document().entries[0] == a);
        QVERIFY(w2.document().entries[1] == b);
    }
};

QTEST_MAIN(TFormCatalogoImportTest)
#include "TFormCatalogoImportTest.moc"

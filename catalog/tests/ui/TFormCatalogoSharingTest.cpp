// The catalog window's save when another program wrote the file since it was loaded.
#include <QTimer>

#include "CatalogTestFixture.h"

using namespace fixture;

class TFormCatalogoSharingTest : public QObject {
    Q_OBJECT

private slots:
    // The watch is off: the save finds the other program's file, keeps it, writes the unsaved
    // entries to the conflict copy and says where it is.
    void aSaveAfterAnotherProgramWroteTheFileKeepsBothSides() {
        Harness h;
        h.writeCatalog(h.path("rede.zc"), {person("UM")});
        {
            std::ofstream out(h.path("Roruza.ini"), std::ios::binary);
            out << "[CATALOGO]\r\nCATALOGO_DEFAULT=rede.zc\r\n";
        }
        auto& w = h.show();
        QVERIFY(!w.TimerNet->isActive());
        w.document().add(person("NAO SALVO"));
        w.Modificado(true);
        h.writeCatalog(h.path("rede.zc"), {person("UM"), person("IMPORTADO")});

        QVERIFY(!w.SalvaArquivo());
        const auto copy = h.path("rede (alterações não gravadas 15-06-2026 10-00-00).zc");
        QCOMPARE(h.fake.messages.last(),
                 QString::fromUtf8("O arquivo foi alterado em disco por outro programa depois de aberto. Nada foi "
                                   "gravado por cima: o arquivo ficou como o outro programa o gravou e foi carregado "
                                   "de novo:\n") +
                     QString::fromStdString(h.path("rede.zc").string()) +
                     QString::fromUtf8("\nAs alterações não gravadas foram salvas em:\n") +
                     QString::fromStdString(copy.string()));
        catalog::CatalogDocument onDisk;
        onDisk.fileName = h.path("rede.zc").string();
        onDisk.entries.clear();
        (void)catalog::loadCatalog(onDisk, h.work());
        QCOMPARE(onDisk.count(), std::size_t(2));
        catalog::CatalogDocument ours;
        ours.fileName = copy.string();
        ours.entries.clear();
        (void)catalog::loadCatalog(ours, h.work());
        QCOMPARE(ours.count(), std::size_t(2));  // UM and the unsaved one
        QCOMPARE(w.document().count(), std::size_t(2));
        QVERIFY(!w.document().modified);
        // What is shown is the file now, and the next save goes through.
        w.Modificado(true);
        QVERIFY(w.SalvaArquivo());
    }
};

QTEST_MAIN(TFormCatalogoSharingTest)
#include "TFormCatalogoSharingTest.moc"

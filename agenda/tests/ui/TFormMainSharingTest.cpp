// The agenda window's "Salvar" when another program wrote the file since it was loaded.
#include <QTimer>

#include "TFormMainTestFixture.h"

using namespace fixture;

class TFormMainSharingTest : public QObject {
    Q_OBJECT

private slots:
    // The watch is off (the default): the save itself finds the other program's file, keeps it,
    // puts the unsaved state in the conflict copy and says where it is.
    void aSaveAfterAnotherProgramWroteTheFileKeepsBothSides() {
        Harness h;
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 6, 15, 9), "original")});
        h.writeIni("AGENDA_DEFAULT=casa.za\r\n");
        h.show();
        QVERIFY(!h.form->TimerNet->isActive());
        h.doc.activities[0].Texto = "editada aqui";
        h.form->Modificado(true);
        h.writeAgenda(h.path("casa.za"), {activity(at(2026, 6, 15, 9), "original"), activity(at(2026, 6, 16, 8), "importada")});

        h.trigger("Menu_Salvar");
        const auto copy = h.path("casa (alterações não gravadas 15-06-2026 10-00-00).za");
        QCOMPARE(h.fake.messages.texts(),
                 QStringList({QString::fromUtf8("O arquivo foi alterado em disco por outro programa depois de aberto. Nada "
                                                "foi gravado por cima: o arquivo ficou como o outro programa o gravou e "
                                                "foi carregado de novo:\n") +
                              QString::fromStdString(h.path("casa.za").string()) +
                              QString::fromUtf8("\nAs alterações não gravadas foram salvas em:\n") +
                              QString::fromStdString(copy.string())}));
        agenda::RoruzaDocument onDisk;
        onDisk.fileName = h.path("casa.za").string();
        (void)agenda::loadAgenda(onDisk, h.work());
        QCOMPARE(onDisk.count(), std::size_t(2));  // the other program's file, as it wrote it
        agenda::RoruzaDocument ours;
        ours.fileName = copy.string();
        (void)agenda::loadAgenda(ours, h.work());
        QCOMPARE(ours.count(), std::size_t(1));
        QCOMPARE(ours.activities[0].Texto, std::string("editada aqui"));
        // The window now shows the file, and a later save goes through.
        QCOMPARE(h.doc.count(), std::size_t(2));
        QVERIFY(!h.doc.modified);
        h.fake.messages.clear();
        h.form->Modificado(true);
        h.trigger("Menu_Salvar");
        QVERIFY(h.fake.messages.shown.empty());
        QVERIFY(!h.doc.modified);
    }

    // A file that appeared after the window found none is not replaced either.
    void aSaveDoesNotReplaceAFileMadeSinceTheLoadFoundNone() {
        Harness h;
        h.writeIni("AGENDA_DEFAULT=nova.za\r\n");
        h.show();
        h.doc.fileName = "nova.za";
        (void)agenda::loadAgenda(h.doc, h.work());
        h.doc.add(activity(at(2026, 6, 15, 9), "nossa"));
        h.form->Modificado(true);
        h.writeAgenda(h.path("nova.za"), {activity(at(2026, 6, 16, 8), "de fora")});
        h.trigger("Menu_Salvar");
        agenda::RoruzaDocument onDisk;
        onDisk.fileName = h.path("nova.za").string();
        (void)agenda::loadAgenda(onDisk, h.work());
        QCOMPARE(onDisk.count(), std::size_t(1));
        QCOMPARE(onDisk.activities[0].Texto, std::string("de fora"));
        QVERIFY(std::filesystem::exists(h.path("nova (alterações não gravadas 15-06-2026 10-00-00).za")));
    }
};

QTEST_MAIN(TFormMainSharingTest)
#include "TFormMainSharingTest.moc"

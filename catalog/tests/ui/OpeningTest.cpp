// The agenda window's "Catálogo de Endereços" opens the catalog through its hook.
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include "agenda/ui/TFormMain.h"
#include "platform/testing/FakePlatform.h"

class OpeningTest : public QObject {
    Q_OBJECT
private slots:
    void agendaMenuItemOpensTheCatalog() {
        QTemporaryDir dir;
        platform::testing::FakePlatform fake;
        agenda::RoruzaDocument doc;
        TFormMain agenda(doc, fake.services(), dir.path().toStdString());
        int opened = 0;
        agenda.onOpenCatalog = [&] { ++opened; };
        agenda.show();
        QVERIFY(agenda.Menu_Catalogo->isEnabled());
        agenda.Menu_Catalogo->trigger();
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(OpeningTest)
#include "OpeningTest.moc"

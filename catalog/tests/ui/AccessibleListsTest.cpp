// The lists as a screen reader's client meets them: every cell read through Qt's accessibility
// interfaces (as AT-SPI reads them), then the commands that change the rows.
#include <QAccessible>
#include <QHeaderView>
#include <QtTest>

#include "CatalogTestFixture.h"

using namespace fixture;

namespace {

// Reads every cell of a list as an accessibility client walking the table does.
int readEveryCell(catalog::TCatalogList* list) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list->details());
    if (!view || !view->tableInterface()) return -1;
    QAccessibleTableInterface* table = view->tableInterface();
    int read = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (QAccessibleInterface* cell = table->cellAt(r, c)) {
                cell->text(QAccessible::Name);
                ++read;
            }
    return read;
}

QString cellText(catalog::TCatalogList* list, int row, int column) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list->details());
    QAccessibleInterface* cell = view->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

}  // namespace

class AccessibleListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }

    // A removal after the cells were read: the rows keep their order and the current row, the
    // numbers after the removed entry go down by one, and what the client reads next is the
    // new state, not cells of the rows before.
    void removalAfterEveryCellWasRead() {
        Harness h;
        std::vector<catalog::CatalogEntry> entries;
        for (int i = 0; i < 2002; ++i) {
            const std::string n = std::to_string(10000 + i);
            entries.push_back(i % 2 ? company("E" + n) : person("P" + n, "0", "C" + std::to_string(i % 7)));
        }
        h.writeCatalog(h.path("c.zc"), entries);
        // Persons by name descending, companies by IDX ascending.
        h.writeIni("CATALOGO_DEFAULT=c.zc\r\nPFISICA_SORTCOL=0\r\nPFISICA_CRESCENTE=0\r\n"
                   "PJURIDICA_SORTCOL=32\r\nPJURIDICA_CRESCENTE=1\r\n");
        auto& w = h.show();
        QCOMPARE(readEveryCell(w.ListViewFisica), 1001 * catalog::kColumnCount);
        QCOMPARE(readEveryCell(w.ListViewJuridica), 1001 * catalog::kColumnCount);
        // The shown sort is the IDX text: "10" comes before "9".
        const QStringList companiesBefore = Harness::column(w.ListViewJuridica, 0);

        // The person at entry 1000 ("P11000"), shown on row 500 of the descending list.
        w.ListViewFisica->selectEntry(1000);
        QCOMPARE(w.ListViewFisica->details()->currentIndex().row(), 500);
        QCOMPARE(cellText(w.ListViewFisica, 500, 0), QStringLiteral("P11000"));
        w.Menu_Deletar->trigger();
        QCOMPARE(h.fake.messages.last(), QString::fromUtf8("Confirma a remoção do elemento selecionado: \n\nP11000"));

        QCOMPARE(w.document().count(), std::size_t(2001));
        QCOMPARE(w.ListViewFisica->proxy()->rowCount(), 1000);
        const QStringList persons = Harness::column(w.ListViewFisica, 0);
        QCOMPARE(persons.first(), QStringLiteral("P12000"));
        QCOMPARE(persons.at(499), QStringLiteral("P11002"));
        QCOMPARE(persons.at(500), QStringLiteral("P10998"));
        QVERIFY(!persons.contains(QStringLiteral("P11000")));
        // The companies keep their order; those after the removed entry read one number less.
        QStringList companiesAfter = companiesBefore;
        QCOMPARE(Harness::column(w.ListViewJuridica, 0), companiesAfter);
        const QStringList idx = Harness::column(w.ListViewJuridica, catalog::kIdxColumn);
        QCOMPARE(idx.at(0), QStringLiteral("1"));
        QCOMPARE(companiesAfter.indexOf(QStringLiteral("E11001")), idx.indexOf(QStringLiteral("1000")));
        QCOMPARE(w.ListViewJuridica->details()->header()->sortIndicatorSection(), catalog::kIdxColumn);
        QCOMPARE(w.ListViewFisica->details()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The current row stays where the removed one was.
        QCOMPARE(w.ListViewFisica->details()->currentIndex().row(), 500);

        // The client reads the rows as they are now.
        QCOMPARE(cellText(w.ListViewFisica, 500, 0), QStringLiteral("P10998"));
        QCOMPARE(cellText(w.ListViewFisica, 500, catalog::kIdxColumn), QStringLiteral("998"));
        QCOMPARE(cellText(w.ListViewFisica, 0, catalog::kIdxColumn), QStringLiteral("1999"));
        QCOMPARE(readEveryCell(w.ListViewFisica), 1000 * catalog::kColumnCount);
    }
};

QTEST_MAIN(AccessibleListsTest)
#include "AccessibleListsTest.moc"

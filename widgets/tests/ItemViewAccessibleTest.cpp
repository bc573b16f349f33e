// What a screen reader's client gets from a big grid and a big icon list through Qt's
// accessibility interfaces (the same calls AT-SPI turns its requests into): the children are
// the rows in sight, any cell reads through the table interface, the cell objects kept stay
// few, and the current cell is the one in focus.
#include <QAccessible>
#include <QListView>
#include <QScrollBar>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QtTest>

#include "widgets/ItemViewAccessible.h"
#include "widgets/TSortGrid.h"

using widgets::ItemViewAccessible;

namespace {

constexpr int kRows = 25002;

std::vector<widgets::TSortGridModel::Row> gridRows() {
    std::vector<widgets::TSortGridModel::Row> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({std::to_string(i), "01/01/2020", "08:00:00", "Rotina", "Atividade " + std::to_string(i)});
    return rows;
}

ItemViewAccessible* accessibleOf(QObject* view) {
    return dynamic_cast<ItemViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

// The rows of the cells listed as children, headings left out.
QList<int> childRows(QAccessibleInterface* table) {
    QList<int> rows;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* c = table->child(i);
        if (c && c->tableCellInterface() && !rows.contains(c->tableCellInterface()->rowIndex()))
            rows << c->tableCellInterface()->rowIndex();
    }
    return rows;
}

}  // namespace

class ItemViewAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QAccessible::setActive(true);
    }

    void gridChildrenAreTheRowsInSightAndFollowTheScroll() {
        widgets::TSortGrid grid;
        grid.setHeadings({QString(), "Data", "Hora", "Legenda", "Atividade"});
        grid.setRows(gridRows());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ItemViewAccessible* table = accessibleOf(&grid);
        QVERIFY(table);
        // The viewport (the parent of an editor in a cell) answers for the grid too, not with
        // Qt's table of every cell.
        QVERIFY(accessibleOf(grid.viewport()));
        QCOMPARE(table->tableInterface()->rowCount(), kRows);
        QCOMPARE(table->tableInterface()->columnCount(), 5);

        const QList<int> top = childRows(table);
        QVERIFY2(!top.isEmpty() && top.size() < 30, qPrintable(QString::number(top.size())));
        QCOMPARE(top.first(), 0);
        QCOMPARE(table->childCount(), 5 + top.size() * 5);
        QCOMPARE(table->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(table->child(4)->text(QAccessible::Name), QStringLiteral("Atividade"));
        QCOMPARE(table->child(5 + 4)->text(QAccessible::Name), QStringLiteral("Atividade 0"));
        // Each child knows its place among the children.
        for (int i : {0, 4, 5, table->childCount() - 1}) QCOMPARE(table->indexOfChild(table->child(i)), i);

        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        const QList<int> bottom = childRows(table);
        QCOMPARE(bottom.last(), kRows - 1);
        QCOMPARE(bottom.size(), top.size());
        QCOMPARE(table->child(table->childCount() - 1)->text(QAccessible::Name),
                 QStringLiteral("Atividade %1").arg(kRows - 1));

        grid.hide();
        QCOMPARE(table->childCount(), 5);   // the headings only: nothing is in sight
    }

    void everyCellReadsAndFewCellObjectsAreKept() {
        widgets::TSortGrid grid;
        grid.setHeadings({QString(), "Data", "Hora", "Legenda", "Atividade"});
        grid.setRows(gridRows());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ItemViewAccessible* table = accessibleOf(&grid);
        QAccessibleTableInterface* cells = table->tableInterface();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 5; ++c) {
                QAccessibleInterface* cell = cells->cellAt(r, c);
                QVERIFY(cell);
                if (c == 4 && cell->text(QAccessible::Name) != QStringLiteral("Atividade %1").arg(r))
                    QFAIL(qPrintable(QStringLiteral("row %1 reads %2").arg(r).arg(cell->text(QAccessible::Name))));
            }
        QVERIFY2(table->keptCells() <= ItemViewAccessible::kMaxCellsOutOfSight + 5 * 40,
                 qPrintable(QString::number(table->keptCells())));
        QVERIFY(!cells->cellAt(kRows, 0));
        QVERIFY(!cells->cellAt(0, 5));

        // The cells in sight are the same objects while they stay in sight, however many
        // others were read meanwhile; a heading kept by a client survives a sort.
        QAccessibleInterface* firstInSight = table->child(5);
        QAccessibleInterface* heading = cells->cellAt(0, 4)->tableCellInterface()->columnHeaderCells().value(0);
        QVERIFY(heading);
        const QAccessible::Id headingId = QAccessible::uniqueId(heading);
        for (int r = kRows - 3000; r < kRows; ++r) cells->cellAt(r, 0);
        QCOMPARE(table->child(5), firstInSight);
        grid.SortByColumn(4, true);
        QCOMPARE(QAccessible::accessibleInterface(headingId), heading);
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Atividade"));
        // Lexical descending: "Atividade 9999" first.
        QCOMPARE(cells->cellAt(0, 4)->text(QAccessible::Name), QStringLiteral("Atividade 9999"));
    }

    // The focus events themselves are heard over AT-SPI (the offscreen platform has no
    // accessibility bridge); here, what a client asks once it heard one.
    void currentCellIsTheFocusChildWhereverTheCursorGoes() {
        widgets::TSortGrid grid;
        grid.setHeadings({QString(), "Data", "Hora", "Legenda", "Atividade"});
        grid.setRows(gridRows());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCursor(1, 4);
        ItemViewAccessible* table = accessibleOf(&grid);
        QCOMPARE(table->focusChild()->text(QAccessible::Name), QStringLiteral("Atividade 1"));
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QAccessibleInterface* current = table->focusChild();
        QCOMPARE(current->text(QAccessible::Name), QStringLiteral("Atividade %1").arg(kRows - 1));
        QVERIFY(current->state().focused);
        QVERIFY(current->state().selected);
        QVERIFY(!current->state().invisible);
        QVERIFY(table->indexOfChild(current) >= 5);   // among the children: in sight after the jump
        QVERIFY(table->tableInterface()->isRowSelected(kRows - 1));
        QCOMPARE(table->tableInterface()->selectedRows(), QList<int>{kRows - 1});
        QVERIFY(table->cellAt(0, 4)->state().invisible);   // scrolled away

        // Every row selected: the rows all count, the cell objects handed out are those in sight.
        grid.selectAll();
        QCOMPARE(table->tableInterface()->selectedRowCount(), kRows);
        QCOMPARE(table->tableInterface()->selectedCellCount(), kRows * 5);
        QCOMPARE(table->tableInterface()->selectedCells().size(), table->childCount() - 5);
    }

    // The details view of a list: the rows in sight follow the scroll, wherever the columns are
    // (the first hidden, the view scrolled sideways).
    void treeChildrenAreTheRowsInSight() {
        QStandardItemModel model(3000, 4);
        for (int r = 0; r < 3000; ++r)
            for (int c = 0; c < 4; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("%1:%2").arg(r).arg(c)));
        widgets::AccessibleRowsView<QTreeView> tree;
        tree.setModel(&model);
        tree.setRootIsDecorated(false);
        tree.setUniformRowHeights(true);
        tree.resize(300, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        ItemViewAccessible* table = accessibleOf(&tree);
        QCOMPARE(table->role(), QAccessible::Tree);
        QList<int> rows = childRows(table);
        QCOMPARE(rows.first(), 0);
        QVERIFY(rows.size() > 3 && rows.size() < 30);
        QCOMPARE(table->child(4)->role(), QAccessible::TreeItem);
        QCOMPARE(table->child(4)->text(QAccessible::Name), QStringLiteral("0:0"));

        tree.setColumnHidden(0, true);
        tree.header()->resizeSection(1, 600);
        tree.scrollTo(model.index(2000, 3), QAbstractItemView::PositionAtTop);
        tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->maximum());
        rows = childRows(table);
        QCOMPARE(rows.first(), 2000);
        const QAccessibleInterface* seen = table->child(4 + 3);
        QCOMPARE(seen->text(QAccessible::Name), QStringLiteral("2000:3"));
    }

    // The icon views wrap their rows into lines (left to right) or columns (top to bottom):
    // the children are still one run of rows, those in sight.
    void iconListChildrenAreTheItemsInSight_data() {
        QTest::addColumn<int>("flow");
        QTest::addRow("lines") << int(QListView::LeftToRight);
        QTest::addRow("columns") << int(QListView::TopToBottom);
    }
    void iconListChildrenAreTheItemsInSight() {
        QFETCH(int, flow);
        QStringList names;
        for (int i = 0; i < 5000; ++i) names << QStringLiteral("PESSOA %1").arg(i, 4, 10, QLatin1Char('0'));
        QStringListModel model(names);
        widgets::AccessibleRowsView<QListView> list;
        list.setModel(&model);
        list.setViewMode(QListView::ListMode);
        list.setUniformItemSizes(true);
        list.setGridSize(QSize(120, 22));
        list.setFlow(static_cast<QListView::Flow>(flow));
        list.setWrapping(true);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        ItemViewAccessible* table = accessibleOf(&list);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::List);
        QCOMPARE(table->tableInterface()->columnCount(), 1);
        QTRY_VERIFY(table->childCount() > 0);
        QList<int> rows = childRows(table);
        QVERIFY2(rows.size() < 100, qPrintable(QString::number(rows.size())));
        QCOMPARE(rows.first(), 0);
        QCOMPARE(table->child(0)->role(), QAccessible::ListItem);
        QCOMPARE(table->child(0)->text(QAccessible::Name), QStringLiteral("PESSOA 0000"));
        // Every item in sight is among the children, and only those.
        for (int r = 0; r < 5000; r += 7) {
            const QRect place = list.visualRect(model.index(r));
            const bool inSight = list.viewport()->rect().intersects(place);
            QCOMPARE(rows.contains(r), inSight);
        }
        list.scrollToBottom();
        list.scrollTo(model.index(4999));
        rows = childRows(table);
        QVERIFY(rows.contains(4999));
        QCOMPARE(table->tableInterface()->cellAt(2500, 0)->text(QAccessible::Name), QStringLiteral("PESSOA 2500"));
    }
};

QTEST_MAIN(ItemViewAccessibleTest)
#include "ItemViewAccessibleTest.moc"

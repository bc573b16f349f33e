#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include "platform/testing/FakePlatform.h"
#include "reports/ui/TFormViewAll.h"
#include "widgets/TSortGrid.h"

namespace {

common::Moment at(int y, int mo, int d, int h, int mi = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, 0));
}

}  // namespace

class TFormViewAllTest : public QObject {
    Q_OBJECT

    platform::testing::FakePlatform fakes;
    agenda::RoruzaDocument doc;
    int modifiedCalls = 0;

    // Five activities in list (chronological) order; two share a date.
    void fillDocument() {
        doc = agenda::RoruzaDocument{};
        doc.legend[0].Rotulo = "casa";
        doc.legend[4].Rotulo = "urgência";
        doc.add({at(2026, 12, 1, 9), "abc", 4});
        doc.add({at(2026, 12, 5, 8), "Zebra", 8});
        doc.add({at(2026, 12, 5, 14), "ABD", 4});
        doc.add({at(2026, 12, 20, 10), "ábaco", 8});
        doc.add({at(2027, 1, 2, 7, 30), "Médico", 4});
    }

    std::unique_ptr<TFormViewAll> makeView() {
        auto v = std::make_unique<TFormViewAll>(doc, fakes.services());
        v->modificado = [this](bool flag) { if (flag) ++modifiedCalls; };
        return v;
    }

    static QStringList column(const TFormViewAll& v, int c) {
        QStringList out;
        const auto& g = v.StrGridActivies->grid();
        for (int r = 0; r < g.rowCount(); ++r) out << QString::fromStdString(g.cell(r, c));
        return out;
    }

    static void clickHeading(TFormViewAll& v, int section, Qt::MouseButton button = Qt::LeftButton,
                             Qt::KeyboardModifiers mods = {}) {
        QHeaderView* h = v.StrGridActivies->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), button, mods, p);
    }

private slots:
    void init() {
        fakes.messages.clear();
        modifiedCalls = 0;
        fillDocument();
    }

    void emptyAgendaIsRefused() {
        doc = agenda::RoruzaDocument{};
        auto v = makeView();
        bool shown = false;
        v->execDialog = [&](TFormViewAll&) { shown = true; };
        QVERIFY(!v->Abre());
        QVERIFY(!shown);
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Não há agenda carregada no momento.")});
        QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Warning);
    }

    void fillsOneRowPerActivityInListOrder() {
        auto v = makeView();
        bool shown = false;
        v->execDialog = [&](TFormViewAll& view) {
            shown = true;
            view.show();
            auto* g = view.StrGridActivies;
            QCOMPARE(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("     Data"));
            QCOMPARE(g->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("     Atividade"));
            // At least the grid's own width; wider where the font needs it for five digits.
            QVERIFY(g->columnWidth(0) >= 35);
            QVERIFY(g->columnWidth(0) >= g->fontMetrics().horizontalAdvance(QStringLiteral("25001")));
            QCOMPARE(g->columnWidth(3), 111);
            QCOMPARE(g->rowHeight(0), 18);
            QCOMPARE(column(view, 0), (QStringList{"0", "1", "2", "3", "4"}));
            QCOMPARE(column(view, 1).at(4), QStringLiteral("02/01/2027"));
            QCOMPARE(column(view, 2).at(4), QStringLiteral("07:30:00"));
            QCOMPARE(column(view, 3), (QStringList{"CASA", "URGêNCIA", "CASA", "URGêNCIA", "CASA"}));
            // The cursor starts on the second data row, in the date column.
            QCOMPARE(g->currentIndex().row(), 1);
            QCOMPARE(g->currentIndex().column(), 1);
        };
        QVERIFY(v->Abre());
        QVERIFY(shown);
    }

    void oneActivityOpensWithTheCursorOnIt() {
        doc.activities.resize(1);
        auto v = makeView();
        v->show();
        QCOMPARE(v->StrGridActivies->dataRowCount(), 1);
        QCOMPARE(v->StrGridActivies->currentIndex().row(), 0);
        // A single row is not sorted.
        clickHeading(*v, 1);
        QCOMPARE(v->sortDescending(), false);
    }

    void directionAlternatesAcrossColumns() {
        auto v = makeView();
        v->show();
        clickHeading(*v, 1);
        QCOMPARE(column(*v, 1), (QStringList{"02/01/2027", "20/12/2026", "05/12/2026", "05/12/2026", "01/12/2026"}));
        // Same date: the earlier list position stays ahead, in a descending sort too.
        QCOMPARE(column(*v, 0).mid(2, 2), (QStringList{"1", "2"}));
        QCOMPARE(v->StrGridActivies->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(v->StrGridActivies->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        clickHeading(*v, 4);
        QCOMPARE(column(*v, 4), (QStringList{"abc", "ABD", "Médico", "Zebra", "ábaco"}));
        QCOMPARE(v->StrGridActivies->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        // Descending again; the two on one date keep the order the text sort gave them.
        clickHeading(*v, 1);
        QCOMPARE(column(*v, 1), (QStringList{"02/01/2027", "20/12/2026", "05/12/2026", "05/12/2026", "01/12/2026"}));
        QCOMPARE(column(*v, 0).mid(2, 2), (QStringList{"2", "1"}));

        clickHeading(*v, 1);
        QCOMPARE(column(*v, 0), (QStringList{"0", "2", "1", "3", "4"}));
    }

    void clicksThatDoNotCount() {
        auto v = makeView();
        v->show();
        clickHeading(*v, 1, Qt::LeftButton, Qt::ControlModifier);
        clickHeading(*v, 1, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(column(*v, 0), (QStringList{"0", "1", "2", "3", "4"}));
        // The right button counts like the left.
        clickHeading(*v, 0, Qt::RightButton);
        QCOMPARE(column(*v, 0), (QStringList{"4", "3", "2", "1", "0"}));
    }

    void theCursorFollowsItsRow() {
        auto v = makeView();
        v->show();
        v->StrGridActivies->setCursor(4, 2);   // "Médico", position 4
        clickHeading(*v, 1);                   // newest first: it becomes the first row
        QCOMPARE(v->StrGridActivies->currentIndex().row(), 0);
        QCOMPARE(v->StrGridActivies->currentIndex().column(), 2);
    }

    void keyboardSortsToo() {
        auto v = makeView();
        v->show();
        QTest::keyClick(v->StrGridActivies, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(column(*v, 4).first(), QStringLiteral("ábaco"));
    }

    void sortStateSurvivesReopening() {
        auto v = makeView();
        v->show();
        clickHeading(*v, 1);
        v->hide();
        v->show();
        QCOMPARE(column(*v, 0), (QStringList{"0", "1", "2", "3", "4"}));
        clickHeading(*v, 4);   // the flag flipped once already: this one ascends
        QCOMPARE(v->sortDescending(), false);
        QCOMPARE(column(*v, 4).first(), QStringLiteral("abc"));
    }

    void deletesExactlyTheRowsShownAfterASort() {
        auto v = makeView();
        v->show();
        clickHeading(*v, 4);   // descending: ábaco Zebra Médico ABD abc
        clickHeading(*v, 4);   // ascending: abc ABD Médico Zebra ábaco
        QCOMPARE(column(*v, 4), (QStringList{"abc", "ABD", "Médico", "Zebra", "ábaco"}));
        // Grid rows 3 to 5 (the heading is row 0): Médico, Zebra, ábaco.
        auto* g = v->StrGridActivies;
        g->setCursor(2, 1);
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(g->selectedRange(), (std::pair<int, int>{2, 4}));

        fakes.messages.script = {platform::Answer::No};
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(doc.count(), std::size_t{5});
        QCOMPARE(modifiedCalls, 0);

        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(fakes.messages.last(), QStringLiteral("Confirma a deleção das atividades selecionadas ?"));
        QCOMPARE(fakes.messages.shown.back().kind, platform::MessageKind::Confirmation);
        QCOMPARE(fakes.messages.shown.back().buttons, platform::MessageButtons::YesNo);
        QStringList left;
        for (const auto& a : doc.activities) left << QString::fromStdString(a.Texto.str());
        QCOMPARE(left, (QStringList{"abc", "ABD"}));
        QCOMPARE(modifiedCalls, 1);
        // Refilled in list order and renumbered.
        QCOMPARE(column(*v, 0), (QStringList{"0", "1"}));
        QCOMPARE(column(*v, 4), (QStringList{"abc", "ABD"}));
        QCOMPARE(v->LbTotal->text(), QStringLiteral("2 atividades"));
    }

    // A long agenda in a small window, driven with the mouse and the keyboard as the user does.
    std::unique_ptr<TFormViewAll> longView(int rows) {
        doc = agenda::RoruzaDocument{};
        for (int i = 0; i < rows; ++i)
            doc.add({at(2026, 1, 1, 8) + i, "uma atividade de texto bem comprido, número " + std::to_string(i), 4});
        auto v = makeView();
        v->resize(640, 480);
        v->show();
        if (!QTest::qWaitForWindowExposed(v.get())) return nullptr;
        return v;
    }

    // A click on the part of a cell in view: near its left edge, in the middle or near the right.
    static void clickCell(widgets::TSortGrid* g, int row, int column, double across = 0.0) {
        const QRect cell = g->visualRect(g->model()->index(row, column));
        const QRect shown = cell.intersected(g->viewport()->rect()).adjusted(5, 0, -5, 0);
        const int x = shown.left() + static_cast<int>(across * shown.width());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(x, shown.center().y()));
    }

    void deletingNearTheEndKeepsTheFirstRowInView() {
        auto v = longView(120);
        QVERIFY(v);
        auto* g = v->StrGridActivies;
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->cursorRow(), 118);
        QVERIFY(g->rowAt(0) > 0);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(doc.count(), std::size_t{119});
        QCOMPARE(g->rowAt(0), 0);                 // the first row at the top
        QCOMPARE(g->cursorRow(), 1);
        QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(1, 1))));
    }

    void clickingAWideCellKeepsTheFirstColumnInView() {
        auto v = longView(30);
        QVERIFY(v);
        auto* g = v->StrGridActivies;
        QVERIFY2(g->columnViewportPosition(4) + g->columnWidth(4) > g->viewport()->width(),
                 "the text column must reach past the window for this test");
        for (const auto& [row, across] : {std::pair{3, 0.0}, {7, 0.5}, {3, 1.0}, {9, 1.0}}) {
            clickCell(g, row, 4, across);
            // The view brings a clicked cell into sight a moment after the click.
            QTest::qWait(QApplication::doubleClickInterval() + 250);
            QCOMPARE(g->cursorRow(), row);
            QCOMPARE(g->horizontalScrollBar()->value(), 0);
            QCOMPARE(g->columnViewportPosition(0), 0);
        }
    }

    void ctrlShiftHomeAndEndExtendTheSelection() {
        auto v = longView(60);
        QVERIFY(v);
        auto* g = v->StrGridActivies;
        clickCell(g, 5, 2);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(g->selectedRange(), (std::pair<int, int>{5, 59}));
        QCOMPARE(g->cursorRow(), 59);
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(g->selectedRange(), (std::pair<int, int>{0, 5}));
        // A plain Ctrl+End still moves alone; from a clicked row the range deletes whole.
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->selectedRange(), (std::pair<int, int>{59, 59}));
        fakes.messages.script = {platform::Answer::Yes};
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        clickCell(g, 10, 1);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(doc.count(), std::size_t{10});
    }

    void deletingEveryRowLeavesTheHeadingOnly() {
        auto v = makeView();
        v->show();
        v->StrGridActivies->selectAll();
        QTest::keyClick(v->StrGridActivies, Qt::Key_Delete);
        QCOMPARE(doc.count(), std::size_t{0});
        QCOMPARE(v->StrGridActivies->dataRowCount(), 0);
        QCOMPARE(v->StrGridActivies->model()->columnCount(), 5);
    }
};

QTEST_MAIN(TFormViewAllTest)
#include "TFormViewAllTest.moc"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include "widgets/TKorCalendar.h"

using widgets::TKorCalendar;

namespace {

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);

// The darkest pixel of a cell: the solid ink of its text (edges blend towards white).
QColor inkOf(const QImage& image, const QRect& cell) {
    QColor best(Qt::white);
    int bestSum = 3 * 255 + 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int sum = c.red() + c.green() + c.blue();
            if (sum < bestSum) {
                bestSum = sum;
                best = c;
            }
        }
    return best;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
           std::abs(a.blue() - b.blue()) <= 40;
}

}  // namespace

class TKorCalendarTest : public QObject {
    Q_OBJECT
private slots:
    void setsAndReadsTheDate();
    void clampsTheDayToTheMonth_data();
    void clampsTheDayToTheMonth();
    void ignoresValuesOutsideTheCalendar();
    void notifiesOnlyRealChanges();
    void marksDaysNamedBetweenBlanks();
    void laterListsAndSundayWin();
    void drawsMarkColoursAndBlankNeighbourDays();
    void everyDayCellMapsBackToItsDay_data();
    void everyDayCellMapsBackToItsDay();
    void clickSelectsOnlyWhenSelectable();
    void keyboardMovesTheSelection();
    void fitsTheCalendarPanel();
    void everyNumberStaysInItsCellAtTheMinimumSize();
    void exposesDateAndDayCellsToScreenReaders();
};

void TKorCalendarTest::setsAndReadsTheDate() {
    TKorCalendar cal;
    cal.setDate(2024, 7, 15);
    QCOMPARE(cal.year(), 2024);
    QCOMPARE(cal.month(), 7);
    QCOMPARE(cal.day(), 15);
    cal.setDate(QDate(1999, 12, 31));
    QCOMPARE(cal.date(), QDate(1999, 12, 31));
    cal.setDay(1);
    cal.setMonth(2);
    cal.setYear(2000);
    QCOMPARE(cal.date(), QDate(2000, 2, 1));
}

void TKorCalendarTest::clampsTheDayToTheMonth_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("31 Jan, leap Feb") << QDate(2024, 1, 31) << "month" << 2 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan, common Feb") << QDate(2023, 1, 31) << "month" << 2 << QDate(2023, 2, 28);
    QTest::newRow("31 Mar, April") << QDate(2004, 3, 31) << "month" << 4 << QDate(2004, 4, 30);
    QTest::newRow("29 Feb, next year") << QDate(2004, 2, 29) << "year" << 2005 << QDate(2005, 2, 28);
    QTest::newRow("29 Feb, 1900 not leap") << QDate(2000, 2, 29) << "year" << 1900 << QDate(1900, 2, 28);
    QTest::newRow("day 31 in April") << QDate(2024, 4, 10) << "day" << 31 << QDate(2024, 4, 30);
    QTest::newRow("all three, 31/02") << QDate(2024, 1, 1) << "all" << 0 << QDate(2023, 2, 28);
}

void TKorCalendarTest::clampsTheDayToTheMonth() {
    QFETCH(QDate, start);
    QFETCH(QString, change);
    QFETCH(int, value);
    QFETCH(QDate, expected);
    TKorCalendar cal;
    cal.setDate(start);
    if (change == "month") cal.setMonth(value);
    else if (change == "year") cal.setYear(value);
    else if (change == "day") cal.setDay(value);
    else cal.setDate(2023, 2, 31);
    QCOMPARE(cal.date(), expected);
}

void TKorCalendarTest::ignoresValuesOutsideTheCalendar() {
    TKorCalendar cal;
    cal.setDate(2024, 7, 15);
    QSignalSpy spy(&cal, &TKorCalendar::changed);
    cal.setMonth(13);
    cal.setMonth(0);
    cal.setDay(0);
    cal.setDay(-3);
    cal.setYear(0);
    cal.setYear(10000);
    cal.setDate(QDate());
    cal.setDate(2024, 7, 0);
    QCOMPARE(cal.date(), QDate(2024, 7, 15));
    QCOMPARE(spy.count(), 0);
}

void TKorCalendarTest::notifiesOnlyRealChanges() {
    TKorCalendar cal;
    cal.setDate(2023, 2, 28);
    QSignalSpy spy(&cal, &TKorCalendar::changed);
    cal.setDate(2023, 2, 28);
    cal.setDate(QDate(2023, 2, 28));
    cal.setDay(28);
    cal.setMonth(2);
    cal.setYear(2023);
    cal.setDay(31);   // clamps back to the day already shown
    QCOMPARE(spy.count(), 0);

    cal.setDay(1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(cal.date(), QDate(2023, 2, 1));   // the date is already new when changed() arrives
    cal.setDate(2024, 5, 9);                    // three parts at once: one notification
    QCOMPARE(spy.count(), 2);
}

void TKorCalendarTest::marksDaysNamedBetweenBlanks() {
    TKorCalendar cal;
    cal.setDate(2024, 7, 20);   // 1 July 2024 is a Monday; days 1, 2, 3, 12 are weekdays
    QCOMPARE(cal.ListaAzul(), QString("-1"));
    QCOMPARE(cal.ListaVerde(), QString("-1"));
    QCOMPARE(cal.ListaAmarela(), QString("-1"));
    QCOMPARE(cal.ListaVermelha(), QString("-1"));
    QCOMPARE(cal.dayColor(1), kBlack);

    cal.setListaAzul(" 3 12 ");
    QCOMPARE(cal.dayColor(3), kBlue);
    QCOMPARE(cal.dayColor(12), kBlue);
    QCOMPARE(cal.dayColor(1), kBlack);
    QCOMPARE(cal.dayColor(2), kBlack);
    QCOMPARE(cal.dayColor(13), kBlack);
    QCOMPARE(cal.dayColor(0), QColor());
    QCOMPARE(cal.dayColor(32), QColor());

    cal.setListaAzul("3 12");   // no blanks around 3 or after 12: nothing is marked
    QCOMPARE(cal.dayColor(3), kBlack);
    QCOMPARE(cal.dayColor(12), kBlack);
}

void TKorCalendarTest::laterListsAndSundayWin() {
    TKorCalendar cal;
    cal.setDate(2024, 7, 1);   // Sundays: 7, 14, 21, 28
    cal.setListaAzul(" 5 6 9 14 ");
    cal.setListaVerde(" 5 6 ");
    cal.setListaVermelha(" 5 ");
    cal.setListaAmarela(" 9 ");
    QCOMPARE(cal.dayColor(6), kGreen);
    QCOMPARE(cal.dayColor(5), kRed);
    QCOMPARE(cal.dayColor(9), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(cal.dayColor(14), kMaroon);
    QCOMPARE(cal.dayColor(21), kMaroon);
    cal.setWeekendColor(Qt::magenta);
    QCOMPARE(cal.dayColor(14), QColor(Qt::magenta));
}

void TKorCalendarTest::drawsMarkColoursAndBlankNeighbourDays() {
    TKorCalendar cal;
    cal.setSelectable(false);
    QFont f = cal.font();
    f.setPixelSize(30);
    f.setBold(true);
    cal.setFont(f);
    cal.resize(490, 420);
    cal.setDate(2024, 7, 20);
    cal.setListaAzul(" 3 12 14 ");
    const QImage image = cal.grab().toImage();

    QVERIFY2(near(inkOf(image, cal.dayRect(3)), kBlue), "marked day 3 in blue");
    QVERIFY2(near(inkOf(image, cal.dayRect(12)), kBlue), "marked day 12 in blue");
    QVERIFY2(near(inkOf(image, cal.dayRect(2)), kBlack), "unmarked day 2 in black");
    QVERIFY2(near(inkOf(image, cal.dayRect(14)), kMaroon), "marked Sunday in dark red");
    QVERIFY2(near(inkOf(image, cal.dayRect(21)), kMaroon), "Sunday in dark red");

    // 30 June (left of Monday the 1st) and 1 August (right of Wednesday the 31st) stay blank.
    const QRect first = cal.dayRect(1);
    const QRect last = cal.dayRect(31);
    const QRect before = first.translated(-first.width(), 0).adjusted(2, 2, -2, -2);
    const QRect after = last.translated(last.width(), 0).adjusted(2, 2, -2, -2);
    QCOMPARE(inkOf(image, before), QColor(Qt::white));
    QCOMPARE(inkOf(image, after), QColor(Qt::white));
}

void TKorCalendarTest::everyDayCellMapsBackToItsDay_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstColumn");
    QTest::newRow("Feb 2015, four weeks from Sunday") << QDate(2015, 2, 1) << 4 << 0;
    QTest::newRow("Jul 2024, five weeks") << QDate(2024, 7, 1) << 5 << 1;
    QTest::newRow("Mar 2024, six weeks") << QDate(2024, 3, 1) << 6 << 5;
    QTest::newRow("Sep 2018, Saturday first") << QDate(2018, 9, 1) << 6 << 6;
}

void TKorCalendarTest::everyDayCellMapsBackToItsDay() {
    QFETCH(QDate, date);
    QFETCH(int, rows);
    QFETCH(int, firstColumn);
    TKorCalendar cal;
    cal.resize(180, 140);
    cal.setDate(date);
    QSet<int> tops;
    for (int d = 1; d <= date.daysInMonth(); ++d) {
        const QRect r = cal.dayRect(d);
        QVERIFY2(cal.rect().contains(r), qPrintable(QString("day %1 outside the widget").arg(d)));
        QCOMPARE(cal.dayAt(r.center()), d);
        tops.insert(r.top());
    }
    QCOMPARE(int(tops.size()), rows);
    QCOMPARE(cal.dayRect(1).center().x() * 7 / cal.width(), firstColumn);   // Sunday is column 0
    QCOMPARE(cal.dayAt(QPoint(cal.width() / 2, 2)), 0);   // the heading row is no day
}

void TKorCalendarTest::clickSelectsOnlyWhenSelectable() {
    TKorCalendar cal;
    cal.resize(280, 210);
    cal.setDate(2024, 7, 10);
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    QSignalSpy spy(&cal, &TKorCalendar::changed);

    cal.setSelectable(false);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.dayRect(20).center());
    QCOMPARE(cal.day(), 10);
    QCOMPARE(spy.count(), 0);

    cal.setSelectable(true);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.dayRect(20).center());
    QCOMPARE(cal.date(), QDate(2024, 7, 20));
    QCOMPARE(spy.count(), 1);

    // The blank cell before the 1st and the heading select nothing.
    const QRect first = cal.dayRect(1);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, first.center() - QPoint(first.width(), 0));
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(first.center().x(), 3));
    QCOMPARE(cal.date(), QDate(2024, 7, 20));
    QCOMPARE(spy.count(), 1);
}

void TKorCalendarTest::keyboardMovesTheSelection() {
    TKorCalendar cal;
    cal.setDate(2024, 1, 31);
    QTest::keyClick(&cal, Qt::Key_PageDown);
    QCOMPARE(cal.date(), QDate(2024, 2, 29));
    QTest::keyClick(&cal, Qt::Key_Right);
    QCOMPARE(cal.date(), QDate(2024, 3, 1));
    QTest::keyClick(&cal, Qt::Key_Left);
    QCOMPARE(cal.date(), QDate(2024, 2, 29));
    QTest::keyClick(&cal, Qt::Key_Home);
    QCOMPARE(cal.date(), QDate(2024, 2, 1));
    QTest::keyClick(&cal, Qt::Key_Down);
    QCOMPARE(cal.date(), QDate(2024, 2, 8));
    QTest::keyClick(&cal, Qt::Key_Up);
    QCOMPARE(cal.date(), QDate(2024, 2, 1));
    QTest::keyClick(&cal, Qt::Key_End);
    QCOMPARE(cal.date(), QDate(2024, 2, 29));
    QTest::keyClick(&cal, Qt::Key_PageUp);
    QCOMPARE(cal.date(), QDate(2024, 1, 29));

    cal.setSelectable(false);
    QTest::keyClick(&cal, Qt::Key_Right);
    QCOMPARE(cal.date(), QDate(2024, 1, 29));
}

void TKorCalendarTest::fitsTheCalendarPanel() {
    TKorCalendar cal;
    QVERIFY(cal.minimumSizeHint().width() <= 180);
    QVERIFY(cal.sizeHint().width() <= 180);
    QVERIFY(cal.minimumSizeHint().height() > 0);
}

// A grid squeezed to its minimum (the agenda window at 640x480) still draws each day number,
// and no number runs over the edges of its cell.
void TKorCalendarTest::everyNumberStaysInItsCellAtTheMinimumSize() {
    TKorCalendar cal;
    cal.setSelectable(false);
    cal.setDate(2026, 12, 24);
    cal.resize(cal.minimumSizeHint());
    const QImage image = cal.grab().toImage();
    QCOMPARE(image.size(), cal.size());
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    for (int d = 1; d <= 31; ++d) {
        const QRect r = cal.dayRect(d);
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ink += dark(x, y) ? 1 : 0;
        QVERIFY2(ink > 0, qPrintable(QString("day %1 is not drawn").arg(d)));
        for (int y = r.top(); y <= r.bottom(); ++y)
            QVERIFY2(!dark(r.left(), y) && !dark(r.right(), y), qPrintable(QString("day %1 leaves its cell").arg(d)));
        for (int x = r.left(); x <= r.right(); ++x)
            QVERIFY2(!dark(x, r.top()) && !dark(x, r.bottom()), qPrintable(QString("day %1 leaves its cell").arg(d)));
    }
}

void TKorCalendarTest::exposesDateAndDayCellsToScreenReaders() {
    TKorCalendar cal;
    cal.setDate(2024, 2, 5);
    QCOMPARE(cal.accessibleName(), QString("Calendário"));
    QCOMPARE(cal.accessibleDescription(), QString("05/02/2024"));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&cal);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QString("Calendário"));
    QCOMPARE(iface->text(QAccessible::Value), QString("05/02/2024"));
    QCOMPARE(iface->childCount(), 29);
    QAccessibleInterface* cell = iface->child(11);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QString("12"));
    QCOMPARE(cell->text(QAccessible::Description), QString("12/02/2024"));
    QCOMPARE(iface->indexOfChild(cell), 11);
    QVERIFY(!cell->state().selected);
    QVERIFY(iface->child(4)->state().selected);

    QVERIFY(cell->actionInterface());
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(cal.date(), QDate(2024, 2, 12));
    QCOMPARE(cal.accessibleDescription(), QString("12/02/2024"));

    cal.setSelectable(false);   // a read-only grid cannot be picked through the cell either
    iface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(cal.day(), 12);

    cal.setMonth(4);
    QCOMPARE(iface->childCount(), 30);
}

QTEST_MAIN(TKorCalendarTest)
#include "TKorCalendarTest.moc"

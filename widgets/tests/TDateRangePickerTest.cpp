#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "common/DateText.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"

using widgets::TDateRangePicker;
using widgets::TKorCalendar;

namespace {

common::Moment day(int d, int m, int y) { return *common::encodeDate(y, m, d); }
QString text(common::Moment m) { return QString::fromStdString(common::dateText(m)); }

}  // namespace

class TDateRangePickerTest : public QObject {
    Q_OBJECT
private slots:
    void labelsReadZerosUntilADateIsSet();
    void settingFromCodeAlwaysNotifies();
    void stepButtonsFollowTheCorrectionRule_data();
    void stepButtonsFollowTheCorrectionRule();
    void clickingADayPicksIt();
    void exchangeSwapsTheCalendars();
    void todayPanel();
    void everyControlHasAName();
};

void TDateRangePickerTest::labelsReadZerosUntilADateIsSet() {
    TDateRangePicker p;
    QCOMPARE(p.findChild<QLabel*>("STInicio")->text(), QString("00/00/0000"));
    QCOMPARE(p.findChild<QLabel*>("STFinal")->text(), QString("00/00/0000"));
    p.setStartDate(day(10, 3, 2026) + 0.75);   // a time of day is dropped
    QCOMPARE(p.startDate(), day(10, 3, 2026));
    QCOMPARE(p.labelInicio()->text(), QString("10/03/2026"));
    QCOMPARE(p.labelFinal()->text(), QString("00/00/0000"));
    QCOMPARE(p.calendarInicio()->date(), QDate(2026, 3, 10));
}

void TDateRangePickerTest::settingFromCodeAlwaysNotifies() {
    TDateRangePicker p;
    QSignalSpy start(&p, &TDateRangePicker::startChanged);
    QSignalSpy final(&p, &TDateRangePicker::finalChanged);
    // The calendar already holds today; setting today must still write the label.
    const QDate t = p.calendarFinal()->date();
    const common::Moment today = day(t.day(), t.month(), t.year());
    p.setFinalDate(today);
    QCOMPARE(final.count(), 1);
    QCOMPARE(start.count(), 0);
    QCOMPARE(p.labelFinal()->text(), text(today));
    p.setFinalDate(today + 40);
    QCOMPARE(final.count(), 2);
    QCOMPARE(p.finalDate(), today + 40);
}

void TDateRangePickerTest::stepButtonsFollowTheCorrectionRule_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month forward from 31/01/2004") << "ButInicRM" << QDate(2004, 1, 31) << QDate(2004, 2, 28);
    QTest::newRow("year forward from 29/02/2004") << "ButInicRA" << QDate(2004, 2, 29) << QDate(2005, 2, 28);
    QTest::newRow("month forward from 31/03/2004") << "ButFinalLR" << QDate(2004, 3, 31) << QDate(2004, 4, 30);
    QTest::newRow("year back from 29/02/2004") << "ButFinalLA" << QDate(2004, 2, 29) << QDate(2003, 2, 28);
    QTest::newRow("month back in January") << "ButInicLM" << QDate(2026, 1, 20) << QDate(2026, 1, 20);
    QTest::newRow("month forward in December") << "ButFinalLR" << QDate(2026, 12, 20) << QDate(2026, 12, 20);
    QTest::newRow("month back from 31/05") << "butFinalLM" << QDate(2026, 5, 31) << QDate(2026, 4, 30);
    QTest::newRow("year back from year 1") << "ButInicLA" << QDate(1, 6, 1) << QDate(1, 6, 1);
}

void TDateRangePickerTest::stepButtonsFollowTheCorrectionRule() {
    QFETCH(QString, button);
    QFETCH(QDate, from);
    QFETCH(QDate, expected);
    TDateRangePicker p;
    const bool start = button.contains("Inic");
    const auto set = [&](const QDate& d) {
        const common::Moment m = day(d.day(), d.month(), d.year());
        start ? p.setStartDate(m) : p.setFinalDate(m);
    };
    set(from);
    QSignalSpy spy(&p, start ? &TDateRangePicker::startChanged : &TDateRangePicker::finalChanged);
    auto* b = p.findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    TKorCalendar* cal = start ? p.calendarInicio() : p.calendarFinal();
    QCOMPARE(cal->date(), expected);
    QCOMPARE(spy.count(), from == expected ? 0 : 1);
    const QLabel* label = start ? p.labelInicio() : p.labelFinal();
    QCOMPARE(label->text(), expected.toString("dd/MM/yyyy"));
}

void TDateRangePickerTest::clickingADayPicksIt() {
    TDateRangePicker p;
    p.resize(500, 300);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.setStartDate(day(5, 3, 2026));
    TKorCalendar* cal = p.calendarInicio();
    QSignalSpy spy(&p, &TDateRangePicker::startChanged);
    QTest::mouseClick(cal, Qt::LeftButton, {}, cal->dayRect(31).center());
    QCOMPARE(p.startDate(), day(31, 3, 2026));
    QCOMPARE(p.labelInicio()->text(), QString("31/03/2026"));
    QCOMPARE(spy.count(), 1);
}

void TDateRangePickerTest::exchangeSwapsTheCalendars() {
    TDateRangePicker p;
    p.setStartDate(day(10, 3, 2026));
    p.setFinalDate(day(1, 3, 2026));
    p.exchangeDates();
    QCOMPARE(p.startDate(), day(1, 3, 2026));
    QCOMPARE(p.finalDate(), day(10, 3, 2026));
    QCOMPARE(p.labelInicio()->text(), QString("01/03/2026"));
    QCOMPARE(p.labelFinal()->text(), QString("10/03/2026"));
}

void TDateRangePickerTest::todayPanel() {
    TDateRangePicker p;
    p.show();
    auto* panel = p.findChild<QLabel*>("PanelHoje");
    QVERIFY(panel);
    QVERIFY(!panel->isVisible());
    p.setTodayPanelVisible(true);
    p.setToday(day(24, 12, 2026) + 0.5);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->text(), QString("Hoje: 24/12/2026"));
}

void TDateRangePickerTest::everyControlHasAName() {
    TDateRangePicker p;
    const QStringList buttons = {"ButInicLA", "ButInicRA", "ButInicLM", "ButInicRM",
                                 "ButFinalLA", "ButFinalRA", "butFinalLM", "ButFinalLR"};
    QSet<QString> spoken;
    for (const QString& name : buttons) {
        auto* b = p.findChild<QPushButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QVERIFY(b->text() == "Ano" || b->text() == "Mês");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        spoken.insert(iface->text(QAccessible::Name) + " / " + iface->text(QAccessible::Description));
    }
    QCOMPARE(spoken.size(), buttons.size());   // a screen reader tells the eight apart
    QCOMPARE(p.calendarInicio()->accessibleName(), QString("Data inicial"));
    QCOMPARE(p.calendarFinal()->accessibleName(), QString("Data final"));
}

QTEST_MAIN(TDateRangePickerTest)
#include "TDateRangePickerTest.moc"

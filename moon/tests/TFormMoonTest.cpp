#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"
#include "moon/tests/MoonTestSupport.h"
#include "moon/ui/TFormMoon.h"
#include "moon/ui/TMoon.h"

using namespace moon;
using moon::test_support::at;

namespace {

constexpr double kSecond = 1.0 / 86400;

// A local clock that stands still until the test moves it.
struct FakeClock {
    common::Moment now = 0;
    int reads = 0;
};

struct Fixture {
    explicit Fixture(common::Moment start, int bias = 0)
    {
        clock->now = start;
        auto shared = clock;
        form = std::make_unique<TFormMoon>([shared] { ++shared->reads; return shared->now; }, [bias] { return bias; });
    }
    QString text(const char* name) const { return form->findChild<QLabel*>(QLatin1String(name))->text(); }
    QAction* action(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }
    QTimer* timer() const { return form->findChild<QTimer*>(QStringLiteral("Timer")); }
    TMoon* moonImage(const char* name) const { return form->findChild<TMoon*>(QLatin1String(name)); }
    QCalendarWidget* calendar(const char* name) const { return form->findChild<QCalendarWidget*>(QLatin1String(name)); }
    QScrollBar* scroll() const { return form->findChild<QScrollBar*>(QStringLiteral("ScrollAno")); }
    // Ticks by hand: the real timer is stopped so nothing ticks behind the test's back.
    void tick() const { form->TimerTimer(); }
    void stopRealTimer() const { timer()->stop(); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<TFormMoon> form;
};

qint64 applicationIconKey() { return QApplication::windowIcon().cacheKey(); }

void setZone(const char* tz)
{
    qputenv("TZ", tz);
    tzset();
}

}  // namespace

class TFormMoonTest : public QObject {
    Q_OBJECT

private slots:
    void universalTimeInAZoneThreeHoursBehind();
    void utcBiasFollowsTheLocalZone();
    void everyValueFieldAtAKnownMoment();
    void fastSimulationRunsAnHourPerSecondFromThePresent();
    void iconIsRebuiltOnlyWhenThePercentageChanges();
    void createdHiddenWithItsClockRunning();
    void stopAndRunToggleTheClockButKeepFastMode();
    void closingStopsTheClockAndShowingDoesNotRestartIt();
    void scrollPositionsGiveMonthAndYear_data();
    void scrollPositionsGiveMonthAndYear();
    void showingAndDataAtualGoToToday();
    void choosingADateMovesOnlyTheCalendarMoon();
};

void TFormMoonTest::universalTimeInAZoneThreeHoursBehind()
{
    Fixture f(at(2026, 12, 7, 12, 0, 0), 180);
    f.stopRealTimer();
    f.tick();
    QCOMPARE(f.text("val_local"), QStringLiteral("12:00:00 7 dezembro 2026"));
    QCOMPARE(f.text("val_utc"), QStringLiteral("15:00:00 7 dezembro 2026"));
}

void TFormMoonTest::utcBiasFollowsTheLocalZone()
{
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray saved = qgetenv("TZ");
    setZone("<-03>3");
    QCOMPARE(UtcBias(), 180);
    setZone("UTC0");
    QCOMPARE(UtcBias(), 0);
    setZone("<+0530>-5:30");
    QCOMPARE(UtcBias(), -330);
    // A zone with daylight-saving rules: whichever half of the year it is, the bias holds it.
    setZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    QCOMPARE(UtcBias(), local.tm_isdst > 0 ? -120 : -60);
    if (hadZone)
        setZone(saved.constData());
    else {
        qunsetenv("TZ");
        tzset();
    }
}

void TFormMoonTest::everyValueFieldAtAKnownMoment()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.tick();
    QCOMPARE(f.text("val_utc"), QStringLiteral("02:30:00 7 dezembro 2026"));
    // Seven whole digits: all 13 characters, no leading blank.
    QCOMPARE(f.text("val_julian"), QStringLiteral("2461381.60417"));
    QCOMPARE(f.text("val_newmoon"), QStringLiteral("07:03 UTC 9 novembro 2026"));
    QCOMPARE(f.text("val_firstquart"), QStringLiteral("11:48 UTC 17 novembro 2026"));
    QCOMPARE(f.text("val_full"), QStringLiteral("14:54 UTC 24 novembro 2026"));
    QCOMPARE(f.text("val_lastquart"), QStringLiteral("06:09 UTC 1 dezembro 2026"));
    QCOMPARE(f.text("val_nextnew"), QStringLiteral("00:53 UTC 9 dezembro 2026"));
    QCOMPARE(f.text("val_lastlunation"), QStringLiteral("1285"));
    QCOMPARE(f.text("val_nextlunation"), QStringLiteral("1286"));
    QCOMPARE(f.text("val_age"), QStringLiteral("27 days, 18 hours, 38 minutes."));
    QCOMPARE(f.text("val_phase"), QStringLiteral("4% (0% = New, 100% = Full)"));

    const QRegularExpression moonDistance(QStringLiteral("^\\d{6} kilometers, [ \\d]\\d\\.\\d earth radii\\.$"));
    const QRegularExpression sunDistance(QStringLiteral("^\\d{9} kilometers, [ \\d]\\d\\.\\d{3} astronomical units\\.$"));
    QVERIFY2(moonDistance.match(f.text("val_moon_distance")).hasMatch(), qPrintable(f.text("val_moon_distance")));
    QVERIFY2(sunDistance.match(f.text("val_sun_distance")).hasMatch(), qPrintable(f.text("val_sun_distance")));
    const common::Moment t = at(2026, 12, 7, 2, 30, 0);
    QCOMPARE(f.text("val_moon_distance"), QString::fromStdString(FormatMoonDistance(MoonDistanceKm(t))));
    QCOMPARE(f.text("val_sun_distance"), QString::fromStdString(FormatSunDistance(SunDistanceAU(t))));
    QCOMPARE(f.text("val_moon_subtend"), QString::fromStdString(FormatSubtend(MoonDiameterArcsec(t))));
    QCOMPARE(f.text("val_sun_subtend"), QString::fromStdString(FormatSubtend(SunDiameterArcsec(t))));
    // Degrees, not arc seconds: about half a degree for both.
    QVERIFY(f.text("val_sun_subtend").startsWith(QStringLiteral("0.54")));
    QVERIFY(f.text("val_moon_subtend").startsWith(QStringLiteral("0.49")));
}

void TFormMoonTest::fastSimulationRunsAnHourPerSecondFromThePresent()
{
    const common::Moment start = at(2026, 12, 7, 12, 0, 0);
    Fixture f(start, 180);
    f.stopRealTimer();
    f.action("mnu_fast")->trigger();
    QVERIFY(f.action("mnu_fast")->isChecked());
    f.clock->now = start + kSecond;
    f.tick();
    QCOMPARE(f.text("val_local"), QString());
    QCOMPARE(f.text("val_utc"), QStringLiteral("16:00:01 7 dezembro 2026"));

    // Off and on again two seconds later: the simulated moment starts from the present again.
    f.clock->now = start + 2 * kSecond;
    f.action("mnu_fast")->trigger();
    QVERIFY(!f.action("mnu_fast")->isChecked());
    f.tick();
    QCOMPARE(f.text("val_local"), QStringLiteral("12:00:02 7 dezembro 2026"));
    f.action("mnu_fast")->trigger();
    f.clock->now = start + 3 * kSecond;
    f.tick();
    QCOMPARE(f.text("val_utc"), QStringLiteral("16:00:03 7 dezembro 2026"));
}

void TFormMoonTest::iconIsRebuiltOnlyWhenThePercentageChanges()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    TMoon* rotating = f.moonImage("MoonRotacionando");
    f.tick();  // the first tick after creation always draws (199 is no percentage)
    const qint64 first = applicationIconKey();
    QCOMPARE(rotating->Date(), at(2026, 12, 7, 2, 30, 0));

    f.clock->now += 60 * kSecond;  // a minute later the Moon is still 4% lit
    f.tick();
    QCOMPARE(applicationIconKey(), first);
    QCOMPARE(rotating->Date(), at(2026, 12, 7, 2, 30, 0));

    f.clock->now = at(2026, 12, 12);
    f.tick();
    QVERIFY(applicationIconKey() != first);
    QCOMPARE(rotating->Date(), at(2026, 12, 12));
}

void TFormMoonTest::createdHiddenWithItsClockRunning()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Voro Rurur"));
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.timer()->interval(), 100);
    QVERIFY(!f.action("mnu_inicializar")->isEnabled());
    const int reads = f.clock->reads;
    QTRY_VERIFY(f.clock->reads > reads + 2);  // ticks come while the window stays hidden
    QVERIFY(!f.form->isVisible());
}

void TFormMoonTest::stopAndRunToggleTheClockButKeepFastMode()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    QCOMPARE(f.action("mnu_stop")->text(), QStringLiteral("Parar Simulação"));
    f.action("mnu_fast")->trigger();
    f.action("mnu_stop")->trigger();
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.action("mnu_stop")->text(), QStringLiteral("Rodar Simulação"));
    QVERIFY(f.action("mnu_fast")->isChecked());
    f.action("mnu_stop")->trigger();
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.action("mnu_stop")->text(), QStringLiteral("Parar Simulação"));
}

void TFormMoonTest::closingStopsTheClockAndShowingDoesNotRestartIt()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.form->show();
    QVERIFY(f.form->close());
    QVERIFY(!f.form->isVisible());
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.action("mnu_stop")->text(), QStringLiteral("Rodar Simulação"));
    f.form->show();
    QVERIFY(!f.timer()->isActive());
    f.form->hide();
}

void TFormMoonTest::scrollPositionsGiveMonthAndYear_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QDate>("current");
    QTest::addColumn<QDate>("previous");
    QTest::addColumn<QDate>("next");
    QTest::addColumn<QString>("monthName");
    QTest::newRow("12") << 12 << QDate(1900, 12, 1) << QDate(1900, 11, 1) << QDate(1901, 1, 1) << "DEZEMBRO";
    QTest::newRow("13") << 13 << QDate(1901, 1, 1) << QDate(1900, 12, 1) << QDate(1901, 2, 1) << "JANEIRO";
    QTest::newRow("2400") << 2400 << QDate(2099, 12, 1) << QDate(2099, 11, 1) << QDate(2100, 1, 1) << "DEZEMBRO";
    QTest::newRow("1") << 1 << QDate(1900, 1, 1) << QDate(1899, 12, 1) << QDate(1900, 2, 1) << "JANEIRO";
    QTest::newRow("1515") << 1515 << QDate(2026, 3, 1) << QDate(2026, 2, 1) << QDate(2026, 4, 1) << "MARÇO";
}

void TFormMoonTest::scrollPositionsGiveMonthAndYear()
{
    QFETCH(int, position);
    QFETCH(QDate, current);
    QFETCH(QDate, previous);
    QFETCH(QDate, next);
    QFETCH(QString, monthName);
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.scroll()->setValue(position);
    const auto yearMonth = [](QCalendarWidget* c) { return QDate(c->selectedDate().year(), c->selectedDate().month(), 1); };
    QCOMPARE(yearMonth(f.calendar("CalendarAtual")), current);
    QCOMPARE(yearMonth(f.calendar("CalendarPrev")), previous);
    QCOMPARE(yearMonth(f.calendar("CalendarNext")), next);
    QCOMPARE(f.calendar("CalendarAtual")->yearShown(), current.year());
    QCOMPARE(f.calendar("CalendarAtual")->monthShown(), current.month());
    QCOMPARE(f.text("LbAnoFront"), QString::number(current.year()));
    QCOMPARE(f.text("LbAnoBk"), QString::number(current.year()));
    QCOMPARE(f.text("LbMesFront"), monthName);
    QCOMPARE(f.text("LbMesBk"), monthName);
}

void TFormMoonTest::showingAndDataAtualGoToToday()
{
    Fixture f(at(2026, 12, 7, 22, 30, 0), 180);
    f.stopRealTimer();
    f.form->show();
    QCOMPARE(f.calendar("CalendarAtual")->selectedDate(), QDate(2026, 12, 7));
    QCOMPARE(f.scroll()->value(), 12 * 2026 - 22800 + 12);
    QCOMPARE(f.text("LbDiaFront"), QStringLiteral("7"));
    QCOMPARE(f.text("LbMesFront"), QStringLiteral("DEZEMBRO"));
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(2026, 12, 7));

    f.scroll()->setValue(100);
    QCOMPARE(f.calendar("CalendarAtual")->selectedDate(), QDate(1908, 4, 7));
    f.action("mnu_dataatual")->trigger();
    QCOMPARE(f.calendar("CalendarAtual")->selectedDate(), QDate(2026, 12, 7));
    QCOMPARE(f.text("LbAnoFront"), QStringLiteral("2026"));
    f.form->hide();
}

void TFormMoonTest::choosingADateMovesOnlyTheCalendarMoon()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.tick();
    const qint64 icon = applicationIconKey();
    const common::Moment rotatingDate = f.moonImage("MoonRotacionando")->Date();

    // Never the date the calendar already shows, or nothing would change.
    const QDate chosen = f.calendar("CalendarAtual")->selectedDate().day() == 24 ? QDate(2026, 12, 23) : QDate(2026, 12, 24);
    f.calendar("CalendarAtual")->setSelectedDate(chosen);
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(2026, 12, chosen.day()));
    QCOMPARE(f.text("LbDiaFront"), QString::number(chosen.day()));
    QCOMPARE(applicationIconKey(), icon);
    QCOMPARE(f.moonImage("MoonRotacionando")->Date(), rotatingDate);
}

QTEST_MAIN(TFormMoonTest)
#include "TFormMoonTest.moc"

#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"
#include "moon/tests/MoonTestSupport.h"
#include "moon/ui/TFormMoon.h"
#include "moon/ui/TMoon.h"
#include "widgets/TKorCalendar.h"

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
    widgets::TKorCalendar* calendar(const char* name) const { return form->findChild<widgets::TKorCalendar*>(QLatin1String(name)); }
    QScrollBar* scroll() const { return form->findChild<QScrollBar*>(QStringLiteral("ScrollAno")); }
    // Ticks by hand: the real timer is stopped so nothing ticks behind the test's back.
    void tick() const { form->TimerTimer(); }
    void stopRealTimer() const { timer()->stop(); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<TFormMoon> form;
};

qint64 applicationIconKey() { return QApplication::windowIcon().cacheKey(); }

int scrollPosition(int year, int month) { return 12 * year - 22800 + month; }

QString accessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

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
    void createdHiddenWithItsClockSleepingUntilThePercentageChanges();
    void stopAndRunToggleTheClockButKeepFastMode();
    void closingStopsTheClockAndShowingDoesNotRestartIt();
    void scrollPositionsGiveMonthAndYear_data();
    void scrollPositionsGiveMonthAndYear();
    void showingAndDataAtualGoToToday();
    void dataAtualKeepsADayTheMonthShownBeforeLacks();
    void keysThatLeaveTheMonthTakeTheWholeCalendarAlong_data();
    void keysThatLeaveTheMonthTakeTheWholeCalendarAlong();
    void choosingADateMovesOnlyTheCalendarMoon();
    void controlsWithoutTextOfTheirOwnCarryAccessibleNames();
    void fitsA1024By768ScreenWithEveryTextWhole();
};

void TFormMoonTest::universalTimeInAZoneThreeHoursBehind()
{
    Fixture f(at(2026, 12, 7, 12, 0, 0), 180);
    f.stopRealTimer();
    f.form->show();  // the value fields are kept up to date while the window is seen
    f.tick();
    QCOMPARE(f.text("val_local"), QStringLiteral("12:00:00 7 dezembro 2026"));
    QCOMPARE(f.text("val_utc"), QStringLiteral("15:00:00 7 dezembro 2026"));

    // Hidden, a tick only follows the moon for the application icon.
    f.form->hide();
    f.clock->now += 1.0 / 24;
    f.tick();
    QCOMPARE(f.text("val_utc"), QStringLiteral("15:00:00 7 dezembro 2026"));
    f.form->show();
    f.tick();
    QCOMPARE(f.text("val_utc"), QStringLiteral("16:00:00 7 dezembro 2026"));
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
    f.form->show();  // the value fields are kept up to date while the window is seen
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
    f.form->show();  // the value fields are kept up to date while the window is seen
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
    // Creation installs the first icon before anyone could connect to the signal.
    QCOMPARE(f.form->ApplicationIcon().cacheKey(), applicationIconKey());
    QSignalSpy announced(f.form.get(), &TFormMoon::applicationIconChanged);
    f.tick();  // the first tick after creation always draws (199 is no percentage)
    const qint64 first = applicationIconKey();
    QCOMPARE(rotating->Date(), at(2026, 12, 7, 2, 30, 0));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.last().at(0).value<QIcon>().cacheKey(), first);

    f.clock->now += 60 * kSecond;  // a minute later the Moon is still 4% lit
    f.tick();
    QCOMPARE(applicationIconKey(), first);
    QCOMPARE(rotating->Date(), at(2026, 12, 7, 2, 30, 0));
    QCOMPARE(announced.count(), 1);

    f.clock->now = at(2026, 12, 12);
    f.tick();
    QVERIFY(applicationIconKey() != first);
    QCOMPARE(rotating->Date(), at(2026, 12, 12));
    QCOMPARE(announced.count(), 2);
    QCOMPARE(announced.last().at(0).value<QIcon>().cacheKey(), applicationIconKey());
    QCOMPARE(f.form->ApplicationIcon().cacheKey(), applicationIconKey());
}

void TFormMoonTest::createdHiddenWithItsClockSleepingUntilThePercentageChanges()
{
    const auto percent = [](common::Moment t) { return IlluminatedPercent(MoonIllumination(t)); };
    // Near the first quarter of 17/12/2026 the percentage moves every two hours or so; walking
    // by minutes finds a change, and the clock starts five minutes before it (local = UT).
    const common::Moment minute = 60 * kSecond;
    common::Moment change = at(2026, 12, 17, 5, 0, 0);
    for (const int p = percent(change); percent(change) == p;) change += minute;
    const common::Moment start = change - 5 * minute;
    const auto sleepsTillTheChange = [&](const Fixture& f, common::Moment from) {
        const int ms = f.timer()->interval();
        return ms > (change - minute - from) / kSecond * 1000 && ms <= (change - from) / kSecond * 1000 + 100;
    };

    Fixture f(start, 0);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Voro Rurur"));
    QVERIFY(!f.action("mnu_inicializar")->isEnabled());
    QVERIFY(f.timer()->isActive());
    QVERIFY2(sleepsTillTheChange(f, start), qPrintable(QString::number(f.timer()->interval())));

    // Shown, the fields follow the clock ten times a second; hidden again, it sleeps again.
    f.form->show();
    QCOMPARE(f.timer()->interval(), 100);
    f.clock->now = start + minute;
    f.form->hide();
    QVERIFY(f.timer()->isActive());
    QVERIFY(sleepsTillTheChange(f, start + minute));

    // Woken past the change, the icon follows; at the full moon the percentage rests at 100
    // for hours and the clock sleeps the longest it may.
    const qint64 before = applicationIconKey();
    f.clock->now = change + kSecond;
    f.tick();
    QVERIFY(applicationIconKey() != before);
    f.clock->now = at(2026, 12, 24, 1, 29);
    f.tick();
    QCOMPARE(f.timer()->interval(), 10 * 60 * 1000);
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
    const auto yearMonth = [](widgets::TKorCalendar* c) { return QDate(c->year(), c->month(), 1); };
    QCOMPARE(yearMonth(f.calendar("CalendarAtual")), current);
    QCOMPARE(yearMonth(f.calendar("CalendarPrev")), previous);
    QCOMPARE(yearMonth(f.calendar("CalendarNext")), next);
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
    QCOMPARE(f.calendar("CalendarAtual")->date(), QDate(2026, 12, 7));
    QCOMPARE(f.scroll()->value(), scrollPosition(2026, 12));
    QCOMPARE(f.text("LbDiaFront"), QStringLiteral("7"));
    QCOMPARE(f.text("LbMesFront"), QStringLiteral("DEZEMBRO"));
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(2026, 12, 7));

    f.scroll()->setValue(100);
    QCOMPARE(f.calendar("CalendarAtual")->date(), QDate(1908, 4, 7));
    f.action("mnu_dataatual")->trigger();
    QCOMPARE(f.calendar("CalendarAtual")->date(), QDate(2026, 12, 7));
    QCOMPARE(f.text("LbAnoFront"), QStringLiteral("2026"));
    f.form->hide();
}

void TFormMoonTest::dataAtualKeepsADayTheMonthShownBeforeLacks()
{
    // Today is the 31st while February is shown: the day must not stay cut to the 28th.
    Fixture f(at(2026, 3, 31, 10, 0, 0), 180);
    f.stopRealTimer();
    f.form->CalendarSetaData(at(2026, 2, 28));
    QCOMPARE(f.calendar("CalendarAtual")->date(), QDate(2026, 2, 28));
    f.action("mnu_dataatual")->trigger();
    QCOMPARE(f.calendar("CalendarAtual")->date(), QDate(2026, 3, 31));
    QCOMPARE(f.text("LbDiaFront"), QStringLiteral("31"));
    QCOMPARE(f.text("LbMesFront"), QStringLiteral("MARÇO"));
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(2026, 3, 31));
}

void TFormMoonTest::keysThatLeaveTheMonthTakeTheWholeCalendarAlong_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("reached");
    QTest::addColumn<QString>("monthName");
    QTest::newRow("right past the last day") << QDate(2026, 11, 30) << int(Qt::Key_Right) << QDate(2026, 12, 1) << "DEZEMBRO";
    QTest::newRow("up into the year before") << QDate(2026, 1, 3) << int(Qt::Key_Up) << QDate(2025, 12, 27) << "DEZEMBRO";
    QTest::newRow("page down") << QDate(2026, 3, 15) << int(Qt::Key_PageDown) << QDate(2026, 4, 15) << "ABRIL";
    // The scroll bar ends at December 2099 and January 1900: a key beyond them does nothing.
    QTest::newRow("page down at the last month") << QDate(2099, 12, 15) << int(Qt::Key_PageDown) << QDate(2099, 12, 15) << "DEZEMBRO";
    QTest::newRow("left at the first day") << QDate(1900, 1, 1) << int(Qt::Key_Left) << QDate(1900, 1, 1) << "JANEIRO";
}

void TFormMoonTest::keysThatLeaveTheMonthTakeTheWholeCalendarAlong()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(QDate, reached);
    QFETCH(QString, monthName);
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.form->CalendarSetaData(at(start.year(), start.month(), start.day()));
    widgets::TKorCalendar* atual = f.calendar("CalendarAtual");
    QCOMPARE(atual->date(), start);

    QTest::keyClick(atual, static_cast<Qt::Key>(key));
    QCOMPARE(atual->date(), reached);
    QCOMPARE(f.scroll()->value(), scrollPosition(reached.year(), reached.month()));
    QCOMPARE(f.text("LbMesFront"), monthName);
    QCOMPARE(f.text("LbAnoFront"), QString::number(reached.year()));
    QCOMPARE(f.text("LbDiaFront"), QString::number(reached.day()));
    const QDate before = reached.addMonths(-1);
    const QDate after = reached.addMonths(1);
    QCOMPARE(QDate(f.calendar("CalendarPrev")->year(), f.calendar("CalendarPrev")->month(), 1), QDate(before.year(), before.month(), 1));
    QCOMPARE(QDate(f.calendar("CalendarNext")->year(), f.calendar("CalendarNext")->month(), 1), QDate(after.year(), after.month(), 1));
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(reached.year(), reached.month(), reached.day()));
}

void TFormMoonTest::choosingADateMovesOnlyTheCalendarMoon()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.form->show();
    f.tick();
    const qint64 icon = applicationIconKey();
    const common::Moment rotatingDate = f.moonImage("MoonRotacionando")->Date();

    // The user clicks a day of the month the grid shows.
    widgets::TKorCalendar* atual = f.calendar("CalendarAtual");
    QCOMPARE(atual->date(), QDate(2026, 12, 7));
    QTest::mouseClick(atual, Qt::LeftButton, Qt::NoModifier, atual->dayRect(24).center());
    QCOMPARE(atual->date(), QDate(2026, 12, 24));
    QCOMPARE(f.moonImage("KorMoon")->Date(), at(2026, 12, 24));
    QCOMPARE(f.text("LbDiaFront"), QStringLiteral("24"));
    QCOMPARE(f.text("LbDiaBk"), QStringLiteral("24"));
    QCOMPARE(applicationIconKey(), icon);
    QCOMPARE(f.moonImage("MoonRotacionando")->Date(), rotatingDate);

    // The months around it are only shown: a click there chooses nothing.
    widgets::TKorCalendar* next = f.calendar("CalendarNext");
    QVERIFY(!next->selectable());
    QVERIFY(!f.calendar("CalendarPrev")->selectable());
    const QDate nextBefore = next->date();
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, next->dayRect(20).center());
    QCOMPARE(next->date(), nextBefore);
    QCOMPARE(atual->date(), QDate(2026, 12, 24));
    f.form->hide();
}

void TFormMoonTest::controlsWithoutTextOfTheirOwnCarryAccessibleNames()
{
    Fixture f(at(2026, 12, 7, 2, 30, 0), 0);
    f.stopRealTimer();
    f.form->show();
    for (const char* name : {"ScrollAno", "MoonRotacionando", "KorMoon", "CalendarAtual", "CalendarPrev", "CalendarNext"}) {
        QWidget* control = f.form->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(!accessibleName(control).trimmed().isEmpty(), name);
    }
    // The small grids are told apart by the month they show.
    QCOMPARE(accessibleName(f.calendar("CalendarPrev")), QStringLiteral("NOVEMBRO 2026"));
    QCOMPARE(accessibleName(f.calendar("CalendarNext")), QStringLiteral("JANEIRO 2027"));
    QCOMPARE(f.moonImage("KorMoon")->toolTip(), QStringLiteral(" Fase da lua na data selecionada"));

    // Every value field is labelled by its caption.
    const QList<QLabel*> labels = f.form->findChildren<QLabel*>();
    for (QLabel* value : labels) {
        if (!value->objectName().startsWith(QLatin1String("val_")))
            continue;
        const auto caption = std::find_if(labels.begin(), labels.end(), [value](QLabel* l) { return l->buddy() == value; });
        QVERIFY2(caption != labels.end(), qPrintable(value->objectName()));
        QVERIFY((*caption)->text().endsWith(QLatin1Char(':')));
    }
    f.form->hide();
}

QTEST_MAIN(TFormMoonTest)
#include "TFormMoonTest.moc"

// At its smallest the window fits a 1024x768 screen with room for a frame and a panel, and
// no value field or heading cuts its text (the widest month and the longest values shown).
void TFormMoonTest::fitsA1024By768ScreenWithEveryTextWhole()
{
    Fixture f(at(2026, 2, 28, 23, 59, 59), 0);
    f.stopRealTimer();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const QSize smallest = f.form->minimumSizeHint();
    QVERIFY2(smallest.width() <= 1000 && smallest.height() <= 700,
             qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));
    f.form->resize(smallest);
    f.form->CalendarSetaData(at(2026, 2, 28));
    f.tick();
    QApplication::processEvents();
    for (QLabel* label : f.form->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        QVERIFY2(label->width() >= label->sizeHint().width(),
                 qPrintable(label->objectName() + QStringLiteral(": ") + label->text()));
    }
}

#include <benchmark/benchmark.h>

#include "common/Moment.h"
#include "moon/core/Astronomy.h"
#include "moon/core/PercentChange.h"

#ifdef MOON_BENCHMARK_UI
#include <memory>

#include <QApplication>
#include <QTimer>

#include "moon/ui/TFormMoon.h"
#include "moon/ui/TMoon.h"
#endif

namespace {

using namespace moon;

const common::Moment kStart = *common::encodeDate(2026, 12, 7) + 0.104;

// Moments a little apart so no call sees the same argument twice.
common::Moment nextMoment(common::Moment& t)
{
    t += 0.0137;
    return t;
}

void BM_MoonPosition(benchmark::State& state)
{
    common::Moment t = kStart;
    TCelestialPosition p;
    for (auto _ : state) {
        MoonPosition(p, nextMoment(t));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_MoonPosition);

void BM_SunPosition(benchmark::State& state)
{
    common::Moment t = kStart;
    TCelestialPosition p;
    for (auto _ : state) {
        SunPosition(p, nextMoment(t));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_SunPosition);

void BM_MoonIllumination(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(MoonIllumination(nextMoment(t)));
}
BENCHMARK(BM_MoonIllumination);

// What a hidden moon window spends on each wake: finding when the lit percentage changes
// next, within the ten minutes it may sleep at most.
void BM_NextPercentChange(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(NextPercentChange(nextMoment(t), 10.0 / 1440));
}
BENCHMARK(BM_NextPercentChange);

void BM_PhaseTime(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(PhaseTime(mpFull, nextMoment(t)));
}
BENCHMARK(BM_PhaseTime);

void BM_LastPhase(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(LastPhase(mpNew, nextMoment(t)));
}
BENCHMARK(BM_LastPhase);

void BM_NextPhase(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(NextPhase(mpLastQuarter, nextMoment(t)));
}
BENCHMARK(BM_NextPhase);

void BM_LunationNumber(benchmark::State& state)
{
    common::Moment t = kStart;
    for (auto _ : state)
        benchmark::DoNotOptimize(LunationNumber(nextMoment(t)));
}
BENCHMARK(BM_LunationNumber);

#ifdef MOON_BENCHMARK_UI
QApplication& application()
{
    static int argc = 1;
    static char name[] = "moon_benchmark";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Ticks the moon window by hand, its clock moving `step` days a tick.
void runTicks(benchmark::State& state, bool shown, common::Moment step)
{
    application();
    auto clock = std::make_shared<common::Moment>(kStart);
    TFormMoon form([clock] { return *clock; }, [] { return 180; });
    form.findChild<QTimer*>(QStringLiteral("Timer"))->stop();
    if (shown) form.show();
    for (auto _ : state) {
        *clock += step;
        form.TimerTimer();
    }
}

// One whole tick of the moon window's 100 ms clock while the window is seen, with its phase
// searches and every field; the clock moves 100 ms a tick, so the icon is rebuilt as seldom as
// it is in use.
void BM_MoonWindowTick(benchmark::State& state) { runTicks(state, true, 0.1 / 86400); }
BENCHMARK(BM_MoonWindowTick)->Unit(benchmark::kMicrosecond);

// The tick of the hidden window, as the resident program runs it: the icon's moon only.
void BM_MoonWindowTickHidden(benchmark::State& state) { runTicks(state, false, 0.1 / 86400); }
BENCHMARK(BM_MoonWindowTickHidden)->Unit(benchmark::kMicrosecond);

// A tick that also redraws the moon and rebuilds the application icon: half a day a tick, so
// the lit percentage changes every time.
void BM_MoonWindowTickWithIcon(benchmark::State& state) { runTicks(state, true, 0.5); }
BENCHMARK(BM_MoonWindowTickWithIcon)->Unit(benchmark::kMicrosecond);

void BM_TMoonSetDateAndIcon(benchmark::State& state)
{
    application();
    TMoon moonImage;
    common::Moment t = kStart;
    for (auto _ : state) {
        moonImage.SetDate(nextMoment(t));
        benchmark::DoNotOptimize(moonImage.GetIcon());
    }
}
BENCHMARK(BM_TMoonSetDateAndIcon)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

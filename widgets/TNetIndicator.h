#pragma once

#include <QSize>
#include <QWidget>
#include <array>

class QFrame;
class QTimer;

namespace widgets {

// The status line's file-watch indicator: a row of bars of rising height, one of which flips
// (raised/sunken) at every tick, so that the user sees the watch is alive. It is shown only
// while its timer runs; what a tick checks is the window's business (connect to timer()).
class TNetIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarCount = 13;
    using Bars = std::array<QFrame*, kBarCount>;

    // firstBar: width and height of the lowest bar; each next one is a pixel taller.
    TNetIndicator(QSize firstBar, QWidget* parent);

    QTimer* timer() const { return m_timer; }
    const Bars& bars() const { return m_bars; }

    // Runs the watch every intervalMs and shows the bars; an interval of 0 or less means no
    // watch: stopped and hidden.
    void start(int intervalMs);
    void stop();
    // Flips the bar after the one flipped last, back to the first after the last.
    void advance();

private:
    Bars m_bars{};
    QTimer* m_timer = nullptr;
    int m_last = 0;   // 1..kBarCount, the bar flipped last; 0 before the first tick
};

}  // namespace widgets

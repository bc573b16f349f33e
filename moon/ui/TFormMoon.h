#pragma once

#include <functional>

#include <QMainWindow>

#include "common/Moment.h"

class QAction;
class QCalendarWidget;
class QLabel;
class QScrollBar;
class QTimer;

namespace moon {

class TMoon;

// Minutes to add to local time to get universal time, from the local zone's current offset
// (localtime_r's tm_gmtoff); 0 when the zone cannot be read.
int UtcBias();

// "Voro Rurur": the Moon now (or 3600 times faster), its phases, age, distance and size, and a
// month calendar with a drawing of the Moon for the chosen day. Its clock also keeps the
// application's icon equal to the drawing of the current Moon, while the window is hidden too.
class TFormMoon : public QMainWindow {
    Q_OBJECT

public:
    using NowFunction = std::function<common::Moment()>;
    using BiasFunction = std::function<int()>;

    explicit TFormMoon(QWidget* parent = nullptr);
    // Tests put in their own local clock and zone bias.
    TFormMoon(NowFunction now, BiasFunction utcBias, QWidget* parent = nullptr);

    // The upper-case Portuguese name of CalendarAtual's month into the month labels.
    void KorDescMes();
    void CalendarSetaData(common::Moment moment);

public slots:
    void TimerTimer();
    void mnu_stopClick();
    void mnu_fastClick();
    void mnu_dataatualClick();
    void mnu_fecharClick();
    void ScrollAnoChange(int position);
    void CalendarAtualChange();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildValueFields(QWidget* page);
    void buildCalendarPart(QWidget* page);
    void installApplicationIcon();
    void setDayLabels();

    NowFunction m_now;
    BiasFunction m_utcBias;
    common::Moment m_simulationStart = 0;
    int m_lastPercentage = 0;

    QTimer* Timer = nullptr;
    QAction* mnu_inicializar = nullptr;
    QAction* mnu_fechar = nullptr;
    QAction* mnu_dataatual = nullptr;
    QAction* mnu_fast = nullptr;
    QAction* mnu_stop = nullptr;

    QLabel* val_local = nullptr;
    QLabel* val_utc = nullptr;
    QLabel* val_julian = nullptr;
    QLabel* val_newmoon = nullptr;
    QLabel* val_firstquart = nullptr;
    QLabel* val_full = nullptr;
    QLabel* val_lastquart = nullptr;
    QLabel* val_nextnew = nullptr;
    QLabel* val_lastlunation = nullptr;
    QLabel* val_nextlunation = nullptr;
    QLabel* val_age = nullptr;
    QLabel* val_phase = nullptr;
    QLabel* val_moon_distance = nullptr;
    QLabel* val_moon_subtend = nullptr;
    QLabel* val_sun_distance = nullptr;
    QLabel* val_sun_subtend = nullptr;

    TMoon* MoonRotacionando = nullptr;
    TMoon* KorMoon = nullptr;
    QCalendarWidget* CalendarAtual = nullptr;
    QCalendarWidget* CalendarPrev = nullptr;
    QCalendarWidget* CalendarNext = nullptr;
    QScrollBar* ScrollAno = nullptr;
    QLabel* LbAnoBk = nullptr;
    QLabel* LbAnoFront = nullptr;
    QLabel* LbMesBk = nullptr;
    QLabel* LbMesFront = nullptr;
    QLabel* LbDiaBk = nullptr;
    QLabel* LbDiaFront = nullptr;
};

}  // namespace moon

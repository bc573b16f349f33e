#pragma once

#include <functional>

#include <QDate>
#include <QIcon>
#include <QMainWindow>

#include "common/Moment.h"

class QAction;
class QLabel;
class QScrollBar;
class QTimer;

namespace widgets {
class TKorCalendar;
}

namespace moon {

class TMoon;

// Minutes to add to local time to get universal time, from the local zone's current offset
// (localtime_r's tm_gmtoff); 0 when the zone cannot be read.
int UtcBias();

// "Voro Rurur": the Moon now (or 3600 times faster), its phases, age, distance and size, and a
// month calendar with a drawing of the Moon for the chosen day. Its clock also keeps the
// application's icon equal to the drawing of the current Moon, while the window is hidden too:
// the window installs it with QApplication::setWindowIcon itself, from its constructor on, and
// announces each new icon through applicationIconChanged for whoever else shows it.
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

    // The icon last installed as the application's icon (the drawing of MoonRotacionando).
    QIcon ApplicationIcon() const { return m_applicationIcon; }

signals:
    // Emitted each time the illuminated percentage changes and the icon has been rebuilt; not
    // emitted from the constructor, whose icon ApplicationIcon() returns.
    void applicationIconChanged(const QIcon& icon);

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
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    QWidget* buildValueFields(QWidget* page);
    QWidget* buildCalendarPart(QWidget* page);
    void installApplicationIcon();
    void updateApplicationIcon(common::Moment t, std::int32_t percent);
    void setDayLabels();
    void runClock();
    void sleepUntilThePercentageChanges(common::Moment t);
    bool refuseDateOutsideSpan();

    NowFunction m_now;
    BiasFunction m_utcBias;
    common::Moment m_simulationStart = 0;
    int m_lastPercentage = 0;
    QIcon m_applicationIcon;
    common::Moment m_hiddenMoment = 0;  // the (universal) moment the last hidden tick drew
    QDate m_lastDateInSpan;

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
    widgets::TKorCalendar* CalendarAtual = nullptr;
    widgets::TKorCalendar* CalendarPrev = nullptr;
    widgets::TKorCalendar* CalendarNext = nullptr;
    QScrollBar* ScrollAno = nullptr;
    QLabel* LbAnoBk = nullptr;
    QLabel* LbAnoFront = nullptr;
    QLabel* LbMesBk = nullptr;
    QLabel* LbMesFront = nullptr;
    QLabel* LbDiaBk = nullptr;
    QLabel* LbDiaFront = nullptr;
    // Which months the two small grids show; they have no heading of their own.
    QLabel* LbPrev = nullptr;
    QLabel* LbNext = nullptr;
};

}  // namespace moon

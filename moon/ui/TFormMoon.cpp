#include "moon/ui/TFormMoon.h"

#include <algorithm>
#include <ctime>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"
#include "moon/core/PercentChange.h"
#include "moon/ui/LocalClock.h"
#include "moon/ui/TMoon.h"
#include "widgets/TKorCalendar.h"

namespace moon {

namespace {

const QString kStopText = QStringLiteral("Parar Simulação");
const QString kRunText = QStringLiteral("Rodar Simulação");

// Shown, the fields follow the clock ten times a second. Hidden, only the icon does, and it
// changes only with the lit percentage: the clock sleeps until then, but never longer than
// ten minutes, so a suspended machine or a clock set by hand is caught up soon after.
constexpr int kVisibleTickMs = 100;
constexpr int kHiddenMaxSleepMs = 10 * 60 * 1000;
constexpr double kMsPerDay = 86'400'000.0;
constexpr double kFastRate = 3601.0;  // the simulated moment runs 3600 times faster, plus now

// The scroll bar spans January 1900 (1) to December 2099 (2400).
constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 2400;

void setText(QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); }

int scrollPosition(int year, int month) { return 12 * year - 22800 + month; }

QString monthAndYear(int year, int month)
{
    return QString::fromStdString(UpperMonthName(month)) + QLatin1Char(' ') + QString::number(year);
}

// A shadow text and a front text of the same content, the front one a little up and left.
QWidget* makeShadowedLabel(QWidget* parent, QLabel*& back, QLabel*& front, const QString& backName,
                           const QString& frontName, int pointSize, const QString& widest)
{
    auto* holder = new QWidget(parent);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    back = new QLabel(holder);
    front = new QLabel(holder);
    back->setObjectName(backName);
    front->setObjectName(frontName);
    QFont font = back->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    back->setFont(font);
    front->setFont(font);
    back->setStyleSheet(QStringLiteral("color: #9aa3b5; padding-left: 3px; padding-top: 3px;"));
    front->setStyleSheet(QStringLiteral("color: #1c2a6b; padding-right: 3px; padding-bottom: 3px;"));
    back->setAlignment(Qt::AlignCenter);
    front->setAlignment(Qt::AlignCenter);
    // Wide enough for the longest content, so the heading does not jump from month to month.
    const int width = QFontMetrics(font).horizontalAdvance(widest) + 8;
    holder->setMinimumWidth(width);
    grid->addWidget(back, 0, 0);
    grid->addWidget(front, 0, 0);
    return holder;
}

// A moon drawing on a patch of night sky, where its unlit part reads as shadow.
QFrame* makeSky(QWidget* parent, TMoon* moonImage, int margin)
{
    auto* sky = new QFrame(parent);
    sky->setObjectName(moonImage->objectName() + QStringLiteral("Sky"));
    sky->setStyleSheet(QStringLiteral("QFrame#%1 { background: #141c33; border: 1px solid #0a0f1e; border-radius: 6px; }")
                           .arg(sky->objectName()));
    auto* layout = new QVBoxLayout(sky);
    layout->setContentsMargins(margin, margin, margin, margin);
    moonImage->setParent(sky);
    layout->addWidget(moonImage, 0, Qt::AlignCenter);
    sky->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return sky;
}

// The grids paint a white page edge to edge; a thin border closes it off from the window.
QFrame* framed(QWidget* parent, QWidget* content)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(content->objectName() + QStringLiteral("Frame"));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #aab0bd; background: white; }").arg(frame->objectName()));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    content->setParent(frame);
    layout->addWidget(content);
    frame->setSizePolicy(content->sizePolicy());
    return frame;
}

QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

int UtcBias()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    // tm_gmtoff already holds the daylight-saving shift while it is in effect.
    return static_cast<int>(-local.tm_gmtoff / 60);
}

TFormMoon::TFormMoon(QWidget* parent) : TFormMoon(&LocalNow, &UtcBias, parent) {}

TFormMoon::TFormMoon(NowFunction now, BiasFunction utcBias, QWidget* parent)
    : QMainWindow(parent), m_now(std::move(now)), m_utcBias(std::move(utcBias))
{
    setObjectName(QStringLiteral("FormMoon"));
    setWindowTitle(QStringLiteral("Voro Rurur"));
    buildMenus();

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(14, 12, 14, 14);
    columns->setSpacing(18);
    columns->addWidget(buildValueFields(central), 0, Qt::AlignTop);
    auto* divider = new QFrame(central);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    columns->addWidget(divider);
    columns->addWidget(buildCalendarPart(central), 1, Qt::AlignTop);
    setCentralWidget(central);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kVisibleTickMs);
    connect(Timer, &QTimer::timeout, this, &TFormMoon::TimerTimer);

    FormCreate();
    Timer->start();
    sleepUntilThePercentageChanges(m_hiddenMoment);
}

void TFormMoon::buildMenus()
{
    QMenu* arquivos = menuBar()->addMenu(QStringLiteral("&Arquivos"));
    mnu_inicializar = arquivos->addAction(QStringLiteral("Inicializar"));
    mnu_inicializar->setObjectName(QStringLiteral("mnu_inicializar"));
    mnu_inicializar->setEnabled(false);
    arquivos->addSeparator();
    mnu_fechar = arquivos->addAction(QStringLiteral("Fechar"));
    mnu_fechar->setObjectName(QStringLiteral("mnu_fechar"));
    mnu_fechar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(mnu_fechar, &QAction::triggered, this, &TFormMoon::mnu_fecharClick);

    QMenu* opcoes = menuBar()->addMenu(QStringLiteral("&Opções"));
    mnu_dataatual = opcoes->addAction(QStringLiteral("Data Atual"));
    mnu_dataatual->setObjectName(QStringLiteral("mnu_dataatual"));
    connect(mnu_dataatual, &QAction::triggered, this, &TFormMoon::mnu_dataatualClick);
    opcoes->addSeparator();
    mnu_fast = opcoes->addAction(QStringLiteral("Simulação Rápida"));
    mnu_fast->setObjectName(QStringLiteral("mnu_fast"));
    mnu_fast->setCheckable(true);
    connect(mnu_fast, &QAction::triggered, this, &TFormMoon::mnu_fastClick);
    mnu_stop = opcoes->addAction(kStopText);
    mnu_stop->setObjectName(QStringLiteral("mnu_stop"));
    connect(mnu_stop, &QAction::triggered, this, &TFormMoon::mnu_stopClick);
}

QWidget* TFormMoon::buildValueFields(QWidget* page)
{
    auto* panel = new QWidget(page);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const auto field = [&](const QString& caption, QLabel*& value, const QString& name, int column = 0,
                           int valueSpan = 1) {
        auto* captionLabel = new QLabel(caption, panel);
        captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        captionLabel->setStyleSheet(QStringLiteral("color: #4a4f5c;"));
        value = new QLabel(panel);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        captionLabel->setBuddy(value);
        // A screen reader announces the caption with the value it labels.
        value->setAccessibleDescription(caption.chopped(1));
        grid->addWidget(captionLabel, row, column);
        grid->addWidget(value, row, column + 1, 1, valueSpan);
    };
    const auto separator = [&] { grid->addWidget(makeSeparator(panel), row++, 0, 1, 4); };

    field(QStringLiteral("Hora Local:"), val_local, QStringLiteral("val_local")), ++row;
    field(QStringLiteral("Hora Universal:"), val_utc, QStringLiteral("val_utc")), ++row;
    field(QStringLiteral("Data Juliana:"), val_julian, QStringLiteral("val_julian")), ++row;
    separator();
    field(QStringLiteral("Última Lua Nova:"), val_newmoon, QStringLiteral("val_newmoon"));
    field(QStringLiteral("Lunação:"), val_lastlunation, QStringLiteral("val_lastlunation"), 2), ++row;
    field(QStringLiteral("Primeira Crescente:"), val_firstquart, QStringLiteral("val_firstquart")), ++row;
    field(QStringLiteral("Lua Cheia:"), val_full, QStringLiteral("val_full")), ++row;
    field(QStringLiteral("Última Minguante:"), val_lastquart, QStringLiteral("val_lastquart")), ++row;
    field(QStringLiteral("Nova Lua Nova:"), val_nextnew, QStringLiteral("val_nextnew"));
    field(QStringLiteral("Lunação:"), val_nextlunation, QStringLiteral("val_nextlunation"), 2), ++row;
    separator();
    const int moonRows = row;
    field(QStringLiteral("Idade da Lua:"), val_age, QStringLiteral("val_age")), ++row;
    field(QStringLiteral("Fase da Lua:"), val_phase, QStringLiteral("val_phase")), ++row;
    field(QStringLiteral("Distância da Lua:"), val_moon_distance, QStringLiteral("val_moon_distance")), ++row;
    field(QStringLiteral("Moon subtends:"), val_moon_subtend, QStringLiteral("val_moon_subtend")), ++row;
    separator();
    // Below the moon drawing: the longest text may take the columns right of its own.
    field(QStringLiteral("Distância do Sol:"), val_sun_distance, QStringLiteral("val_sun_distance"), 0, 3), ++row;
    field(QStringLiteral("Sun subtends:"), val_sun_subtend, QStringLiteral("val_sun_subtend")), ++row;

    // The texts change ten times a second: columns sized for the widest texts keep them still.
    const QFontMetrics metrics(val_utc->font());
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00 30 fevereiro 0000  "));
    const int distanceWidth = metrics.horizontalAdvance(QStringLiteral("000000 kilometers, 00.0 earth radii.  "));
    grid->setColumnMinimumWidth(1, std::max(timeWidth, distanceWidth));
    grid->setColumnMinimumWidth(3, metrics.horizontalAdvance(QStringLiteral("000000")));
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setPointSize(val_julian->font().pointSize());
    val_julian->setFont(fixed);

    MoonRotacionando = new TMoon(panel);
    MoonRotacionando->setObjectName(QStringLiteral("MoonRotacionando"));
    MoonRotacionando->setAccessibleName(QStringLiteral("Fase da lua no momento mostrado"));
    // Beside the Moon's own values, right of the lunation numbers above.
    grid->addWidget(makeSky(panel, MoonRotacionando, 8), moonRows, 2, 4, 2, Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

QWidget* TFormMoon::buildCalendarPart(QWidget* page)
{
    auto* panel = new QWidget(page);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(10);

    KorMoon = new TMoon(panel);
    KorMoon->setObjectName(QStringLiteral("KorMoon"));
    KorMoon->setToolTip(QStringLiteral(" Fase da lua na data selecionada"));
    KorMoon->setAccessibleName(QStringLiteral("Fase da lua na data selecionada"));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(14);
    heading->addWidget(makeSky(panel, KorMoon, 10));
    heading->addStretch(1);
    heading->addWidget(makeShadowedLabel(panel, LbDiaBk, LbDiaFront, QStringLiteral("LbDiaBk"), QStringLiteral("LbDiaFront"), 24,
                                         QStringLiteral("00")));
    heading->addWidget(makeShadowedLabel(panel, LbMesBk, LbMesFront, QStringLiteral("LbMesBk"), QStringLiteral("LbMesFront"), 18,
                                         QStringLiteral("FEVEREIRO")));
    heading->addWidget(makeShadowedLabel(panel, LbAnoBk, LbAnoFront, QStringLiteral("LbAnoBk"), QStringLiteral("LbAnoFront"), 24,
                                         QStringLiteral("0000")));
    heading->addStretch(1);
    layout->addLayout(heading, 0, 0, 1, 2);

    const auto calendar = [&](widgets::TKorCalendar*& target, const QString& name) {
        target = new widgets::TKorCalendar(panel);
        target->setObjectName(name);
    };
    calendar(CalendarPrev, QStringLiteral("CalendarPrev"));
    calendar(CalendarAtual, QStringLiteral("CalendarAtual"));
    calendar(CalendarNext, QStringLiteral("CalendarNext"));
    CalendarAtual->setMinimumSize(CalendarAtual->sizeHint().expandedTo(QSize(300, 230)));
    CalendarAtual->setAccessibleName(QStringLiteral("Calendário"));

    // The months around the chosen one are only shown: the day is picked in CalendarAtual.
    // They sit side by side under it, so the window fits a 1024 pixels wide screen.
    auto* smallCalendars = new QHBoxLayout;
    smallCalendars->setSpacing(12);
    const auto small = [&](widgets::TKorCalendar* grid, QLabel*& caption, const QString& captionName) {
        QFont font = grid->font();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        grid->setFont(font);
        grid->setSelectable(false);
        grid->setFixedSize(grid->sizeHint().expandedTo(QSize(182, 126)));
        caption = new QLabel(panel);
        caption->setObjectName(captionName);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setStyleSheet(QStringLiteral("color: #1c2a6b;"));
        caption->setAlignment(Qt::AlignCenter);
        caption->setBuddy(grid);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        column->addWidget(caption);
        column->addWidget(framed(panel, grid));
        smallCalendars->addLayout(column);
    };
    smallCalendars->addStretch(1);
    small(CalendarPrev, LbPrev, QStringLiteral("LbPrev"));
    small(CalendarNext, LbNext, QStringLiteral("LbNext"));
    smallCalendars->addStretch(1);
    layout->addWidget(framed(panel, CalendarAtual), 1, 0);
    layout->addLayout(smallCalendars, 2, 0, 1, 2);

    ScrollAno = new QScrollBar(Qt::Vertical, panel);
    ScrollAno->setObjectName(QStringLiteral("ScrollAno"));
    ScrollAno->setRange(kFirstPosition, kLastPosition);
    ScrollAno->setValue(1200);
    ScrollAno->setPageStep(12);  // a click beside the thumb moves a year
    ScrollAno->setAccessibleName(QStringLiteral("Mês e ano do calendário"));
    layout->addWidget(ScrollAno, 1, 1);
    layout->setColumnStretch(0, 1);

    connect(ScrollAno, &QScrollBar::valueChanged, this, &TFormMoon::ScrollAnoChange);
    m_lastDateInSpan = CalendarAtual->date();
    connect(CalendarAtual, &widgets::TKorCalendar::changed, this, &TFormMoon::CalendarAtualChange);
    return panel;
}

void TFormMoon::FormCreate()
{
    m_simulationStart = m_now();
    TimerTimer();
    installApplicationIcon();
    m_lastPercentage = 199;
}

void TFormMoon::installApplicationIcon()
{
    m_applicationIcon = MoonRotacionando->GetIcon();
    QApplication::setWindowIcon(m_applicationIcon);
}

void TFormMoon::TimerTimer()
{
    const int bias = m_utcBias();
    const common::Moment now = m_now();
    common::Moment t = now;
    if (mnu_fast->isChecked()) {
        t = now + (now - m_simulationStart) * 3600;
        val_local->clear();
    } else {
        setText(val_local, FormatLongTime(t));
    }
    t = t + bias / 1440.0;
    if (!isVisible()) {
        // Hidden, nobody reads the fields: only the application icon follows the moon, which
        // keeps the resident program idle.
        updateApplicationIcon(t, IlluminatedPercent(MoonIllumination(t)));
        m_hiddenMoment = t;
        sleepUntilThePercentageChanges(t);
        return;
    }
    setText(val_utc, FormatLongTime(t));
    setText(val_julian, FormatJulianDay(DateToJulian(t)));

    const common::Moment lastNew = LastPhase(mpNew, t);
    setText(val_newmoon, FormatPhaseTime(lastNew));
    setText(val_firstquart, FormatPhaseTime(NextPhase(mpFirstQuarter, lastNew)));
    setText(val_full, FormatPhaseTime(NextPhase(mpFull, lastNew)));
    setText(val_lastquart, FormatPhaseTime(NextPhase(mpLastQuarter, lastNew)));
    setText(val_nextnew, FormatPhaseTime(NextPhase(mpNew, t)));

    const std::int32_t lunation = LunationNumber(lastNew + 1);
    val_lastlunation->setText(QString::number(lunation));
    val_nextlunation->setText(QString::number(static_cast<qint64>(lunation) + 1));

    setText(val_moon_distance, FormatMoonDistance(MoonDistanceKm(t)));
    setText(val_sun_distance, FormatSunDistance(SunDistanceAU(t)));
    setText(val_age, FormatMoonAge(MoonAge(t)));
    const std::int32_t percent = IlluminatedPercent(MoonIllumination(t));
    setText(val_phase, FormatPhasePercent(percent));
    setText(val_moon_subtend, FormatSubtend(MoonDiameterArcsec(t)));
    setText(val_sun_subtend, FormatSubtend(SunDiameterArcsec(t)));

    updateApplicationIcon(t, percent);
}

void TFormMoon::updateApplicationIcon(common::Moment t, std::int32_t percent)
{
    if (percent == m_lastPercentage) return;
    MoonRotacionando->SetDate(t);
    installApplicationIcon();
    m_lastPercentage = percent;
    emit applicationIconChanged(m_applicationIcon);
}

void TFormMoon::sleepUntilThePercentageChanges(common::Moment t)
{
    if (isVisible() || !Timer->isActive()) return;
    const double rate = mnu_fast->isChecked() ? kFastRate : 1.0;
    const common::Moment horizon = std::min(kHiddenMaxSleepMs / kMsPerDay * rate, 1.0);
    const std::optional<common::Moment> change = NextPercentChange(t, horizon);
    const double waitMs = (change ? *change - t : horizon) / rate * kMsPerDay;
    // A little past the change, so the tick finds the new percentage.
    const int interval = static_cast<int>(std::clamp(waitMs + 50.0, double(kVisibleTickMs), double(kHiddenMaxSleepMs)));
    Timer->setTimerType(interval >= 2000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    if (Timer->interval() != interval) Timer->start(interval);
}

void TFormMoon::runClock()
{
    Timer->setTimerType(Qt::CoarseTimer);
    Timer->start(kVisibleTickMs);
    if (!isVisible()) TimerTimer();  // which sets the sleep
}

void TFormMoon::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (Timer->isActive()) runClock();
}

void TFormMoon::mnu_stopClick()
{
    if (Timer->isActive())
        Timer->stop();
    else
        runClock();
    mnu_stop->setText(Timer->isActive() ? kStopText : kRunText);
}

void TFormMoon::mnu_fastClick()
{
    // QAction has already toggled the check mark.
    m_simulationStart = m_now();
}

void TFormMoon::mnu_dataatualClick() { CalendarSetaData(common::datePart(m_now())); }

void TFormMoon::mnu_fecharClick() { close(); }

void TFormMoon::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (Timer->isActive()) {
        runClock();
        TimerTimer();  // the fields were left alone while hidden
    }
    const common::Moment today = common::datePart(m_now());
    CalendarSetaData(today - 1);
    CalendarSetaData(today);
}

void TFormMoon::closeEvent(QCloseEvent* event)
{
    Timer->stop();
    mnu_stop->setText(kRunText);
    event->accept();  // only hidden: the window lives as long as the program
}

void TFormMoon::CalendarSetaData(common::Moment moment)
{
    const common::CivilDate date = common::decodeDate(moment);
    for (widgets::TKorCalendar* calendar : {CalendarAtual, CalendarPrev, CalendarNext})
        calendar->setDay(date.day);
    ScrollAno->setValue(scrollPosition(date.year, date.month));
    // Setting the day first clamps it to the length of the month shown before (31 becomes 28
    // while February is shown); once the month is right the day is set again.
    CalendarAtual->setDay(date.day);
}

void TFormMoon::ScrollAnoChange(int position)
{
    const int m = position % 12;
    const int month = m != 0 ? m : 12;
    const int year = m != 0 ? position / 12 + 1900 : position / 12 + 1899;
    CalendarAtual->setDate(year, month, CalendarAtual->day());
    LbAnoBk->setText(QString::number(year));
    LbAnoFront->setText(QString::number(year));
    const int prevYear = month == 1 ? year - 1 : year;
    const int prevMonth = month == 1 ? 12 : month - 1;
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    CalendarPrev->setDate(prevYear, prevMonth, CalendarPrev->day());
    CalendarNext->setDate(nextYear, nextMonth, CalendarNext->day());
    LbPrev->setText(monthAndYear(prevYear, prevMonth));
    LbNext->setText(monthAndYear(nextYear, nextMonth));
    CalendarPrev->setAccessibleName(LbPrev->text());
    CalendarNext->setAccessibleName(LbNext->text());
    KorDescMes();
    setDayLabels();
    LbMesBk->repaint();
    LbMesFront->repaint();
    LbDiaBk->repaint();
    LbDiaFront->repaint();
}

void TFormMoon::KorDescMes()
{
    const std::string name = UpperMonthName(CalendarAtual->month());
    if (name.empty())
        return;
    setText(LbMesBk, name);
    setText(LbMesFront, name);
}

void TFormMoon::setDayLabels()
{
    const QString day = QString::number(CalendarAtual->day());
    LbDiaBk->setText(day);
    LbDiaFront->setText(day);
}

void TFormMoon::CalendarAtualChange()
{
    if (refuseDateOutsideSpan())
        return;
    const QDate chosen = CalendarAtual->date();
    KorMoon->SetDate(*common::encodeDate(chosen.year(), chosen.month(), chosen.day()));
    setDayLabels();
    // The grid's own keys (PgUp, PgDn, arrows past the first or last day) can leave its month;
    // the scroll bar, and with it the month names and the small grids, follow it there.
    const int position = scrollPosition(chosen.year(), chosen.month());
    if (position != ScrollAno->value())
        ScrollAno->setValue(position);
}

// A key can carry the grid past January 1900 or December 2099, where the scroll bar cannot
// follow: such a move is undone, back to the last date inside the span.
bool TFormMoon::refuseDateOutsideSpan()
{
    const int position = scrollPosition(CalendarAtual->year(), CalendarAtual->month());
    if (position >= kFirstPosition && position <= kLastPosition) {
        m_lastDateInSpan = CalendarAtual->date();
        return false;
    }
    const QDate back = m_lastDateInSpan.isValid() ? m_lastDateInSpan
                       : position < kFirstPosition ? QDate(1900, 1, 1)
                                                   : QDate(2099, 12, 31);
    CalendarAtual->setDate(back);  // comes back here with a date inside the span
    return true;
}

}  // namespace moon

#include "moon/ui/TFormMoon.h"

#include <ctime>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"
#include "moon/ui/LocalClock.h"
#include "moon/ui/TMoon.h"

namespace moon {

namespace {

const QString kStopText = QStringLiteral("Parar Simulação");
const QString kRunText = QStringLiteral("Rodar Simulação");

void setText(QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); }

QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// The calendars keep year, month and day together in their selected date.
void setCalendarYearMonth(QCalendarWidget* calendar, int year, int month)
{
    calendar->setCurrentPage(year, month);
    calendar->setSelectedDate(clampedDate(year, month, calendar->selectedDate().day()));
}

void setCalendarDay(QCalendarWidget* calendar, int day)
{
    const QDate current = calendar->selectedDate();
    calendar->setSelectedDate(clampedDate(current.year(), current.month(), day));
}

// A shadow text and a front text of the same content, the front one a little up and left.
QWidget* makeShadowedLabel(QWidget* parent, QLabel*& back, QLabel*& front, const QString& backName,
                           const QString& frontName, int pointSize)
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
    back->setStyleSheet(QStringLiteral("color: #7a7a7a; padding-left: 2px; padding-top: 2px;"));
    front->setStyleSheet(QStringLiteral("color: #1c2a6b; padding-right: 2px; padding-bottom: 2px;"));
    back->setAlignment(Qt::AlignCenter);
    front->setAlignment(Qt::AlignCenter);
    grid->addWidget(back, 0, 0);
    grid->addWidget(front, 0, 0);
    return holder;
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
    new QHBoxLayout(central);
    buildValueFields(central);
    buildCalendarPart(central);
    setCentralWidget(central);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TFormMoon::TimerTimer);

    FormCreate();
    Timer->start();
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

void TFormMoon::buildValueFields(QWidget* page)
{
    auto* panel = new QWidget(page);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    const auto field = [&](const QString& caption, QLabel*& value, const QString& name, int column = 0) {
        auto* captionLabel = new QLabel(caption, panel);
        captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value = new QLabel(panel);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(captionLabel, row, column);
        grid->addWidget(value, row, column + 1);
    };
    field(QStringLiteral("Hora Local:"), val_local, QStringLiteral("val_local")), ++row;
    field(QStringLiteral("Hora Universal:"), val_utc, QStringLiteral("val_utc")), ++row;
    field(QStringLiteral("Data Juliana:"), val_julian, QStringLiteral("val_julian")), ++row;
    field(QStringLiteral("Última Lua Nova:"), val_newmoon, QStringLiteral("val_newmoon"));
    field(QStringLiteral("Lunação:"), val_lastlunation, QStringLiteral("val_lastlunation"), 2), ++row;
    field(QStringLiteral("Primeira Crescente:"), val_firstquart, QStringLiteral("val_firstquart")), ++row;
    field(QStringLiteral("Lua Cheia:"), val_full, QStringLiteral("val_full")), ++row;
    field(QStringLiteral("Última Minguante:"), val_lastquart, QStringLiteral("val_lastquart")), ++row;
    field(QStringLiteral("Nova Lua Nova:"), val_nextnew, QStringLiteral("val_nextnew"));
    field(QStringLiteral("Lunação:"), val_nextlunation, QStringLiteral("val_nextlunation"), 2), ++row;
    field(QStringLiteral("Idade da Lua:"), val_age, QStringLiteral("val_age")), ++row;
    field(QStringLiteral("Fase da Lua:"), val_phase, QStringLiteral("val_phase")), ++row;
    field(QStringLiteral("Distância da Lua:"), val_moon_distance, QStringLiteral("val_moon_distance")), ++row;
    field(QStringLiteral("Moon subtends:"), val_moon_subtend, QStringLiteral("val_moon_subtend")), ++row;
    field(QStringLiteral("Distância do Sol:"), val_sun_distance, QStringLiteral("val_sun_distance")), ++row;
    field(QStringLiteral("Sun subtends:"), val_sun_subtend, QStringLiteral("val_sun_subtend")), ++row;
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    val_julian->setFont(fixed);

    MoonRotacionando = new TMoon(panel);
    MoonRotacionando->setObjectName(QStringLiteral("MoonRotacionando"));
    grid->addWidget(MoonRotacionando, 0, 4, 4, 1, Qt::AlignCenter);
    static_cast<QHBoxLayout*>(page->layout())->addWidget(panel);
}

void TFormMoon::buildCalendarPart(QWidget* page)
{
    auto* panel = new QWidget(page);
    auto* layout = new QGridLayout(panel);

    auto* heading = new QHBoxLayout;
    heading->addWidget(makeShadowedLabel(panel, LbDiaBk, LbDiaFront, QStringLiteral("LbDiaBk"), QStringLiteral("LbDiaFront"), 20));
    heading->addWidget(makeShadowedLabel(panel, LbMesBk, LbMesFront, QStringLiteral("LbMesBk"), QStringLiteral("LbMesFront"), 16));
    heading->addWidget(makeShadowedLabel(panel, LbAnoBk, LbAnoFront, QStringLiteral("LbAnoBk"), QStringLiteral("LbAnoFront"), 20));
    layout->addLayout(heading, 0, 0, 1, 2);

    const auto calendar = [&](QCalendarWidget*& target, const QString& name) {
        target = new QCalendarWidget(panel);
        target->setObjectName(name);
        target->setNavigationBarVisible(false);
        target->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        target->setGridVisible(true);
        target->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    };
    calendar(CalendarPrev, QStringLiteral("CalendarPrev"));
    calendar(CalendarAtual, QStringLiteral("CalendarAtual"));
    calendar(CalendarNext, QStringLiteral("CalendarNext"));
    CalendarPrev->setMaximumSize(220, 150);
    CalendarNext->setMaximumSize(220, 150);
    for (QCalendarWidget* small : {CalendarPrev, CalendarNext}) {
        small->setEnabled(false);
        small->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    }

    auto* smallCalendars = new QVBoxLayout;
    smallCalendars->addWidget(CalendarPrev);
    smallCalendars->addWidget(CalendarNext);
    layout->addLayout(smallCalendars, 1, 0);
    layout->addWidget(CalendarAtual, 1, 1);

    ScrollAno = new QScrollBar(Qt::Vertical, panel);
    ScrollAno->setObjectName(QStringLiteral("ScrollAno"));
    ScrollAno->setRange(1, 2400);
    ScrollAno->setValue(1200);
    layout->addWidget(ScrollAno, 1, 2);

    KorMoon = new TMoon(panel);
    KorMoon->setObjectName(QStringLiteral("KorMoon"));
    KorMoon->setToolTip(QStringLiteral(" Fase da lua na data selecionada"));
    layout->addWidget(KorMoon, 0, 2, Qt::AlignCenter);

    connect(ScrollAno, &QScrollBar::valueChanged, this, &TFormMoon::ScrollAnoChange);
    connect(CalendarAtual, &QCalendarWidget::selectionChanged, this, &TFormMoon::CalendarAtualChange);
    static_cast<QHBoxLayout*>(page->layout())->addWidget(panel);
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
    QApplication::setWindowIcon(MoonRotacionando->GetIcon());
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

    if (percent != m_lastPercentage) {
        MoonRotacionando->SetDate(t);
        installApplicationIcon();
        m_lastPercentage = percent;
    }
}

void TFormMoon::mnu_stopClick()
{
    if (Timer->isActive())
        Timer->stop();
    else
        Timer->start();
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
    for (QCalendarWidget* calendar : {CalendarAtual, CalendarPrev, CalendarNext})
        setCalendarDay(calendar, date.day);
    ScrollAno->setValue(12 * date.year - 22800 + date.month);
}

void TFormMoon::ScrollAnoChange(int position)
{
    const int m = position % 12;
    const int month = m != 0 ? m : 12;
    const int year = m != 0 ? position / 12 + 1900 : position / 12 + 1899;
    setCalendarYearMonth(CalendarAtual, year, month);
    LbAnoBk->setText(QString::number(year));
    LbAnoFront->setText(QString::number(year));
    if (month == 1)
        setCalendarYearMonth(CalendarPrev, year - 1, 12);
    else
        setCalendarYearMonth(CalendarPrev, year, month - 1);
    if (month == 12)
        setCalendarYearMonth(CalendarNext, year + 1, 1);
    else
        setCalendarYearMonth(CalendarNext, year, month + 1);
    KorDescMes();
    setDayLabels();
    LbMesBk->repaint();
    LbMesFront->repaint();
    LbDiaBk->repaint();
    LbDiaFront->repaint();
}

void TFormMoon::KorDescMes()
{
    const std::string name = UpperMonthName(CalendarAtual->selectedDate().month());
    if (name.empty())
        return;
    setText(LbMesBk, name);
    setText(LbMesFront, name);
}

void TFormMoon::setDayLabels()
{
    const QString day = QString::number(CalendarAtual->selectedDate().day());
    LbDiaBk->setText(day);
    LbDiaFront->setText(day);
}

void TFormMoon::CalendarAtualChange()
{
    const QDate chosen = CalendarAtual->selectedDate();
    KorMoon->SetDate(*common::encodeDate(chosen.year(), chosen.month(), chosen.day()));
    setDayLabels();
}

}  // namespace moon

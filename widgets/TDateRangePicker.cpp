#include "widgets/TDateRangePicker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/DateElement.h"
#include "common/DateText.h"
#include "widgets/TKorCalendar.h"

namespace widgets {
namespace {

const QString kEmptyDate = QStringLiteral("00/00/0000");

common::CivilDate civilOf(const TKorCalendar* c) { return {c->year(), c->month(), c->day()}; }

// One step button: the fixed caption with an arrow on the side it steps towards, and a name
// that tells a screen reader which way and which calendar.
QPushButton* stepButton(const QString& objectName, const QString& caption, bool forward,
                        const QString& spoken, const QString& side, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setIcon(b->style()->standardIcon(forward ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    if (forward) b->setLayoutDirection(Qt::RightToLeft);   // the arrow after the caption
    b->setAccessibleName(spoken);
    b->setAccessibleDescription(side);
    b->setToolTip(spoken);
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // As narrow as the arrow and the word need, not a dialog button's usual width: the two
    // calendars side by side fit a 640-pixel screen.
    const int iconWidth = b->iconSize().width();
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + iconWidth + 14);
    return b;
}

}  // namespace

TDateRangePicker::TDateRangePicker(QWidget* parent) : QWidget(parent) {
    auto* sides = new QHBoxLayout;
    sides->setContentsMargins(0, 0, 0, 0);
    sides->addWidget(buildSide(QStringLiteral("Data inicial"), m_calInicio,
                               m_stInicio,
                               {QStringLiteral("ButInicLA"), QStringLiteral("ButInicRA"),
                                QStringLiteral("ButInicLM"), QStringLiteral("ButInicRM")}));
    sides->addWidget(buildSide(QStringLiteral("Data final"), m_calFinal,
                               m_stFinal,
                               {QStringLiteral("ButFinalLA"), QStringLiteral("ButFinalRA"),
                                QStringLiteral("butFinalLM"), QStringLiteral("ButFinalLR")}));
    m_calInicio->setObjectName(QStringLiteral("CalendarInicio"));
    m_calFinal->setObjectName(QStringLiteral("CalendarFinal"));
    m_stInicio->setObjectName(QStringLiteral("STInicio"));
    m_stFinal->setObjectName(QStringLiteral("STFinal"));

    m_panelHoje = new QLabel(QStringLiteral("Hoje: "), this);
    m_panelHoje->setObjectName(QStringLiteral("PanelHoje"));
    m_panelHoje->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panelHoje->setAlignment(Qt::AlignCenter);
    m_panelHoje->setMargin(2);
    m_panelHoje->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sides, 1);
    layout->addWidget(m_panelHoje);

    connect(m_calInicio, &TKorCalendar::changed, this, [this] { calendarChanged(m_calInicio); });
    connect(m_calFinal, &TKorCalendar::changed, this, [this] { calendarChanged(m_calFinal); });
}

QWidget* TDateRangePicker::buildSide(const QString& title, TKorCalendar*& calendar,
                                     QLabel*& label, const std::array<QString, 4>& names) {
    auto* box = new QGroupBox(title, this);
    auto* steps = new QHBoxLayout;
    steps->setSpacing(2);
    steps->addWidget(stepButton(names[0], QStringLiteral("Ano"), false,
                                QStringLiteral("Ano anterior"), title, box));
    steps->addWidget(stepButton(names[2], QStringLiteral("Mês"), false,
                                QStringLiteral("Mês anterior"), title, box));
    steps->addStretch(1);
    steps->addWidget(stepButton(names[3], QStringLiteral("Mês"), true,
                                QStringLiteral("Próximo mês"), title, box));
    steps->addWidget(stepButton(names[1], QStringLiteral("Ano"), true,
                                QStringLiteral("Próximo ano"), title, box));

    calendar = new TKorCalendar(box);
    calendar->setAccessibleName(title);
    // Rows at the grid's own comfortable height: squeezed to the bare minimum the numbers touch.
    calendar->setMinimumSize(calendar->minimumSizeHint().width(), calendar->sizeHint().height());

    label = new QLabel(kEmptyDate, box);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(2);
    label->setAccessibleDescription(title);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    v->addLayout(steps);
    v->addWidget(calendar, 1);
    v->addWidget(label);

    TKorCalendar* cal = calendar;
    auto step = [this, cal](common::DateElement which, int delta) {
        const common::CivilDate now = civilOf(cal);
        const int value = (which == common::DateElement::Year ? now.year : now.month) + delta;
        const common::CivilDate next = common::setDateElement(now, which, value);
        if (next != now) cal->setDate(next.year, next.month, next.day);
    };
    auto find = [box](const QString& name) { return box->findChild<QPushButton*>(name); };
    connect(find(names[0]), &QPushButton::clicked, this, [step] { step(common::DateElement::Year, -1); });
    connect(find(names[1]), &QPushButton::clicked, this, [step] { step(common::DateElement::Year, 1); });
    connect(find(names[2]), &QPushButton::clicked, this, [step] { step(common::DateElement::Month, -1); });
    connect(find(names[3]), &QPushButton::clicked, this, [step] { step(common::DateElement::Month, 1); });
    return box;
}

common::Moment TDateRangePicker::dateOf(const TKorCalendar* calendar) {
    return common::encodeDate(calendar->year(), calendar->month(), calendar->day()).value_or(0);
}

void TDateRangePicker::calendarChanged(TKorCalendar* calendar) {
    QLabel* label = calendar == m_calInicio ? m_stInicio : m_stFinal;
    label->setText(QString::fromStdString(common::dateText(dateOf(calendar))));
    if (calendar == m_calInicio)
        emit startChanged();
    else
        emit finalChanged();
}

void TDateRangePicker::setDate(TKorCalendar* calendar, common::Moment day) {
    const common::CivilDate d = common::decodeDate(day);
    const QDate before = calendar->date();
    calendar->setDate(d.year, d.month, d.day);
    // The calendar keeps quiet when its date does not change; a date set from code notifies
    // all the same, so the label is written on the first set.
    if (calendar->date() == before) calendarChanged(calendar);
}

void TDateRangePicker::setStartDate(common::Moment day) { setDate(m_calInicio, day); }
void TDateRangePicker::setFinalDate(common::Moment day) { setDate(m_calFinal, day); }
common::Moment TDateRangePicker::startDate() const { return dateOf(m_calInicio); }
common::Moment TDateRangePicker::finalDate() const { return dateOf(m_calFinal); }

void TDateRangePicker::exchangeDates() {
    const common::Moment start = startDate();
    const common::Moment final = finalDate();
    setStartDate(final);
    setFinalDate(start);
}

void TDateRangePicker::setTodayPanelVisible(bool on) { m_panelHoje->setVisible(on); }

void TDateRangePicker::setToday(common::Moment today) {
    m_panelHoje->setText(QStringLiteral("Hoje: ") + QString::fromStdString(common::dateText(today)));
}

}  // namespace widgets

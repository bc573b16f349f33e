#include "widgets/TKorCalendar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "common/DateText.h"
#include "common/Moment.h"

namespace widgets {
namespace {

constexpr int kColumns = 7;
constexpr int kRows = 7;   // the heading and six weeks
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;   // the range of the date text and of Moment

QString dateText(const QDate& d) {
    const auto m = common::encodeDate(d.year(), d.month(), d.day());
    return m ? QString::fromStdString(common::dateText(*m)) : QString();
}

// The font shrunk, when needed, so that `sample` fits into a cell of the given size; a grid
// squeezed into a narrow panel keeps every text inside its cell.
QFont fitted(const QFont& font, const QString& sample, const QSizeF& cell) {
    const QFontMetricsF fm(font);
    const double needW = fm.horizontalAdvance(sample) + 4.0;
    const double needH = fm.height();
    const double ratio = std::min(cell.width() / needW, cell.height() / needH);
    if (ratio >= 1.0 || ratio <= 0.0) return font;
    QFont f = font;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * ratio)));
    else
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * ratio));
    return f;
}

QRect snapped(const QRectF& r) {
    const int left = static_cast<int>(std::lround(r.left()));
    const int top = static_cast<int>(std::lround(r.top()));
    const int right = static_cast<int>(std::lround(r.right()));
    const int bottom = static_cast<int>(std::lround(r.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// One day of the shown month, for screen readers: named by its number, selectable and
// pressable like a click on the cell.
class CalendarCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CalendarCellAccessible(TKorCalendar* calendar, int day) : m_calendar(calendar), m_day(day) {}

    bool isValid() const override { return m_calendar && m_day <= m_calendar->date().daysInMonth(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_calendar ? m_calendar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_calendar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        switch (t) {
        case QAccessible::Name:
            return QString::number(m_day);
        case QAccessible::Description: {
            const QDate d = m_calendar->date();
            return dateText(QDate(d.year(), d.month(), m_day));
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = m_calendar->dayRect(m_day);
        return QRect(m_calendar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_calendar->day() == m_day;
        s.selectable = m_calendar->selectable();
        s.focusable = m_calendar->selectable();
        s.selected = current && m_calendar->selectable();
        s.focused = current && m_calendar->hasFocus();
        s.invisible = !m_calendar->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid() || !m_calendar->selectable()) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && m_calendar->selectable()) m_calendar->setDay(m_day);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TKorCalendar> m_calendar;
    int m_day;
};

class TKorCalendarAccessible : public QAccessibleWidget {
public:
    explicit TKorCalendarAccessible(TKorCalendar* calendar)
        : QAccessibleWidget(calendar, QAccessible::Table) {}
    ~TKorCalendarAccessible() override {
        for (const QAccessible::Id id : m_cells)
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return calendar()->date().daysInMonth(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        QAccessible::Id& id = m_cells[static_cast<size_t>(index)];
        if (id == 0) id = QAccessible::registerAccessibleInterface(
                          new CalendarCellAccessible(calendar(), index + 1));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (int i = 0; i < childCount(); ++i)
            if (m_cells[static_cast<size_t>(i)] != 0 &&
                QAccessible::accessibleInterface(m_cells[static_cast<size_t>(i)]) == c)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int hit = calendar()->dayAt(calendar()->mapFromGlobal(QPoint(x, y)));
        return hit > 0 ? child(hit - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return dateText(calendar()->date());
        return QAccessibleWidget::text(t);
    }

private:
    TKorCalendar* calendar() const { return static_cast<TKorCalendar*>(widget()); }

    mutable std::array<QAccessible::Id, 31> m_cells{};
};

QAccessibleInterface* calendarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TKorCalendar::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TKorCalendarAccessible(static_cast<TKorCalendar*>(object));
    return nullptr;
}

}  // namespace

void installTKorCalendarAccessibility() {
    QAccessible::installFactory(calendarFactory);   // Qt ignores a factory installed twice
}

const std::array<QString, 7>& TKorCalendar::weekDayNames() {
    // Fixed texts: the heading is Portuguese whatever the machine's locale.
    static const std::array<QString, 7> names = {
        QStringLiteral("Dom"), QStringLiteral("Seg"), QStringLiteral("Ter"), QStringLiteral("Qua"),
        QStringLiteral("Qui"), QStringLiteral("Sex"), QStringLiteral("Sáb")};
    return names;
}

TKorCalendar::TKorCalendar(QWidget* parent) : QWidget(parent), m_date(QDate::currentDate()) {
    installTKorCalendarAccessibility();
    m_lists.fill(QStringLiteral("-1"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(QStringLiteral("Calendário"));
    setAccessibleDescription(dateText(m_date));
}

void TKorCalendar::setDate(int y, int m, int d) {
    if (y < kMinYear || y > kMaxYear || m < 1 || m > 12 || d < 1) return;
    apply(QDate(y, m, std::min(d, QDate(y, m, 1).daysInMonth())));
}

void TKorCalendar::setDate(const QDate& d) {
    if (d.isValid()) setDate(d.year(), d.month(), d.day());
}

void TKorCalendar::setDay(int d) { setDate(year(), month(), d); }
void TKorCalendar::setMonth(int m) { setDate(year(), m, day()); }
void TKorCalendar::setYear(int y) { setDate(y, month(), day()); }

void TKorCalendar::apply(const QDate& d) {
    if (d == m_date) return;
    m_date = d;
    setAccessibleDescription(dateText(m_date));
    update();
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(day() - 1);
        QAccessible::updateAccessibility(&focus);
    }
    emit changed();
}

void TKorCalendar::setList(List which, const QString& text) {
    if (m_lists[which] == text) return;
    m_lists[which] = text;
    update();
}

void TKorCalendar::setSelectable(bool on) {
    m_selectable = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TKorCalendar::setWeekendColor(const QColor& c) {
    m_weekendColor = c;
    update();
}

int TKorCalendar::cellOfDay(int d) const {
    const int first = QDate(year(), month(), 1).dayOfWeek() % 7;   // Sunday is column 0
    return first + d - 1;   // cell index counted over the six weeks
}

QRectF TKorCalendar::cellRect(int row, int column) const {
    const double cw = width() / double(kColumns);
    const double ch = height() / double(kRows);
    return QRectF(column * cw, row * ch, cw, ch);
}

QColor TKorCalendar::dayColor(int d) const {
    if (d < 1 || d > m_date.daysInMonth()) return QColor();
    if (cellOfDay(d) % 7 == 0) return m_weekendColor;
    static const std::array<QColor, 4> markColors = {
        QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00),
        QColor(0xFF, 0x00, 0x00)};
    const QString key = QLatin1Char(' ') + QString::number(d) + QLatin1Char(' ');
    QColor colour(Qt::black);
    for (size_t k = 0; k < m_lists.size(); ++k)
        if (m_lists[k].contains(key)) colour = markColors[k];
    return colour;
}

QRect TKorCalendar::dayRect(int d) const {
    if (d < 1 || d > m_date.daysInMonth()) return QRect();
    const int cell = cellOfDay(d);
    return snapped(cellRect(cell / 7 + 1, cell % 7));
}

int TKorCalendar::dayAt(const QPoint& pos) const {
    if (width() <= 0 || height() <= 0 || !rect().contains(pos)) return 0;
    const int column = static_cast<int>(pos.x() * kColumns / width());
    const int row = static_cast<int>(pos.y() * kRows / height());
    if (row < 1) return 0;
    const int d = (row - 1) * 7 + column - cellOfDay(1) + 1;
    return d >= 1 && d <= m_date.daysInMonth() ? d : 0;
}

QSize TKorCalendar::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(kColumns * (fm.horizontalAdvance(QStringLiteral("00")) + 10),
                 kRows * (fm.height() + 4));
}

QSize TKorCalendar::minimumSizeHint() const {
    // The painter shrinks the font to the cells, so a grid squeezed into a small window stays
    // whole down to three quarters of the font's height per row.
    const QFontMetrics fm(font());
    return QSize(kColumns * (fm.horizontalAdvance(QStringLiteral("00")) + 2), kRows * ((fm.height() * 3 + 3) / 4));
}

void TKorCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A fixed white page: the mark colours are chosen against white, whatever the theme.
    p.fillRect(rect(), Qt::white);
    const QSizeF cell = cellRect(0, 0).size();

    QString widest;
    for (const QString& name : weekDayNames())
        if (name.size() >= widest.size()) widest = name;
    p.setFont(fitted(font(), widest, cell));
    for (int c = 0; c < kColumns; ++c) {
        const QRectF r = cellRect(0, c);
        p.fillRect(r, QColor(0xEE, 0xEE, 0xEE));
        p.setPen(c == 0 ? m_weekendColor : QColor(Qt::black));
        p.drawText(r, Qt::AlignCenter, weekDayNames()[static_cast<size_t>(c)]);
    }
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(QPointF(0, cell.height() - 0.5), QPointF(width(), cell.height() - 0.5));

    p.setFont(fitted(font(), QStringLiteral("00"), cell));
    const int days = m_date.daysInMonth();
    for (int d = 1; d <= days; ++d) {
        const QRect r = dayRect(d);
        if (m_selectable && d == day()) {
            QColor fill = palette().color(QPalette::Highlight);
            fill.setAlpha(70);
            p.fillRect(r, fill);
            p.setPen(palette().color(QPalette::Highlight));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (hasFocus()) {
                QPen dotted(QColor(Qt::black), 1, Qt::DotLine);
                p.setPen(dotted);
                p.drawRect(r.adjusted(2, 2, -3, -3));
            }
        }
        p.setPen(dayColor(d));
        p.drawText(r, Qt::AlignCenter, QString::number(d));
    }
}

void TKorCalendar::mousePressEvent(QMouseEvent* event) {
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int d = dayAt(event->position().toPoint());
    if (d > 0) setDay(d);
    event->accept();
}

void TKorCalendar::keyPressEvent(QKeyEvent* event) {
    if (!m_selectable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: setDate(m_date.addDays(-1)); break;
    case Qt::Key_Right: setDate(m_date.addDays(1)); break;
    case Qt::Key_Up: setDate(m_date.addDays(-7)); break;
    case Qt::Key_Down: setDate(m_date.addDays(7)); break;
    case Qt::Key_Home: setDay(1); break;
    case Qt::Key_End: setDay(m_date.daysInMonth()); break;
    case Qt::Key_PageUp: setDate(m_date.addMonths(-1)); break;
    case Qt::Key_PageDown: setDate(m_date.addMonths(1)); break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TKorCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace widgets

#pragma once

#include <QColor>
#include <QDate>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

namespace widgets {

// A month grid: a heading row of week-day names and six rows of day numbers, weeks starting
// on Sunday. It holds one date and shows that date's month; days of the neighbouring months
// are left blank. Days named in the four mark texts are drawn in blue, green, yellow or red.
class TKorCalendar : public QWidget {
    Q_OBJECT
public:
    // Starts on today's date. Its accessible name is "Calendário" (a window may rename it); its
    // accessible description always reads the selected date as dd/mm/yyyy.
    explicit TKorCalendar(QWidget* parent = nullptr);

    int day() const { return m_date.day(); }
    int month() const { return m_date.month(); }
    int year() const { return m_date.year(); }
    QDate date() const { return m_date; }

    // Sets all three at once; a day beyond the month's length is clamped to its last day.
    // Emits changed() only when the shown date differs from before. A year outside 1..9999,
    // a month outside 1..12 or a day below 1 leaves the date as it was.
    void setDate(int year, int month, int day);
    void setDate(const QDate& d);   // an invalid date is ignored
    void setDay(int d);
    void setMonth(int m);
    void setYear(int y);   // same clamping and notification

    // Mark texts: a day is marked when the text holds " <day> " (blank, number, blank).
    // Initial "-1". Later colours win: blue, then green, yellow, red.
    QString ListaAzul() const { return m_lists[Azul]; }
    void setListaAzul(const QString& text) { setList(Azul, text); }
    QString ListaVerde() const { return m_lists[Verde]; }
    void setListaVerde(const QString& text) { setList(Verde, text); }
    QString ListaAmarela() const { return m_lists[Amarela]; }
    void setListaAmarela(const QString& text) { setList(Amarela, text); }
    QString ListaVermelha() const { return m_lists[Vermelha]; }
    void setListaVermelha(const QString& text) { setList(Vermelha, text); }

    // Only a selectable grid lets the user pick a day (mouse, keyboard arrows/Home/End/PgUp/PgDn)
    // and shows the selected day highlighted. A new grid is selectable.
    void setSelectable(bool on);
    bool selectable() const { return m_selectable; }

    void setWeekendColor(const QColor& c);

    // The colour the day's number is drawn in (black, a mark colour or the weekend colour);
    // invalid for a day the shown month lacks.
    QColor dayColor(int day) const;
    // Where a day of the shown month is drawn (empty for a day the month lacks), and the day
    // under a point (0 for the heading and blank cells).
    QRect dayRect(int day) const;
    int dayAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static const std::array<QString, 7>& weekDayNames();   // "Dom" ... "Sáb"

signals:
    void changed();   // the selected date changed (by the program or the user)

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum List { Azul, Verde, Amarela, Vermelha };

    void setList(List which, const QString& text);
    void apply(const QDate& d);
    int cellOfDay(int day) const;
    QRectF cellRect(int row, int column) const;

    QDate m_date;
    std::array<QString, 4> m_lists;
    bool m_selectable = true;
    QColor m_weekendColor{0x80, 0x00, 0x00};
};

// Registers the accessibility interface of the grid (the widget, with one cell per day named
// by its number). Called by the constructor; harmless to call again.
void installTKorCalendarAccessibility();

}  // namespace widgets

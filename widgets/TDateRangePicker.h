#pragma once

#include <QWidget>
#include <array>

#include "common/Moment.h"

class QLabel;
class QPushButton;

namespace widgets {

class TKorCalendar;

// A range of days picked on two month grids: a start and a final calendar, each with "Ano" and
// "Mês" step buttons back and forward and a label under it that shows its date as date text
// ("00/00/0000" until a date is first set), and an optional today panel. The step buttons and a
// click on a day follow the set-one-element rule of common/DateElement.h.
class TDateRangePicker : public QWidget {
    Q_OBJECT
public:
    explicit TDateRangePicker(QWidget* parent = nullptr);

    // Set a date from code: store it, redraw the grid and notify, even when it is the date the
    // calendar already holds (the label is rewritten all the same).
    void setStartDate(common::Moment day);
    void setFinalDate(common::Moment day);
    common::Moment startDate() const;   // whole days
    common::Moment finalDate() const;
    void exchangeDates();   // the two calendars swap their dates

    void setTodayPanelVisible(bool on);          // PanelHoje, hidden at first
    void setToday(common::Moment today);         // "Hoje: " and the date text

    // The named controls, for the windows that read the labels as they stand.
    TKorCalendar* calendarInicio() const { return m_calInicio; }
    TKorCalendar* calendarFinal() const { return m_calFinal; }
    QLabel* labelInicio() const { return m_stInicio; }
    QLabel* labelFinal() const { return m_stFinal; }

signals:
    void startChanged();
    void finalChanged();

private:
    // names: year back, year forward, month back, month forward.
    QWidget* buildSide(const QString& title, TKorCalendar*& calendar, QLabel*& label,
                       const std::array<QString, 4>& names);
    void setDate(TKorCalendar* calendar, common::Moment day);
    void calendarChanged(TKorCalendar* calendar);
    static common::Moment dateOf(const TKorCalendar* calendar);

    TKorCalendar* m_calInicio = nullptr;
    TKorCalendar* m_calFinal = nullptr;
    QLabel* m_stInicio = nullptr;
    QLabel* m_stFinal = nullptr;
    QLabel* m_panelHoje = nullptr;
};

}  // namespace widgets

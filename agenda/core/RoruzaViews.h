#pragma once

// What the agenda window's views show of the document, and the edits made through them,
// computed without any widget: the day tree's grouping, the calendar's mark text, the date
// list, the neighbour months, and the time-group edits of the day tree.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"

namespace agenda {

struct YearMonth {
    int year = 1;
    int month = 1;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// The month `delta` months away (December of the year before comes before January).
YearMonth addMonths(YearMonth ym, int delta);

// "Total de atividades agendadas: " followed by the count, the first status-bar panel.
std::string totalText(std::size_t count);

// What an activity node shows: the text, or only what lies between "{" and a later "}".
std::string activityLabel(std::string_view texto);

// Image index of a time node: 1 for a day before today, 2 for today, 3 after.
int timeNodeIcon(Moment day, Moment today);

// One time node of the day tree: its label and the list positions of its activities, in list
// order. `first` is what the node refers to.
struct TimeGroup {
    std::string label;                 // hh:mm:ss
    std::vector<std::size_t> positions;
    std::size_t first() const { return positions.front(); }
};

// The time nodes of a day, in list order: a new node starts wherever the time text differs
// from the node before, so a sorted list gives one node per distinct time.
std::vector<TimeGroup> dayGroups(const RoruzaDocument& doc, Moment day);

// The calendar's blue list for a month: a blank, then each day that has an activity followed
// by a blank, each day once, in list order (" 3 12 " marks the 3rd and the 12th).
std::string markText(const RoruzaDocument& doc, YearMonth ym);

// The date list: with n < 0 the |n| most recent dates before today's 00:00 (most recent
// first), with n > 0 the first n dates after today's 00:00; n = 0 gives none. Each date once.
std::vector<Moment> dateList(const RoruzaDocument& doc, Moment today, int n);

// Removes every activity of `day` whose time text is `label`; returns how many went.
std::size_t removeTimeGroup(RoruzaDocument& doc, Moment day, const std::string& label);

// Gives every activity of `day` whose time text is `oldLabel` the time `newTime` on the same
// date; returns how many moved.
std::size_t retimeGroup(RoruzaDocument& doc, Moment day, const std::string& oldLabel, Moment newTime);

}  // namespace agenda

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

namespace scheduling {

// One announced activity, as the reminder window lists it. The texts are copies: the window
// keeps showing the last check even after the document has changed under it.
struct ReminderRow {
    std::string Tipo;            // the colour's Rotulo, empty when never labelled
    common::Moment DataHora = 0;
    std::string Texto;
    int Faltam = 0;              // days left, by calendar days
    std::optional<int> Idade;    // current year minus the year marker, when there is one
    int Prioridade = agenda::kFirstPriority;  // the code as stored
    int iconIndex = -1;          // 0 (BRANCA) .. 9 (PRETA) into the ten colour icons; -1 none
    std::size_t position = 0;    // position in the activity list when the check ran
};

// "Data/Hora": date text, a blank and the time; only the date when it is exactly midnight.
std::string dataHoraText(const ReminderRow& row);

struct ReminderCheck {
    // Ordered by Tipo (compareLabels); rows of equal Tipo stay in activity-list order.
    std::vector<ReminderRow> rows;
    bool due() const { return !rows.empty(); }
};

// The legend entry that governs an activity: a code outside 4..13 counts as BRANCA.
int legendIndexOf(int prioridade);

// The year of a text like "Aniversário da Ana |1970|": the part after the first '|' up to
// the next '|' (or the end), when it is an integer above 1000.
std::optional<int> yearMarker(std::string_view texto);

// The reminder check over the whole document. `now` is the caller's clock; only its date
// counts (days left and the current year), so an activity earlier today is still announced.
// The document is only read.
ReminderCheck dueReminders(const agenda::RoruzaDocument& doc, common::Moment now);

}  // namespace scheduling

#pragma once

#include <array>
#include <string>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

namespace scheduling {

// One periodic schedule: a text at one time of day in one colour, on every day of a range that
// matches either a day of the month or a set of week days, in the checked months only.
struct PeriodicRule {
    enum class Mode { Monthly, Weekly };

    std::string texto;                 // UTF-8; an empty text schedules nothing
    common::Moment horario = 0;        // time of day (the fraction); whole seconds are kept
    int prioridade = agenda::kFirstPriority;
    Mode mode = Mode::Monthly;
    int diaDoMes = 15;                 // 1..31, monthly mode
    std::array<bool, 7> diasDaSemana{};   // [0] Sunday ... [6] Saturday, weekly mode
    std::array<bool, 12> meses{true, true, true, true, true, true,
                               true, true, true, true, true, true};   // [0] January
};

// What a generation run did. It cannot fail: the capacity stop is the run's end, told with
// what was added before it.
struct GenerationRun {
    bool ran = false;                  // false: empty text, nothing was looked at
    bool exchanged = false;            // the start came after the final date; they were swapped
    int added = 0;
    bool stoppedAtCapacity = false;    // the document reached its capacity; the run ended there
    // The last day the run reached: the final date after a complete run, the day the capacity
    // stop came on otherwise. The window's start calendar follows the run and ends here.
    common::Moment lastDay = 0;
};

// The generation run. Walks the range day by day, both ends included, and appends one activity
// for each qualifying day; after every day (added to or not) it stops when the document holds
// more activities than its capacity allows. Activities are appended in date order; the caller
// sorts the list with its refresh. No duplicate check: the same run twice adds everything twice.
GenerationRun InsereAtividade(agenda::RoruzaDocument& doc, const PeriodicRule& rule,
                              common::Moment start, common::Moment final);

}  // namespace scheduling

#include "scheduling/core/PeriodicScheduling.h"

#include <utility>

namespace scheduling {
namespace {

bool qualifies(const PeriodicRule& rule, common::Moment day) {
    const common::CivilDate d = common::decodeDate(day);
    if (!rule.meses[static_cast<std::size_t>(d.month - 1)]) return false;
    if (rule.mode == PeriodicRule::Mode::Monthly) return d.day == rule.diaDoMes;
    return rule.diasDaSemana[static_cast<std::size_t>(common::dayOfWeek(day) - 1)];
}

}  // namespace

GenerationRun InsereAtividade(agenda::RoruzaDocument& doc, const PeriodicRule& rule,
                              common::Moment start, common::Moment final) {
    GenerationRun out;
    if (rule.texto.empty()) return out;
    out.ran = true;
    start = common::datePart(start);
    final = common::datePart(final);
    if (start > final) {
        std::swap(start, final);
        out.exchanged = true;
    }
    const common::Moment horario = common::timePart(common::truncateToSecond(rule.horario));
    const auto prioridade = static_cast<std::int16_t>(rule.prioridade);
    for (common::Moment day = start; day <= final; day += 1) {
        out.lastDay = day;
        if (qualifies(rule, day)) {
            doc.add({common::combine(day, horario), rule.texto, prioridade});
            ++out.added;
        }
        if (doc.atCapacity()) {
            out.stoppedAtCapacity = true;
            break;
        }
    }
    return out;
}

}  // namespace scheduling

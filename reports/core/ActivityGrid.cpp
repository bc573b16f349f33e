#include "reports/core/ActivityGrid.h"

#include "common/DateText.h"
#include "common/LetterCase.h"

namespace reports {

LabelTable Prioridades(const agenda::Legend& legend) {
    LabelTable t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = common::upperCaseAscii(legend[i].Rotulo);
    return t;
}

std::vector<GridRow> activityRows(const agenda::RoruzaDocument& doc, const LabelTable& labels) {
    std::vector<GridRow> rows;
    rows.reserve(doc.activities.size());
    for (std::size_t i = 0; i < doc.activities.size(); ++i) {
        const agenda::Activity& a = doc.activities[i];
        const int index = agenda::priorityIndex(a.Prioridade);
        GridRow row;
        row.reserve(kGridColumns);
        row.push_back(std::to_string(i));
        row.push_back(common::dateText(a.DataHora));
        row.push_back(common::timeText(a.DataHora));
        row.push_back(index >= 0 && index < agenda::kPriorityCount ? labels[static_cast<std::size_t>(index)]
                                                                   : std::string());
        row.push_back(a.Texto.str());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t removePositions(agenda::RoruzaDocument& doc, const std::vector<std::size_t>& positions) {
    std::vector<bool> marked(doc.activities.size(), false);
    for (std::size_t p : positions)
        if (p < marked.size()) marked[p] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < doc.activities.size(); ++i) {
        if (marked[i]) continue;
        if (kept != i) doc.activities[kept] = std::move(doc.activities[i]);
        ++kept;
    }
    const std::size_t removed = doc.activities.size() - kept;
    doc.activities.resize(kept);
    return removed;
}

}  // namespace reports

#include "reports/core/ActivityReport.h"

#include <algorithm>
#include <cmath>

#include "common/DateText.h"
#include "common/LetterCase.h"

namespace reports {

std::vector<std::string> FiltraDadosAgenda(const agenda::RoruzaDocument& doc,
                                           const ActivityReportOptions& options,
                                           std::string_view versionText, common::Moment today) {
    std::vector<std::string> lines;
    lines.emplace_back();
    lines.push_back("Almanaquia " + std::string(versionText) + " - " + doc.fileName);
    lines.emplace_back();

    const common::Moment first = common::datePart(options.startDay);
    const common::Moment last = common::datePart(options.finalDay);
    const std::string needle =
        options.ignoreCase ? common::upperCaseLetters(options.searchText) : options.searchText;

    // Walking every day over every activity would cost days times activities; picking the
    // qualifying ones once and ordering them by day (stably, so list order holds within a
    // day) writes the same lines.
    struct Hit {
        common::Moment day;
        const agenda::Activity* activity;
    };
    std::vector<Hit> hits;
    if (first <= last) {
        for (const agenda::Activity& a : doc.activities) {
            const int index = agenda::priorityIndex(a.Prioridade);
            if (index < 0 || index >= agenda::kPriorityCount ||
                !options.colours[static_cast<std::size_t>(index)])
                continue;
            const common::Moment day = common::datePart(a.DataHora);
            if (day < first || day > last) continue;
            if (!needle.empty()) {
                const bool found = options.ignoreCase
                                       ? common::upperCaseLetters(a.Texto).find(needle) != std::string::npos
                                       : a.Texto.view().find(needle) != std::string_view::npos;
                if (!found) continue;
            }
            hits.push_back({day, &a});
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& x, const Hit& y) { return x.day < y.day; });
    }

    const agenda::Activity* written = nullptr;
    for (const Hit& h : hits) {
        if (written == nullptr || written->DataHora != h.activity->DataHora)
            lines.push_back("\t" + common::dateTimeText(h.activity->DataHora));
        lines.push_back("\t\t" + h.activity->Texto.str());
        written = h.activity;
    }

    lines.emplace_back();
    lines.push_back("[" + common::dateText(today) + "]");
    return lines;
}

}  // namespace reports

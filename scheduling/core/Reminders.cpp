#include "Reminders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "LabelCollation.h"
#include "common/DateText.h"

namespace scheduling {
namespace {

// Moments outside the years 1..9999 cannot be due on any date the clock can give; they are
// kept away from the date arithmetic, which is only defined over that range.
bool isCalendarMoment(common::Moment m) {
    static const double first = *common::encodeDate(1, 1, 1);
    static const double last = *common::encodeDate(9999, 12, 31) + 1;
    return std::isfinite(m) && m >= first && m < last;
}

// Rank of each colour by its label, equal labels sharing a rank. Rows take their Tipo from
// one of the ten labels, so ranking the labels once orders every row without comparing
// 25,000 texts.
std::array<int, agenda::kPriorityCount> rankByLabel(const agenda::Legend& legend) {
    std::array<int, agenda::kPriorityCount> order{};
    for (int i = 0; i < agenda::kPriorityCount; ++i) order[static_cast<std::size_t>(i)] = i;
    auto label = [&](int i) -> const std::string& {
        return legend[static_cast<std::size_t>(i)].Rotulo;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compareLabels(label(a), label(b)) < 0; });
    std::array<int, agenda::kPriorityCount> rank{};
    int current = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compareLabels(label(order[k - 1]), label(order[k])) != 0) current = static_cast<int>(k);
        rank[static_cast<std::size_t>(order[k])] = current;
    }
    return rank;
}

}  // namespace

std::string dataHoraText(const ReminderRow& row) { return common::dateTimeText(row.DataHora); }

int legendIndexOf(int prioridade) {
    if (prioridade < agenda::kFirstPriority || prioridade > agenda::kLastPriority) return 0;
    return agenda::priorityIndex(prioridade);
}

std::optional<int> yearMarker(std::string_view texto) {
    const std::size_t open = texto.find('|');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view marker = texto.substr(open + 1);
    marker = marker.substr(0, marker.find('|'));
    if (!marker.empty() && marker.front() == '+') marker.remove_prefix(1);
    int year = 0;
    const auto [end, ec] = std::from_chars(marker.data(), marker.data() + marker.size(), year);
    if (marker.empty() || ec != std::errc() || end != marker.data() + marker.size()) return std::nullopt;
    if (year <= 1000) return std::nullopt;
    return year;
}

ReminderCheck dueReminders(const agenda::RoruzaDocument& doc, common::Moment now) {
    const common::Moment today = common::datePart(now);
    const int currentYear = common::decodeDate(today).year;
    const auto rank = rankByLabel(doc.legend);

    // Rows are gathered per rank and joined in rank order: a stable sort by Tipo in one pass.
    std::array<std::vector<ReminderRow>, agenda::kPriorityCount> byRank;
    for (std::size_t pos = 0; pos < doc.activities.size(); ++pos) {
        const agenda::Activity& a = doc.activities[pos];
        if (!isCalendarMoment(a.DataHora)) continue;
        const int legendIndex = legendIndexOf(a.Prioridade);
        const agenda::LegendEntry& entry = doc.legend[static_cast<std::size_t>(legendIndex)];
        const int faltam = common::daysBetweenDates(a.DataHora, today);
        if (faltam < 0 || faltam > entry.DiasAviso) continue;

        ReminderRow row;
        row.Tipo = entry.Rotulo;
        row.DataHora = a.DataHora;
        row.Texto = a.Texto;
        row.Faltam = faltam;
        if (const auto year = yearMarker(a.Texto)) row.Idade = currentYear - *year;
        row.Prioridade = a.Prioridade;
        const bool known = a.Prioridade >= agenda::kFirstPriority && a.Prioridade <= agenda::kLastPriority;
        row.iconIndex = known ? agenda::priorityIndex(a.Prioridade) : -1;
        row.position = pos;
        byRank[static_cast<std::size_t>(rank[static_cast<std::size_t>(legendIndex)])].push_back(std::move(row));
    }

    ReminderCheck out;
    std::size_t total = 0;
    for (const auto& bucket : byRank) total += bucket.size();
    out.rows.reserve(total);
    for (auto& bucket : byRank) std::move(bucket.begin(), bucket.end(), std::back_inserter(out.rows));
    return out;
}

}  // namespace scheduling

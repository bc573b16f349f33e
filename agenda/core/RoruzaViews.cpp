#include "agenda/core/RoruzaViews.h"

#include <algorithm>
#include <set>

#include "common/DateText.h"

namespace agenda {

namespace {

bool onDay(const Activity& a, Moment day) {
    return common::decodeDate(a.DataHora) == common::decodeDate(day);
}

}  // namespace

YearMonth addMonths(YearMonth ym, int delta) {
    const int index = ym.year * 12 + (ym.month - 1) + delta;
    return {index / 12, index % 12 + 1};
}

std::string totalText(std::size_t count) {
    return "Total de atividades agendadas: " + std::to_string(count);
}

std::string activityLabel(std::string_view texto) {
    const auto open = texto.find('{');
    if (open != std::string_view::npos) {
        const auto close = texto.find('}', open + 1);
        if (close != std::string_view::npos) return std::string(texto.substr(open + 1, close - open - 1));
    }
    return std::string(texto);
}

int timeNodeIcon(Moment day, Moment today) {
    const int distance = common::daysBetweenDates(day, today);
    return distance < 0 ? 1 : distance == 0 ? 2 : 3;
}

std::vector<TimeGroup> dayGroups(const RoruzaDocument& doc, Moment day) {
    std::vector<TimeGroup> groups;
    for (std::size_t i = 0; i < doc.activities.size(); ++i) {
        const Activity& a = doc.activities[i];
        if (!onDay(a, day)) continue;
        std::string time = common::timeText(a.DataHora);
        if (groups.empty() || groups.back().label != time) groups.push_back({std::move(time), {}});
        groups.back().positions.push_back(i);
    }
    return groups;
}

std::string markText(const RoruzaDocument& doc, YearMonth ym) {
    std::string text = " ";
    std::set<int> days;
    for (const Activity& a : doc.activities) {
        const auto d = common::decodeDate(a.DataHora);
        if (d.year != ym.year || d.month != ym.month || !days.insert(d.day).second) continue;
        text += std::to_string(d.day) + " ";
    }
    return text;
}

std::vector<Moment> dateList(const RoruzaDocument& doc, Moment today, int n) {
    std::vector<Moment> out;
    if (n == 0) return out;
    const std::size_t wanted = static_cast<std::size_t>(n < 0 ? -static_cast<long>(n) : n);
    const auto take = [&](const Activity& a) {
        const Moment date = common::datePart(a.DataHora);
        if (out.empty() || out.back() != date) out.push_back(date);
    };
    if (n < 0) {
        for (auto it = doc.activities.rbegin(); it != doc.activities.rend() && out.size() < wanted; ++it)
            if (it->DataHora < today) take(*it);
    } else {
        for (auto it = doc.activities.begin(); it != doc.activities.end() && out.size() < wanted; ++it)
            if (it->DataHora > today) take(*it);
    }
    return out;
}

std::size_t removeTimeGroup(RoruzaDocument& doc, Moment day, const std::string& label) {
    return std::erase_if(doc.activities, [&](const Activity& a) {
        return onDay(a, day) && common::timeText(a.DataHora) == label;
    });
}

std::size_t retimeGroup(RoruzaDocument& doc, Moment day, const std::string& oldLabel, Moment newTime) {
    const Moment date = common::datePart(day);
    std::size_t moved = 0;
    for (Activity& a : doc.activities)
        if (onDay(a, day) && common::timeText(a.DataHora) == oldLabel) {
            a.DataHora = common::combine(date, newTime);
            ++moved;
        }
    return moved;
}

}  // namespace agenda

// What the agenda window shows of a document and the time-group edits of its day tree.
#include <gtest/gtest.h>

#include "agenda/core/RoruzaViews.h"
#include "common/DateText.h"

namespace agenda {
namespace {

Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }
Moment at(int y, int m, int d, int h, int mi = 0, int s = 0) {
    return common::combine(day(y, m, d), *common::encodeTime(h, mi, s));
}
Activity act(Moment when, std::string text = "x", int priority = 4) {
    return Activity{when, std::move(text), static_cast<std::int16_t>(priority)};
}
RoruzaDocument docOf(std::vector<Activity> list) {
    RoruzaDocument doc;
    doc.activities = std::move(list);
    return doc;
}
std::vector<std::string> texts(const RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const Activity& a : doc.activities) out.push_back(a.Texto.str());
    return out;
}

TEST(RoruzaViews, NeighbourMonthsCrossTheYear) {
    struct Case { YearMonth from; int delta; YearMonth to; };
    const Case cases[] = {
        {{2026, 12}, 1, {2027, 1}},   // the month arrow's upper half on December
        {{2027, 1}, -1, {2026, 12}},
        {{2026, 6}, 1, {2026, 7}},
        {{2026, 3}, -12, {2025, 3}},  // the year arrow's lower half
        {{2026, 11}, 14, {2028, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addMonths(c.from, c.delta), c.to) << c.from.year << "-" << c.from.month << " " << c.delta;
}

TEST(RoruzaViews, TotalText) {
    EXPECT_EQ(totalText(0), "Total de atividades agendadas: 0");
    EXPECT_EQ(totalText(25001), "Total de atividades agendadas: 25001");
}

TEST(RoruzaViews, ActivityLabelShowsOnlyWhatLiesBetweenBraces) {
    const std::pair<const char*, const char*> cases[] = {
        {"Reunião no banco", "Reunião no banco"},
        {"{só isto} e não isto", "só isto"},
        {"antes {meio} depois", "meio"},
        {"{sem fim", "{sem fim"},
        {"fim} {", "fim} {"},
        {"{}", ""},
    };
    for (const auto& [texto, label] : cases) EXPECT_EQ(activityLabel(texto), label) << texto;
}

TEST(RoruzaViews, TimeNodeIconFollowsTheDay) {
    const Moment today = day(2026, 6, 15);
    EXPECT_EQ(timeNodeIcon(day(2026, 6, 14), today), 1);
    EXPECT_EQ(timeNodeIcon(today, today), 2);
    EXPECT_EQ(timeNodeIcon(day(2026, 6, 16), today), 3);
}

TEST(RoruzaViews, DayGroupsOneNodePerTimeInListOrder) {
    // Sorted, as after a refresh: two at 09:00, one at 14:30, one on another day.
    RoruzaDocument doc = docOf({act(at(2026, 6, 19, 9), "véspera"), act(at(2026, 6, 20, 9), "a"),
                                act(at(2026, 6, 20, 9), "b"), act(at(2026, 6, 20, 14, 30), "c"),
                                act(at(2026, 6, 21, 9), "depois")});
    const auto groups = dayGroups(doc, day(2026, 6, 20));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, "09:00:00");
    EXPECT_EQ(groups[0].positions, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(groups[0].first(), 1u);
    EXPECT_EQ(groups[1].label, "14:30:00");
    EXPECT_EQ(groups[1].positions, (std::vector<std::size_t>{3}));
    EXPECT_TRUE(dayGroups(doc, day(2026, 6, 22)).empty());
}

TEST(RoruzaViews, MarkTextNamesEachDayOnceInListOrder) {
    RoruzaDocument doc = docOf({act(at(2026, 6, 3, 9)), act(at(2026, 6, 3, 10)), act(at(2026, 6, 12, 8)),
                                act(at(2026, 7, 1, 8)), act(at(2025, 6, 5, 8))});
    EXPECT_EQ(markText(doc, {2026, 6}), " 3 12 ");
    EXPECT_EQ(markText(doc, {2026, 7}), " 1 ");
    EXPECT_EQ(markText(doc, {2026, 8}), " ");
}

TEST(RoruzaViews, DateListTakesTheNearestDatesOnEachSide) {
    const Moment today = day(2026, 6, 15);
    // Sorted; today's 00:00 belongs to neither side, a later hour of today is "after".
    RoruzaDocument doc = docOf({act(at(2026, 6, 1, 9)), act(at(2026, 6, 10, 9)), act(at(2026, 6, 10, 18)),
                                act(at(2026, 6, 14, 23)), act(at(2026, 6, 15, 0)), act(at(2026, 6, 15, 8)),
                                act(at(2026, 6, 16, 9)), act(at(2026, 6, 16, 10)), act(at(2026, 6, 20, 9)),
                                act(at(2026, 7, 1, 9)), act(at(2026, 8, 1, 9))});
    struct Case { int n; std::vector<Moment> dates; };
    const Case cases[] = {
        {3, {day(2026, 6, 15), day(2026, 6, 16), day(2026, 6, 20)}},
        {-2, {day(2026, 6, 14), day(2026, 6, 10)}},   // the most recent first
        {-10, {day(2026, 6, 14), day(2026, 6, 10), day(2026, 6, 1)}},
        {0, {}},
        {100, {day(2026, 6, 15), day(2026, 6, 16), day(2026, 6, 20), day(2026, 7, 1), day(2026, 8, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(dateList(doc, today, c.n), c.dates) << "n = " << c.n;
    EXPECT_TRUE(dateList(RoruzaDocument{}, today, 5).empty());
}

TEST(RoruzaViews, RemovingATimeGroupTakesThatTimeOfThatDayOnly) {
    RoruzaDocument doc = docOf({act(at(2026, 6, 20, 0), "meia-noite 1"), act(at(2026, 6, 20, 0), "meia-noite 2"),
                                act(at(2026, 6, 20, 9), "manhã"), act(at(2026, 6, 21, 0), "outro dia"),
                                act(at(2026, 6, 20, 0, 0, 30), "segundos")});
    EXPECT_EQ(removeTimeGroup(doc, day(2026, 6, 20), "00:00:00"), 2u);
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"manhã", "outro dia", "segundos"}));
    EXPECT_EQ(removeTimeGroup(doc, day(2026, 6, 20), "07:00:00"), 0u);
}

TEST(RoruzaViews, RetimingAGroupMovesItsActivitiesOnTheSameDate) {
    RoruzaDocument doc = docOf({act(at(2026, 6, 20, 9), "a"), act(at(2026, 6, 20, 9), "b"),
                                act(at(2026, 6, 21, 9), "outro dia"), act(at(2026, 6, 20, 14), "tarde")});
    EXPECT_EQ(retimeGroup(doc, day(2026, 6, 20), "09:00:00", *common::encodeTime(10, 30, 15)), 2u);
    EXPECT_EQ(doc.activities[0].DataHora, at(2026, 6, 20, 10, 30, 15));
    EXPECT_EQ(doc.activities[1].DataHora, at(2026, 6, 20, 10, 30, 15));
    EXPECT_EQ(doc.activities[2].DataHora, at(2026, 6, 21, 9));
    EXPECT_EQ(doc.activities[3].DataHora, at(2026, 6, 20, 14));
}

}  // namespace
}  // namespace agenda

#include "reports/core/ActivityReport.h"
#include "common/DateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenda::Activity;
using common::Moment;
using reports::ActivityReportOptions;
using reports::FiltraDadosAgenda;

Moment day(int y, int mo, int d) { return *common::encodeDate(y, mo, d); }
Moment at(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return common::combine(day(y, mo, d), *common::encodeTime(h, mi, s));
}

constexpr std::int16_t BRANCA = 4, AZUL = 5, TEAL = 12, PRETA = 13;

const Moment kToday = day(2026, 12, 9);

struct ReportCase {
    const char* name;
    std::vector<Activity> activities;
    ActivityReportOptions options;
    std::vector<std::string> body;  // the lines between the title block and the closing block
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

ActivityReportOptions todayOnly() {
    ActivityReportOptions o;
    o.startDay = kToday;
    o.finalDay = kToday;
    return o;
}

ActivityReportOptions withColours(ActivityReportOptions o, int uncheckedCode) {
    o.colours[static_cast<std::size_t>(agenda::priorityIndex(uncheckedCode))] = false;
    return o;
}

ActivityReportOptions searching(const char* text, bool ignoreCase) {
    ActivityReportOptions o = todayOnly();
    o.searchText = text;
    o.ignoreCase = ignoreCase;
    return o;
}

ActivityReportOptions range(Moment first, Moment last) {
    ActivityReportOptions o;
    o.startDay = first;
    o.finalDay = last;
    return o;
}

const std::vector<Activity> kMeetings = {
    {at(2026, 12, 9, 8), "REUNIÃO de pais", BRANCA},
    {at(2026, 12, 9, 9), "Reunião com a diretoria", AZUL},
    {at(2026, 12, 9, 10), "Almoço", AZUL},
};

class ActivityReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ActivityReportTest, WritesTheQualifyingActivitiesBetweenTheFixedLines) {
    const ReportCase& c = GetParam();
    agenda::RoruzaDocument doc;
    doc.fileName = "/home/ana/Agenda 2026.za";
    doc.activities = c.activities;

    std::vector<std::string> expected = {"", "Almanaquia 2.0.0 - /home/ana/Agenda 2026.za", ""};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back("");
    expected.push_back("[09/12/2026]");

    const auto lines = FiltraDadosAgenda(doc, c.options, "2.0.0", kToday + 0.75);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityReportTest,
    ::testing::Values(
        ReportCase{"SameMomentSharesOneHeading",
                   {{at(2026, 12, 9, 9), "Dentista", BRANCA}, {at(2026, 12, 9, 9), "Buscar o carro", AZUL}},
                   todayOnly(),
                   {"\t09/12/2026 09:00:00", "\t\tDentista", "\t\tBuscar o carro"}},
        ReportCase{"EachMomentItsHeading",
                   {{at(2026, 12, 9, 9), "Dentista", BRANCA}, {at(2026, 12, 9, 10, 30, 15), "Banco", BRANCA}},
                   todayOnly(),
                   {"\t09/12/2026 09:00:00", "\t\tDentista", "\t09/12/2026 10:30:15", "\t\tBanco"}},
        ReportCase{"MidnightHeadingHasNoTime",
                   {{day(2026, 12, 9), "Feriado", BRANCA}},
                   todayOnly(),
                   {"\t09/12/2026", "\t\tFeriado"}},
        ReportCase{"TomorrowIsOutsideARangeEndingToday",
                   {{at(2026, 12, 9, 23, 59, 59), "Hoje", BRANCA}, {day(2026, 12, 10), "Amanhã", BRANCA}},
                   todayOnly(),
                   {"\t09/12/2026 23:59:59", "\t\tHoje"}},
        ReportCase{"UncheckedTealLeavesOutExactlyTeal",
                   {{at(2026, 12, 9, 9), "Azul petróleo", TEAL}, {at(2026, 12, 9, 9), "Preta", PRETA},
                    {at(2026, 12, 9, 11), "Outra azul petróleo", TEAL}},
                   withColours(todayOnly(), TEAL),
                   {"\t09/12/2026 09:00:00", "\t\tPreta"}},
        ReportCase{"CodeOutsideTheColoursIsNeverReported",
                   {{at(2026, 12, 9, 9), "Código 3", 3}, {at(2026, 12, 9, 9), "Código 14", 14}},
                   todayOnly(),
                   {}},
        ReportCase{"SearchIgnoringCaseFindsAccentedCapitals", kMeetings, searching("reun", true),
                   {"\t09/12/2026 08:00:00", "\t\tREUNIÃO de pais", "\t09/12/2026 09:00:00",
                    "\t\tReunião com a diretoria"}},
        ReportCase{"SearchWithAccentIgnoringCase", kMeetings, searching("reunião", true),
                   {"\t09/12/2026 08:00:00", "\t\tREUNIÃO de pais", "\t09/12/2026 09:00:00",
                    "\t\tReunião com a diretoria"}},
        ReportCase{"SearchMindingCaseFindsNeither", kMeetings, searching("reun", false), {}},
        ReportCase{"SearchMindingCaseTakesTheAccentAsTyped", kMeetings, searching("REUNIÃO", false),
                   {"\t09/12/2026 08:00:00", "\t\tREUNIÃO de pais"}},
        ReportCase{"StartAfterFinalGivesOnlyTheFixedLines", kMeetings,
                   range(day(2026, 12, 10), day(2026, 12, 9)), {}},
        // Days come in calendar order; within a day the list's own order holds, and a moment
        // that comes back after another one gets its heading again.
        ReportCase{"DaysInOrderListOrderWithinADay",
                   {{at(2026, 12, 11, 10), "Sexta às dez", BRANCA},
                    {at(2026, 12, 10, 9), "Quinta", BRANCA},
                    {at(2026, 12, 11, 8), "Sexta às oito", BRANCA},
                    {at(2026, 12, 11, 10), "Sexta às dez de novo", BRANCA},
                    {at(2026, 12, 12, 9), "Sábado, fora", BRANCA}},
                   range(day(2026, 12, 10), day(2026, 12, 11)),
                   {"\t10/12/2026 09:00:00", "\t\tQuinta", "\t11/12/2026 10:00:00", "\t\tSexta às dez",
                    "\t11/12/2026 08:00:00", "\t\tSexta às oito", "\t11/12/2026 10:00:00",
                    "\t\tSexta às dez de novo"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ActivityReport, EmptyDocumentHoldsTheFixedLinesOnly) {
    agenda::RoruzaDocument doc;
    const auto lines = FiltraDadosAgenda(doc, todayOnly(), "Not Avaliable", kToday);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "Almanaquia Not Avaliable - NovaAgenda.za", "", "",
                                               "[09/12/2026]"}));
}

// Many hits on each of a few days, given in an order that is not the days' (as the list stands
// between an insert and the next refresh): every day's activities come in list order, however
// many share the day. A short list would not show an unstable ordering.
TEST(ActivityReport, ManyActivitiesOfOneDayKeepTheListOrder) {
    agenda::RoruzaDocument doc;
    std::vector<std::vector<std::string>> perDay(3);
    for (int i = 0; i < 120; ++i) {
        const int d = (i * 7) % 3;  // the days interleave in the list
        const std::string text = "Atividade " + std::to_string(i);
        doc.add({at(2026, 12, 9 + d, 8, 30), text, BRANCA});  // one moment: one heading a day
        perDay[static_cast<std::size_t>(d)].push_back("\t\t" + text);
    }
    ActivityReportOptions o;
    o.startDay = day(2026, 12, 9);
    o.finalDay = day(2026, 12, 11);
    const auto lines = FiltraDadosAgenda(doc, o, "Not Avaliable", kToday);
    std::vector<std::string> want = {"", "Almanaquia Not Avaliable - NovaAgenda.za", ""};
    for (int d = 0; d < 3; ++d) {
        want.push_back("\t" + common::dateTimeText(at(2026, 12, 9 + d, 8, 30)));
        want.insert(want.end(), perDay[static_cast<std::size_t>(d)].begin(), perDay[static_cast<std::size_t>(d)].end());
    }
    want.insert(want.end(), {"", "[09/12/2026]"});
    EXPECT_EQ(lines, want);
}

}  // namespace

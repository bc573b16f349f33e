#include "scheduling/core/PeriodicScheduling.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "common/DateText.h"

namespace {

using agenda::RoruzaDocument;
using common::Moment;
using scheduling::InsereAtividade;
using scheduling::PeriodicRule;
using Mode = PeriodicRule::Mode;

Moment day(int d, int m, int y) { return *common::encodeDate(y, m, d); }

PeriodicRule monthly(int diaDoMes) {
    PeriodicRule r;
    r.texto = "Pagar o aluguel";
    r.diaDoMes = diaDoMes;
    return r;
}

PeriodicRule weekly(std::initializer_list<int> days) {   // 0 Sunday ... 6 Saturday
    PeriodicRule r;
    r.texto = "Aula de violão";
    r.mode = Mode::Weekly;
    for (int d : days) r.diasDaSemana[static_cast<std::size_t>(d)] = true;
    return r;
}

PeriodicRule everyDay() { return weekly({0, 1, 2, 3, 4, 5, 6}); }

std::vector<std::string> datesOf(const RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const auto& a : doc.activities) out.push_back(common::dateText(a.DataHora));
    return out;
}

RoruzaDocument filled(std::size_t count) {
    RoruzaDocument doc;
    doc.activities.assign(count, agenda::Activity{day(1, 1, 2000), "antiga", 4});
    return doc;
}

struct RangeCase {
    const char* name;
    PeriodicRule rule;
    Moment start, final;
    std::vector<std::string> expected;
};

}  // namespace

TEST(PeriodicScheduling, QualifyingDaysOfARange) {
    PeriodicRule onlyFebruary = everyDay();
    onlyFebruary.meses.fill(false);
    onlyFebruary.meses[1] = true;
    PeriodicRule noMonths = monthly(10);
    noMonths.meses.fill(false);

    std::vector<std::string> february2023;
    for (int d = 1; d <= 28; ++d) february2023.push_back(common::dateText(day(d, 2, 2023)));

    const RangeCase cases[] = {
        {"day 31 over one year: the seven long months", monthly(31), day(1, 1, 2026), day(31, 12, 2026),
         {"31/01/2026", "31/03/2026", "31/05/2026", "31/07/2026", "31/08/2026", "31/10/2026", "31/12/2026"}},
        {"day 29 over two Februaries: only the leap one", monthly(29), day(1, 2, 2004), day(28, 2, 2005),
         {"29/02/2004", "29/03/2004", "29/04/2004", "29/05/2004", "29/06/2004", "29/07/2004",
          "29/08/2004", "29/09/2004", "29/10/2004", "29/11/2004", "29/12/2004", "29/01/2005"}},
        {"day 30 has no fallback in February", monthly(30), day(1, 1, 2024), day(31, 3, 2024),
         {"30/01/2024", "30/03/2024"}},
        {"Sundays over 14 days from a Sunday", weekly({0}), day(27, 12, 2026), day(9, 1, 2027),
         {"27/12/2026", "03/01/2027"}},
        {"Tuesdays and Saturdays over a week", weekly({2, 6}), day(1, 3, 2026), day(7, 3, 2026),
         {"03/03/2026", "07/03/2026"}},
        {"one qualifying day", monthly(15), day(15, 3, 2026), day(15, 3, 2026), {"15/03/2026"}},
        {"one day that does not qualify", monthly(15), day(16, 3, 2026), day(16, 3, 2026), {}},
        {"both ends included", everyDay(), day(30, 6, 2026), day(2, 7, 2026),
         {"30/06/2026", "01/07/2026", "02/07/2026"}},
        {"only February checked", onlyFebruary, day(15, 1, 2023), day(15, 3, 2023), february2023},
        {"no month checked", noMonths, day(1, 1, 2026), day(31, 12, 2026), {}},
        {"no week day checked", weekly({}), day(1, 1, 2026), day(31, 1, 2026), {}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoruzaDocument doc;
        const auto out = InsereAtividade(doc, c.rule, c.start, c.final);
        EXPECT_TRUE(out.ran);
        EXPECT_FALSE(out.stoppedAtCapacity);
        EXPECT_EQ(out.added, static_cast<int>(c.expected.size()));
        EXPECT_EQ(datesOf(doc), c.expected);
        EXPECT_EQ(out.lastDay, c.final);
    }
}

TEST(PeriodicScheduling, FillsTheActivityFromTheRule) {
    PeriodicRule rule = monthly(20);
    rule.texto = "Reunião {sem chaves}";
    rule.prioridade = 12;
    rule.horario = *common::encodeTime(14, 30, 15, 700);   // kept to the whole second
    RoruzaDocument doc;
    doc.add({day(1, 1, 2020), "já estava", 5});
    InsereAtividade(doc, rule, day(1, 5, 2026), day(31, 5, 2026));
    ASSERT_EQ(doc.count(), 2u);
    const auto& a = doc.activities[1];
    EXPECT_EQ(common::dateTimeText(a.DataHora), "20/05/2026 14:30:15");
    EXPECT_EQ(a.DataHora, day(20, 5, 2026) + *common::encodeTime(14, 30, 15));
    EXPECT_EQ(a.Texto, "Reunião {sem chaves}");
    EXPECT_EQ(a.Prioridade, 12);
    EXPECT_EQ(doc.activities[0].Texto, "já estava");
}

TEST(PeriodicScheduling, StartAfterFinalIsExchanged) {
    RoruzaDocument doc;
    const auto out = InsereAtividade(doc, everyDay(), day(10, 3, 2026), day(1, 3, 2026));
    EXPECT_TRUE(out.exchanged);
    EXPECT_EQ(out.added, 10);
    EXPECT_EQ(datesOf(doc).front(), "01/03/2026");
    EXPECT_EQ(datesOf(doc).back(), "10/03/2026");
    EXPECT_EQ(out.lastDay, day(10, 3, 2026));
}

TEST(PeriodicScheduling, EmptyTextDoesNothing) {
    RoruzaDocument doc;
    PeriodicRule rule = everyDay();
    rule.texto.clear();
    const auto out = InsereAtividade(doc, rule, day(10, 3, 2026), day(1, 3, 2026));
    EXPECT_FALSE(out.ran);
    EXPECT_FALSE(out.exchanged);
    EXPECT_EQ(doc.count(), 0u);
}

TEST(PeriodicScheduling, RunTwiceAddsEverythingTwice) {
    RoruzaDocument doc;
    InsereAtividade(doc, weekly({1}), day(1, 3, 2026), day(31, 3, 2026));
    InsereAtividade(doc, weekly({1}), day(1, 3, 2026), day(31, 3, 2026));
    EXPECT_EQ(doc.count(), 10u);   // five Mondays in March 2026, twice
}

TEST(PeriodicScheduling, CapacityIsCheckedAfterEveryDay) {
    struct Case {
        const char* name;
        std::size_t before;
        PeriodicRule rule;
        int added;
        Moment lastDay;
    };
    const Moment start = day(1, 3, 2026);   // a Sunday
    const Case cases[] = {
        {"full: the first day still adds one", 25002, everyDay(), 1, start},
        {"full: a first day that does not qualify adds none", 25002, weekly({3}), 0, start},
        {"25001: one more reaches the stop", 25001, everyDay(), 1, start},
        {"25000: two more", 25000, everyDay(), 2, start + 1},
        {"a day without activity still counts", 25001, weekly({2}), 1, start + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoruzaDocument doc = filled(c.before);
        const auto out = InsereAtividade(doc, c.rule, start, start + 60);
        EXPECT_TRUE(out.stoppedAtCapacity);
        EXPECT_EQ(out.added, c.added);
        EXPECT_EQ(doc.count(), c.before + static_cast<std::size_t>(c.added));
        EXPECT_EQ(out.lastDay, c.lastDay);
    }
}

TEST(PeriodicScheduling, EmptyAgendaFillsToTheCapacityStop) {
    RoruzaDocument doc;
    const auto out = InsereAtividade(doc, everyDay(), day(1, 1, 2000), day(31, 12, 2099));
    EXPECT_TRUE(out.stoppedAtCapacity);
    EXPECT_EQ(out.added, 25002);
    EXPECT_EQ(doc.count(), 25002u);
    EXPECT_EQ(out.lastDay, day(1, 1, 2000) + 25001);
    EXPECT_EQ(doc.activities.back().DataHora, out.lastDay);
}

#include "scheduling/core/Reminders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using agenda::Activity;
using agenda::RoruzaDocument;
using common::Moment;
using scheduling::ReminderRow;
using scheduling::dueReminders;

Moment at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

// A document whose every colour announces nothing, so each case turns on only what it sets.
RoruzaDocument quietDocument() {
    RoruzaDocument doc;
    for (auto& e : doc.legend) e.DiasAviso = -1;
    return doc;
}

void setColour(RoruzaDocument& doc, int code, std::string label, int dias) {
    auto& e = doc.legend[static_cast<std::size_t>(agenda::priorityIndex(code))];
    e.Rotulo = std::move(label);
    e.DiasAviso = dias;
}

struct DaysCase {
    const char* name;
    Moment now;
    Moment activity;
    int diasAviso;
    std::optional<int> faltam;  // nothing = not announced
};

// Names the case in the test list instead of dumping its bytes.
void PrintTo(const DaysCase& c, std::ostream* os) { *os << c.name; }

class schedulingDaysLeft : public testing::TestWithParam<DaysCase> {};

TEST_P(schedulingDaysLeft, CountsCalendarDaysAgainstTheColoursNoticeDays) {
    const DaysCase& c = GetParam();
    RoruzaDocument doc = quietDocument();
    setColour(doc, 8, "Urgente", c.diasAviso);
    doc.add({c.activity, "consulta", 8});

    const auto check = dueReminders(doc, c.now);
    ASSERT_EQ(check.due(), c.faltam.has_value());
    if (c.faltam) {
        ASSERT_EQ(check.rows.size(), 1u);
        EXPECT_EQ(check.rows[0].Faltam, *c.faltam);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, schedulingDaysLeft,
    testing::Values(
        DaysCase{"EarlierTodayWithZeroDays", at(2024, 5, 10, 15), at(2024, 5, 10, 8), 0, 0},
        DaysCase{"TomorrowWithZeroDays", at(2024, 5, 10, 15), at(2024, 5, 11, 8), 0, {}},
        DaysCase{"YesterdayNeverEvenWithAYear", at(2024, 5, 10, 0, 0, 1), at(2024, 5, 9, 23, 59, 59), 365, {}},
        DaysCase{"MinusOneNeverEvenToday", at(2024, 5, 10, 8), at(2024, 5, 10, 9), -1, {}},
        DaysCase{"TimeOfDayPlaysNoPart", at(2024, 5, 10, 23, 59, 59), at(2024, 5, 11, 0, 0, 1), 1, 1},
        DaysCase{"FebruaryEndFirstDay", at(2005, 2, 28, 12), at(2005, 2, 28), 3, 0},
        DaysCase{"FebruaryEndIntoMarch", at(2005, 2, 28, 12), at(2005, 3, 1, 7), 3, 1},
        DaysCase{"FebruaryEndLastNoticeDay", at(2005, 2, 28, 12), at(2005, 3, 3, 23, 59), 3, 3},
        DaysCase{"FebruaryEndOneDayTooFar", at(2005, 2, 28, 12), at(2005, 3, 4), 3, {}},
        DaysCase{"LeapDayCounts", at(2024, 2, 28, 12), at(2024, 3, 1), 2, 2},
        DaysCase{"AcrossTheYearEnd", at(2024, 12, 30, 23, 59), at(2025, 1, 2), 3, 3},
        DaysCase{"LongestNotice", at(2024, 1, 1), at(2024, 12, 31, 18), 365, 365},
        DaysCase{"JustPastTheLongestNotice", at(2024, 1, 1), at(2025, 1, 1), 365, {}}),
    [](const testing::TestParamInfo<DaysCase>& p) { return std::string(p.param.name); });

TEST(schedulingReminders, EachColourAnnouncesByItsOwnNoticeDays) {
    RoruzaDocument doc = quietDocument();
    // Colour code c gets c - 6 notice days: BRANCA -2 (below the range, never), AZUL -1,
    // VERDE 0, AMARELA 1, VERMELHA 2 ... PRETA 7.
    for (int code = 4; code <= 13; ++code) setColour(doc, code, "cor" + std::to_string(code), code - 6);
    const Moment now = at(2024, 6, 1, 10);
    for (int code = 4; code <= 13; ++code) doc.add({at(2024, 6, 3, 9), "daqui a dois dias", static_cast<std::int16_t>(code)});

    const auto check = dueReminders(doc, now);
    std::vector<int> announced;
    for (const ReminderRow& r : check.rows) {
        announced.push_back(r.Prioridade);
        EXPECT_EQ(r.Tipo, "cor" + std::to_string(r.Prioridade));
        EXPECT_EQ(r.iconIndex, r.Prioridade - 4);
    }
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, (std::vector<int>{8, 9, 10, 11, 12, 13}));
}

TEST(schedulingReminders, CodesOutsideTheTenColoursCountAsBranca) {
    RoruzaDocument doc = quietDocument();
    setColour(doc, 4, "Branca", 1);
    setColour(doc, 5, "Azul", -1);
    const Moment now = at(2024, 6, 1, 10);
    const std::int16_t strange[] = {0, 3, 14, -5, std::numeric_limits<std::int16_t>::max()};
    for (std::int16_t code : strange) doc.add({at(2024, 6, 2, 9), "de um arquivo", code});
    doc.add({at(2024, 6, 3, 9), "fora do aviso da branca", 14});

    const auto check = dueReminders(doc, now);
    ASSERT_EQ(check.rows.size(), std::size(strange));
    for (std::size_t i = 0; i < check.rows.size(); ++i) {
        const ReminderRow& r = check.rows[i];
        EXPECT_EQ(r.Prioridade, strange[i]);
        EXPECT_EQ(r.Tipo, "Branca");
        EXPECT_EQ(r.iconIndex, -1) << "no colour icon for code " << r.Prioridade;
        EXPECT_EQ(r.Faltam, 1);
    }
}

struct MarkerCase {
    const char* texto;
    std::optional<int> idade;  // in 2024
};

TEST(schedulingReminders, YearMarkerGivesTheAgeReachedThisYear) {
    const MarkerCase cases[] = {
        {"Aniversário da Ana |1990|", 34},
        {"|1990| festa", 34},
        {"Nascimento do Rui |1980", 44},      // no closing bar: to the end of the text
        {"Casamento |2024|", 0},
        {"Formatura |2030|", -6},
        {"|1001|", 1023},
        {"Marco |1000|", {}},                   // must be above 1000
        {"Placa |12|", {}},
        {"Senha |abc|", {}},
        {"Bar no fim |", {}},
        {"||1990|", {}},                        // the marker is the empty part
        {"Ana |1990 |", {}},
        {"Ana | 1990|", {}},
        {"Conta |99999999999|", {}},            // does not fit an integer
        {"a|1990|b|1970|", 34},                 // only the first marker counts
        {"sem marcador 1990", {}},
        {"", {}},
    };
    for (const MarkerCase& c : cases) {
        RoruzaDocument doc = quietDocument();
        setColour(doc, 4, "", 0);
        doc.add({at(2024, 3, 15, 8), c.texto, 4});
        const auto check = dueReminders(doc, at(2024, 3, 15, 20));
        ASSERT_EQ(check.rows.size(), 1u) << c.texto;
        EXPECT_EQ(check.rows[0].Idade, c.idade) << c.texto;
    }
}

TEST(schedulingReminders, AgeIsCountedFromTodaysYearNotTheActivitysYear) {
    RoruzaDocument doc = quietDocument();
    setColour(doc, 4, "", 5);
    doc.add({at(2025, 1, 2), "Aniversário |1970|", 4});
    const auto check = dueReminders(doc, at(2024, 12, 30, 9));
    ASSERT_EQ(check.rows.size(), 1u);
    EXPECT_EQ(check.rows[0].Idade, 54);
}

TEST(schedulingReminders, RowCarriesTheColumnsOfTheList) {
    RoruzaDocument doc = quietDocument();
    setColour(doc, 6, "Família", 2);
    doc.add({at(2023, 12, 31, 0), "Ceia |1950|", 6});
    doc.add({at(2024, 1, 1, 14, 5, 9), "Almoço", 6});
    const auto check = dueReminders(doc, at(2023, 12, 31, 19));

    ASSERT_EQ(check.rows.size(), 2u);
    const ReminderRow& ceia = check.rows[0];
    EXPECT_EQ(ceia.Tipo, "Família");
    EXPECT_EQ(scheduling::dataHoraText(ceia), "31/12/2023");  // midnight: the date alone
    EXPECT_EQ(ceia.Texto, "Ceia |1950|");
    EXPECT_EQ(ceia.Faltam, 0);
    EXPECT_EQ(ceia.Idade, 73);
    EXPECT_EQ(ceia.iconIndex, 2);
    EXPECT_EQ(ceia.position, 0u);
    const ReminderRow& almoco = check.rows[1];
    EXPECT_EQ(scheduling::dataHoraText(almoco), "01/01/2024 14:05:09");
    EXPECT_EQ(almoco.Faltam, 1);
    EXPECT_FALSE(almoco.Idade.has_value());
    EXPECT_EQ(almoco.position, 1u);
}

TEST(schedulingReminders, RowsAreOrderedByTipoAndKeepActivityOrderWithinATipo) {
    RoruzaDocument doc = quietDocument();
    setColour(doc, 5, "B", 10);
    setColour(doc, 6, "A", 10);
    setColour(doc, 7, "A", 10);  // two colours, one label: their rows mix by date
    const Moment now = at(2024, 6, 1);
    doc.add({at(2024, 6, 1, 9), "b1", 5});
    doc.add({at(2024, 6, 2, 9), "a1", 6});
    doc.add({at(2024, 6, 3, 9), "b2", 5});
    doc.add({at(2024, 6, 4, 9), "a2", 7});
    doc.add({at(2024, 6, 5, 9), "a3", 6});

    std::vector<std::string> texts;
    for (const ReminderRow& r : dueReminders(doc, now).rows) texts.push_back(r.Texto);
    EXPECT_EQ(texts, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
}

TEST(schedulingReminders, TipoOrderIgnoresCaseAndAccentsBeforeAnythingElse) {
    RoruzaDocument doc = quietDocument();
    const char* labels[] = {"Zebra", "amarelo", "Élcio", "", "Azul", "1º lugar"};
    int code = 4;
    for (const char* l : labels) {
        setColour(doc, code, l, 0);
        doc.add({at(2024, 6, 1, 9), l, static_cast<std::int16_t>(code)});
        ++code;
    }
    std::vector<std::string> tipos;
    for (const ReminderRow& r : dueReminders(doc, at(2024, 6, 1)).rows) tipos.push_back(r.Tipo);
    EXPECT_EQ(tipos, (std::vector<std::string>{"", "1º lugar", "amarelo", "Azul", "Élcio", "Zebra"}));
}

TEST(schedulingReminders, NothingDueAndTheDocumentUntouched) {
    RoruzaDocument doc = quietDocument();
    EXPECT_FALSE(dueReminders(doc, at(2024, 6, 1)).due());

    setColour(doc, 4, "Branca", 3);
    doc.add({at(2024, 6, 9), "longe", 4});
    doc.add({at(2024, 5, 31, 23, 59), "ontem", 4});
    doc.modified = false;
    const auto before = doc.activities;
    const auto legendBefore = doc.legend;
    EXPECT_FALSE(dueReminders(doc, at(2024, 6, 1)).due());
    EXPECT_EQ(doc.activities, before);
    EXPECT_EQ(doc.legend, legendBefore);
    EXPECT_FALSE(doc.modified);
}

TEST(schedulingReminders, MomentsOffTheCalendarAreSkippedNotMisread) {
    RoruzaDocument doc = quietDocument();
    setColour(doc, 4, "", 365);
    doc.add({std::numeric_limits<double>::quiet_NaN(), "nan", 4});
    doc.add({std::numeric_limits<double>::infinity(), "inf", 4});
    doc.add({1e300, "enorme", 4});
    doc.add({-1e18, "antigo", 4});
    doc.add({at(2024, 6, 2), "real", 4});
    const auto check = dueReminders(doc, at(2024, 6, 1));
    ASSERT_EQ(check.rows.size(), 1u);
    EXPECT_EQ(check.rows[0].Texto, "real");
}

}  // namespace

#include "common/GridSort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

using common::CellType;
using common::detectCellType;
using common::sortedRowOrder;

struct DetectCase {
    const char* name;
    std::vector<std::string> cells;
    CellType type;
};
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class DetectCellType : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectCellType, PicksTheFirstTypeEveryCellReadsAs) {
    EXPECT_EQ(detectCellType(GetParam().cells), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectCellType,
    ::testing::Values(
        DetectCase{"Positions", {"0", "1", "25001"}, CellType::Number},
        DetectCase{"DecimalCommaAndExponent", {"-3,5", "1e3", " 7 "}, CellType::Number},
        DetectCase{"DecimalPointIsNotANumber", {"3.5", "1"}, CellType::Text},
        DetectCase{"Dates", {"09/12/2026", "31/01/1999"}, CellType::DateTime},
        DetectCase{"TimesAreDateTimesToo", {"09:00:00", "23:59:59"}, CellType::DateTime},
        DetectCase{"DatesAndTimesMixed", {"09/12/2026 10:00:00", "08:00:00", "01/01/2000"}, CellType::DateTime},
        DetectCase{"ImpossibleDateIsText", {"31/02/2026", "01/01/2026"}, CellType::Text},
        DetectCase{"OneWordMakesText", {"1", "2", "dois"}, CellType::Text},
        DetectCase{"EmptyCellsTakeNoPart", {"3", "", "1"}, CellType::Number},
        DetectCase{"Labels", {"URGENTE", "", "CASA"}, CellType::Text}),
    [](const auto& tc) { return std::string(tc.param.name); });

std::vector<std::string> reordered(const std::vector<std::string>& cells, bool descending) {
    const auto order = sortedRowOrder(cells, detectCellType(cells), descending);
    std::vector<std::string> out;
    for (std::size_t i : order) out.push_back(cells[i]);
    return out;
}

struct OrderCase {
    const char* name;
    std::vector<std::string> cells;
    std::vector<std::string> ascending;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SortedRowOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortedRowOrder, AscendsAndDescendsByTheColumnsType) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(reordered(c.cells, false), c.ascending);
    EXPECT_EQ(reordered(c.cells, true), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedRowOrder,
    ::testing::Values(
        OrderCase{"NumbersByValue", {"10", "9", "100", "0"}, {"0", "9", "10", "100"}},
        OrderCase{"DatesByDayNotByText",
                  {"05/01/2027", "31/12/2026", "01/02/2026"},
                  {"01/02/2026", "31/12/2026", "05/01/2027"}},
        OrderCase{"TimesByValue", {"10:00:00", "09:30:00", "9:45"}, {"09:30:00", "9:45", "10:00:00"}},
        OrderCase{"TextIgnoresCase", {"ABD", "abc", "Abe"}, {"abc", "ABD", "Abe"}},
        // Accented capitals come after Z in the code page and keep their case.
        OrderCase{"AccentedLettersByCodePage", {"ábaco", "Zebra", "Ábaco"}, {"Zebra", "Ábaco", "ábaco"}},
        // The euro sign is 0x80 in the code page, below every accented letter (not so in UTF-8).
        OrderCase{"EuroBeforeAccents", {"ã", "€ 5"}, {"€ 5", "ã"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(SortedRowOrderStability, EqualCellsKeepTheirOrderInBothDirections) {
    // Rows 0, 2 and 4 share a date; 1 and 3 share another.
    const std::vector<std::string> dates = {"09/12/2026", "10/12/2026", "09/12/2026", "10/12/2026", "09/12/2026"};
    EXPECT_EQ(sortedRowOrder(dates, CellType::DateTime, false), (std::vector<std::size_t>{0, 2, 4, 1, 3}));
    EXPECT_EQ(sortedRowOrder(dates, CellType::DateTime, true), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
    const std::vector<std::string> texts = {"b", "A", "B", "a"};
    EXPECT_EQ(sortedRowOrder(texts, CellType::Text, false), (std::vector<std::size_t>{1, 3, 0, 2}));
    EXPECT_EQ(sortedRowOrder(texts, CellType::Text, true), (std::vector<std::size_t>{0, 2, 1, 3}));
}


}  // namespace

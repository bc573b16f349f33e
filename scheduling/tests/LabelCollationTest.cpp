#include "scheduling/core/LabelCollation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scheduling::compareLabels;

TEST(schedulingLabelCollation, AscendingSequenceIsOrdered) {
    // Each text sorts before every later one.
    const std::vector<std::string> ascending = {
        "",        " fim",    "(nota)",   "1º lugar", "2",       "9",       "a",
        "A",       "ação",    "acaso",    "amarelo",  "Azul",    "azul-claro", "casa",
        "Casa",    "casas",   "e",        "é",        "É",       "Élcio",   "Eva",
        "f",       "Zebra",   "Ωmega",
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        EXPECT_EQ(compareLabels(ascending[i], ascending[i]), 0) << ascending[i];
        for (std::size_t j = i + 1; j < ascending.size(); ++j) {
            EXPECT_LT(compareLabels(ascending[i], ascending[j]), 0) << ascending[i] << " < " << ascending[j];
            EXPECT_GT(compareLabels(ascending[j], ascending[i]), 0) << ascending[j] << " > " << ascending[i];
        }
    }
}

TEST(schedulingLabelCollation, BrokenUtf8StillGetsAFixedOrder) {
    const std::string stray = "\xff";      // a lone byte
    const std::string cut = "\xc3";        // the first half of a two-byte letter
    const std::string real = "ÿ";
    for (const auto& [a, b] : {std::pair{stray, real}, std::pair{cut, real}, std::pair{stray, cut}}) {
        const int ab = compareLabels(a, b);
        EXPECT_NE(ab, 0);
        EXPECT_EQ(ab < 0, compareLabels(b, a) > 0);
    }
}

}  // namespace

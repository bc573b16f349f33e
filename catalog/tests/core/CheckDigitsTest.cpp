#include <gtest/gtest.h>

#include "catalog/core/CheckDigits.h"

namespace catalog {
namespace {

struct Case {
    const char* name;
    const char* typed;   // as the field hands it over (mask signs and gaps included)
    bool valid;
};

class Cpf : public ::testing::TestWithParam<Case> {};

TEST_P(Cpf, CheckDigits) {
    const Case& c = GetParam();
    EXPECT_EQ(cpfValido(cpfCharacters(c.typed)), c.valid) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cpf,
    ::testing::Values(
        Case{"WorkedExample", "123.456.789-09", true},
        Case{"WrongCheckDigits", "123.456.789-00", false},
        Case{"SecondDigitOnlyWrong", "12345678908", false},
        // 11144477735: both passes give a remainder that is not below 2.
        Case{"AnotherPublished", "111.444.777-35", true},
        Case{"TenDigits", "1234567890", false},
        Case{"Empty", "", false},
        // All-equal digits get no special treatment: their check digits happen to fit.
        Case{"ElevenOnes", "11111111111", true},
        Case{"ElevenZeros", "00000000000", true},
        Case{"ExtraDigitsIgnored", "1234567890999", true},
        // A position left unfilled inside the mask is a blank; the digits close up.
        Case{"GapClosesUp", "123.456.78 -909", true},
        Case{"GapLeavesTooFew", "123.456.7  -09", false}),
    [](const auto& row) { return std::string(row.param.name); });

class Cnpj : public ::testing::TestWithParam<Case> {};

TEST_P(Cnpj, CheckDigits) {
    const Case& c = GetParam();
    EXPECT_EQ(cnpjValido(cnpjCharacters(c.typed)), c.valid) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cnpj,
    ::testing::Values(
        Case{"WorkedExample", "11.222.333/0001-81", true},
        Case{"WrongSecondDigit", "11.222.333/0001-82", false},
        Case{"WrongFirstDigit", "11.222.333/0001-71", false},
        Case{"ThirteenDigits", "1122233300018", false},
        Case{"FourteenZeros", "00000000000000", true},
        Case{"FourteenOnes", "11111111111111", false},
        Case{"ExtraIgnored", "112223330001819", true},
        // Alphanumeric: values are the ASCII code minus 48 (A = 17). By hand, for 12ABC34501DE:
        // S1 = 459, 4590 mod 11 = 3; S2 = 418 + 2 x 3 = 424, 4240 mod 11 = 5.
        Case{"AlphanumericByHand", "12.ABC.345/01DE-35", true},
        Case{"AlphanumericWrongDigit", "12.ABC.345/01DE-36", false},
        // Lower-case letters are not CNPJ characters: what remains is too short.
        Case{"LowerCaseNotTaken", "12.abc.345/01de-35", false},
        // The check digits themselves stay numeric.
        Case{"LetterInCheckDigits", "12ABC34501DE3A", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CheckDigitCharacters, KeepOnlyWhatEachCheckReads) {
    EXPECT_EQ(cpfCharacters("123.456.789-09"), "12345678909");
    EXPECT_EQ(cpfCharacters("12AB3"), "123");
    EXPECT_EQ(cnpjCharacters("12.ABC.345/01DE-35"), "12ABC34501DE35");
    EXPECT_EQ(cnpjCharacters("ab-1"), "1");
}

}  // namespace
}  // namespace catalog

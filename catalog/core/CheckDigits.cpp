#include "catalog/core/CheckDigits.h"

namespace catalog {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

int cnpjValue(char c) { return static_cast<unsigned char>(c) - '0'; }

// (S x 10) mod 11, with 10 read as 0: the same digit as 11 - (S mod 11) with 0 below 2.
int checkDigit(int sum)
{
    const int d = (sum * 10) % 11;
    return d == 10 ? 0 : d;
}

}  // namespace

std::string cpfCharacters(std::string_view typed)
{
    std::string out;
    for (char c : typed)
        if (isDigit(c))
            out += c;
    return out;
}

std::string cnpjCharacters(std::string_view typed)
{
    std::string out;
    for (char c : typed)
        if (isDigit(c) || isUpperLetter(c))
            out += c;
    return out;
}

bool cpfValido(std::string_view digits)
{
    if (digits.size() < 11)
        return false;
    for (std::size_t i = 0; i < 11; ++i)
        if (!isDigit(digits[i]))
            return false;
    int base[11];
    for (int i = 0; i < 9; ++i)
        base[i] = digits[static_cast<std::size_t>(i)] - '0';
    for (int pass = 0; pass < 2; ++pass) {
        const int n = 9 + pass;
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += base[i] * (n + 1 - i);
        base[n] = checkDigit(sum);
    }
    return base[9] == digits[9] - '0' && base[10] == digits[10] - '0';
}

bool cnpjValido(std::string_view characters)
{
    if (characters.size() < 14)
        return false;
    for (std::size_t i = 0; i < 12; ++i)
        if (!isDigit(characters[i]) && !isUpperLetter(characters[i]))
            return false;
    if (!isDigit(characters[12]) || !isDigit(characters[13]))
        return false;
    static constexpr int kWeights1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int kWeights2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0;
    int s2 = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        const int v = cnpjValue(characters[i]);
        s1 += v * kWeights1[i];
        s2 += v * kWeights2[i];
    }
    const int d1 = checkDigit(s1);
    const int d2 = checkDigit(s2 + 2 * d1);
    return d1 == characters[12] - '0' && d2 == characters[13] - '0';
}

}  // namespace catalog

#include <gtest/gtest.h>

#include "common/Cp1252.h"

using namespace common;

TEST(Cp1252, PortugueseLettersRoundTrip) {
    const std::string text = "Reunião no banco: Aniversário, ação, Ç, à, ê, õ, º, ª, €";
    bool lossless = false;
    const std::string bytes = utf8ToCp1252(text, &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(bytes.find("\xE3o"), 5u);  // ã is 0xE3
    EXPECT_NE(bytes.find('\x80'), std::string::npos);  // € is 0x80
    EXPECT_EQ(cp1252ToUtf8(bytes), text);
}

TEST(Cp1252, EveryByteSurvivesReadingAndWritingBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    bool lossless = false;
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, CharactersOutsideTheCodePageAreReported) {
    bool lossless = true;
    EXPECT_EQ(utf8ToCp1252("a\xE2\x82\xBD" "b", &lossless), "a?b");  // the ruble sign
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(fitsCp1252("日本"));
    EXPECT_TRUE(fitsCp1252("São Paulo – “aspas”"));
    EXPECT_EQ(utf8ToCp1252("\xC3", &lossless), "?");  // cut UTF-8 sequence
    EXPECT_FALSE(lossless);
}

TEST(Cp1252, MalformedUtf8NeverBecomesAFormatCharacter) {
    // Overlong ';' and '[', a surrogate, and a value past U+10FFFF.
    for (const char* bad : {"\xC0\xBB", "\xE0\x81\x9B", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        bool lossless = true;
        EXPECT_EQ(utf8ToCp1252(bad, &lossless), "?") << bad;
        EXPECT_FALSE(lossless);
        EXPECT_FALSE(fitsCp1252(bad));
    }
}

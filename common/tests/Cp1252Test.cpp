#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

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

// The C library's converter carries the published code page: every defined byte must read as
// the character it gives, and the bytes it refuses must be exactly the five the code page
// leaves undefined (which we keep as the control characters of the same value).
TEST(Cp1252, AgreesWithTheCLibrarysCodePage) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP1252 converter";
    std::vector<int> undefined;
    for (int b = 0x20; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
            undefined.push_back(b);
            const std::string ours = cp1252ToUtf8(std::string(1, in[0]));
            EXPECT_EQ(ours, std::string({static_cast<char>(0xC2), static_cast<char>(b)})) << std::hex << b;
            continue;
        }
        const std::string published(out, static_cast<std::size_t>(outp - out));
        EXPECT_EQ(cp1252ToUtf8(std::string(1, in[0])), published) << "byte 0x" << std::hex << b;
        EXPECT_EQ(utf8ToCp1252(published), std::string(1, in[0])) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
    EXPECT_EQ(undefined, (std::vector<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
}

#include <gtest/gtest.h>

#include "common/ScrambledLines.h"

using namespace common;

namespace {

// A line of `n` bytes that runs through the whole byte range. Neighbouring bytes differ by 7,
// so its scrambled form never holds CR LF (13 then 10) by accident.
std::string sampleLine(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + 3) % 256);
    return s;
}

}  // namespace

TEST(ScrambledLines, WorkedExamples) {
    // "AB" (2 bytes): reversed "BA", each code plus 2 gives "DC".
    EXPECT_EQ(scrambleLine("AB"), "DC");
    EXPECT_EQ(unscrambleLine("DC"), "AB");
    // Codes wrap past 255: 0xFE 0xFF plus 2 are 0x00 0x01 (in reversed order).
    EXPECT_EQ(scrambleLine("\xFE\xFF"), std::string("\x01\x00", 2));
    EXPECT_EQ(unscrambleLine(std::string("\x01\x00", 2)), "\xFE\xFF");
    // And back below 0: stored 0x00 in a line of 1 was 0xFF.
    EXPECT_EQ(unscrambleLine(std::string(1, '\0')), "\xFF");
    EXPECT_EQ(unscrambleLine(""), "");
}

TEST(ScrambledLines, ShiftIsTheLengthModulo256) {
    struct Case { std::size_t length; unsigned char plainLast; unsigned char storedFirst; };
    // The first stored byte is the last plain byte plus the length, modulo 256.
    const Case cases[] = {
        {1, 'A', 'B'},
        {255, 'A', 'A' - 1},      // +255 is -1
        {256, 'A', 'A'},          // +256 is no shift at all: only the order turns
        {500, 'A', 0x35},         // 0x41 + 500 = 0x235
        {257, 0xFF, 0x00},
    };
    for (const Case& c : cases) {
        std::string plain = sampleLine(c.length);
        plain.back() = static_cast<char>(c.plainLast);
        const std::string stored = scrambleLine(plain);
        ASSERT_EQ(stored.size(), c.length);
        EXPECT_EQ(static_cast<unsigned char>(stored.front()), c.storedFirst) << "length " << c.length;
        EXPECT_EQ(unscrambleLine(stored), plain) << "length " << c.length;
    }
}

TEST(ScrambledLines, FileRoundTripKeepsEveryByteAndEmptyLines) {
    const std::vector<std::string> plain = {sampleLine(1), "", sampleLine(255), sampleLine(256),
                                            "", sampleLine(500)};
    const std::string bytes = scrambleLines(plain);
    const auto back = unscrambleLines(bytes);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, plain);
}

TEST(ScrambledLines, OnlyCrLfEndsALine) {
    // Plain LF (0x0A) in a line of 3 is stored as CR (0x0D); plain 0x07 as LF. Both stay in
    // the line that holds them.
    const std::string plain1 = "a\nb";
    const std::string plain2 = "a\x07z";
    const std::string stored1 = scrambleLine(plain1);
    const std::string stored2 = scrambleLine(plain2);
    ASSERT_NE(stored1.find('\r'), std::string::npos);
    ASSERT_NE(stored2.find('\n'), std::string::npos);

    const auto lines = unscrambleLines(stored1 + "\r\n" + stored2 + "\r\n");
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(*lines, (std::vector<std::string>{plain1, plain2}));

    // A last line without its CR LF still counts; a CR LF at the end adds no empty line.
    const auto unended = unscrambleLines(scrambleLine("AB") + "\r\n" + scrambleLine("CD"));
    ASSERT_TRUE(unended.ok());
    EXPECT_EQ(*unended, (std::vector<std::string>{"AB", "CD"}));
    const auto empty = unscrambleLines("");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
    const auto blanks = unscrambleLines("\r\n\r\n");
    ASSERT_TRUE(blanks.ok());
    EXPECT_EQ(*blanks, (std::vector<std::string>{"", ""}));
}

TEST(ScrambledLines, LinesOverFiveHundredBytesFail) {
    const std::string ok = scrambleLine(sampleLine(500)) + "\r\n";
    EXPECT_TRUE(unscrambleLines(ok).ok());
    const auto tooLong = unscrambleLines(ok + std::string(501, 'x') + "\r\n" + ok);
    ASSERT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.error().message.find("a linha 2 tem 501 caracteres"), std::string::npos) << tooLong.error().message;
    EXPECT_FALSE(unscrambleLines(std::string(100000, 'x')).ok());
}

TEST(ScrambledLines, ConvertedFileNameIsCutAtTheFileNamesLastDot) {
    struct Case { const char* input; const char* expected; };
    const Case cases[] = {
        {"/home/u/.local/share/almanaquia/velho.ama", "/home/u/.local/share/almanaquia/velho.za"},
        {"/dados/a.b/agenda", "/dados/a.b/agenda.za"},
        {"/dados/agenda.2001.ama", "/dados/agenda.2001.za"},
        {"velho.ace", "velho.za"},
        {"/dados/agenda.", "/dados/agenda.za"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertedFilePath(c.input, "za"), std::filesystem::path(c.expected)) << c.input;
    EXPECT_EQ(convertedFilePath("C:/dados/velho.ace", "zc"), std::filesystem::path("C:/dados/velho.zc"));
}

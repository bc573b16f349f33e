#include <gtest/gtest.h>

#include "TestFiles.h"
#include "agenda/core/RoruzaBuffer.h"
#include "common/Cp1252.h"

namespace agenda {
namespace {

using test::dataFile;
using test::readFile;
using test::sameLines;

Moment moment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

const Moment kSaveDay = moment(2026, 12, 7);

std::string header() {
    return std::string(kBufferHeader) + "\r\n" + std::string(61, '-') + "\r\nSENHA=;\r\n" +
           std::string(61, '-') + "\r\n";
}

std::string tenLegendLines() {
    return "BRANCA= [0]\r\nAZUL= [0]\r\nVERDE= [0]\r\nAMARELA= [0]\r\nVERMELHA= [0]\r\n"
           "LARANJA= [0]\r\nROSA= [0]\r\nMARROM= [0]\r\nTEAL= [0]\r\nPRETA= [0]\r\n";
}

std::string sectionLine() { return std::string(49, '-') + "[07/12/2026]\r\n"; }

// A well-formed buffer around the given activity lines (Windows-1252 bytes, CR LF each).
std::string bufferWith(const std::string& activityLines) {
    return header() + tenLegendLines() + sectionLine() + activityLines;
}

RoruzaDocument workedExample() {
    RoruzaDocument doc;
    doc.legend[0] = {"Rotina", 0};
    doc.legend[4] = {"Urgente", 3};
    doc.add({moment(2027, 1, 3, 9, 30), "Reunião no banco", 8});
    doc.add({moment(2027, 3, 15, 8, 0), "Aniversário da Ana |1980|", 6});
    return doc;
}

TEST(RoruzaBufferWriter, WritesTheWorkedExampleByteForByte) {
    EXPECT_TRUE(sameLines(writeBuffer(workedExample(), kSaveDay),
                          readFile(dataFile("worked_example.txt"))));
}

TEST(RoruzaBufferReader, ReadsTheWorkedExample) {
    const BufferContents c = readBuffer(readFile(dataFile("worked_example.txt")));
    ASSERT_TRUE(c.headerValid);
    EXPECT_EQ(c.password, "");
    EXPECT_EQ(c.legendLinesRead, 10);
    // The label keeps the blank before "[": the reader takes all between "=" and "[".
    EXPECT_EQ(c.legend[0], (LegendEntry{"Rotina ", 0}));
    EXPECT_EQ(c.legend[4], (LegendEntry{"Urgente ", 3}));
    EXPECT_EQ(c.legend[9], (LegendEntry{" ", 0}));
    EXPECT_EQ(c.saveDateText, "07/12/2026");
    EXPECT_TRUE(c.skippedLines.empty());
    ASSERT_EQ(c.activities.size(), 2u);
    EXPECT_EQ(c.activities[0], (Activity{moment(2027, 1, 3, 9, 30), "Reunião no banco", 8}));
    EXPECT_EQ(c.activities[1], (Activity{moment(2027, 3, 15, 8, 0), "Aniversário da Ana |1980|", 6}));
}

TEST(RoruzaBufferReader, ReadThenWrittenAgainGivesTheSameFile) {
    const std::string original = readFile(dataFile("worked_example.txt"));
    BufferContents c = readBuffer(original);
    RoruzaDocument doc;
    doc.legend = c.legend;
    doc.password = c.password;
    doc.activities = c.activities;
    EXPECT_TRUE(sameLines(writeBuffer(doc, kSaveDay), original));
}

TEST(RoruzaBuffer, RoundTripKeepsEverythingTheFormatCanHold) {
    RoruzaDocument doc;
    doc.password = "ÇÃOSENHA";
    for (int k = 0; k < kPriorityCount; ++k)
        doc.legend[static_cast<std::size_t>(k)] = {"Cor nº " + std::to_string(k) + " – ação", k * 40 - 1};
    doc.add({moment(2027, 1, 3, 9, 30), "Reunião no banco", 8});
    doc.add({moment(2027, 1, 3, 9, 30), "mesma hora: €, œ, ‘aspas’", 13});
    doc.add({moment(1850, 6, 15, 18, 45, 30), "antes de 1899, com segundos", 4});
    doc.add({moment(999, 2, 1, 0, 0, 1), "ano de três dígitos", 5});
    doc.add({moment(9999, 12, 31, 23, 59, 59), "", 12});
    doc.add({moment(2030, 2, 28), "código fora da tabela", 99});

    const std::string bytes = writeBuffer(doc, kSaveDay);
    bool lossless = false;
    (void)common::utf8ToCp1252(common::cp1252ToUtf8(bytes), &lossless);
    ASSERT_TRUE(lossless);

    const BufferContents c = readBuffer(bytes);
    ASSERT_TRUE(c.headerValid);
    EXPECT_TRUE(c.skippedLines.empty());
    EXPECT_EQ(c.password, doc.password);
    for (int k = 0; k < kPriorityCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(c.legend[i].Rotulo, doc.legend[i].Rotulo + " ");
        EXPECT_EQ(c.legend[i].DiasAviso, doc.legend[i].DiasAviso);
    }
    EXPECT_EQ(c.activities, doc.activities);
}

// Every byte above ASCII, alone among ASCII at the start, the middle and the end of texts of
// lengths around the blocks the reader takes them in, and repeated to fill the text: each
// reads as the Windows-1252 codec converts it, in the middle of a file and as its last line.
TEST(RoruzaBufferReader, EveryByteReadsAsTheCodecConvertsItWhereverItStands) {
    std::vector<std::string> texts;
    for (const std::size_t length : {1, 2, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 47, 48, 49, 55, 62, 63, 64, 65, 70, 250}) {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = static_cast<char>(b);
            std::string text(length, 'm');
            text[0] = c;
            texts.push_back(text);
            text[0] = 'm';
            text[length / 2] = c;
            texts.push_back(text);
            text[length / 2] = 'm';
            text[length - 1] = c;
            texts.push_back(text);
            texts.emplace_back(length, c);
            // Portuguese as it is written: a letter in every few.
            std::string words;
            for (std::size_t i = 0; i < length; ++i) words += i % 4 == 3 ? c : i % 4 == 2 ? ' ' : 'n';
            texts.push_back(words);
        }
    }
    const std::string head = "[01/02/2003 04:05:06]{";
    std::string lines;
    for (const std::string& t : texts) lines += head + t + "}8;\r\n";
    const BufferContents all = readBuffer(bufferWith(lines));
    ASSERT_EQ(all.activities.size(), texts.size());
    EXPECT_TRUE(all.skippedLines.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string want = common::cp1252ToUtf8(texts[i]);
        ASSERT_EQ(all.activities[i].Texto, want) << "text " << i << " of " << texts[i].size() << " bytes";
        const BufferContents last = readBuffer(bufferWith(head + texts[i] + "}8;\r\n"));
        ASSERT_EQ(last.activities.size(), 1u);
        ASSERT_EQ(last.activities[0].Texto, want) << "alone, text " << i;
    }
}

TEST(RoruzaBufferWriter, TrimsLabelsAndWritesNegativeDays) {
    RoruzaDocument doc;
    doc.legend[1] = {"  Trabalho \t", -1};
    const std::string bytes = writeBuffer(doc, kSaveDay);
    EXPECT_NE(bytes.find("\r\nAZUL=Trabalho [-1]\r\n"), std::string::npos) << bytes;
}

TEST(RoruzaBufferReader, AcceptsFiveLegendLines) {
    const std::string five = header() +
        "BRANCA=a [1]\r\nAZUL=b [2]\r\nVERDE=c [3]\r\nAMARELA=d [4]\r\nVERMELHA=e [5]\r\n" +
        sectionLine() + "[03/01/2027 09:30:00]{Reunião}8;\r\n";
    const BufferContents c = readBuffer(common::utf8ToCp1252(five));
    ASSERT_TRUE(c.headerValid);
    EXPECT_EQ(c.legendLinesRead, 5);
    EXPECT_EQ(c.legend[4], (LegendEntry{"e ", 5}));
    for (std::size_t k = 5; k < 10; ++k) EXPECT_EQ(c.legend[k], (LegendEntry{"", 0}));
    EXPECT_EQ(c.saveDateText, "07/12/2026");
    ASSERT_EQ(c.activities.size(), 1u);
    EXPECT_EQ(c.activities[0].Texto, "Reunião");
}

TEST(RoruzaBufferReader, ReadsBareLineFeedsLikeCrLf) {
    std::string crlf = readFile(dataFile("worked_example.txt"));
    std::string lf;
    for (const char ch : crlf)
        if (ch != '\r') lf += ch;
    const BufferContents a = readBuffer(crlf);
    const BufferContents b = readBuffer(lf);
    ASSERT_TRUE(b.headerValid);
    EXPECT_EQ(b.legend, a.legend);
    EXPECT_EQ(b.activities, a.activities);
}

TEST(RoruzaBufferReader, RefusesAnythingButTheExactHeader) {
    const std::string rest = readFile(dataFile("worked_example.txt")).substr(63);
    for (const std::string first : {"almanaquia - Koralis Informatica Importacao e Exportacao LTDA",
                                    "Almanaquia - Koralis Informatica Importacao e Exportacao LTDA ",
                                    "\xEF\xBB\xBF" "Almanaquia - Koralis Informatica Importacao e Exportacao LTDA",
                                    "", "Catalogo"}) {
        const BufferContents c = readBuffer(first + "\r\n" + rest);
        EXPECT_FALSE(c.headerValid) << first;
        EXPECT_TRUE(c.activities.empty()) << first;
        EXPECT_TRUE(c.password.empty()) << first;
    }
    EXPECT_FALSE(readBuffer("").headerValid);
}

TEST(RoruzaBufferReader, PasswordStopsAtTheFirstSemicolon) {
    std::string b = bufferWith("");
    b.replace(b.find("SENHA=;"), 7, "SENHA=AB;CD;");
    EXPECT_EQ(readBuffer(b).password, "AB");
}

// Lines that break the layout: what can be read is kept, the line is noted, nothing crashes.
TEST(RoruzaBufferReader, LinesOutOfLayout) {
    struct Case {
        const char* name;
        std::string line;
        bool kept;
        bool noted;
        Activity expected;
    };
    const Moment t = moment(2027, 1, 3, 9, 30);
    const std::vector<Case> cases = {
        {"blank line", "", false, false, {}},
        {"blanks only", "   ", false, false, {}},
        {"plain text", "uma linha qualquer", false, true, {}},
        {"no closing bracket", "[03/01/2027 09:30:00{x}4;", false, true, {}},
        {"letters in the date", "[aa/01/2027 09:30:00]{x}4;", false, true, {}},
        {"no such day", "[31/02/2027 09:30:00]{x}4;", false, true, {}},
        {"hour 25", "[03/01/2027 25:00:00]{x}4;", false, true, {}},
        {"five-digit year", "[03/01/12027 09:30:00]{x}4;", false, true, {}},
        {"no opening brace", "[03/01/2027 09:30:00]x}4;", false, true, {}},
        {"date without time", "[03/01/2027]{só a data}5;", true, false, {moment(2027, 1, 3), "só a data", 5}},
        {"time without seconds", "[03/01/2027 09:30]{x}5;", true, false, {t, "x", 5}},
        {"one-digit day", "[3/1/2027 09:30:00]{x}5;", true, false, {t, "x", 5}},
        {"colour not a number", "[03/01/2027 09:30:00]{x}azul;", true, true, {t, "x", 4}},
        {"colour too large", "[03/01/2027 09:30:00]{x}99999;", true, true, {t, "x", 4}},
        {"no colour at all", "[03/01/2027 09:30:00]{x};", true, true, {t, "x", 4}},
        {"cut inside the text", "[03/01/2027 09:30:00]{Reuni", true, true, {t, "Reuni", 4}},
        {"no semicolon", "[03/01/2027 09:30:00]{x}7", true, false, {t, "x", 7}},
        {"negative colour", "[03/01/2027 09:30:00]{x}-3;", true, false, {t, "x", -3}},
        {"bracket inside the date field", "[03/01/2027 09:30]{x]{y}6;", true, false, {t, "x]{y", 6}},
    };
    const std::string before = "[01/01/2027 08:00:00]{antes}4;\r\n";
    const std::string after = "[02/02/2027 08:00:00]{depois}4;\r\n";
    for (const Case& c : cases) {
        const BufferContents r = readBuffer(common::utf8ToCp1252(bufferWith(before + c.line + "\r\n" + after)));
        ASSERT_TRUE(r.headerValid) << c.name;
        ASSERT_EQ(r.activities.size(), c.kept ? 3u : 2u) << c.name;
        EXPECT_EQ(r.activities.front().Texto, "antes") << c.name;
        EXPECT_EQ(r.activities.back().Texto, "depois") << c.name;
        if (c.kept) {
            EXPECT_EQ(r.activities[1], c.expected) << c.name;
        }
        EXPECT_EQ(r.skippedLines, c.noted ? std::vector<int>{17} : std::vector<int>{}) << c.name;
    }
}

// Lines at the edges of the layout the writer puts down (which the reader takes at fixed
// places) read as they always have.
TEST(RoruzaBufferReader, LinesAtTheEdgesOfTheWrittenLayout) {
    struct Case {
        const char* name;
        std::string line;  // UTF-8, written in Windows-1252
        bool noted;
        Activity expected;
    };
    const Moment t = moment(2027, 1, 3, 9, 30);
    const std::string blocks = "abcdefghijklmnoçãbcdefghijklmnoéíxyz";      // accents across 16-byte blocks
    const std::string longText = std::string(70, 'l') + " Conceição";    // past the first 64 bytes
    const std::vector<Case> cases = {
        {"two-digit colour", "[03/01/2027 09:30:00]{x}13;", false, {t, "x", 13}},
        {"three-digit colour", "[03/01/2027 09:30:00]{x}100;", false, {t, "x", 100}},
        {"colour with a leading zero", "[03/01/2027 09:30:00]{x}08;", false, {t, "x", 8}},
        {"text after the semicolon", "[03/01/2027 09:30:00]{x}8;resto", false, {t, "x", 8}},
        {"brace inside the text", "[03/01/2027 09:30:00]{a}b}8;", true, {t, "a", 4}},
        {"carriage return inside the text", "[03/01/2027 09:30:00]{a\rb}8;", false, {t, "a\rb", 8}},
        {"empty text", "[03/01/2027 09:30:00]{}8;", false, {t, "", 8}},
        {"accents across blocks", "[03/01/2027 09:30:00]{" + blocks + "}8;", false, {t, blocks, 8}},
        {"long text", "[03/01/2027 09:30:00]{" + longText + "}9;", false, {t, longText, 9}},
        {"upper Windows-1252 range", "[03/01/2027 09:30:00]{€ “aspas” – …}7;", false, {t, "€ “aspas” – …", 7}},
        {"last second of the day", "[31/12/2027 23:59:59]{x}5;", false, {moment(2027, 12, 31, 23, 59, 59), "x", 5}},
        {"year written with a leading zero", "[03/01/0999 09:30:00]{x}5;", false, {moment(999, 1, 3, 9, 30), "x", 5}},
    };
    const std::string before = "[01/01/2027 08:00:00]{antes}4;\r\n";
    const std::string after = "[02/02/2027 08:00:00]{depois}4;\r\n";
    for (const Case& c : cases) {
        const BufferContents r = readBuffer(common::utf8ToCp1252(bufferWith(before + c.line + "\r\n" + after)));
        ASSERT_EQ(r.activities.size(), 3u) << c.name;
        EXPECT_EQ(r.activities[1], c.expected) << c.name;
        EXPECT_EQ(r.activities[2].Texto, "depois") << c.name;
        EXPECT_EQ(r.skippedLines, c.noted ? std::vector<int>{17} : std::vector<int>{}) << c.name;
    }
    // The last line may end without a line feed, or with a carriage return alone.
    for (const char* end : {"", "\r", "\n"}) {
        const BufferContents r = readBuffer(bufferWith(before + "[02/02/2027 08:00:00]{fim}9;" + end));
        ASSERT_EQ(r.activities.size(), 2u) << end;
        EXPECT_EQ(r.activities[1], (Activity{moment(2027, 2, 2, 8, 0), "fim", 9})) << end;
        EXPECT_TRUE(r.skippedLines.empty()) << end;
    }
}

TEST(RoruzaBufferReader, LegendDaysThatAreNotANumberReadAsZeroAndAreNoted) {
    std::string b = bufferWith("");
    b.replace(b.find("AZUL= [0]"), 9, "AZUL=Casa [muitos]");
    b.replace(b.find("ROSA= [0]"), 9, "ROSA=Sem colchetes");
    const BufferContents c = readBuffer(b);
    EXPECT_EQ(c.legend[1], (LegendEntry{"Casa ", 0}));
    EXPECT_EQ(c.legend[6], (LegendEntry{"Sem colchetes", 0}));
    EXPECT_EQ(c.skippedLines, (std::vector<int>{6, 11}));
    EXPECT_EQ(c.saveDateText, "07/12/2026");
}

TEST(RoruzaBufferReader, AnActivityInPlaceOfTheSectionLineIsKept) {
    const std::string b = header() + tenLegendLines() + "[03/01/2027 09:30:00]{sem seção}8;\r\n";
    const BufferContents c = readBuffer(common::utf8ToCp1252(b));
    ASSERT_EQ(c.activities.size(), 1u);
    EXPECT_EQ(c.activities[0].Texto, "sem seção");
    EXPECT_TRUE(c.saveDateText.empty());
}

TEST(RoruzaBufferReader, EveryTruncationReadsWhatIsComplete) {
    const std::string whole = readFile(dataFile("worked_example.txt"));
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const BufferContents c = readBuffer(std::string_view(whole).substr(0, n));
        EXPECT_EQ(c.headerValid, n >= 61) << n;
        EXPECT_LE(c.activities.size(), 2u) << n;
        for (const Activity& a : c.activities) EXPECT_GE(a.DataHora, moment(2027, 1, 3)) << n;
    }
    EXPECT_EQ(readBuffer(whole.substr(0, whole.size() - 2)).activities.size(), 2u);
}

}  // namespace
}  // namespace agenda

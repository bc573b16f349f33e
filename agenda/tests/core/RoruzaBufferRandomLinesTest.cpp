// Random activity lines through every way the reader can take them.
//
// The reader has a wide path for lines far from the end of the buffer, a narrow one for the
// last lines, and a general one for anything not laid out exactly as the writer lays it out.
// Each random line is read in each of those places and must give the activity it was made
// from; the writer must then put down the very bytes the line was made of.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agenda/core/RoruzaBuffer.h"
#include "common/Cp1252.h"

namespace agenda {
namespace {

Moment moment(int y, int mo, int d, int h, int mi, int s) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

std::string buffer(const std::string& activityLines) {
    return std::string(kBufferHeader) + "\r\n" + std::string(61, '-') + "\r\nSENHA=;\r\n" +
           std::string(61, '-') + "\r\n" +
           "BRANCA= [0]\r\nAZUL= [0]\r\nVERDE= [0]\r\nAMARELA= [0]\r\nVERMELHA= [0]\r\n"
           "LARANJA= [0]\r\nROSA= [0]\r\nMARROM= [0]\r\nTEAL= [0]\r\nPRETA= [0]\r\n" +
           std::string(49, '-') + "[07/12/2026]\r\n" + activityLines;
}

struct MadeLine {
    std::string bytes;   // without its line end
    Activity activity;   // what it must read as
};

class LineMaker {
public:
    explicit LineMaker(unsigned seed) : m_random(seed) {}

    MadeLine next() {
        const int year = pick(1900, 2200), month = pick(1, 12);
        const int day = pick(1, daysIn(year, month));
        const int hour = pick(0, 23), minute = pick(0, 59), second = pick(0, 59);
        const int colour = chance(20) ? pick(100, 999) : pick(0, 99);
        const std::string text = textBytes();
        char head[32];
        std::snprintf(head, sizeof head, "[%02d/%02d/%04d %02d:%02d:%02d]{", day, month, year, hour, minute, second);
        MadeLine made;
        made.bytes = head + text + "}" + std::to_string(colour) + ";";
        made.activity.DataHora = moment(year, month, day, hour, minute, second);
        made.activity.Texto = common::cp1252ToUtf8(text);
        made.activity.Prioridade = static_cast<std::int16_t>(colour);
        return made;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(int inHundred) { return pick(1, 100) <= inHundred; }

private:
    static int daysIn(int year, int month) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : kDays[month - 1];
    }

    // Short texts, texts around the 16- and 64-byte blocks and long ones; ASCII, accented
    // letters, every byte from 0x80 up (the C1 range included) and the marks of the format
    // that may stand inside a text.
    std::string textBytes() {
        static constexpr int kLengths[] = {0, 1, 2, 7, 8, 15, 16, 17, 31, 40, 47, 48, 49, 62, 63, 64, 65, 71, 72, 73, 120, 300};
        const int length = chance(70) ? kLengths[pick(0, std::size(kLengths) - 1)] : pick(0, 90);
        std::string text;
        for (int i = 0; i < length; ++i) {
            switch (pick(0, 5)) {
                case 0: text += static_cast<char>(pick(0x80, 0xFF)); break;
                case 1: text += static_cast<char>(pick(0x80, 0x9F)); break;
                case 2: text += "[];|{\t"[pick(0, 5)]; break;
                default: text += static_cast<char>(pick(0x20, 0x7E)); break;
            }
            if (text.back() == '}') text.back() = ')';
        }
        return text;
    }

    std::mt19937 m_random;
};

// Something to stand after a line so that it lies a given distance from the end.
std::string fillerOf(std::size_t bytes) { return std::string(bytes, ' ') + "\r\n"; }

TEST(RoruzaBufferRandomLines, EveryLineReadsAsMadeWhereverItStandsAndIsWrittenBackAsItWas) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        LineMaker maker(seed);
        std::vector<MadeLine> lines;
        for (int i = 0; i < 1500; ++i) lines.push_back(maker.next());

        // All of them in one file: nearly every line far from the end.
        std::string all;
        RoruzaDocument doc;
        for (const MadeLine& l : lines) {
            all += l.bytes + "\r\n";
            doc.activities.push_back(l.activity);
        }
        const BufferContents read = readBuffer(buffer(all));
        ASSERT_EQ(read.activities.size(), lines.size()) << "seed " << seed;
        EXPECT_TRUE(read.skippedLines.empty()) << "seed " << seed;
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(read.activities[i], lines[i].activity) << "seed " << seed << ", line " << lines[i].bytes;

        const std::string written = writeBuffer(doc, moment(2026, 12, 7, 0, 0, 0));
        ASSERT_EQ(written, buffer(all)) << "seed " << seed;

        // Each one alone, as the last line (with and without a line end, LF only), at every
        // distance from the end that crosses the wide reading's reach, and with a blank after
        // its ";" so that only the general reader takes it.
        for (std::size_t i = 0; i < lines.size(); i += 3) {
            const MadeLine& l = lines[i];
            std::vector<std::string> placings = {l.bytes, l.bytes + "\r\n", l.bytes + "\n", l.bytes + " \r\n"};
            for (std::size_t gap = 0; gap < 90; gap += maker.pick(1, 9)) placings.push_back(l.bytes + "\r\n" + fillerOf(gap));
            for (const std::string& placed : placings) {
                const BufferContents one = readBuffer(buffer(placed));
                ASSERT_EQ(one.activities.size(), 1u) << "seed " << seed << ", as " << placed;
                ASSERT_EQ(one.activities[0], l.activity) << "seed " << seed << ", as " << placed;
            }
        }
    }
}

// Lines spoilt at random (a byte dropped, doubled or changed, the line cut) are read the same
// way far from the end of the buffer and as its last line: the same activity or none, and
// the same note of the line.
TEST(RoruzaBufferRandomLines, SpoiltLinesReadTheSameFarFromTheEndAndAsTheLastLine) {
    LineMaker maker(7);
    int kept = 0, dropped = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string line = maker.next().bytes;
        const auto at = static_cast<std::size_t>(maker.pick(0, static_cast<int>(line.size()) - 1));
        switch (maker.pick(0, 3)) {
            case 0: line.erase(at, 1); break;
            case 1: line.insert(at, 1, line[at]); break;
            case 2: line[at] = static_cast<char>(maker.pick(1, 255)); break;
            default: line.resize(at); break;
        }
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) continue;
        // Far from the end: three written lines follow, each long enough for the wide reading.
        const std::string follow = "[01/01/2001 00:00:00]{" + std::string(80, 'x') + "}4;\r\n";
        const BufferContents far = readBuffer(buffer(line + "\r\n" + follow + follow + follow));
        const BufferContents last = readBuffer(buffer(line + "\r\n"));
        ASSERT_EQ(far.activities.size(), last.activities.size() + 3) << line;
        ASSERT_EQ(far.skippedLines, last.skippedLines) << line;
        if (last.activities.empty()) {
            ++dropped;
            continue;
        }
        ++kept;
        ASSERT_EQ(far.activities[0], last.activities[0]) << line;
    }
    // Both kinds of outcome were met, or the comparison above proved little.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(dropped, 100);
}

}  // namespace
}  // namespace agenda

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/core/MemberMerge.h"

namespace davsync {
namespace {

std::string calendar(const std::vector<std::string>& eventLines, const char* eol = "\r\n") {
    std::string out = std::string("BEGIN:VCALENDAR") + eol + "VERSION:2.0" + eol + "BEGIN:VEVENT" + eol;
    for (const auto& l : eventLines) out += l + eol;
    return out + "END:VEVENT" + eol + "END:VCALENDAR" + eol;
}

std::string joined(std::string body) {
    for (std::size_t at = body.find("\r\n "); at != std::string::npos; at = body.find("\r\n ", at)) body.erase(at, 3);
    return body;
}

// A new start over the server's end: the event keeps its length where the two are written
// alike, and never ends before it starts.
TEST(MemberMerge, ANewStartKeepsTheLengthOrDropsAnEndItCannotMeasure) {
    struct Case {
        const char* name;
        std::vector<std::string> server;
        const char* expected;  // the DURATION line, or empty for none
    };
    const Case cases[] = {
        {"all-day", {"DTSTART;VALUE=DATE:20270112", "DTEND;VALUE=DATE:20270114"}, "DURATION:P2D"},
        {"UTC", {"DTSTART:20270112T120000Z", "DTEND:20270112T133000Z"}, "DURATION:PT5400S"},
        {"same zone", {"DTSTART;TZID=Europe/Lisbon:20270112T120000", "DTEND;TZID=Europe/Lisbon:20270112T121500"},
         "DURATION:PT900S"},
        {"two zones", {"DTSTART;TZID=Europe/Lisbon:20270112T120000", "DTEND;TZID=America/Bahia:20270112T100000"}, ""},
        {"an end before the start", {"DTSTART:20270112T120000Z", "DTEND:20270112T110000Z"}, ""},
    };
    const std::string before = calendar({"UID:x", "DTSTAMP:20270101T000000Z", "DTSTART:20270112T090000", "SUMMARY:A"});
    const std::string after = calendar({"UID:x", "DTSTAMP:20270102T000000Z", "DTSTART:20270115T100000", "SUMMARY:A"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines{"UID:x"};
        lines.insert(lines.end(), c.server.begin(), c.server.end());
        lines.push_back("SUMMARY:A");
        const std::string merged = mergeMember(calendar(lines), before, after, "VEVENT");
        EXPECT_NE(merged.find("\r\nDTSTART:20270115T100000\r\n"), std::string::npos) << merged;
        EXPECT_EQ(merged.find("DTEND"), std::string::npos) << merged;
        if (*c.expected) EXPECT_NE(merged.find(std::string("\r\n") + c.expected + "\r\n"), std::string::npos) << merged;
        else EXPECT_EQ(merged.find("DURATION"), std::string::npos) << merged;
    }
}

TEST(MemberMerge, AServerBodyWithBareLineFeedsAndFoldsComesBackWholeInCrLf) {
    const std::string description = "DESCRIPTION:" + std::string(120, 'x');
    const std::string server = calendar({"UID:x", "SUMMARY:A", description.substr(0, 70), " " + description.substr(70),
                                         "X-OUTRO;X-P=\"a:b\":valor"},
                                        "\n");
    const std::string merged =
        mergeMember(server, calendar({"UID:x", "SUMMARY:A"}), calendar({"UID:x", "SUMMARY:B"}), "VEVENT");
    EXPECT_EQ(merged.find('\n'), merged.find("\r\n") + 1);
    for (std::size_t at = merged.find('\n'); at != std::string::npos; at = merged.find('\n', at + 1))
        EXPECT_EQ(merged[at - 1], '\r');
    const std::string whole = joined(merged);
    EXPECT_NE(whole.find(description + "\r\n"), std::string::npos) << merged;
    EXPECT_NE(whole.find("X-OUTRO;X-P=\"a:b\":valor\r\n"), std::string::npos);
    EXPECT_NE(whole.find("SUMMARY:B\r\n"), std::string::npos);
    EXPECT_EQ(whole.find("SUMMARY:A"), std::string::npos);
}

}  // namespace
}  // namespace davsync

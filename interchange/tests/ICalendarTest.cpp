#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/DateText.h"
#include "common/FileBytes.h"
#include "interchange/core/ICalendar.h"

namespace agenda {
void PrintTo(const Activity& a, std::ostream* os) {
    *os << common::dateText(a.DataHora) << ' ' << common::timeText(a.DataHora) << " {" << a.Texto << "} " << a.Prioridade;
}
}  // namespace agenda

namespace {

using agenda::Activity;
using common::Moment;
using interchange::ImportOptions;

Moment at(const char* text) { return common::parseDateTime(text).value(); }

std::string fixture(const char* name) {
    return common::readFileBytes(std::filesystem::path(TEST_DATA_DIR) / name).value();
}

ImportOptions year2027(const std::string& zone = "America/Sao_Paulo") {
    ImportOptions o;
    o.from = at("01/01/2027");
    o.to = at("31/12/2027");
    o.prioridade = 6;
    o.localZone = zone;
    return o;
}

struct Expected {
    const char* when;
    const char* texto;
    int prioridade;
};

void expectActivities(const std::vector<Activity>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("activity " + std::to_string(i));
        EXPECT_EQ(common::dateText(got[i].DataHora) + " " + common::timeText(got[i].DataHora), want[i].when);
        EXPECT_EQ(got[i].Texto, want[i].texto);
        EXPECT_EQ(got[i].Prioridade, want[i].prioridade);
    }
}

int skippedFor(const interchange::ICalendarContents& c, const std::string& reason) {
    for (const auto& s : c.skipped)
        if (s.reason == reason) return s.count;
    return 0;
}

// Google: UTC, all-day, a weekly rule with an excluded and a moved Monday, a yearly birthday
// from 1980, a cancelled event, a folded summary with accents.
TEST(ICalendarImport, GoogleCalendarExport) {
    auto read = interchange::readICalendar(fixture("google_calendar.ics"), year2027());
    ASSERT_TRUE(read.ok()) << read.error().message;
    expectActivities(read->activities, {
        {"01/03/2027 12:00:00", "Consulta no dentista", 6},
        {"07/04/2027 00:00:00", "Aniversário da vovó Conceição", 6},
        {"04/01/2027 08:30:00", "Reunião semanal da associação de moradores do bairro São João — pauta e atas com votação", 6},
        {"11/01/2027 08:30:00", "Reunião semanal da associação de moradores do bairro São João — pauta e atas com votação", 6},
        {"01/02/2027 08:30:00", "Reunião semanal da associação de moradores do bairro São João — pauta e atas com votação", 6},
        {"26/01/2027 09:00:00", "Reunião semanal (adiada para terça)", 6},
        {"15/03/2027 00:00:00", "Aniversário da Ana |1980|", 6},
    });
    EXPECT_EQ(skippedFor(*read, "com situação cancelada"), 1);
    EXPECT_EQ(read->unknownZones, 0);
}

// Thunderbird: an Olson zone with its VTIMEZONE, winter and summer time, a line folded inside
// a two-byte letter, and the agenda's format characters in a summary.
TEST(ICalendarImport, ThunderbirdZonesAndFolding) {
    auto read = interchange::readICalendar(fixture("thunderbird.ics"), year2027());
    ASSERT_TRUE(read.ok()) << read.error().message;
    expectActivities(read->activities, {
        {"15/01/2027 06:00:00", "Videochamada com a Jürgen sobre a tradução do manual de instalação e configuração", 6},
        {"10/07/2027 05:00:00", "Feira em Köln (stand 12), levar (catálogos)", 6},
    });
}

// Outlook: Windows zone names defined in the file, RDATE, a zone nobody knows, no DTSTART.
TEST(ICalendarImport, OutlookZonesRdateAndBadEvents) {
    auto read = interchange::readICalendar(fixture("outlook.ics"), year2027());
    ASSERT_TRUE(read.ok()) << read.error().message;
    expectActivities(read->activities, {
        {"01/06/2027 04:00:00", "Treinamento de segurança", 6},
        {"03/06/2027 04:00:00", "Treinamento de segurança", 6},
        {"05/06/2027 04:00:00", "Treinamento de segurança", 6},
        {"01/08/2027 07:00:00", "Fuso que ninguém conhece", 6},
    });
    EXPECT_EQ(read->unknownZones, 1);
    EXPECT_EQ(skippedFor(*read, "sem data de início"), 1);
}

// Times land in the zone the caller names; with none, in the process's own (TZ of the tests).
TEST(ICalendarImport, LocalZoneComesFromTheCaller) {
    struct Case {
        const char* zone;
        const char* dentist;   // 15:00 UTC
        const char* berlin;    // 10:00 Berlin in January
    } cases[] = {
        {"", "01/03/2027 12:00:00", "15/01/2027 06:00:00"},
        {"Asia/Tokyo", "02/03/2027 00:00:00", "15/01/2027 18:00:00"},
        {"Europe/Lisbon", "01/03/2027 15:00:00", "15/01/2027 09:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        auto google = interchange::readICalendar(fixture("google_calendar.ics"), year2027(c.zone));
        auto thunder = interchange::readICalendar(fixture("thunderbird.ics"), year2027(c.zone));
        ASSERT_TRUE(google.ok() && thunder.ok());
        EXPECT_EQ(common::dateText(google->activities[0].DataHora) + " " + common::timeText(google->activities[0].DataHora), c.dentist);
        EXPECT_EQ(common::dateText(thunder->activities[0].DataHora) + " " + common::timeText(thunder->activities[0].DataHora), c.berlin);
        // All-day and floating times are wall times wherever the machine is.
        EXPECT_EQ(common::dateText(google->activities[1].DataHora) + " " + common::timeText(google->activities[1].DataHora), "07/04/2027 00:00:00");
    }
}

TEST(ICalendarImport, RangeLimitsOnlyTheRepetitions) {
    ImportOptions o = year2027();
    o.from = at("05/01/2027");
    o.to = at("31/01/2027");
    auto read = interchange::readICalendar(fixture("google_calendar.ics"), o);
    ASSERT_TRUE(read.ok());
    // Single events whatever their date; the weekly rule only on 11/01; the moved occurrence
    // of 25/01 on 26/01; the birthday has no day in the range.
    std::vector<std::string> whens;
    for (const Activity& a : read->activities) whens.push_back(common::dateTimeText(a.DataHora));
    EXPECT_EQ(whens, (std::vector<std::string>{"01/03/2027 12:00:00", "07/04/2027", "11/01/2027 08:30:00",
                                               "26/01/2027 09:00:00"}));
    EXPECT_EQ(skippedFor(*read, "fora do período escolhido"), 1);
}

TEST(ICalendarImport, EndlessDailyRuleStopsAtTheRangeEnd) {
    const std::string ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:d\r\nDTSTART:19900101T070000\r\n"
        "RRULE:FREQ=DAILY\r\nSUMMARY:Remédio\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    ImportOptions o = year2027();
    auto read = interchange::readICalendar(ics, o);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->activities.size(), 365u);
    EXPECT_EQ(common::dateTimeText(read->activities.front().DataHora), "01/01/2027 07:00:00");
    EXPECT_EQ(common::dateTimeText(read->activities.back().DataHora), "31/12/2027 07:00:00");
}

// Rules that began years before the range keep their step: the occurrences of 2027 (counted
// with Python's datetime) fall on the grid of their DTSTART.
TEST(ICalendarImport, LongRunningRulesKeepTheirStep) {
    struct Case {
        const char* dtstart;
        const char* rule;
        std::size_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {"20030107T100000", "FREQ=WEEKLY;INTERVAL=2", 26, "05/01/2027 10:00:00", "21/12/2027 10:00:00"},
        {"19990312T080000", "FREQ=DAILY;INTERVAL=3", 122, "02/01/2027 08:00:00", "31/12/2027 08:00:00"},
        {"20261231T230000", "FREQ=HOURLY;INTERVAL=7", 1251, "01/01/2027 06:00:00", "31/12/2027 20:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string ics = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:r\r\nDTSTART:") +
                                c.dtstart + "\r\nRRULE:" + c.rule + "\r\nSUMMARY:r\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        auto read = interchange::readICalendar(ics, year2027());
        ASSERT_TRUE(read.ok());
        ASSERT_EQ(read->activities.size(), c.count);
        EXPECT_EQ(common::dateTimeText(read->activities.front().DataHora), c.first);
        EXPECT_EQ(common::dateTimeText(read->activities.back().DataHora), c.last);
    }
    // A rule of seconds from 1970 stops at what an agenda holds, and the user is told.
    auto read = interchange::readICalendar(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTART:19700101T000007\r\n"
        "RRULE:FREQ=SECONDLY;INTERVAL=10\r\nSUMMARY:s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        year2027());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->activities.size(), 25002u);
    EXPECT_EQ(common::dateTimeText(read->activities.front().DataHora), "01/01/2027 00:00:07");
    EXPECT_TRUE(read->skipped.empty());  // the event gave activities: it was not ignored
    EXPECT_TRUE(read->capped);
}

TEST(ICalendarImport, TextsTheAgendaCannotHoldAreMended) {
    const std::string longText(300, 'a');
    const std::string ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:1\r\nDTSTART:20270101T100000\r\nSUMMARY:Linha um\\nlinha dois\\; fim\b 🎉\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:2\r\nDTSTART:20270101T100000\r\nSUMMARY:" + longText + "\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20270101T100000\r\nX-ALMANAQUIA-PRIORIDADE:99\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    auto read = interchange::readICalendar(ics, year2027());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->activities.size(), 3u);
    EXPECT_EQ(read->activities[0].Texto, "Linha um linha dois, fim ?");
    EXPECT_EQ(read->activities[1].Texto, std::string(250, 'a'));
    EXPECT_EQ(read->activities[2].Prioridade, 6);  // a code out of 4..13 is the user's pick
    EXPECT_EQ(read->replacedTexts, 1);
}

// Dates up to the year 9999 go out and come in again, none as 00000000.
TEST(ICalendar, DatesOfFarYearsTravelBothWays) {
    agenda::RoruzaDocument doc;
    doc.add({at("24/03/4054 09:00:00"), "longe", 4});
    doc.add({at("31/12/3000 09:00:00"), "perto", 4});
    int exported = -1;
    const std::string out = interchange::exportICalendar(doc, {}, &exported);
    EXPECT_EQ(exported, 2);
    EXPECT_EQ(out.find("00000000"), std::string::npos);
    EXPECT_NE(out.find("DTSTART:40540324T090000"), std::string::npos);
    auto read = interchange::readICalendar(out, year2027());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->activities, doc.activities);
}

TEST(ICalendarImport, WhatIsNoCalendarIsAnError) {
    for (const char* bytes : {"", "isto não é um calendário\n", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEND:VCARD\r\n"}) {
        SCOPED_TRACE(bytes);
        auto read = interchange::readICalendar(bytes, year2027());
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, "O arquivo não contém um calendário iCalendar.");
    }
}

agenda::RoruzaDocument sampleAgenda() {
    agenda::RoruzaDocument doc;
    doc.legend[0].Rotulo = "Rotina ";
    doc.legend[4].Rotulo = "Urgente";
    doc.legend[8].Rotulo = "Trabalho, casa";
    doc.add({at("03/01/2027 09:30:00"), "Reunião no banco", 8});
    doc.add({at("15/03/2027 00:00:00"), "Aniversário da Ana |1980|", 6});
    doc.add({at("15/03/2027 00:00:00"), "Aniversário da Ana |1980|", 6});  // an exact twin
    doc.add({at("31/12/2027 23:59:59"), "Réveillon: champanhe, lentilhas e uvas — à meia-noite ção ção ção ção ção", 13});
    doc.add({at("01/01/2028 07:05:17"), "", 4});
    for (int code = agenda::kFirstPriority; code <= agenda::kLastPriority; ++code)
        doc.add({at(("10/02/2027 10:" + std::to_string(10 + code) + ":00").c_str()), "Cor " + std::to_string(code),
                 static_cast<std::int16_t>(code)});
    doc.add({at("20/02/2027 08:00:00"), std::string(120, 'x') + "ãéíõú" + std::string(120, 'y'), 12});
    return doc;
}

interchange::ExportOptions exportNow(const char* now) {
    interchange::ExportOptions o;
    o.now = at(now);
    o.localZone = "America/Sao_Paulo";
    return o;
}

TEST(ICalendarRoundTrip, AgendaToIcsToAgendaKeepsEverything) {
    const agenda::RoruzaDocument doc = sampleAgenda();
    const std::string ics = interchange::exportICalendar(doc, exportNow("24/12/2026 14:00:00"));
    ImportOptions o = year2027();
    o.prioridade = 4;
    auto read = interchange::readICalendar(ics, o);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->activities, doc.activities);
    EXPECT_TRUE(read->skipped.empty());

    agenda::RoruzaDocument back;
    auto report = interchange::appendToAgenda(back, std::move(*read));
    EXPECT_EQ(report.added, static_cast<int>(doc.count()));
    EXPECT_EQ(back.activities, doc.activities);
}

TEST(ICalendarExport, LinesAsOtherProgramsExpect) {
    const std::string ics = interchange::exportICalendar(sampleAgenda(), exportNow("24/12/2026 14:00:00"));
    std::istringstream in(ics);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << line;
        line.pop_back();
        EXPECT_LE(line.size(), 75u) << line;
        lines.push_back(line);
    }
    auto has = [&lines](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
    EXPECT_TRUE(has("VERSION:2.0"));
    EXPECT_TRUE(has("DTSTART:20270103T093000"));          // floating: no Z, no TZID
    EXPECT_TRUE(has("DTSTAMP:20261224T170000Z"));         // 14:00 in São Paulo
    EXPECT_TRUE(has("SUMMARY:Reunião no banco"));
    EXPECT_TRUE(has("CATEGORIES:Urgente"));
    EXPECT_TRUE(has("CATEGORIES:Rotina"));
    EXPECT_TRUE(has("X-ALMANAQUIA-PRIORIDADE:8"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BEGIN:VEVENT"), 16);
}

TEST(ICalendarExport, UidsStableAndDistinct) {
    const agenda::RoruzaDocument doc = sampleAgenda();
    auto uids = [](const std::string& ics) {
        std::vector<std::string> out;
        std::istringstream in(ics);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("UID:", 0) == 0) out.push_back(line);
        return out;
    };
    const auto first = uids(interchange::exportICalendar(doc, exportNow("24/12/2026 14:00:00")));
    const auto later = uids(interchange::exportICalendar(doc, exportNow("02/02/2027 08:00:00")));
    EXPECT_EQ(first, later);
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), first.size());  // the twins too
    // Another text is another activity.
    agenda::Activity a = doc.activities[0];
    const std::string before = interchange::activityUid(a, 0);
    a.Texto += "!";
    EXPECT_NE(interchange::activityUid(a, 0), before);
}

TEST(ICalendarExport, PeriodChosen) {
    auto o = exportNow("24/12/2026 14:00:00");
    o.from = at("15/03/2027");
    o.to = at("31/12/2027");
    auto read = interchange::readICalendar(interchange::exportICalendar(sampleAgenda(), o), year2027());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->activities.size(), 3u);
    EXPECT_EQ(common::dateTimeText(read->activities[0].DataHora), "15/03/2027");
    EXPECT_EQ(common::dateTimeText(read->activities[2].DataHora), "31/12/2027 23:59:59");
}

TEST(ICalendarExport, FileIsWrittenWhole) {
    const auto dir = std::filesystem::temp_directory_path() / ("ical-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "agenda.ics";
    ASSERT_TRUE(interchange::exportICalendarFile(sampleAgenda(), exportNow("24/12/2026 14:00:00"), file).ok());
    EXPECT_EQ(common::readFileBytes(file).value(),
              interchange::exportICalendar(sampleAgenda(), exportNow("24/12/2026 14:00:00")));
    EXPECT_FALSE(std::filesystem::exists(dir / "agenda.ics.part"));
    auto failed = interchange::exportICalendarFile(sampleAgenda(), exportNow("24/12/2026 14:00:00"),
                                                   dir / "missing" / "x.ics");
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message.find("missing/x.ics"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ICalendarAppend, CapacityLimitRefusesTheRest) {
    agenda::RoruzaDocument doc;
    doc.activities.resize(25001);
    interchange::ICalendarContents contents;
    for (int i = 0; i < 3; ++i) contents.activities.push_back({at("01/01/2027 10:00:00"), "n", 4});
    contents.skipped.push_back({"com situação cancelada", 2});
    const auto report = interchange::appendToAgenda(doc, std::move(contents));
    EXPECT_EQ(doc.count(), 25002u);
    EXPECT_EQ(report.added, 1);
    EXPECT_EQ(report.refused, 2);
    EXPECT_EQ(interchange::importSummary(report),
              std::string("Atividades importadas: 1.\nEventos ignorados: 2 (2 com situação cancelada).\n"
                          "2 atividades não couberam na agenda (limite de 25.000 atividades)."));
}

TEST(ICalendarMachineZone, NamedByTz) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    for (auto [tz, name] : {std::pair{"America/Sao_Paulo", "America/Sao_Paulo"},
                            std::pair{":Europe/Lisbon", "Europe/Lisbon"},
                            std::pair{"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"}}) {
        setenv("TZ", tz, 1);
        EXPECT_EQ(interchange::machineZoneName(), name);
    }
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
}

}  // namespace

namespace {

std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string event(const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

std::vector<std::string> whensOf(const interchange::ICalendarContents& c) {
    std::vector<std::string> out;
    for (const Activity& a : c.activities) out.push_back(common::dateTimeText(a.DataHora));
    return out;
}

// Thunderbird keeps only the zone's latest rule in its VTIMEZONE: São Paulo without summer time.
const char* const kShortSaoPaulo =
    "BEGIN:VTIMEZONE\r\nTZID:America/Sao_Paulo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0300\r\n"
    "TZOFFSETTO:-0300\r\nTZNAME:-03\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

}  // namespace

// The tz database's rules, not libical's tables nor a file's shortened VTIMEZONE, for every
// zone it names; the file's VTIMEZONE only for a name it does not know.
TEST(ICalendarZones, PastYearsInTheZoneOfTheirOwnTime) {
    struct Case {
        const char* name;
        std::string body;
        const char* localZone;
        const char* want;
    } cases[] = {
        // Summer time ended on 16/02/2014: a 10:00 meeting in March is 13:00 UTC.
        {"UTC into São Paulo, 2014", event("a", "DTSTART:20140310T130000Z\r\nSUMMARY:x\r\n"), "America/Sao_Paulo",
         "10/03/2014 10:00:00"},
        {"UTC into the process's own zone", event("a", "DTSTART:20140310T130000Z\r\nSUMMARY:x\r\n"), "",
         "10/03/2014 10:00:00"},
        {"Campo Grande, 2014", event("a", "DTSTART:20140310T140000Z\r\nSUMMARY:x\r\n"), "America/Campo_Grande",
         "10/03/2014 10:00:00"},
        {"Cuiabá, 2006", event("a", "DTSTART:20060310T140000Z\r\nSUMMARY:x\r\n"), "America/Cuiaba",
         "10/03/2006 10:00:00"},
        {"shortened VTIMEZONE, summer of 2014", std::string(kShortSaoPaulo) +
             event("a", "DTSTART;TZID=America/Sao_Paulo:20141215T100000\r\nSUMMARY:x\r\n"),
         "Europe/Lisbon", "15/12/2014 12:00:00"},
        {"Windows name, no VTIMEZONE",
         event("a", "DTSTART;TZID=\"Pacific Standard Time\":20270115T100000\r\nSUMMARY:x\r\n"), "America/Sao_Paulo",
         "15/01/2027 15:00:00"},
        {"prefixed name", event("a", "DTSTART;TZID=/mozilla.org/20050126_1/Europe/Berlin:20270715T100000\r\nSUMMARY:x\r\n"),
         "America/Sao_Paulo", "15/07/2027 05:00:00"},
        {"a name only the file defines",
         "BEGIN:VTIMEZONE\r\nTZID:Fuso da Firma\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\n"
         "DTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
             event("a", "DTSTART;TZID=Fuso da Firma:20270115T100000\r\nSUMMARY:x\r\n"),
         "America/Sao_Paulo", "15/01/2027 02:00:00"},
        // A weekly São Paulo series across the end of summer time in 2014, seen from UTC.
        {"zoned series over a change", event("s", "DTSTART;TZID=America/Sao_Paulo:20140209T100000\r\n"
                                                  "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:x\r\n"),
         "Etc/UTC", "09/02/2014 12:00:00|16/02/2014 13:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions o = year2027(c.localZone);
        o.from = at("01/01/2014");
        auto read = interchange::readICalendar(calendar(c.body), o);
        ASSERT_TRUE(read.ok()) << read.error().message;
        std::string got;
        for (const std::string& w : whensOf(*read)) got += (got.empty() ? "" : "|") + w;
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(read->unknownZones, 0);
    }
}

TEST(ICalendarImport, EventsWithNoCalendarAroundThem) {
    const std::string bare = event("a", "DTSTART:20270105T100000\r\nSUMMARY:um\r\n") +
                             event("b", "DTSTART:20270106T100000\r\nSUMMARY:dois\r\n") +
                             event("c", "DTSTART:20270107T100000\r\nSUMMARY:três\r\n");
    auto read = interchange::readICalendar(bare, year2027());
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(whensOf(*read), (std::vector<std::string>{"05/01/2027 10:00:00", "06/01/2027 10:00:00", "07/01/2027 10:00:00"}));

    // A calendar of tasks only: nothing, and the summary says why.
    auto tasks = interchange::readICalendar(calendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:tarefa\r\nEND:VTODO\r\n"), year2027());
    ASSERT_TRUE(tasks.ok());
    interchange::ImportReport report;
    report.read = std::move(*tasks);
    EXPECT_EQ(interchange::importSummary(report),
              "Atividades importadas: 0.\nO arquivo não tem nenhum evento (VEVENT): tarefas, notas e fusos "
              "horários não viram atividades.");
}

TEST(ICalendarImport, ImpossibleDatesSkipTheirEventUnderTheirReason) {
    std::string body;
    int n = 0;
    for (const char* start : {"20271301T100000", "20270230T100000", "00000101T100000", "1990000Z",
                              "20270105T250000", "20270105T106100"})
        body += event("bad" + std::to_string(n++), std::string("DTSTART:") + start + "\r\nSUMMARY:x\r\n");
    body += event("ok", "DTSTART:20270105T100000\r\nSUMMARY:certo\r\n");
    // An impossible UNTIL, EXDATE or RDATE costs only itself.
    body += event("r", "DTSTART:20270110T080000\r\nRRULE:FREQ=DAILY;COUNT=2\r\nEXDATE:20271340T080000\r\n"
                       "RDATE:20270231T080000\r\nSUMMARY:série\r\n");
    auto read = interchange::readICalendar(calendar(body), year2027());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(whensOf(*read), (std::vector<std::string>{"05/01/2027 10:00:00", "10/01/2027 08:00:00", "11/01/2027 08:00:00"}));
    EXPECT_EQ(skippedFor(*read, "com data ou hora impossível"), 6);
    for (const Activity& a : read->activities) EXPECT_NE(common::dateText(a.DataHora), "30/12/1899");
}

// The small losses of other programs' files, one case each.
TEST(ICalendarImport, WhatOtherProgramsWriteComesInWhole) {
    static const char kWithNul[] = "DTSTART:20270105T100000\r\nSUMMARY:an\0tes\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
        const char* reason = nullptr;
        int skipped = 0;
    } cases[] = {
        {"rule separators escaped as text",
         calendar(event("r", "DTSTART:20270105T100000\r\nRRULE:FREQ=DAILY\\;COUNT=3\r\nSUMMARY:x\r\n")),
         {"05/01/2027 10:00:00", "06/01/2027 10:00:00", "07/01/2027 10:00:00"}},
        {"an EXDATE in UTC on a floating series",
         calendar(event("r", "DTSTART:20270105T100000\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEXDATE:20270106T130000Z\r\nSUMMARY:x\r\n")),
         {"05/01/2027 10:00:00", "07/01/2027 10:00:00"}},
        {"several masters of one UID: the highest SEQUENCE",
         calendar(event("m", "SEQUENCE:2\r\nDTSTART:20270105T100000\r\nSUMMARY:nova\r\n") +
                  event("m", "SEQUENCE:1\r\nDTSTART:20270104T100000\r\nSUMMARY:velha\r\n") +
                  event("m", "DTSTART:20270103T100000\r\nSUMMARY:primeira\r\n")),
         {"05/01/2027 10:00:00"}, "substituídos por uma versão mais nova do mesmo evento", 2},
        {"a NUL byte in a text",
         calendar(event("n", std::string(kWithNul, sizeof kWithNul - 1))) +
             calendar(event("o", "DTSTART:20270106T100000\r\nSUMMARY:depois\r\n")),
         {"05/01/2027 10:00:00", "06/01/2027 10:00:00"}},
        {"CR CR LF line ends",
         "BEGIN:VCALENDAR\r\r\nVERSION:2.0\r\r\nBEGIN:VEVENT\r\r\nUID:c\r\r\nDTSTART:20270105T100000\r\r\n"
         "SUMMARY:x\r\r\nEND:VEVENT\r\r\nEND:VCALENDAR\r\r\n",
         {"05/01/2027 10:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = interchange::readICalendar(c.bytes, year2027());
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(whensOf(*read), c.want);
        if (c.reason) {
            EXPECT_EQ(skippedFor(*read, c.reason), c.skipped);
        }
    }
}

// Labels with commas, semicolons and backslashes leave as one category and come back into an
// empty legend; a legend the agenda already has is kept.
TEST(ICalendarRoundTrip, LegendLabelsTravelWithTheEvents) {
    agenda::RoruzaDocument doc;
    doc.legend[0].Rotulo = "Família, amigos";
    doc.legend[4].Rotulo = "a;b\\c";
    doc.add({at("05/01/2027 10:00:00"), "um, dois; três", 4});
    doc.add({at("06/01/2027 10:00:00"), "urgente", 8});
    const std::string ics = interchange::exportICalendar(doc, exportNow("24/12/2026 14:00:00"));
    EXPECT_NE(ics.find("CATEGORIES:Família\\, amigos\r\n"), std::string::npos);
    EXPECT_NE(ics.find("CATEGORIES:a\\;b\\\\c\r\n"), std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:um\\, dois\\; três\r\n"), std::string::npos);

    auto read = interchange::readICalendar(ics, year2027());
    ASSERT_TRUE(read.ok());
    agenda::RoruzaDocument back;
    back.legend[4].Rotulo = "Meu rótulo";
    const auto report = interchange::appendToAgenda(back, std::move(*read));
    EXPECT_EQ(back.legend[0].Rotulo, "Família, amigos");
    EXPECT_EQ(back.legend[4].Rotulo, "Meu rótulo");
    EXPECT_EQ(report.labelsSet, 1);
}

TEST(ICalendarLimits, PastTheLimitsTheFileIsRefusedWithWords) {
    const std::string longLine = calendar(event("l", "DTSTART:20270105T100000\r\nSUMMARY:" +
                                                         std::string(interchange::kMaxLineBytes + 1, 'x') + "\r\n"));
    auto read = interchange::readICalendar(longLine, year2027());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "Uma linha do arquivo passa de 4 MB; um calendário não tem linhas assim, e nada foi importado.");

    // Folded into many short lines, the same length is still one line.
    std::string folded = "SUMMARY:";
    for (std::size_t i = 0; i < interchange::kMaxLineBytes / 70 + 1; ++i) folded += std::string(70, 'y') + "\r\n ";
    read = interchange::readICalendar(calendar(event("f", "DTSTART:20270105T100000\r\n" + folded + "\r\n")), year2027());
    ASSERT_FALSE(read.ok());

    std::string nest;
    for (int i = 0; i < 100000; ++i) nest += "BEGIN:X-N\r\n";
    read = interchange::readICalendar(calendar(nest), year2027());
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find("aninhados"), std::string::npos);

    // A text just under the line limit comes in, cut to the field and said.
    read = interchange::readICalendar(
        calendar(event("t", "DTSTART:20270105T100000\r\nSUMMARY:" + std::string(1000000, 'z') + "\r\n")), year2027());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->activities.size(), 1u);
    EXPECT_EQ(read->activities[0].Texto.size(), 250u);
    EXPECT_EQ(read->cutTexts, 1);
}

// A file cut short keeps what it holds: the open event and calendar are closed where it ends.
TEST(ICalendarImport, AFileCutShortKeepsWhatItHolds) {
    for (const char* cut : {"BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:X\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n",
                            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:c\r\nDTSTART:20270105T100000\r\nSUMMARY:cortado\r\n"}) {
        SCOPED_TRACE(cut);
        auto read = interchange::readICalendar(cut, year2027());
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_LE(read->activities.size(), 1u);
    }
    auto read = interchange::readICalendar(
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:c\r\nDTSTART:20270105T100000\r\nSUMMARY:cortado\r\n", year2027());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(whensOf(*read), std::vector<std::string>{"05/01/2027 10:00:00"});
}

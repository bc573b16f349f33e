#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"
#include "common/Result.h"

namespace interchange {

// The agenda in iCalendar (RFC 5545), through libical.
//
// Time zones: the agenda holds local wall times without a zone. `localZone` names the
// machine's zone ("America/Sao_Paulo"), read from the system's tz database; when it is empty or
// unknown, the process's own zone (TZ, /etc/localtime) converts through the C library instead.
// A TZID of a calendar is read from the tz database too whenever it names one of its zones
// (directly, as a Windows name, or after a prefix such as "/mozilla.org/..."); only another
// name takes the file's own VTIMEZONE.
//
// Limits that no real calendar reaches, past which a file is refused as a whole: its size, the
// length of one unfolded line and the count of its components. No import keeps more activities
// than an agenda holds (25,002); the rest are counted.
constexpr std::size_t kMaxCalendarBytes = 64u << 20;  // 64 MB
constexpr std::size_t kMaxLineBytes = 4u << 20;       // 4 MB
constexpr int kMaxComponents = 250000;  // events, alarms, zones... a full agenda is 25,002

// The property that carries the priority code, so that a round trip keeps the colour.
extern const char* const kPriorityProperty;  // "X-ALMANAQUIA-PRIORIDADE"

// The machine's zone name as the system states it (TZ, else /etc/localtime, else
// /etc/timezone); empty when it cannot be told.
std::string machineZoneName();

struct ExportOptions {
    std::optional<common::Moment> from;  // first date taken (inclusive); none = from the first
    std::optional<common::Moment> to;    // last date taken (inclusive); none = to the last
    common::Moment now = 0;              // local; becomes every event's DTSTAMP (in UTC)
    std::string localZone;
};

// One VEVENT per activity in list order: DTSTART floating local, SUMMARY, CATEGORIES (the
// colour's legend label, when it has one), the priority property and a UID that stays the same
// for the same activity in every export. CR LF lines, folded at 75 octets; texts and labels
// escaped as RFC 5545 says (a label "Família, amigos" stays one category). `exported` counts
// the events written.
std::string exportICalendar(const agenda::RoruzaDocument& doc, const ExportOptions& options,
                            int* exported = nullptr);
common::Status exportICalendarFile(const agenda::RoruzaDocument& doc, const ExportOptions& options,
                                   const std::filesystem::path& file, int* exported = nullptr);

// The UID of an activity: a hash of its date-time, text and colour, and `ordinal`, which tells
// apart identical activities (0 for the first of them in list order, 1 for the next...).
std::string activityUid(const agenda::Activity& a, int ordinal);

struct ImportOptions {
    common::Moment from = 0;   // first date on which recurring events are expanded (inclusive)
    common::Moment to = 0;     // last date (inclusive)
    int prioridade = agenda::kFirstPriority;  // colour of events without the priority property
    std::string localZone;
};

// Events that gave no activity, by reason ("fora do período escolhido", ...).
struct SkippedEvents {
    std::string reason;
    int count = 0;
};

struct ICalendarContents {
    std::vector<agenda::Activity> activities;  // event by event; a recurring event's in order
    std::vector<SkippedEvents> skipped;        // events that gave no activity, by reason
    int events = 0;              // VEVENTs in the file
    int unknownZones = 0;        // events whose TZID named no zone: their wall time was kept
    int replacedTexts = 0;       // texts whose characters the agenda cannot hold were replaced
    int cutTexts = 0;            // texts longer than the activity's 250 characters, cut
    int cutSeries = 0;           // recurring events that gave activities but had too many
    bool capped = false;         // the file held more than an agenda can: reading stopped there
    int unreadableLines = 0;     // lines libical could not read (it left them out)
    // The legend labels of the colours, from the CATEGORIES of events this program wrote.
    std::array<std::string, agenda::kPriorityCount> labels;
};

// Reads the events of a calendar (UTF-8; other bytes are taken as Windows-1252). Times are
// converted to local wall time; all-day events fall at 00:00:00; RRULE, RDATE and EXDATE are
// expanded on the dates from..to, and moved or cancelled occurrences (RECURRENCE-ID) replace
// theirs; of several masters of one UID the one of the highest SEQUENCE counts. Events with no
// VCALENDAR around them are read as one. Single events are taken whatever their date. Texts
// lose line breaks and the format characters of the agenda buffer, and are cut at 250
// characters. An impossible date (month 13, 30 February, year 0000, hour 25) skips its event.
// An error when the bytes are not a calendar at all, or pass the limits above.
common::Result<ICalendarContents> readICalendar(std::string_view bytes, const ImportOptions& options);

struct ImportReport {
    ICalendarContents read;
    int added = 0;
    int refused = 0;           // activities that did not fit: the capacity limit was reached
    int labelsSet = 0;         // empty legend labels filled from the file
    bool capacityReached() const { return refused > 0 || read.capped; }
};

// Appends what was read to the document as the activity dialog would, one by one, until the
// capacity limit refuses one; empty legend labels take those the file carries. The caller marks
// the document modified and refreshes.
ImportReport appendToAgenda(agenda::RoruzaDocument& doc, ICalendarContents contents);

// What the user is told: how many activities were added, how many events were skipped and why.
// Lines separated by "\n".
std::string importSummary(const ImportReport& report);

}  // namespace interchange

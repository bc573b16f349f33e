#include "interchange/core/ICalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "common/Cp1252.h"
#include "common/FileBytes.h"
#include "interchange/core/FileReplace.h"
#include "interchange/core/TextDecoding.h"

namespace interchange {

const char* const kPriorityProperty = "X-ALMANAQUIA-PRIORIDADE";

namespace fs = std::filesystem;
using agenda::Activity;
using common::Moment;

namespace {

constexpr std::size_t kTextLimit = 250;  // the activity dialog's field
// A rule like FREQ=SECONDLY would otherwise run for millions of steps before leaving the range.
constexpr int kMaxOccurrencesPerEvent = 100000;
// And a rule of hours, minutes or seconds that began long before the range is walked from its
// start: the walk stops after this many steps.
constexpr int kMaxSteps = 500000;

const char* const kReasonOutOfRange = "fora do período escolhido";
const char* const kReasonNoStart = "sem data de início";
const char* const kReasonCancelled = "com situação cancelada";
const char* const kReasonBeyond = "com data depois do ano 3000";
const char* const kReasonTooMany = "com repetições demais (as que passam de 100.000 no período, ou de 500.000 desde o início, ficaram de fora)";

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};

// --- zones ---------------------------------------------------------------------------------

icaltimezone* zoneNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    return icaltimezone_get_builtin_timezone(name.c_str());
}

struct Wall {
    int year, month, day, hour, minute, second;
};

Moment momentOf(const Wall& w) {
    const Moment date = common::encodeDate(w.year, w.month, w.day).value_or(0);
    const Moment time = common::encodeTime(w.hour, w.minute, w.second).value_or(0);
    return common::combine(date, time);
}

Wall wallOf(const icaltimetype& t) {
    if (t.is_date) return {t.year, t.month, t.day, 0, 0, 0};
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// A zoned or UTC time as local wall time.
Moment toLocal(const icaltimetype& t, icaltimezone* local) {
    if (t.is_date || t.zone == nullptr) return momentOf(wallOf(t));
    const time_t utc = icaltime_as_timet_with_zone(t, t.zone);
    if (local) return momentOf(wallOf(icaltime_from_timet_with_zone(utc, 0, local)));
    std::tm tm{};
    localtime_r(&utc, &tm);
    return momentOf({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

// `base` (its zone and kind kept) at the wall date and time of `m`.
icaltimetype atWallTime(icaltimetype base, Moment m) {
    const common::CivilDate d = common::decodeDate(m);
    const common::TimeOfDay t = common::decodeTime(m);
    base.year = d.year;
    base.month = d.month;
    base.day = d.day;
    base.hour = t.hour;
    base.minute = t.minute;
    base.second = t.second;
    return base;
}

icaltimetype floatingTime(Moment m) { return atWallTime(icaltime_null_time(), m); }

time_t localToUtc(Moment m, icaltimezone* local) {
    const icaltimetype lt = floatingTime(m);
    if (local) return icaltime_as_timet_with_zone(lt, local);
    std::tm tm{};
    tm.tm_year = lt.year - 1900;
    tm.tm_mon = lt.month - 1;
    tm.tm_mday = lt.day;
    tm.tm_hour = lt.hour;
    tm.tm_min = lt.minute;
    tm.tm_sec = lt.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// libical writes no date after the year 3000: such a moment could not leave again.
constexpr int kLastYear = 3000;
bool writable(Moment m) { return common::decodeDate(m).year <= kLastYear; }

// --- export --------------------------------------------------------------------------------

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool inDates(Moment m, const std::optional<Moment>& from, const std::optional<Moment>& to) {
    const Moment day = common::datePart(m);
    if (from && day < common::datePart(*from)) return false;
    if (to && day > common::datePart(*to)) return false;
    return true;
}

// --- import --------------------------------------------------------------------------------

class Reader {
public:
    Reader(icalcomponent* root, const ImportOptions& options)
        : m_root(root), m_options(options), m_local(zoneNamed(options.localZone)) {}

    ICalendarContents read();

private:
    struct Occurrence {
        Moment local;
        icaltimetype original;
    };

    void collectOverrides();
    void readEvent(icalcomponent* event);
    icaltimetype timeOf(icalproperty* prop, icaltimetype t, bool* unknownZone) const;
    std::vector<icaltimetype> occurrences(icalcomponent* event, const icaltimetype& start, bool* tooMany) const;
    icaltimetype nearRange(const icaltimetype& start, const icalrecurrencetype& rule) const;
    bool inRange(Moment local) const {
        const Moment day = common::datePart(local);
        return day >= common::datePart(m_options.from) && day <= common::datePart(m_options.to);
    }
    Activity activityFor(icalcomponent* event, Moment when);
    void skip(const char* reason) { ++m_skipped[reason]; }
    std::vector<icalcomponent*> events() const;

    icalcomponent* m_root;
    const ImportOptions& m_options;
    icaltimezone* m_local;
    ICalendarContents m_out;
    std::map<std::string, int> m_skipped;
    // UID -> the occurrences that a VEVENT with RECURRENCE-ID moves or cancels, in UTC seconds
    // (or wall time for floating ones, as a Moment).
    std::map<std::string, std::set<std::int64_t>> m_overridden;
};

// The date of a time on its own calendar, whatever its zone.
Moment ownDate(const icaltimetype& t) { return common::encodeDate(t.year, t.month, t.day).value_or(0); }

// Where a rule without COUNT may start walking: the last occurrence on its own grid at least two
// days before the range (no zone is a day or more away from another, so nothing earlier can fall
// in it), or DTSTART when that is later. Days and longer move by whole steps inside libical;
// hours, minutes and seconds of floating and UTC times by whole steps here, which keeps the
// minutes and seconds the rule takes from DTSTART.
icaltimetype Reader::nearRange(const icaltimetype& start, const icalrecurrencetype& rule) const {
    const Moment nearFrom = common::datePart(m_options.from) - 2;
    if (ownDate(start) >= nearFrom) return start;
    if (rule.freq >= ICAL_DAILY_RECURRENCE) return start;  // libical's set_start below
    // In a zone with summer time libical steps across the change in its own way: walk from
    // DTSTART (at most kMaxSteps).
    if (start.zone != nullptr && !icaltime_is_utc(start)) return start;
    const std::int64_t unit = rule.freq == ICAL_HOURLY_RECURRENCE ? 3600 : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60 : 1;
    const std::int64_t step = unit * std::max<std::int64_t>(1, rule.interval);
    const std::int64_t from = static_cast<std::int64_t>(ownDate(start)) * 86400 + start.hour * 3600 + start.minute * 60 + start.second;
    const std::int64_t target = static_cast<std::int64_t>(nearFrom) * 86400;
    const std::int64_t moved = from + (target - from) / step * step;
    return atWallTime(start, static_cast<double>(moved) / 86400.0);
}

std::int64_t instantKey(const icaltimetype& t) {
    if (t.zone == nullptr || t.is_date) {
        // Floating and date values compare on their wall time.
        const Wall w = wallOf(t);
        return static_cast<std::int64_t>(momentOf(w) * 86400.0 + 0.5) - (1ll << 40);
    }
    return icaltime_as_timet_with_zone(t, t.zone);
}

std::vector<icalcomponent*> Reader::events() const {
    std::vector<icalcomponent*> out;
    auto fromCalendar = [&out](icalcomponent* cal) {
        for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
            out.push_back(e);
    };
    switch (icalcomponent_isa(m_root)) {
    case ICAL_VEVENT_COMPONENT:
        out.push_back(m_root);
        break;
    case ICAL_XROOT_COMPONENT:
        for (icalcomponent* c = icalcomponent_get_first_component(m_root, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(m_root, ICAL_VCALENDAR_COMPONENT))
            fromCalendar(c);
        break;
    default:
        fromCalendar(m_root);
    }
    return out;
}

// The time of a DTSTART, RDATE, EXDATE or RECURRENCE-ID with its TZID resolved: the file's own
// VTIMEZONE first, the system's zone of that name next. An unknown name leaves it floating.
icaltimetype Reader::timeOf(icalproperty* prop, icaltimetype t, bool* unknownZone) const {
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!param || t.is_date || icaltime_is_utc(t)) return t;
    const char* tzid = icalparameter_get_tzid(param);
    if (!tzid) return t;
    icalcomponent* parent = icalproperty_get_parent(prop);
    icalcomponent* calendar = parent ? icalcomponent_get_parent(parent) : nullptr;
    icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, tzid) : nullptr;
    if (!zone) zone = icaltimezone_get_builtin_timezone(tzid);
    if (!zone) zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    if (!zone) {
        if (unknownZone) *unknownZone = true;
        t.zone = nullptr;
        return t;
    }
    t.zone = zone;
    return t;
}

void Reader::collectOverrides() {
    for (icalcomponent* e : events()) {
        icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        const char* uid = icalcomponent_get_uid(e);
        if (!rid || !uid) continue;
        const icaltimetype t = timeOf(rid, icalproperty_get_recurrenceid(rid), nullptr);
        m_overridden[uid].insert(instantKey(t));
    }
}

std::vector<icaltimetype> Reader::occurrences(icalcomponent* event, const icaltimetype& start,
                                              bool* tooMany) const {
    std::map<std::int64_t, icaltimetype> found;
    const Moment lastDay = common::datePart(m_options.to);
    auto consider = [&](const icaltimetype& t) {
        if (inRange(toLocal(t, m_local))) found.emplace(instantKey(t), t);
    };

    consider(start);
    int taken = 0;
    const Moment nearFrom = common::datePart(m_options.from) - 2;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        std::unique_ptr<icalrecur_iterator, IteratorFree> it(
            icalrecur_iterator_new(rule, rule.count == 0 ? nearRange(start, rule) : start));
        if (!it) continue;
        if (rule.count == 0 && rule.freq >= ICAL_DAILY_RECURRENCE && rule.freq <= ICAL_YEARLY_RECURRENCE &&
            ownDate(start) < nearFrom) {
            icaltimetype jump = start;
            const common::CivilDate d = common::decodeDate(nearFrom);
            jump.year = d.year;
            jump.month = d.month;
            jump.day = d.day;
            icalrecur_iterator_set_start(it.get(), jump);
        }
        int steps = 0;
        for (icaltimetype next = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(it.get())) {
            next.zone = start.zone;
            if (++steps > kMaxSteps) {
                *tooMany = true;
                break;
            }
            if (ownDate(next) < nearFrom) continue;
            if (ownDate(next) > lastDay + 2) break;
            const Moment local = toLocal(next, m_local);
            if (common::datePart(local) > lastDay) break;
            if (!inRange(local)) continue;
            if (++taken > kMaxOccurrencesPerEvent) {
                *tooMany = true;
                break;
            }
            found.emplace(instantKey(next), next);
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rd = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(rd.time) ? rd.period.start : rd.time;
        if (icaltime_is_null_time(t)) continue;
        bool unknown = false;
        t = timeOf(p, t, &unknown);
        if (unknown) t.zone = start.zone;
        consider(t);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        bool unknown = false;
        icaltimetype ex = timeOf(p, icalproperty_get_exdate(p), &unknown);
        if (unknown) ex.zone = start.zone;
        if (ex.is_date && !start.is_date) {
            // A date excludes every occurrence on that day of the event's own calendar.
            for (auto i = found.begin(); i != found.end();) {
                const icaltimetype t = start.zone ? icaltime_convert_to_zone(i->second, const_cast<icaltimezone*>(start.zone)) : i->second;
                if (t.year == ex.year && t.month == ex.month && t.day == ex.day) i = found.erase(i);
                else ++i;
            }
            continue;
        }
        if (ex.zone == nullptr && start.zone != nullptr) ex.zone = start.zone;
        found.erase(instantKey(ex));
    }
    std::vector<icaltimetype> out;
    out.reserve(found.size());
    for (auto& [key, t] : found) out.push_back(t);
    return out;
}

std::string cleanText(std::string_view text, bool* replaced) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r': break;
        case '\n': case '\t': out += ' '; break;
        // The agenda buffer's own delimiters never appear in a text.
        case '{': case '[': out += '('; break;
        case '}': case ']': out += ')'; break;
        case ';': out += ','; break;
        default:
            // Other control characters mean nothing in a text (and libical drops them on export).
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) break;
            out += c;
        }
    }
    bool lossless = true;
    std::string cp = common::utf8ToCp1252(out, &lossless);
    if (!lossless) *replaced = true;
    if (cp.size() > kTextLimit) cp.resize(kTextLimit);  // one byte a character in Windows-1252
    while (!cp.empty() && cp.back() == ' ') cp.pop_back();
    return common::cp1252ToUtf8(cp);
}

Activity Reader::activityFor(icalcomponent* event, Moment when) {
    Activity a;
    a.DataHora = when;
    a.Prioridade = static_cast<std::int16_t>(m_options.prioridade);
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (!name || !value || std::string_view(name) != kPriorityProperty) continue;
        char* end = nullptr;
        const long code = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && code >= agenda::kFirstPriority && code <= agenda::kLastPriority)
            a.Prioridade = static_cast<std::int16_t>(code);
    }
    const char* summary = icalcomponent_get_summary(event);
    bool replaced = false;
    a.Texto = cleanText(summary ? summary : "", &replaced);
    if (replaced) ++m_out.replacedTexts;
    return a;
}

void Reader::readEvent(icalcomponent* event) {
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) return skip(kReasonNoStart);
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) return skip(kReasonCancelled);

    bool unknownZone = false;
    const icaltimetype start = timeOf(dtstart, icalproperty_get_dtstart(dtstart), &unknownZone);
    if (icaltime_is_null_time(start)) return skip(kReasonNoStart);
    if (unknownZone) ++m_out.unknownZones;

    const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    const bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (!recurring) {
        const Moment local = toLocal(start, m_local);
        // A moved occurrence belongs to its series and follows the series' range.
        if (isOverride && !inRange(local)) return skip(kReasonOutOfRange);
        if (!writable(local)) return skip(kReasonBeyond);
        m_out.activities.push_back(activityFor(event, local));
        return;
    }

    bool tooMany = false;
    std::vector<icaltimetype> list = occurrences(event, start, &tooMany);
    if (tooMany) skip(kReasonTooMany);
    const char* uid = icalcomponent_get_uid(event);
    const std::set<std::int64_t>* overridden = nullptr;
    if (uid && !isOverride) {
        auto found = m_overridden.find(uid);
        if (found != m_overridden.end()) overridden = &found->second;
    }
    int taken = 0;
    bool beyond = false;
    for (const icaltimetype& t : list) {
        if (overridden && overridden->count(instantKey(t))) continue;
        const Moment local = toLocal(t, m_local);
        if (!writable(local)) {
            beyond = true;
            continue;
        }
        m_out.activities.push_back(activityFor(event, local));
        ++taken;
    }
    if (beyond) skip(kReasonBeyond);
    if (taken == 0 && !tooMany) skip(kReasonOutOfRange);
}

ICalendarContents Reader::read() {
    collectOverrides();
    for (icalcomponent* e : events()) readEvent(e);
    for (auto& [reason, count] : m_skipped) m_out.skipped.push_back({reason, count});
    return std::move(m_out);
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string machineZoneName() {
    auto fromPath = [](std::string p) -> std::string {
        const std::string marker = "zoneinfo/";
        const auto at = p.rfind(marker);
        if (at != std::string::npos) return p.substr(at + marker.size());
        return p;
    };
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        return fromPath(name);
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink("/etc/localtime", ec);
    if (!ec) return fromPath(link.string());
    std::ifstream in("/etc/timezone");
    std::string name;
    if (in >> name) return name;
    return {};
}

std::string activityUid(const Activity& a, int ordinal) {
    const icaltimetype t = floatingTime(a.DataHora);
    char when[32];
    std::snprintf(when, sizeof when, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::uint64_t h = fnv1a(when);
    h = fnv1a("\x1f", h);
    h = fnv1a(a.Texto, h);
    h = fnv1a("\x1f" + std::to_string(a.Prioridade) + "\x1f" + std::to_string(ordinal), h);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(when) + "-" + hex + "@almanaquia";
}

std::string exportICalendar(const agenda::RoruzaDocument& doc, const ExportOptions& options, int* exported) {
    if (exported) *exported = 0;
    ComponentPtr cal(icalcomponent_new_vcalendar());
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Almanaquia//Almanaquia 2//PT"));
    icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));

    const time_t stampUtc = localToUtc(options.now, zoneNamed(options.localZone));
    const icaltimetype stamp = icaltime_from_timet_with_zone(stampUtc, 0, icaltimezone_get_utc_timezone());

    std::map<std::tuple<Moment, std::string, int>, int> seen;  // identical activities so far
    for (const Activity& a : doc.activities) {
        if (!inDates(a.DataHora, options.from, options.to) || !writable(a.DataHora)) continue;
        if (exported) ++*exported;
        const int ordinal = seen[{a.DataHora, a.Texto.str(), a.Prioridade}]++;
        icalcomponent* ev = icalcomponent_new_vevent();
        icalcomponent_add_property(ev, icalproperty_new_uid(activityUid(a, ordinal).c_str()));
        icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(ev, icalproperty_new_dtstart(floatingTime(a.DataHora)));
        icalcomponent_add_property(ev, icalproperty_new_summary(a.Texto.c_str()));
        const int legend = a.Prioridade >= agenda::kFirstPriority && a.Prioridade <= agenda::kLastPriority
                               ? agenda::priorityIndex(a.Prioridade) : 0;
        std::string label = doc.legend[static_cast<std::size_t>(legend)].Rotulo;
        while (!label.empty() && label.back() == ' ') label.pop_back();
        while (!label.empty() && label.front() == ' ') label.erase(label.begin());
        if (!label.empty()) icalcomponent_add_property(ev, icalproperty_new_categories(label.c_str()));
        icalproperty* colour = icalproperty_new_x(std::to_string(a.Prioridade).c_str());
        icalproperty_set_x_name(colour, kPriorityProperty);
        icalcomponent_add_property(ev, colour);
        icalcomponent_add_component(cal.get(), ev);
    }
    char* text = icalcomponent_as_ical_string_r(cal.get());
    std::string out(text ? text : "");
    std::free(text);
    return out;
}

common::Status exportICalendarFile(const agenda::RoruzaDocument& doc, const ExportOptions& options,
                                   const fs::path& file, int* exported) {
    return replaceFile(file, exportICalendar(doc, options, exported), doc.password.empty() ? 0644 : 0600);
}

// Joins folded lines. Some programs fold inside a multi-byte letter, so this comes before the
// text is judged UTF-8 or not.
std::string unfolded(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        std::size_t next = i + 1;
        if (c == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        if ((c == '\r' || c == '\n') && next < bytes.size() && (bytes[next] == ' ' || bytes[next] == '\t')) {
            i = next;  // the break and the one blank that marks the fold
            continue;
        }
        out += c;
    }
    return out;
}

common::Result<ICalendarContents> readICalendar(std::string_view bytes, const ImportOptions& options) {
    const std::string text = decodeText(unfolded(bytes));
    ComponentPtr root(text.empty() ? nullptr : icalparser_parse_string(text.c_str()));
    if (!root) return common::Error{"O arquivo não contém um calendário iCalendar."};
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT && kind != ICAL_VEVENT_COMPONENT)
        return common::Error{"O arquivo não contém um calendário iCalendar."};
    Reader reader(root.get(), options);
    return reader.read();
}

ImportReport appendToAgenda(agenda::RoruzaDocument& doc, ICalendarContents contents) {
    ImportReport report;
    for (Activity& a : contents.activities) {
        if (doc.atCapacity()) {
            ++report.refused;
            continue;
        }
        doc.add(std::move(a));
        ++report.added;
    }
    contents.activities.clear();
    report.read = std::move(contents);
    return report;
}

std::string importSummary(const ImportReport& report) {
    std::string out = "Atividades importadas: " + std::to_string(report.added) + ".";
    int skipped = 0;
    for (const SkippedEvents& s : report.read.skipped) skipped += s.count;
    if (skipped > 0) {
        out += "\nEventos ignorados: " + std::to_string(skipped) + " (";
        for (std::size_t i = 0; i < report.read.skipped.size(); ++i) {
            if (i > 0) out += ", ";
            out += std::to_string(report.read.skipped[i].count) + " " + report.read.skipped[i].reason;
        }
        out += ").";
    }
    if (report.refused > 0)
        out += "\n" + plural(report.refused, "atividade não coube", "atividades não couberam") +
               " na agenda (limite de 25.000 atividades).";
    if (report.read.unknownZones > 0)
        out += "\n" + plural(report.read.unknownZones, "evento com fuso horário desconhecido ficou",
                             "eventos com fuso horário desconhecido ficaram") +
               " com a hora escrita no arquivo.";
    if (report.read.replacedTexts > 0)
        out += "\n" + plural(report.read.replacedTexts, "texto tinha", "textos tinham") +
               " caracteres que a agenda não guarda, trocados por \"?\".";
    return out;
}

}  // namespace interchange

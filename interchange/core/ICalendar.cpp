#include "interchange/core/ICalendar.h"

#include <libical/ical.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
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
#include "interchange/core/ContentLines.h"
#include "interchange/core/FileReplace.h"
#include "interchange/core/TextDecoding.h"
#include "interchange/core/ZoneNames.h"
#include "interchange/core/ZoneRules.h"

namespace interchange {

const char* const kPriorityProperty = "X-ALMANAQUIA-PRIORIDADE";

namespace fs = std::filesystem;
using agenda::Activity;
using common::Moment;

namespace {

constexpr std::size_t kTextLimit = 250;  // the activity dialog's field
constexpr std::size_t kLabelLimit = 50;  // a legend label
// No import can give more than an agenda holds: what follows is counted, not kept.
constexpr std::size_t kMaxActivities = agenda::kCapacityLimit + 2;
// A rule like FREQ=SECONDLY would otherwise run for millions of steps before leaving the range.
constexpr int kMaxOccurrencesPerEvent = 100000;
// And a rule of hours, minutes or seconds that began long before the range is walked from its
// start: the walk stops after this many steps.
constexpr int kMaxSteps = 500000;

const char* const kReasonOutOfRange = "fora do período escolhido";
const char* const kReasonImpossible = "com data ou hora impossível";
const char* const kReasonPastCapacity = "depois de lidas as 25.002 atividades que uma agenda comporta";
const char* const kReasonSuperseded = "substituídos por uma versão mais nova do mesmo evento";
const char* const kReasonNoStart = "sem data de início";
const char* const kReasonCancelled = "com situação cancelada";
const char* const kReasonBeyond = "com data depois do ano 9999";
const char* const kReasonTooMany = "com repetições demais (as que passam de 100.000 no período, ou de 500.000 desde o início, ficaram de fora)";

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};

// --- zones ---------------------------------------------------------------------------------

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
    return {t.year, t.month, t.day, t.hour, t.minute, std::min(t.second, 59)};
}

// A date and time that the calendar can hold: libical takes "20271301", "20270230", year 0000
// and hour 25 as they are written.
bool possible(const icaltimetype& t) {
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > common::daysInMonth(t.year, t.month))
        return false;
    if (t.is_date) return true;
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second <= 60;
}

std::int64_t wallSeconds(const Wall& w) {
    return daysFromCivil(w.year, static_cast<unsigned>(w.month), static_cast<unsigned>(w.day)) * 86400 +
           w.hour * 3600 + w.minute * 60 + w.second;
}

Wall wallFromSeconds(std::int64_t s) {
    std::int64_t days = s / 86400, rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, &y, &m, &d);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// The machine's clock: the tz database's zone the caller names, else the C library's (TZ,
// /etc/localtime).
class LocalClock {
public:
    explicit LocalClock(const std::string& zone) : m_rules(zone.empty() ? nullptr : systemZone(zone)) {}
    std::int64_t wallFromUtc(std::int64_t utc) const {
        if (m_rules) return m_rules->wallFromUtc(utc);
        const time_t t = static_cast<time_t>(utc);
        std::tm tm{};
        if (!localtime_r(&t, &tm)) return utc;
        return utc + tm.tm_gmtoff;
    }
    std::int64_t utcFromWall(std::int64_t wall) const {
        if (m_rules) return m_rules->utcFromWall(wall);
        const Wall w = wallFromSeconds(wall);
        std::tm tm{};
        tm.tm_year = w.year - 1900;
        tm.tm_mon = w.month - 1;
        tm.tm_mday = w.day;
        tm.tm_hour = w.hour;
        tm.tm_min = w.minute;
        tm.tm_sec = w.second;
        tm.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&tm));
    }

private:
    std::shared_ptr<const ZoneRules> m_rules;
};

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

Wall wallOfMoment(Moment m) {
    const common::CivilDate d = common::decodeDate(m);
    const common::TimeOfDay t = common::decodeTime(m);
    return {d.year, d.month, d.day, t.hour, t.minute, t.second};
}

constexpr int kLastYear = 9999;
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

struct ZoneTokenFree {
    void operator()(icaltimezone* z) const { icaltimezone_free(z, 1); }
};

class Reader {
public:
    Reader(icalcomponent* root, const ImportOptions& options)
        : m_root(root), m_options(options), m_local(options.localZone) {}

    ICalendarContents read();

private:
    void collectOverrides();
    void chooseMasters();
    void readEvent(icalcomponent* event);
    icaltimetype timeOf(icalproperty* prop, icaltimetype t, bool* unknownZone);
    std::vector<icaltimetype> occurrences(icalcomponent* event, const icaltimetype& start, bool* tooMany) const;
    icaltimetype nearRange(const icaltimetype& start, const icalrecurrencetype& rule) const;
    bool inRange(Moment local) const {
        const Moment day = common::datePart(local);
        return day >= common::datePart(m_options.from) && day <= common::datePart(m_options.to);
    }
    // Seconds since 1970 in UTC of a zoned or UTC time; nothing for floating times and dates.
    std::optional<std::int64_t> utcOf(const icaltimetype& t) const;
    Moment toLocal(const icaltimetype& t) const;
    // A zoned or UTC time as the wall time of `zone` (floating when zone is null).
    icaltimetype inZone(const icaltimetype& t, const icaltimezone* zone) const;
    std::int64_t instantKey(const icaltimetype& t) const;
    void take(icalcomponent* event, Moment when);
    void skip(const char* reason) { ++m_skipped[reason]; }
    std::vector<icalcomponent*> events() const;
    void noteLabel(icalcomponent* event, int prioridade);

    icalcomponent* m_root;
    const ImportOptions& m_options;
    LocalClock m_local;
    ICalendarContents m_out;
    std::map<std::string, int> m_skipped;
    // UID -> the occurrences that a VEVENT with RECURRENCE-ID moves or cancels (instantKey).
    std::map<std::string, std::set<std::int64_t>> m_overridden;
    // Zones of the tz database: a token per name (never handed to libical's conversions).
    std::map<std::string, std::unique_ptr<icaltimezone, ZoneTokenFree>> m_tokens;
    std::map<const icaltimezone*, std::shared_ptr<const ZoneRules>> m_rules;
    std::set<icalcomponent*> m_superseded;
};

// The date of a time on its own calendar, whatever its zone.
Moment ownDate(const icaltimetype& t) { return common::encodeDate(t.year, t.month, t.day).value_or(0); }

std::optional<std::int64_t> Reader::utcOf(const icaltimetype& t) const {
    if (t.is_date || t.zone == nullptr) return std::nullopt;
    if (icaltime_is_utc(t)) return wallSeconds(wallOf(t));
    if (auto r = m_rules.find(t.zone); r != m_rules.end()) return r->second->utcFromWall(wallSeconds(wallOf(t)));
    // A zone only the file defines: its own VTIMEZONE.
    return static_cast<std::int64_t>(icaltime_as_timet_with_zone(t, t.zone));
}

Moment Reader::toLocal(const icaltimetype& t) const {
    const auto utc = utcOf(t);
    if (!utc) return momentOf(wallOf(t));
    return momentOf(wallFromSeconds(m_local.wallFromUtc(*utc)));
}

icaltimetype Reader::inZone(const icaltimetype& t, const icaltimezone* zone) const {
    const auto utc = utcOf(t);
    if (!utc) return t;
    std::int64_t wall = 0;
    if (zone == nullptr) {
        wall = m_local.wallFromUtc(*utc);
    } else if (zone == icaltimezone_get_utc_timezone()) {
        wall = *utc;
    } else if (auto r = m_rules.find(zone); r != m_rules.end()) {
        wall = r->second->wallFromUtc(*utc);
    } else {
        icaltimetype u = t;
        u = icaltime_from_timet_with_zone(static_cast<time_t>(*utc), 0, const_cast<icaltimezone*>(zone));
        u.zone = zone;
        return u;
    }
    const Wall w = wallFromSeconds(wall);
    icaltimetype out = t;
    out.year = w.year;
    out.month = w.month;
    out.day = w.day;
    out.hour = w.hour;
    out.minute = w.minute;
    out.second = w.second;
    out.zone = zone;
    return out;
}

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

std::int64_t Reader::instantKey(const icaltimetype& t) const {
    if (const auto utc = utcOf(t)) return *utc;
    // Floating and date values compare on their wall time.
    return wallSeconds(wallOf(t)) - (1ll << 40);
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
        // Several calendars in one file, or events with no calendar around them.
        for (icalcomponent* c = icalcomponent_get_first_component(m_root, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(m_root, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT) fromCalendar(c);
            else if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) out.push_back(c);
        }
        break;
    default:
        fromCalendar(m_root);
    }
    return out;
}

// The time of a DTSTART, RDATE, EXDATE or RECURRENCE-ID with its TZID resolved: the system's
// tz database for a zone name it knows (libical's own tables and the shortened VTIMEZONEs some
// programs write are wrong for earlier years), the file's own VTIMEZONE for any other name. An
// unknown name leaves it floating.
icaltimetype Reader::timeOf(icalproperty* prop, icaltimetype t, bool* unknownZone) {
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!param || t.is_date || icaltime_is_utc(t)) return t;
    const char* tzid = icalparameter_get_tzid(param);
    if (!tzid) return t;
    auto token = m_tokens.find(tzid);
    if (token == m_tokens.end()) {
        std::unique_ptr<icaltimezone, ZoneTokenFree> made;
        if (auto rules = systemZone(tzid)) {
            made.reset(icaltimezone_new());
            m_rules[made.get()] = std::move(rules);
        }
        token = m_tokens.emplace(tzid, std::move(made)).first;
    }
    if (token->second) {
        t.zone = token->second.get();
        return t;
    }
    icalcomponent* parent = icalproperty_get_parent(prop);
    icalcomponent* calendar = parent ? icalcomponent_get_parent(parent) : nullptr;
    icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, tzid) : nullptr;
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

// Of several masters of one UID (a file that gathers two exports of one calendar), only the
// one of the highest SEQUENCE counts; the later one in the file on a tie.
void Reader::chooseMasters() {
    std::map<std::string, std::pair<int, icalcomponent*>> newest;
    for (icalcomponent* e : events()) {
        const char* uid = icalcomponent_get_uid(e);
        if (!uid || !*uid || icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) continue;
        const int sequence = icalcomponent_get_first_property(e, ICAL_SEQUENCE_PROPERTY) ? icalcomponent_get_sequence(e) : 0;
        auto [it, fresh] = newest.try_emplace(uid, sequence, e);
        if (fresh) continue;
        if (sequence >= it->second.first) {
            m_superseded.insert(it->second.second);
            it->second = {sequence, e};
        } else {
            m_superseded.insert(e);
        }
    }
}

std::vector<icaltimetype> Reader::occurrences(icalcomponent* event, const icaltimetype& start,
                                              bool* tooMany) const {
    std::map<std::int64_t, icaltimetype> found;
    const Moment lastDay = common::datePart(m_options.to);
    auto consider = [&](const icaltimetype& t) {
        if (possible(t) && inRange(toLocal(t))) found.emplace(instantKey(t), t);
    };

    consider(start);
    int taken = 0;
    const Moment nearFrom = common::datePart(m_options.from) - 2;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        // The walk is on the event's own wall clock: UNTIL comes onto it, and libical sees no
        // zone it would convert through its own tables.
        if (!icaltime_is_null_time(rule.until)) {
            if (!possible(rule.until)) continue;
            if (icaltime_is_utc(rule.until)) rule.until = inZone(rule.until, start.zone);
            rule.until.zone = nullptr;
        }
        icaltimetype wallStart = rule.count == 0 ? nearRange(start, rule) : start;
        const icaltimezone* zone = start.zone;
        wallStart.zone = nullptr;
        std::unique_ptr<icalrecur_iterator, IteratorFree> it(icalrecur_iterator_new(rule, wallStart));
        if (!it) continue;
        if (rule.count == 0 && rule.freq >= ICAL_DAILY_RECURRENCE && rule.freq <= ICAL_YEARLY_RECURRENCE &&
            ownDate(start) < nearFrom) {
            icaltimetype jump = wallStart;
            const common::CivilDate d = common::decodeDate(nearFrom);
            jump.year = d.year;
            jump.month = d.month;
            jump.day = d.day;
            icalrecur_iterator_set_start(it.get(), jump);
        }
        int steps = 0;
        for (icaltimetype next = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(it.get())) {
            next.zone = zone;
            if (++steps > kMaxSteps) {
                *tooMany = true;
                break;
            }
            if (!possible(next)) break;
            if (ownDate(next) < nearFrom) continue;
            if (ownDate(next) > lastDay + 2) break;
            const Moment local = toLocal(next);
            if (common::datePart(local) > lastDay) break;
            if (!inRange(local)) continue;
            if (++taken > kMaxOccurrencesPerEvent) {
                *tooMany = true;
                break;
            }
            found.emplace(instantKey(next), next);
            // Past what an agenda holds nothing more is kept: the walk may end.
            if (found.size() > kMaxActivities - m_out.activities.size()) break;
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rd = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(rd.time) ? rd.period.start : rd.time;
        if (icaltime_is_null_time(t)) continue;
        bool unknown = false;
        t = const_cast<Reader*>(this)->timeOf(p, t, &unknown);
        if (unknown) t.zone = start.zone;
        consider(t);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        bool unknown = false;
        icaltimetype ex = const_cast<Reader*>(this)->timeOf(p, icalproperty_get_exdate(p), &unknown);
        if (!possible(ex)) continue;
        if (unknown) ex.zone = start.zone;
        if (ex.is_date && !start.is_date) {
            // A date excludes every occurrence on that day of the event's own calendar.
            for (auto i = found.begin(); i != found.end();) {
                const icaltimetype t = start.zone ? inZone(i->second, start.zone) : i->second;
                if (t.year == ex.year && t.month == ex.month && t.day == ex.day) i = found.erase(i);
                else ++i;
            }
            continue;
        }
        if (ex.zone == nullptr && start.zone != nullptr) ex.zone = start.zone;
        // A UTC (or zoned) exception of a floating series: the machine's wall time of it.
        if (ex.zone != nullptr && start.zone == nullptr && !start.is_date) ex = inZone(ex, nullptr);
        found.erase(instantKey(ex));
    }
    std::vector<icaltimetype> out;
    out.reserve(found.size());
    for (auto& [key, t] : found) out.push_back(t);
    return out;
}

std::string cleanText(std::string_view text, bool* replaced, bool* cut) {
    std::string out;
    out.reserve(std::min<std::size_t>(text.size(), 4 * kTextLimit + 8));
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
        if (out.size() > 4 * kTextLimit + 4) break;  // more than the field could take
    }
    bool lossless = true;
    std::string cp = common::utf8ToCp1252(out, &lossless);
    if (!lossless) *replaced = true;
    while (!cp.empty() && cp.back() == ' ') cp.pop_back();
    // libical drops the blanks at the start of a value, so no text keeps them (a round trip
    // would not give them back).
    cp.erase(0, cp.find_first_not_of(' ') == std::string::npos ? cp.size() : cp.find_first_not_of(' '));
    if (cp.size() > kTextLimit) {  // one byte a character in Windows-1252
        cp.resize(kTextLimit);
        *cut = true;
    }
    while (!cp.empty() && cp.back() == ' ') cp.pop_back();
    return common::cp1252ToUtf8(cp);
}

int priorityOf(icalcomponent* event, int fallback) {
    int prioridade = fallback;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (!name || !value || std::string_view(name) != kPriorityProperty) continue;
        char* end = nullptr;
        const long code = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && code >= agenda::kFirstPriority && code <= agenda::kLastPriority)
            prioridade = static_cast<int>(code);
    }
    return prioridade;
}

// The legend label of a colour this program wrote: the event's first category.
void Reader::noteLabel(icalcomponent* event, int prioridade) {
    if (prioridade < agenda::kFirstPriority || prioridade > agenda::kLastPriority) return;
    std::string& label = m_out.labels[static_cast<std::size_t>(agenda::priorityIndex(prioridade))];
    if (!label.empty()) return;
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY);
    const char* text = p ? icalproperty_get_categories(p) : nullptr;
    if (!text) return;
    bool replaced = false;
    std::string cp = common::utf8ToCp1252(text, &replaced);
    for (char& c : cp)
        if (c == '[' || c == ']' || c == '{' || c == '}' || c == ';' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (cp.size() > kLabelLimit) cp.resize(kLabelLimit);
    while (!cp.empty() && cp.back() == ' ') cp.pop_back();
    label = common::cp1252ToUtf8(cp);
}

void Reader::take(icalcomponent* event, Moment when) {
    if (m_out.activities.size() >= kMaxActivities) {
        m_out.capped = true;
        return;
    }
    Activity a;
    a.DataHora = when;
    a.Prioridade = static_cast<std::int16_t>(m_options.prioridade);
    const int own = priorityOf(event, 0);
    if (own != 0) {
        a.Prioridade = static_cast<std::int16_t>(own);
        noteLabel(event, own);
    }
    const char* summary = icalcomponent_get_summary(event);
    bool replaced = false, cut = false;
    a.Texto = cleanText(summary ? summary : "", &replaced, &cut);
    if (replaced) ++m_out.replacedTexts;
    if (cut) ++m_out.cutTexts;
    m_out.activities.push_back(std::move(a));
}

void Reader::readEvent(icalcomponent* event) {
    if (m_superseded.count(event)) return skip(kReasonSuperseded);
    if (m_out.activities.size() >= kMaxActivities) {
        m_out.capped = true;
        return skip(kReasonPastCapacity);
    }
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) return skip(kReasonNoStart);
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) return skip(kReasonCancelled);

    bool unknownZone = false;
    const icaltimetype written = icalproperty_get_dtstart(dtstart);
    if (icaltime_is_null_time(written) || !possible(written)) return skip(kReasonImpossible);
    const icaltimetype start = timeOf(dtstart, written, &unknownZone);
    if (unknownZone) ++m_out.unknownZones;

    const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    const bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (!recurring) {
        const Moment local = toLocal(start);
        // A moved occurrence belongs to its series and follows the series' range.
        if (isOverride && !inRange(local)) return skip(kReasonOutOfRange);
        if (!writable(local)) return skip(kReasonBeyond);
        take(event, local);
        return;
    }

    bool tooMany = false;
    std::vector<icaltimetype> list = occurrences(event, start, &tooMany);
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
        const Moment local = toLocal(t);
        if (!writable(local)) {
            beyond = true;
            continue;
        }
        take(event, local);
        ++taken;
    }
    // An event counts as ignored only when it gave nothing; one cut short is said apart.
    if (tooMany) {
        if (taken == 0) skip(kReasonTooMany);
        else ++m_out.cutSeries;
    } else if (taken == 0) {
        skip(beyond ? kReasonBeyond : kReasonOutOfRange);
    }
}

ICalendarContents Reader::read() {
    collectOverrides();
    chooseMasters();
    const std::vector<icalcomponent*> all = events();
    m_out.events = static_cast<int>(all.size());
    for (icalcomponent* e : all) readEvent(e);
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

namespace {

// RFC 5545's TEXT: backslash, semicolon and comma escaped, line breaks as \n.
std::string escapedText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (const char c : s) {
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

void appendLine(std::string& out, std::string_view line) { appendFoldedLine(out, line); }

std::string stampText(const Wall& w, bool utc) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", w.year, w.month, w.day, w.hour, w.minute,
                  w.second, utc ? "Z" : "");
    return text;
}

}  // namespace

std::string exportICalendar(const agenda::RoruzaDocument& doc, const ExportOptions& options, int* exported) {
    if (exported) *exported = 0;
    std::string out;
    out.reserve(64 + doc.activities.size() * 260);
    appendLine(out, "BEGIN:VCALENDAR");
    appendLine(out, "VERSION:2.0");
    appendLine(out, "PRODID:-//Almanaquia//Almanaquia 2//PT");
    appendLine(out, "CALSCALE:GREGORIAN");

    const LocalClock clock(options.localZone);
    const std::string stamp =
        "DTSTAMP:" + stampText(wallFromSeconds(clock.utcFromWall(wallSeconds(wallOfMoment(options.now)))), true);

    std::array<std::string, agenda::kPriorityCount> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        std::string label = doc.legend[i].Rotulo;
        while (!label.empty() && label.back() == ' ') label.pop_back();
        while (!label.empty() && label.front() == ' ') label.erase(label.begin());
        if (!label.empty()) labels[i] = "CATEGORIES:" + escapedText(label);
    }

    std::map<std::tuple<Moment, std::string, int>, int> seen;  // identical activities so far
    for (const Activity& a : doc.activities) {
        if (!inDates(a.DataHora, options.from, options.to) || !writable(a.DataHora)) continue;
        if (exported) ++*exported;
        const int ordinal = seen[{a.DataHora, a.Texto.str(), a.Prioridade}]++;
        appendLine(out, "BEGIN:VEVENT");
        appendLine(out, "UID:" + activityUid(a, ordinal));
        appendLine(out, stamp);
        appendLine(out, "DTSTART:" + stampText(wallOfMoment(a.DataHora), false));
        appendLine(out, "SUMMARY:" + escapedText(a.Texto));
        const int legend = a.Prioridade >= agenda::kFirstPriority && a.Prioridade <= agenda::kLastPriority
                               ? agenda::priorityIndex(a.Prioridade) : 0;
        if (!labels[static_cast<std::size_t>(legend)].empty()) appendLine(out, labels[static_cast<std::size_t>(legend)]);
        appendLine(out, std::string(kPriorityProperty) + ":" + std::to_string(a.Prioridade));
        appendLine(out, "END:VEVENT");
    }
    appendLine(out, "END:VCALENDAR");
    return out;
}

common::Status exportICalendarFile(const agenda::RoruzaDocument& doc, const ExportOptions& options,
                                   const fs::path& file, int* exported) {
    return replaceFile(file, exportICalendar(doc, options, exported), doc.password.empty() ? 0644 : 0600);
}

namespace {

struct ParserFree {
    void operator()(icalparser* p) const { icalparser_free(p); }
};

// libical reports what it cannot read on standard error: while it parses, that goes to a file
// of ours, and its lines are counted into the summary instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        m_sink = std::tmpfile();
        m_saved = m_sink ? ::dup(2) : -1;
        if (m_saved >= 0) ::dup2(::fileno(m_sink), 2);
    }
    ~QuietStderr() { restore(); }
    int restore() {
        if (m_saved < 0) return 0;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        int lines = 0;
        std::rewind(m_sink);
        for (int c = std::fgetc(m_sink); c != EOF; c = std::fgetc(m_sink))
            if (c == '\n') ++lines;
        std::fclose(m_sink);
        m_sink = nullptr;
        return lines;
    }

private:
    std::FILE* m_sink = nullptr;
    int m_saved = -1;
};

// A property name as written, upper case, without a group.
bool startsWithName(std::string_view line, std::string_view name) {
    if (line.size() <= name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != name[i]) return false;
    return line[name.size()] == ':' || line[name.size()] == ';';
}

// The lines libical could not read and left out, as the X-LIC-ERROR it put in their place. An
// empty value ("DESCRIPTION:", as Google writes) loses nothing and is not counted.
int unreadableProperties(icalcomponent* c) {
    int n = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        if (!text || std::string_view(text).rfind("No value for", 0) != 0) ++n;
    }
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        n += unreadableProperties(k);
    return n;
}

}  // namespace

common::Result<ICalendarContents> readICalendar(std::string_view bytes, const ImportOptions& options) {
    const char* const notCalendar = "O arquivo não contém um calendário iCalendar.";
    if (bytes.size() > kMaxCalendarBytes)
        return common::Error{"O arquivo tem mais de " + std::to_string(kMaxCalendarBytes >> 20) +
                             " MB; um calendário não chega a tanto, e nada foi importado."};
    const std::string wide = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ? decodeText(bytes) : std::string();
    const std::string_view source = wide.empty() ? bytes : std::string_view(wide);
    const common::Error longLine{"Uma linha do arquivo passa de " + std::to_string(kMaxLineBytes >> 20) +
                                 " MB; um calendário não tem linhas assim, e nada foi importado."};

    // The lines are read here and fed to libical one by one: its own line reader takes a time
    // that grows with the square of a line's length. Folds are joined before the text is judged
    // UTF-8 or not, since some programs fold inside a multi-byte letter. CR LF, LF, CR and
    // CR CR LF all end a line; a NUL byte (which would end libical's text) is dropped.
    std::string joined;
    joined.reserve(source.size());
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < source.size();) {
        std::size_t end = i;
        while (end < source.size() && source[end] != '\r' && source[end] != '\n') ++end;
        std::size_t next = end;
        while (next < source.size() && source[next] == '\r') ++next;
        if (next < source.size() && source[next] == '\n') ++next;
        std::string_view physical = source.substr(i, end - i);
        if (!physical.empty() && (physical.front() == ' ' || physical.front() == '\t') && joined.size() > lineStart) {
            physical.remove_prefix(1);
        } else if (joined.size() > lineStart) {
            joined += '\n';
            lineStart = joined.size();
        }
        for (const char c : physical)
            if (c != '\0') joined += c;
        if (joined.size() - lineStart > kMaxLineBytes) return longLine;
        i = next;
    }
    const std::string text = decodeText(joined);

    std::unique_ptr<icalparser, ParserFree> parser(icalparser_new());
    ComponentPtr root;
    int components = 0;
    constexpr std::size_t kMaxDepth = 64;
    // The components open at this line, and whether each goes to libical. Only what the import
    // reads is handed over: calendars, events and zones, and of an event the properties below.
    // Descriptions, attendees, attachments and alarms, often most of a file, never become
    // libical's (large) objects.
    struct Open {
        std::string name;
        bool kept;
    };
    std::vector<Open> open;
    auto nameOf = [](std::string_view l, std::size_t from) {
        std::string n;
        for (std::size_t i = from; i < l.size() && n.size() < 40; ++i)
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(l[i])));
        while (!n.empty() && (n.back() == ' ' || n.back() == '\t')) n.pop_back();
        return n;
    };
    auto eventProperty = [](std::string_view l) {
        static const char* const wanted[] = {"UID", "DTSTART", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID",
                                             "SEQUENCE", "STATUS", "SUMMARY", "CATEGORIES", "X-ALMANAQUIA-PRIORIDADE"};
        for (const char* w : wanted)
            if (startsWithName(l, w)) return true;
        return false;
    };
    auto feed = [&](std::string l) -> std::optional<common::Error> {
        if (l.empty()) return std::nullopt;
        bool keep = open.empty() || open.back().kept;
        if (startsWithName(l, "BEGIN")) {
            if (++components > kMaxComponents)
                return common::Error{"O arquivo tem mais de " + std::to_string(kMaxComponents) +
                                     " componentes; um calendário não chega a tanto, e nada foi importado."};
            // libical builds and frees components by recursion: a deep nest would end the program.
            if (open.size() >= kMaxDepth)
                return common::Error{"O arquivo tem componentes aninhados em mais de " + std::to_string(kMaxDepth) +
                                     " níveis; um calendário não tem isso, e nada foi importado."};
            const std::string name = nameOf(l, 6);
            const std::string parent = open.empty() ? std::string() : open.back().name;
            if (keep) {
                if (name == "VCALENDAR") keep = parent.empty();
                else if (name == "VEVENT") keep = parent.empty() || parent == "VCALENDAR";
                else if (name == "VTIMEZONE") keep = parent.empty() || parent == "VCALENDAR";
                else if (name == "STANDARD" || name == "DAYLIGHT") keep = parent == "VTIMEZONE";
                else keep = false;
            }
            open.push_back({name, keep});
        } else if (startsWithName(l, "END")) {
            if (!open.empty()) {
                keep = open.back().kept;
                open.pop_back();
            }
        } else if (keep && !open.empty() && open.back().name == "VEVENT") {
            keep = eventProperty(l);
        }
        if (!keep) return std::nullopt;
        // Some writers escape the separators of a rule as if it were text.
        if (startsWithName(l, "RRULE")) {
            std::string plain;
            for (std::size_t i = 0; i < l.size(); ++i)
                if (!(l[i] == '\\' && i + 1 < l.size() && (l[i + 1] == ';' || l[i + 1] == ','))) plain += l[i];
            l = std::move(plain);
        }
        icalcomponent* done = icalparser_add_line(parser.get(), l.data());
        if (!done) return std::nullopt;
        if (!root) {
            root.reset(done);
        } else {
            if (icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT) {
                icalcomponent* x = icalcomponent_new(ICAL_XROOT_COMPONENT);
                icalcomponent_add_component(x, root.release());
                root.reset(x);
            }
            icalcomponent_add_component(root.get(), done);
        }
        return std::nullopt;
    };
    int libicalNotes = 0;
    {
        QuietStderr quiet;
        for (std::size_t i = 0; i <= text.size();) {
            std::size_t end = text.find('\n', i);
            if (end == std::string::npos) end = text.size();
            if (auto error = feed(text.substr(i, end - i))) return *error;
            i = end + 1;
        }
        // A file cut short: what it holds is what there is, its open components closed here.
        while (!open.empty())
            if (auto error = feed("END:" + open.back().name)) return *error;
        libicalNotes = quiet.restore();
    }
    if (!root) return common::Error{notCalendar};
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT && kind != ICAL_VEVENT_COMPONENT)
        return common::Error{notCalendar};
    Reader reader(root.get(), options);
    ICalendarContents contents = reader.read();
    if (kind == ICAL_XROOT_COMPONENT && contents.events == 0) {
        bool anyCalendar = false;
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            anyCalendar = true;
        if (!anyCalendar) return common::Error{notCalendar};
    }
    contents.unreadableLines = libicalNotes + unreadableProperties(root.get());
    return contents;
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
    // The legend this program wrote comes back where the agenda has no label of its own.
    for (std::size_t i = 0; i < contents.labels.size(); ++i) {
        std::string& label = doc.legend[i].Rotulo;
        const bool blank = label.find_first_not_of(' ') == std::string::npos;
        if (blank && !contents.labels[i].empty() && report.added > 0) {
            label = contents.labels[i];
            ++report.labelsSet;
        }
    }
    contents.activities.clear();
    report.read = std::move(contents);
    return report;
}

std::string importSummary(const ImportReport& report) {
    const ICalendarContents& r = report.read;
    std::string out = "Atividades importadas: " + std::to_string(report.added) + ".";
    if (report.added == 0 && r.events == 0)
        out += "\nO arquivo não tem nenhum evento (VEVENT): tarefas, notas e fusos horários não viram atividades.";
    int skipped = 0;
    for (const SkippedEvents& s : r.skipped) skipped += s.count;
    if (skipped > 0) {
        out += "\nEventos ignorados: " + std::to_string(skipped) + " (";
        for (std::size_t i = 0; i < r.skipped.size(); ++i) {
            if (i > 0) out += ", ";
            out += std::to_string(r.skipped[i].count) + " " + r.skipped[i].reason;
        }
        out += ").";
    }
    if (r.cutSeries > 0)
        out += "\n" + plural(r.cutSeries, "evento que se repete teve", "eventos que se repetem tiveram") +
               " só as primeiras 100.000 repetições importadas.";
    if (report.refused > 0)
        out += "\n" + plural(report.refused, "atividade não coube", "atividades não couberam") +
               " na agenda (limite de 25.000 atividades).";
    if (r.capped)
        out += "\nO arquivo tem mais atividades do que uma agenda comporta (25.002): as demais não foram lidas.";
    if (r.unknownZones > 0)
        out += "\n" + plural(r.unknownZones, "evento com fuso horário desconhecido ficou",
                             "eventos com fuso horário desconhecido ficaram") +
               " com a hora escrita no arquivo.";
    if (r.replacedTexts > 0)
        out += "\n" + plural(r.replacedTexts, "texto tinha", "textos tinham") +
               " caracteres que a agenda não guarda, trocados por \"?\".";
    if (r.cutTexts > 0)
        out += "\n" + plural(r.cutTexts, "texto passava", "textos passavam") + " de 250 caracteres e " +
               (r.cutTexts == 1 ? "foi cortado." : "foram cortados.");
    if (r.unreadableLines > 0)
        out += "\n" + plural(r.unreadableLines, "linha do arquivo não pôde ser lida e foi deixada",
                             "linhas do arquivo não puderam ser lidas e foram deixadas") + " de lado.";
    if (report.labelsSet > 0)
        out += "\n" + plural(report.labelsSet, "rótulo da legenda veio", "rótulos da legenda vieram") + " do arquivo.";
    return out;
}

}  // namespace interchange

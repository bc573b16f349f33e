#include "sync/core/MemberMerge.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "interchange/core/ContentLines.h"

namespace davsync {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> unfold(const std::string& body) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t nl = body.find('\n', at);
        if (nl == std::string::npos) nl = body.size();
        std::string_view piece(body.data() + at, nl - at);
        at = nl + 1;
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t') && !out.empty()) {
            out.back().append(piece.substr(1));
            continue;
        }
        if (!piece.empty()) out.emplace_back(piece);
    }
    return out;
}

// Where the name ends and the value begins: the first ':' outside a quoted parameter value.
std::size_t valueColon(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

// The property's name in capitals, without an Apple-style group ("item1.TEL" -> "TEL").
std::string nameOf(std::string_view line) {
    std::size_t end = line.find_first_of(";:");
    if (end == std::string_view::npos) end = line.size();
    std::string_view name = line.substr(0, end);
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    return upper(name);
}

std::string valueOf(std::string_view line) {
    const std::size_t colon = valueColon(line);
    return colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1));
}

std::string paramsOf(std::string_view line) {
    const std::size_t colon = valueColon(line);
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos || colon == std::string_view::npos || semi > colon) return {};
    return std::string(line.substr(semi, colon - semi));
}

// The parameters as (NAME, value) pairs; a bare vCard 2.1 type ("TEL;CELL:") is a TYPE.
std::vector<std::pair<std::string, std::string>> paramList(std::string_view line) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string params = paramsOf(line);
    std::size_t at = 0;
    while (at < params.size()) {
        std::size_t next = params.find(';', at + 1);
        if (next == std::string::npos) next = params.size();
        const std::string_view p(params.data() + at + 1, next - at - 1);
        const std::size_t eq = p.find('=');
        if (eq == std::string_view::npos) out.emplace_back("TYPE", lower(p));
        else out.emplace_back(upper(p.substr(0, eq)), lower(p.substr(eq + 1)));
        at = next;
    }
    return out;
}

std::set<std::string> typesOf(std::string_view line) {
    std::set<std::string> out;
    for (const auto& [k, v] : paramList(line)) {
        if (k != "TYPE") continue;
        std::size_t at = 0;
        while (at <= v.size()) {
            std::size_t comma = v.find(',', at);
            if (comma == std::string::npos) comma = v.size();
            std::string t = v.substr(at, comma - at);
            t.erase(std::remove(t.begin(), t.end(), '"'), t.end());
            if (!t.empty()) out.insert(t);
            at = comma + 1;
        }
    }
    return out;
}

std::string paramValue(std::string_view line, const std::string& name) {
    for (const auto& [k, v] : paramList(line))
        if (k == name) return v;
    return {};
}

bool repeatable(const std::string& name) {
    return name == "TEL" || name == "EMAIL" || name == "ADR" || name == "RELATED";
}

// What two writings of one value have in common: a phone's digits, an address in any case.
std::string valueKey(const std::string& name, const std::string& line) {
    std::string v = valueOf(line);
    if (name == "TEL") {
        if (lower(v.substr(0, 4)) == "tel:") v.erase(0, 4);
        std::string digits;
        for (char c : v)
            if ((c >= '0' && c <= '9') || c == '+') digits += c;
        return digits;
    }
    if (name == "EMAIL") return lower(v);
    return v;
}

struct Component {
    std::size_t begin = 0, end = 0;  // the BEGIN and END lines
    bool found = false;
    std::vector<std::size_t> top;    // its own property lines, not those of nested components
};

Component componentOf(const std::vector<std::string>& lines, const std::string& name) {
    Component c;
    const std::string begin = "BEGIN:" + name;
    int depth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string u = upper(lines[i]);
        if (!c.found) {
            if (u == begin) c.found = true, c.begin = i, depth = 1;
            continue;
        }
        if (u.starts_with("BEGIN:")) {
            ++depth;
        } else if (u.starts_with("END:")) {
            if (--depth == 0) {
                c.end = i;
                return c;
            }
        } else if (depth == 1) {
            c.top.push_back(i);
        }
    }
    c.found = false;
    return c;
}

// "20270105T100000" (with a Z or not) or "20270105", in seconds since 1970 (or days for a date).
std::optional<long long> stampValue(const std::string& v, bool* isDate) {
    const auto digits = [&](std::size_t at, std::size_t n) -> long long {
        long long x = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (i >= v.size() || v[i] < '0' || v[i] > '9') return -1;
            x = x * 10 + (v[i] - '0');
        }
        return x;
    };
    const long long y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
    if (y < 0 || m < 1 || m > 12 || d < 1) return std::nullopt;
    const long long yy = m <= 2 ? y - 1 : y;
    const long long era = yy / 400, yoe = yy - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    *isDate = v.size() == 8;
    if (*isDate) return days;
    if (v.size() < 15 || v[8] != 'T') return std::nullopt;
    const long long h = digits(9, 2), mi = digits(11, 2), s = digits(13, 2);
    if (h < 0 || mi < 0 || s < 0) return std::nullopt;
    return days * 86400 + h * 3600 + mi * 60 + s;
}

// The server's DTSTART and DTEND as a DURATION, when both are written alike.
std::optional<std::string> durationOf(const std::string& start, const std::string& end) {
    bool startDate = false, endDate = false;
    const std::string sv = valueOf(start), ev = valueOf(end);
    const auto s = stampValue(sv, &startDate), e = stampValue(ev, &endDate);
    if (!s || !e || startDate != endDate || *e < *s) return std::nullopt;
    if (!startDate && ((sv.back() == 'Z') != (ev.back() == 'Z') || paramValue(start, "TZID") != paramValue(end, "TZID")))
        return std::nullopt;
    return startDate ? "DURATION:P" + std::to_string(*e - *s) + "D" : "DURATION:PT" + std::to_string(*e - *s) + "S";
}

}  // namespace

std::string mergeMember(const std::string& server, const std::string& before, const std::string& after,
                        const std::string& component) {
    std::vector<std::string> s = unfold(server);
    const std::vector<std::string> b = unfold(before), a = unfold(after);
    const Component sc = componentOf(s, component), bc = componentOf(b, component), ac = componentOf(a, component);
    if (!sc.found || !bc.found || !ac.found) return after;

    std::vector<std::string> names;
    std::map<std::string, std::vector<std::string>> was, is;
    for (std::size_t i : ac.top) {
        const std::string n = nameOf(a[i]);
        if (!was.count(n) && !is.count(n)) names.push_back(n);
        is[n].push_back(a[i]);
    }
    for (std::size_t i : bc.top) {
        const std::string n = nameOf(b[i]);
        if (!was.count(n) && !is.count(n)) names.push_back(n);
        was[n].push_back(b[i]);
    }
    std::vector<bool> removed(s.size(), false);
    std::map<std::size_t, std::vector<std::string>> insertBefore;
    const auto serverLines = [&](const std::string& name) {
        std::vector<std::size_t> out;
        for (std::size_t i : sc.top)
            if (!removed[i] && nameOf(s[i]) == name) out.push_back(i);
        return out;
    };
    std::optional<std::string> oldStart;
    if (const auto st = serverLines("DTSTART"); !st.empty()) oldStart = s[st.front()];

    bool startMoved = false;
    for (const std::string& name : names) {
        if (name == "UID") continue;
        std::vector<std::string> o = was[name], n = is[name];
        std::sort(o.begin(), o.end());
        std::sort(n.begin(), n.end());
        if (o == n && name != "DTSTAMP") continue;
        startMoved |= name == "DTSTART";
        if (!repeatable(name)) {
            const auto there = serverLines(name);
            for (std::size_t i : there) removed[i] = true;
            auto& into = insertBefore[there.empty() ? sc.end : there.front()];
            into.insert(into.end(), is[name].begin(), is[name].end());
            continue;
        }
        std::vector<std::string> gone, added;
        std::set_difference(o.begin(), o.end(), n.begin(), n.end(), std::back_inserter(gone));
        std::set_difference(n.begin(), n.end(), o.begin(), o.end(), std::back_inserter(added));
        std::vector<std::size_t> freed;
        for (const std::string& g : gone) {
            const std::string key = valueKey(name, g);
            const std::set<std::string> types = typesOf(g);
            std::optional<std::size_t> match;
            for (std::size_t i : serverLines(name))
                if (valueKey(name, s[i]) == key) {
                    match = i;
                    break;
                }
            // An address is written differently by every program: the one of its kind.
            if (!match && name == "ADR")
                for (std::size_t i : serverLines(name)) {
                    const auto t = typesOf(s[i]);
                    if (std::any_of(types.begin(), types.end(), [&](const std::string& x) {
                            return (x == "home" || x == "work") && t.count(x);
                        })) {
                        match = i;
                        break;
                    }
                }
            if (match) {
                removed[*match] = true;
                freed.push_back(*match);
            }
        }
        for (std::size_t k = 0; k < added.size(); ++k) insertBefore[k < freed.size() ? freed[k] : sc.end].push_back(added[k]);
    }

    // A new start must not leave the server's end before it: the length stays, as a duration.
    if (startMoved && !is.count("DTEND") && !is.count("DURATION"))
        for (std::size_t i : serverLines("DTEND")) {
            removed[i] = true;
            if (const auto d = oldStart ? durationOf(*oldStart, s[i]) : std::nullopt) insertBefore[i].push_back(*d);
        }
    for (std::size_t i : serverLines("SEQUENCE")) {
        long long seq = 0;
        for (char c : valueOf(s[i]))
            if (c >= '0' && c <= '9' && seq < 1000000000) seq = seq * 10 + (c - '0');
        s[i] = "SEQUENCE:" + std::to_string(seq + 1);
    }
    if (is.count("DTSTAMP"))
        for (std::size_t i : serverLines("LAST-MODIFIED")) s[i] = "LAST-MODIFIED:" + valueOf(is["DTSTAMP"].front());

    std::string out;
    out.reserve(server.size() + after.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (const auto ins = insertBefore.find(i); ins != insertBefore.end())
            for (const auto& line : ins->second) interchange::appendFoldedLine(out, line);
        if (!removed[i]) interchange::appendFoldedLine(out, s[i]);
    }
    return out;
}

}  // namespace davsync

#include "sync/core/AgendaItems.h"

#include "common/DateText.h"
#include "interchange/core/ICalendar.h"
#include "sync/core/ContentHash.h"

namespace davsync {

AgendaItems::AgendaItems(agenda::RoruzaDocument& doc, common::Moment now, std::string localZone)
    : m_doc(doc), m_now(now), m_zone(std::move(localZone)) {}

namespace {

// Whole seconds, as the agenda file keeps them, so that a saved and reloaded activity hashes as
// before.
std::string whenText(const agenda::Activity& a) { return common::dateText(a.DataHora) + " " + common::timeText(a.DataHora); }

std::string wholeHash(const std::string& when, std::string_view text, const agenda::Activity& a) {
    ContentHash whole;
    whole.addField(when);
    whole.addField(text);
    whole.addField(std::to_string(a.Prioridade));
    return whole.hex();
}

}  // namespace

ItemKey AgendaItems::keyOf(const agenda::Activity& a) {
    const std::string when = whenText(a);
    const std::string text(a.Texto.view());
    std::string label = common::dateText(a.DataHora) + " " + common::timeText(a.DataHora).substr(0, 5) + " \"" +
                        text + "\"";
    return {wholeHash(when, text, a), hashHex("t" + text), hashHex("d" + when), std::move(label)};
}

ItemKey AgendaItems::localKey(std::size_t index) const { return keyOf(m_doc.activities[index]); }

std::string AgendaItems::localHash(std::size_t index) const {
    const agenda::Activity& a = m_doc.activities[index];
    return wholeHash(whenText(a), a.Texto.view(), a);
}

std::string AgendaItems::localBody(std::size_t index, const std::string& uid) const {
    return bodyOf(m_doc.activities[index], uid);
}

std::string AgendaItems::parsedBody(std::size_t handle, const std::string& uid) const {
    return bodyOf(m_parsed[handle], uid);
}

std::string AgendaItems::bodyOf(const agenda::Activity& a, const std::string& uid) const {
    agenda::RoruzaDocument one;
    one.legend = m_doc.legend;
    one.activities.push_back(a);
    interchange::ExportOptions options;
    options.now = m_now;
    options.localZone = m_zone;
    int exported = 0;
    std::string body = interchange::exportICalendar(one, options, &exported);
    if (exported != 1) return {};
    // The export names the event after its content; the member keeps the UID it has.
    const std::size_t at = body.find("\r\nUID:");
    if (at == std::string::npos) return {};
    std::size_t end = at + 2;
    while (true) {
        end = body.find("\r\n", end);
        if (end == std::string::npos) return {};
        if (end + 2 < body.size() && (body[end + 2] == ' ' || body[end + 2] == '\t')) {
            end += 2;
            continue;
        }
        break;
    }
    std::string line = "UID:" + uid;
    std::string folded;
    // Folded at 75 octets like the rest of the export.
    while (line.size() > 75) {
        folded += line.substr(0, 75) + "\r\n ";
        line.erase(0, 75);
    }
    folded += line;
    body.replace(at + 2, end - (at + 2), folded);
    return body;
}

ParsedItem AgendaItems::parseRemote(const std::string& body) {
    ParsedItem out;
    if (countComponents(body, "VEVENT") != 1 || hasProperty(body, {"RRULE", "RDATE", "RECURRENCE-ID"}))
        return out;
    interchange::ImportOptions options;
    options.localZone = m_zone;
    auto read = interchange::readICalendar(body, options);
    if (!read || read->activities.size() != 1) return out;
    out.representable = true;
    out.uid = uidOfBody(body);
    out.key = keyOf(read->activities.front());
    out.handle = m_parsed.size();
    m_parsed.push_back(std::move(read->activities.front()));
    return out;
}

void AgendaItems::rebuild(const std::vector<Slot>& slots) {
    std::vector<agenda::Activity> next;
    next.reserve(slots.size());
    for (const Slot& s : slots) next.push_back(s.remote ? m_parsed[s.index] : m_doc.activities[s.index]);
    m_doc.activities = std::move(next);
    m_doc.sort();
    m_doc.modified = true;
}

}  // namespace davsync

#pragma once

#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"
#include "sync/core/SyncItems.h"

namespace davsync {

// The agenda's activities as members of a calendar collection: one VEVENT each, at its local
// time without a zone, its colour in the priority property (as the iCalendar export writes them).
// A member becomes an activity when it holds one event that does not repeat; the iCalendar
// import turns its times into the machine's local time. Anything else stays on the server.
class AgendaItems : public SyncItems {
public:
    AgendaItems(agenda::RoruzaDocument& doc, common::Moment now, std::string localZone);

    const char* extension() const override { return ".ics"; }
    const char* component() const override { return "VEVENT"; }
    std::size_t capacity() const override { return agenda::kCapacityLimit + 2; }
    std::size_t localCount() const override { return m_doc.activities.size(); }
    ItemKey localKey(std::size_t index) const override;
    std::string localHash(std::size_t index) const override;
    std::string localBody(std::size_t index, const std::string& uid) const override;
    ParsedItem parseRemote(const std::string& body) override;
    std::string parsedBody(std::size_t handle, const std::string& uid) const override;
    void rebuild(const std::vector<Slot>& slots) override;

    static ItemKey keyOf(const agenda::Activity& a);

private:
    std::string bodyOf(const agenda::Activity& a, const std::string& uid) const;

    agenda::RoruzaDocument& m_doc;
    common::Moment m_now;
    std::string m_zone;
    std::vector<agenda::Activity> m_parsed;
};

}  // namespace davsync

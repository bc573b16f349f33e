#pragma once

#include <string>

namespace davsync {

// The body to write for an item edited here whose member the server holds as `server`.
// `before` and `after` are the item as this program writes it, before and after the edit. The
// properties of `component` ("VEVENT", "VCARD") that differ between the two replace their
// counterparts in the server's body; everything else there (alarms, attendees, photos, phones
// and properties this program does not hold) stays as it was. A repeatable property (TEL,
// EMAIL, ADR, RELATED) is matched by its value, so the other numbers and addresses stay.
// DTSTAMP is renewed, SEQUENCE and LAST-MODIFIED follow the edit, and a DTEND that a new
// DTSTART would leave behind becomes the event's DURATION.
std::string mergeMember(const std::string& server, const std::string& before, const std::string& after,
                        const std::string& component);

}  // namespace davsync

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace davsync {

// One <response> of a 207 Multi-Status reply (RFC 4918), with the properties the sync asks for.
// Values count only from a propstat whose status is 2xx.
struct DavResponse {
    std::string href;              // as the server wrote it
    int status = 0;                // the response's own status, else that of its first propstat
    bool hasProps = false;         // a 2xx propstat was there
    std::string etag;
    bool isCollection = false;
    bool isCalendar = false;
    bool isAddressBook = false;
    std::string displayName;
    std::vector<std::string> components;   // supported-calendar-component-set names
    std::string principal;                 // current-user-principal href
    std::vector<std::string> calendarHomes;
    std::vector<std::string> addressBookHomes;
    std::string data;                      // calendar-data or address-data
    std::string lastModified;              // getlastmodified, as the server wrote it
    std::string ctag;                      // CalendarServer's getctag
};

struct Multistatus {
    std::vector<DavResponse> responses;
    std::string syncToken;  // the reply's own sync-token (RFC 6578), or empty
};

// Reads a multistatus body. A document type declaration is refused (it has no place in a DAV
// reply and is how entity expansion attacks start); so is anything that is not well-formed XML
// with a multistatus root. The error tells what was wrong, for the user.
common::Result<Multistatus> parseMultistatus(std::string_view xml);

// "HTTP/1.1 404 Not Found" -> 404; 0 when unreadable.
int statusCodeOf(std::string_view statusLine);

// Text put between XML tags, with &, < and > escaped.
std::string xmlEscape(std::string_view text);

}  // namespace davsync

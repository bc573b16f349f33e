#include "sync/core/DavXml.h"

#include <expat.h>

#include <cstring>
#include <memory>

namespace davsync {

namespace {

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCalDav = "urn:ietf:params:xml:ns:caldav";
constexpr std::string_view kCardDav = "urn:ietf:params:xml:ns:carddav";
constexpr std::string_view kCalendarServer = "http://calendarserver.org/ns/";

// The names expat hands over are "namespace|local".
struct Name {
    std::string_view ns;
    std::string_view local;
    bool is(std::string_view n, std::string_view l) const { return ns == n && local == l; }
};

Name split(const char* full) {
    std::string_view s(full);
    const std::size_t bar = s.find('|');
    if (bar == std::string_view::npos) return {{}, s};
    return {s.substr(0, bar), s.substr(bar + 1)};
}

// What the reader is inside of, for the few elements whose text or children it keeps.
struct Reader {
    Multistatus out;
    std::vector<std::string> stack;  // "ns|local" of the open elements
    bool rootSeen = false;
    std::string error;
    XML_Parser parser = nullptr;

    void stop(std::string why) {
        error = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    DavResponse current;
    bool inResponse = false;
    // The values of the propstat being read; merged into `current` when its status is 2xx.
    DavResponse props;
    bool inPropstat = false;
    int propstatStatus = 0;
    std::string text;
    bool collecting = false;

    Name parent(std::size_t up) const {
        if (stack.size() < up + 1) return {};
        return split(stack[stack.size() - 1 - up].c_str());
    }
};

bool keepsText(const Name& n) {
    if (n.ns == kDav)
        return n.local == "href" || n.local == "status" || n.local == "getetag" || n.local == "displayname" ||
               n.local == "sync-token" || n.local == "getlastmodified";
    if (n.is(kCalendarServer, "getctag")) return true;
    return (n.ns == kCalDav && n.local == "calendar-data") || (n.ns == kCardDav && n.local == "address-data");
}

void XMLCALL onStart(void* data, const char* name, const char** attributes) {
    auto& r = *static_cast<Reader*>(data);
    if (!r.error.empty()) return;  // a stopped parser may still report what it had in hand
    const Name n = split(name);
    if (r.stack.empty()) {
        if (!n.is(kDav, "multistatus")) {
            r.stop("a resposta do servidor não é uma lista multistatus");
            return;
        }
        r.rootSeen = true;
    }
    if (n.is(kDav, "response") && r.stack.size() == 1) {
        r.current = DavResponse{};
        r.inResponse = true;
    } else if (r.inResponse && n.is(kDav, "propstat")) {
        r.props = DavResponse{};
        r.inPropstat = true;
        r.propstatStatus = 0;
    } else if (r.inPropstat) {
        const Name up = r.parent(0);
        if (up.is(kDav, "resourcetype")) {
            if (n.is(kDav, "collection")) r.props.isCollection = true;
            if (n.is(kCalDav, "calendar")) r.props.isCalendar = true;
            if (n.is(kCardDav, "addressbook")) r.props.isAddressBook = true;
        }
        if (up.is(kCalDav, "supported-calendar-component-set") && n.is(kCalDav, "comp")) {
            for (const char** a = attributes; a && *a; a += 2)
                if (std::strcmp(a[0], "name") == 0) r.props.components.emplace_back(a[1]);
        }
    }
    r.stack.emplace_back(name);
    r.collecting = keepsText(n);
    r.text.clear();
}

void XMLCALL onEnd(void* data, const char* name) {
    auto& r = *static_cast<Reader*>(data);
    if (!r.error.empty() || r.stack.empty()) return;
    const Name n = split(name);
    r.stack.pop_back();
    const Name up = r.parent(0);
    std::string text = std::move(r.text);
    r.text.clear();
    r.collecting = false;
    if (n.is(kDav, "sync-token") && r.stack.size() == 1) {
        r.out.syncToken = text;
    } else if (n.is(kDav, "response") && r.inResponse) {
        r.inResponse = false;
        r.out.responses.push_back(std::move(r.current));
    } else if (r.inPropstat && n.is(kDav, "propstat")) {
        r.inPropstat = false;
        if (r.current.status == 0) r.current.status = r.propstatStatus;
        if (r.propstatStatus >= 200 && r.propstatStatus < 300) {
            DavResponse& c = r.current;
            DavResponse& p = r.props;
            c.hasProps = true;
            if (!p.etag.empty()) c.etag = p.etag;
            c.isCollection |= p.isCollection;
            c.isCalendar |= p.isCalendar;
            c.isAddressBook |= p.isAddressBook;
            if (!p.displayName.empty()) c.displayName = p.displayName;
            for (auto& x : p.components) c.components.push_back(x);
            if (!p.principal.empty()) c.principal = p.principal;
            for (auto& x : p.calendarHomes) c.calendarHomes.push_back(x);
            for (auto& x : p.addressBookHomes) c.addressBookHomes.push_back(x);
            if (!p.data.empty()) c.data = std::move(p.data);
            if (!p.lastModified.empty()) c.lastModified = p.lastModified;
            if (!p.ctag.empty()) c.ctag = p.ctag;
        }
    } else if (r.inPropstat) {
        if (n.is(kDav, "status") && up.is(kDav, "propstat")) r.propstatStatus = statusCodeOf(text);
        else if (n.is(kDav, "getetag")) r.props.etag = text;
        else if (n.is(kDav, "displayname")) r.props.displayName = text;
        else if (n.is(kDav, "getlastmodified")) r.props.lastModified = text;
        else if (n.is(kCalendarServer, "getctag")) r.props.ctag = text;
        else if (n.is(kCalDav, "calendar-data") || n.is(kCardDav, "address-data")) r.props.data = std::move(text);
        else if (n.is(kDav, "href")) {
            if (up.is(kDav, "current-user-principal")) r.props.principal = text;
            else if (up.is(kCalDav, "calendar-home-set")) r.props.calendarHomes.push_back(text);
            else if (up.is(kCardDav, "addressbook-home-set")) r.props.addressBookHomes.push_back(text);
        }
    } else if (r.inResponse) {
        if (n.is(kDav, "href") && up.is(kDav, "response") && r.current.href.empty()) r.current.href = text;
        else if (n.is(kDav, "status") && up.is(kDav, "response")) r.current.status = statusCodeOf(text);
    }
    if (!r.stack.empty()) r.collecting = false;
}

void XMLCALL onText(void* data, const char* s, int len) {
    auto& r = *static_cast<Reader*>(data);
    if (r.collecting) r.text.append(s, static_cast<std::size_t>(len));
}

void XMLCALL onDoctype(void* data, const char*, const char*, const char*, int) {
    static_cast<Reader*>(data)->stop("a resposta do servidor traz uma declaração de tipo de documento, recusada");
}

std::string trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

}  // namespace

int statusCodeOf(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank + 4 > line.size()) return 0;
    int code = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

common::Result<Multistatus> parseMultistatus(std::string_view xml) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8", '|'),
                                                                         &XML_ParserFree);
    if (!parser) return common::Error{"sem memória para ler a resposta do servidor"};
    Reader reader;
    reader.parser = parser.get();
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    // Fed in slices, so that a reply that turns out wrong stops being read at once.
    constexpr std::size_t slice = 1 << 20;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(slice, xml.size() - at);
        const bool last = at + n == xml.size();
        if (XML_Parse(parser.get(), xml.data() + at, static_cast<int>(n), last) == XML_STATUS_ERROR) {
            if (!reader.error.empty()) return common::Error{reader.error};
            return common::Error{std::string("resposta do servidor em XML inválido (linha ") +
                                 std::to_string(XML_GetCurrentLineNumber(parser.get())) + "): " +
                                 XML_ErrorString(XML_GetErrorCode(parser.get()))};
        }
        if (!reader.error.empty()) return common::Error{reader.error};
        at += n;
    } while (at < xml.size());
    if (!reader.rootSeen) return common::Error{"a resposta do servidor veio vazia"};
    for (auto& r : reader.out.responses) {
        r.href = trimmed(std::move(r.href));
        r.etag = trimmed(std::move(r.etag));
    }
    reader.out.syncToken = trimmed(std::move(reader.out.syncToken));
    return std::move(reader.out);
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace davsync

#pragma once

// A calendar or address book collection held in memory behind the HTTP seam: what a CalDAV or
// CardDAV server answers to the requests the sync makes, with switches for the ways real
// servers differ (no sync-collection, no ETag on PUT) and for faults (a connection lost after
// so many writes).

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sync/core/DavUrl.h"
#include "sync/core/DavXml.h"
#include "sync/core/HttpTransport.h"

namespace davsync::testing {

class FakeDavServer : public HttpTransport {
public:
    struct Member {
        std::string href;  // as listed
        std::string body;
        std::string etag;
    };

    std::string origin = "http://127.0.0.1:5232";
    std::string collection = "/ana/agenda/";
    bool addressBook = false;
    bool syncCollection = true;
    bool etagOnPut = true;
    int failAfterWrites = -1;  // the connection drops when this many writes were answered
    int loseReplyOfWrite = -1; // that write (1 = the first) is done, but its reply never comes
    std::string refusedHref;   // a multiget answers 403 for this member
    bool encodeAt = false;     // hrefs are listed with "@" as "%40", as some servers write them
    // The collection's stamps: a ctag, and a last-modified time to the second on a clock the
    // test moves (the Date of every reply); either can be switched off.
    bool ctag = true;
    bool lastModified = false;
    long long clock = 1798800000;  // seconds since 1970
    std::map<std::string, Member> members;  // by hrefKey
    std::vector<std::string> log;           // "PUT /ana/agenda/x.ics If-None-Match=*"
    int writes = 0;

    // What another client writes.
    void store(const std::string& href, const std::string& body) {
        const std::string key = hrefKey(href);
        members[key] = {href, body, newEtag()};
        changed(key);
    }
    void erase(const std::string& href) {
        members.erase(hrefKey(href));
        changed(hrefKey(href));
    }
    int writesLogged() const {
        int n = 0;
        for (const auto& l : log) n += l.starts_with("PUT") || l.starts_with("DELETE");
        return n;
    }

    common::Result<HttpResponse> send(const HttpRequest& req) override {
        const auto url = parseDavUrl(req.url);
        if (!url) return HttpResponse{400, {}, {}};
        const std::string key = hrefKey(url->path);
        std::string condition;
        for (const auto& [k, v] : req.headers)
            if (k == "If-Match" || k == "If-None-Match") condition = " " + k + "=" + v;
        log.push_back(req.method + " " + url->path + condition);
        if (req.method == "PUT" || req.method == "DELETE") {
            if (failAfterWrites >= 0 && writes >= failAfterWrites) return common::Error{"conexão perdida"};
            ++writes;
        }
        if (req.method == "PROPFIND") return propfind(key, req);
        if (req.method == "REPORT") return report(req);
        if (req.method == "GET") {
            const auto m = members.find(key);
            if (m == members.end()) return HttpResponse{404, {}, {}};
            return HttpResponse{200, {{"ETag", m->second.etag}}, m->second.body};
        }
        if (req.method == "PUT") {
            auto reply = put(key, url->path, req);
            if (writes == loseReplyOfWrite) return common::Error{"conexão perdida"};
            return reply;
        }
        if (req.method == "DELETE") {
            const auto m = members.find(key);
            if (m == members.end()) return HttpResponse{404, {}, {}};
            if (!header(req, "If-Match").empty() && header(req, "If-Match") != m->second.etag)
                return HttpResponse{412, {}, {}};
            members.erase(m);
            changed(key);
            return HttpResponse{204, {}, {}};
        }
        return HttpResponse{405, {}, {}};
    }

private:
    int m_etags = 0;
    int m_version = 0;
    std::vector<std::pair<int, std::string>> m_changes;

    std::string newEtag() { return "\"e" + std::to_string(++m_etags) + "\""; }
    long long m_modified = 0;
    void changed(const std::string& key) {
        m_changes.emplace_back(++m_version, key);
        m_modified = clock;
    }
    static std::string httpDate(long long t) {
        static const char* const days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        long long z = t / 86400 + 719468;
        const long long era = z / 146097, doe = z - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
        const long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
        const long long y = yoe + era * 400 + (m <= 2);
        char out[64];
        std::snprintf(out, sizeof out, "%s, %02lld %s %04lld %02lld:%02lld:%02lld GMT", days[(t / 86400) % 7], d,
                      months[m - 1], y, t % 86400 / 3600, t % 3600 / 60, t % 60);
        return out;
    }

    static std::string header(const HttpRequest& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return {};
    }
    static std::vector<std::string> between(const std::string& s, const std::string& open, const std::string& close) {
        std::vector<std::string> out;
        for (std::size_t at = s.find(open); at != std::string::npos; at = s.find(open, at)) {
            at += open.size();
            const std::size_t end = s.find(close, at);
            out.push_back(s.substr(at, end - at));
        }
        return out;
    }
    static std::string unescape(std::string s) {
        for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
                s.replace(at, std::string(from).size(), to);
        return s;
    }
    std::string typeXml() const {
        return addressBook ? "<d:collection/><card:addressbook/>" : "<d:collection/><c:calendar/>";
    }
    std::string listed(std::string href) const {
        if (encodeAt)
            for (std::size_t at = href.find('@'); at != std::string::npos; at = href.find('@', at)) href.replace(at, 1, "%40");
        return href;
    }
    std::string ok(const std::string& href, const std::string& props) const {
        return "<d:response><d:href>" + xmlEscape(listed(href)) + "</d:href><d:propstat><d:prop>" + props +
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    }
    static HttpResponse multistatus(const std::string& inner) {
        return {207, {},
                "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
                "xmlns:card=\"urn:ietf:params:xml:ns:carddav\">" +
                    inner + "</d:multistatus>"};
    }

    common::Result<HttpResponse> propfind(const std::string& key, const HttpRequest& req) {
        if (key != hrefKey(collection)) return HttpResponse{404, {}, {}};
        std::string props = "<d:resourcetype>" + typeXml() + "</d:resourcetype>";
        if (ctag && req.body.find("getctag") != std::string::npos)
            props += "<cs:getctag xmlns:cs=\"http://calendarserver.org/ns/\">c" + std::to_string(m_version) + "</cs:getctag>";
        if (lastModified && req.body.find("getlastmodified") != std::string::npos)
            props += "<d:getlastmodified>" + httpDate(m_modified) + "</d:getlastmodified>";
        std::string out = ok(collection, props);
        if (header(req, "Depth") == "1")
            for (const auto& [k, m] : members)
                out += ok(m.href, "<d:getetag>" + m.etag + "</d:getetag><d:resourcetype/>");
        HttpResponse reply = multistatus(out);
        reply.headers.emplace_back("Date", httpDate(clock));
        return reply;
    }

    common::Result<HttpResponse> report(const HttpRequest& req) {
        if (req.body.find("sync-collection") != std::string::npos) {
            if (!syncCollection) return HttpResponse{501, {}, {}};
            const auto tokens = between(req.body, "<d:sync-token>", "</d:sync-token>");
            const std::string token = tokens.empty() ? std::string() : tokens.front();
            int since = 0;
            if (!token.empty()) {
                if (!token.starts_with("t")) return HttpResponse{403, {}, {}};
                since = std::stoi(token.substr(1));
            }
            std::map<std::string, bool> seen;
            std::string out;
            for (const auto& [v, k] : m_changes) {
                if (v <= since || seen[k]) continue;
                seen[k] = true;
                const auto m = members.find(k);
                if (m != members.end()) out += ok(m->second.href, "<d:getetag>" + m->second.etag + "</d:getetag>");
                else if (since > 0)
                    out += "<d:response><d:href>" + xmlEscape(k) + "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
            }
            return multistatus(out + "<d:sync-token>t" + std::to_string(m_version) + "</d:sync-token>");
        }
        std::string out;
        const char* tag = addressBook ? "card:address-data" : "c:calendar-data";
        for (const auto& href : between(req.body, "<d:href>", "</d:href>")) {
            const auto m = members.find(hrefKey(unescape(href)));
            if (!refusedHref.empty() && hrefKey(unescape(href)) == hrefKey(refusedHref)) {
                out += "<d:response><d:href>" + href + "</d:href><d:status>HTTP/1.1 403 Forbidden</d:status></d:response>";
                continue;
            }
            if (m == members.end()) {
                out += "<d:response><d:href>" + href + "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
                continue;
            }
            out += ok(m->second.href, "<d:getetag>" + m->second.etag + "</d:getetag><" + tag + ">" +
                                          xmlEscape(m->second.body) + "</" + tag + ">");
        }
        return multistatus(out);
    }

    common::Result<HttpResponse> put(const std::string& key, const std::string& path, const HttpRequest& req) {
        const auto m = members.find(key);
        if (header(req, "If-None-Match") == "*" && m != members.end()) return HttpResponse{412, {}, {}};
        const std::string ifMatch = header(req, "If-Match");
        if (!ifMatch.empty() && (m == members.end() || m->second.etag != ifMatch)) return HttpResponse{412, {}, {}};
        const bool created = m == members.end();
        const std::string etag = newEtag();
        members[key] = {created ? path : m->second.href, req.body, etag};
        changed(key);
        Headers h;
        if (etagOnPut) h.emplace_back("ETag", etag);
        return HttpResponse{created ? 201 : 204, h, {}};
    }
};

}  // namespace davsync::testing

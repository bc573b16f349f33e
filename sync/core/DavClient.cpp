#include "sync/core/DavClient.h"

#include <algorithm>

namespace davsync {

namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr const char* kNamespaces =
    " xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\"";
constexpr std::size_t kMultigetBatch = 200;

common::Error statusError(const std::string& what, int status) {
    return common::Error{what + ": o servidor respondeu " + std::to_string(status)};
}

bool isRedirect(int s) { return s == 301 || s == 302 || s == 303 || s == 307 || s == 308; }

}  // namespace

std::string strongEtag(const std::string& etag) {
    if (etag.starts_with("W/") || etag.starts_with("w/")) return {};
    return etag;
}

DavClient::DavClient(HttpTransport& transport, DavUrl collection, CollectionKind kind)
    : m_transport(transport), m_collection(std::move(collection)), m_kind(kind) {}

common::Result<HttpResponse> DavClient::request(const std::string& method, const std::string& path,
                                                Headers headers, const std::string& body) {
    std::string target = path;
    for (int hop = 0; hop < 6; ++hop) {
        HttpRequest req{method, m_collection.withPath(target), headers, body};
        ++m_requests;
        if (method == "PUT" || method == "DELETE") ++m_writes;
        auto reply = m_transport.send(req);
        if (!reply) return reply.error();
        if (reply->status == 401)
            return common::Error{"o servidor recusou o usuário ou a senha (" + m_collection.origin() + ")"};
        if (!isRedirect(reply->status)) return reply;
        const std::string location = reply->header("Location");
        DavUrl here = m_collection;
        here.path = target;
        const auto next = resolveHref(here, location);
        if (!next)
            return common::Error{"o servidor redirecionou para outro endereço (" + location + "): recusado"};
        target = *next;
    }
    return common::Error{"o servidor redirecionou vezes demais (" + m_collection.withPath(path) + ")"};
}

common::Result<Multistatus> DavClient::propfind(const std::string& path, int depth, const std::string& props) {
    const std::string body = std::string(kXmlHead) + "<d:propfind" + kNamespaces + "><d:prop>" + props +
                             "</d:prop></d:propfind>";
    auto reply = request("PROPFIND", path,
                         {{"Depth", std::to_string(depth)}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (!reply) return reply.error();
    if (reply->status != 207) return statusError("PROPFIND " + m_collection.withPath(path), reply->status);
    return parseMultistatus(reply->body);
}

common::Status DavClient::checkCollection(bool* missing) {
    const std::string body = std::string(kXmlHead) + "<d:propfind" + kNamespaces +
                             "><d:prop><d:resourcetype/><d:displayname/></d:prop></d:propfind>";
    auto reply = request("PROPFIND", m_collection.path,
                         {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (!reply) return reply.error();
    if (reply->status == 404) {
        if (missing) *missing = true;
        return common::Error{m_collection.text() + ": a coleção não existe no servidor"};
    }
    if (reply->status != 207) return statusError("PROPFIND " + m_collection.text(), reply->status);
    auto ms = parseMultistatus(reply->body);
    if (!ms) return ms.error();
    for (const auto& r : ms->responses) {
        if (!r.hasProps) continue;
        const bool right = m_kind == CollectionKind::Calendar ? r.isCalendar : r.isAddressBook;
        if (right) return {};
        return common::Error{m_collection.text() +
                             (m_kind == CollectionKind::Calendar ? " não é uma coleção de calendário (CalDAV)"
                                                                 : " não é um catálogo de endereços (CardDAV)")};
    }
    // Some servers answer 207 with a 404 inside for an address with nothing there.
    for (const auto& r : ms->responses) {
        if (r.status == 404) {
            if (missing) *missing = true;
            return common::Error{m_collection.text() + ": a coleção não existe no servidor"};
        }
    }
    return common::Error{m_collection.text() + ": o servidor não descreveu a coleção"};
}

common::Status DavClient::createCollection() {
    const bool calendar = m_kind == CollectionKind::Calendar;
    const std::string body =
        std::string(kXmlHead) +
        (calendar ? "<c:mkcalendar" + std::string(kNamespaces) +
                        "><d:set><d:prop><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
                        "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>"
                  : "<d:mkcol" + std::string(kNamespaces) +
                        "><d:set><d:prop><d:resourcetype><d:collection/><card:addressbook/></d:resourcetype>"
                        "</d:prop></d:set></d:mkcol>");
    auto reply = request(calendar ? "MKCALENDAR" : "MKCOL", collectionPath(m_collection.path),
                         {{"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (!reply) return reply.error();
    if (reply->status != 201)
        return statusError("não foi possível criar a coleção " + m_collection.text(), reply->status);
    return {};
}

common::Result<Listing> DavClient::list(const std::string& syncToken) {
    const std::string self = hrefKey(collectionPath(m_collection.path));
    Listing out;
    std::string token = syncToken;
    // A server may cut a long delta (507 on the collection itself): ask again from its token.
    for (int round = 0; round < 1000; ++round) {
        const std::string body = std::string(kXmlHead) + "<d:sync-collection" + kNamespaces + "><d:sync-token>" +
                                 xmlEscape(token) + "</d:sync-token><d:sync-level>1</d:sync-level><d:prop>" +
                                 "<d:getetag/></d:prop></d:sync-collection>";
        auto reply = request("REPORT", m_collection.path,
                             {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
        if (!reply) return reply.error();
        if (reply->status != 207) break;  // no sync-collection here, or the token is refused
        auto ms = parseMultistatus(reply->body);
        if (!ms) return ms.error();
        bool truncated = false;
        for (const auto& r : ms->responses) {
            const auto path = resolveHref(m_collection, r.href);
            if (!path) continue;
            if (hrefKey(collectionPath(*path)) == self) {
                truncated = r.status == 507;
                continue;
            }
            if (r.status == 404) out.gone.push_back(*path);
            else if (r.hasProps) out.items.push_back({*path, r.etag});
        }
        out.delta = !token.empty() || round > 0;
        out.syncToken = ms->syncToken;
        if (!truncated || ms->syncToken.empty() || ms->syncToken == token) return out;
        token = ms->syncToken;
    }
    // The whole list, as every DAV server can give it.
    auto ms = propfind(m_collection.path, 1, "<d:getetag/><d:resourcetype/>");
    if (!ms) return ms.error();
    Listing all;
    for (const auto& r : ms->responses) {
        const auto path = resolveHref(m_collection, r.href);
        if (!path || !r.hasProps || r.isCollection) continue;
        if (hrefKey(collectionPath(*path)) == self) continue;
        all.items.push_back({*path, r.etag});
    }
    return all;
}

common::Result<std::vector<FetchedItem>> DavClient::fetchOneByOne(const std::vector<std::string>& hrefs) {
    std::vector<FetchedItem> out;
    for (const auto& href : hrefs) {
        auto reply = request("GET", href, {}, {});
        if (!reply) return reply.error();
        FetchedItem item{href, strongEtag(reply->header("ETag")), {}, reply->status};
        if (reply->status == 200) item.body = std::move(reply->body);
        out.push_back(std::move(item));
    }
    return out;
}

common::Result<std::vector<FetchedItem>> DavClient::fetch(const std::vector<std::string>& hrefs) {
    if (m_noMultiget) return fetchOneByOne(hrefs);
    const bool calendar = m_kind == CollectionKind::Calendar;
    std::vector<FetchedItem> out;
    out.reserve(hrefs.size());
    for (std::size_t at = 0; at < hrefs.size(); at += kMultigetBatch) {
        const std::size_t end = std::min(hrefs.size(), at + kMultigetBatch);
        std::string body = std::string(kXmlHead) + (calendar ? "<c:calendar-multiget" : "<card:addressbook-multiget") +
                           kNamespaces + "><d:prop><d:getetag/>" +
                           (calendar ? "<c:calendar-data/>" : "<card:address-data/>") + "</d:prop>";
        for (std::size_t i = at; i < end; ++i) body += "<d:href>" + xmlEscape(hrefs[i]) + "</d:href>";
        body += calendar ? "</c:calendar-multiget>" : "</card:addressbook-multiget>";
        auto reply = request("REPORT", m_collection.path,
                             {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
        if (!reply) return reply.error();
        if (reply->status != 207) {
            m_noMultiget = true;
            auto rest = fetchOneByOne(std::vector<std::string>(hrefs.begin() + static_cast<std::ptrdiff_t>(at), hrefs.end()));
            if (!rest) return rest.error();
            for (auto& x : *rest) out.push_back(std::move(x));
            return out;
        }
        auto ms = parseMultistatus(reply->body);
        if (!ms) return ms.error();
        for (auto& r : ms->responses) {
            const auto path = resolveHref(m_collection, r.href);
            if (!path) continue;
            FetchedItem item{*path, r.etag, {}, r.status};
            if (r.hasProps && !r.data.empty()) {
                item.body = std::move(r.data);
                item.status = 200;
            } else if (item.status >= 200 && item.status < 300) {
                item.status = 404;
            }
            out.push_back(std::move(item));
        }
    }
    return out;
}

common::Result<WriteResult> DavClient::put(const std::string& href, const std::string& body,
                                           const std::optional<std::string>& etag) {
    Headers headers{{"Content-Type", m_kind == CollectionKind::Calendar ? "text/calendar; charset=utf-8"
                                                                          : "text/vcard; charset=utf-8"}};
    if (etag && !etag->empty()) headers.emplace_back("If-Match", *etag);
    else if (!etag) headers.emplace_back("If-None-Match", "*");
    auto reply = request("PUT", href, std::move(headers), body);
    if (!reply) return reply.error();
    return WriteResult{reply->status, strongEtag(reply->header("ETag"))};
}

common::Result<WriteResult> DavClient::remove(const std::string& href, const std::string& etag) {
    Headers headers;
    if (!etag.empty()) headers.emplace_back("If-Match", etag);
    auto reply = request("DELETE", href, std::move(headers), {});
    if (!reply) return reply.error();
    return WriteResult{reply->status, {}};
}

common::Result<std::vector<FoundCollection>> DavClient::discover() {
    const bool calendar = m_kind == CollectionKind::Calendar;
    const std::string homeProp = calendar ? "<c:calendar-home-set/>" : "<card:addressbook-home-set/>";
    const auto homesOf = [&](const DavResponse& r) { return calendar ? r.calendarHomes : r.addressBookHomes; };

    std::string principal;
    std::vector<std::string> homes;
    std::optional<common::Error> firstFailure;  // told when no address answered at all
    bool answered = false;
    for (const std::string& start :
         {m_collection.path, std::string(calendar ? "/.well-known/caldav" : "/.well-known/carddav"), std::string("/")}) {
        auto ms = propfind(start, 0, "<d:current-user-principal/>" + homeProp);
        if (!ms) {
            if (ms.error().message.find("usuário ou a senha") != std::string::npos) return ms.error();
            if (!firstFailure) firstFailure = ms.error();
            continue;
        }
        answered = true;
        for (const auto& r : ms->responses) {
            if (!r.principal.empty() && principal.empty()) principal = r.principal;
            for (const auto& h : homesOf(r)) homes.push_back(h);
        }
        if (!principal.empty() || !homes.empty()) break;
    }
    if (homes.empty() && !principal.empty()) {
        const auto path = resolveHref(m_collection, principal);
        if (!path) return common::Error{"o principal do usuário está em outro servidor: " + principal};
        auto ms = propfind(*path, 0, homeProp);
        if (!ms) return ms.error();
        for (const auto& r : ms->responses)
            for (const auto& h : homesOf(r)) homes.push_back(h);
    }
    if (homes.empty() && !answered && firstFailure) return *firstFailure;
    if (homes.empty())
        return common::Error{"o servidor não informou onde ficam as coleções deste usuário (" +
                             m_collection.origin() + ")"};
    std::vector<FoundCollection> found;
    for (const auto& home : homes) {
        const auto path = resolveHref(m_collection, home);
        if (!path) continue;
        auto ms = propfind(*path, 1, "<d:resourcetype/><d:displayname/><c:supported-calendar-component-set/>");
        if (!ms) return ms.error();
        for (const auto& r : ms->responses) {
            const bool right = calendar ? r.isCalendar : r.isAddressBook;
            if (!right) continue;
            if (calendar && !r.components.empty() &&
                std::find(r.components.begin(), r.components.end(), "VEVENT") == r.components.end())
                continue;
            const auto where = resolveHref(m_collection, r.href);
            if (!where) continue;
            found.push_back({m_collection.withPath(*where), r.displayName});
        }
    }
    return found;
}

}  // namespace davsync

namespace davsync {

std::string HttpResponse::header(std::string_view name) const {
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            if (low(a[i]) != low(b[i])) return false;
        }
        return true;
    };
    for (const auto& [k, v] : headers)
        if (same(k, name)) return v;
    return {};
}

}  // namespace davsync

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "sync/core/DavUrl.h"
#include "sync/core/DavXml.h"
#include "sync/core/HttpTransport.h"

namespace davsync {

enum class CollectionKind { Calendar, AddressBook };

struct RemoteEntry {
    std::string href;  // absolute path, as the server wrote it
    std::string etag;  // empty when the server gave none
};

// What a collection holds now, or what changed since a sync-token.
struct Listing {
    std::vector<RemoteEntry> items;   // present (all of them, or the changed ones for a delta)
    std::vector<std::string> gone;    // removed since the token (a delta only)
    bool delta = false;
    std::string syncToken;            // the token to give next time, when the server has them
};

struct FetchedItem {
    std::string href;
    std::string etag;
    std::string body;
    int status = 200;  // a per-item error of a 207 reply (404, 403...) leaves the body empty
};

struct WriteResult {
    int status = 0;       // 2xx written; 412 the server's copy changed (or already exists)
    std::string etag;     // empty when the server did not tell (some never do)
    bool ok() const { return status >= 200 && status < 300; }
};

// What tells whether a collection changed, read in one cheap request: a server's own cost for it
// differs a lot (a ctag may need every member read, a time stamp only the folder's times).
struct CollectionStamp {
    std::string kind;   // "lastmodified" or "ctag"; empty when the server offers neither
    std::string value;
    // A time stamp counts only when the server's clock had already passed its second when it
    // answered: a later change then cannot hide in that same second. A ctag always counts.
    bool settled = false;
};

struct FoundCollection {
    std::string url;
    std::string name;
};

// The DAV requests the sync makes, on one server. Every reply that is not what the request
// expects becomes an error naming the server's status; a 401 says the user or password was
// refused; a redirect is followed within the same server only.
class DavClient {
public:
    DavClient(HttpTransport& transport, DavUrl collection, CollectionKind kind);

    const DavUrl& collection() const { return m_collection; }
    CollectionKind kind() const { return m_kind; }

    // Whether the address names a collection of this kind: an error saying what it is otherwise.
    // `missing` is set when nothing is there at all (see createCollection).
    common::Status checkCollection(bool* missing = nullptr);
    // Makes the collection (MKCALENDAR, or an extended MKCOL for an address book), for an
    // address the user named that does not exist yet.
    common::Status createCollection();
    // The collection's members and their ETags; with a token, only what changed since (the
    // server may refuse the token: then the whole list comes, delta false).
    common::Result<Listing> list(const std::string& syncToken);
    // The collection's stamp of that kind, or of the first kind the server offers when `kind`
    // is empty. A server that offers none (or refuses the request) gives an empty stamp.
    common::Result<CollectionStamp> stamp(const std::string& kind);
    // The bodies of the named members (multiget in batches; GET one by one where the server
    // has no multiget).
    common::Result<std::vector<FetchedItem>> fetch(const std::vector<std::string>& hrefs);
    // PUT with If-Match: etag, or If-None-Match: * when `etag` is nothing (a new member).
    common::Result<WriteResult> put(const std::string& href, const std::string& body,
                                    const std::optional<std::string>& etag);
    // DELETE with If-Match (when the ETag is known).
    common::Result<WriteResult> remove(const std::string& href, const std::string& etag);
    // The collections of this kind that the account can see, found from any address of the
    // server (RFC 6764 well-known names, the principal, its home set).
    common::Result<std::vector<FoundCollection>> discover();

    int requests() const { return m_requests; }
    int writes() const { return m_writes; }

private:
    common::Result<HttpResponse> request(const std::string& method, const std::string& path, Headers headers,
                                         const std::string& body);
    common::Result<Multistatus> propfind(const std::string& path, int depth, const std::string& props);
    common::Result<std::vector<FetchedItem>> fetchOneByOne(const std::vector<std::string>& hrefs);

    HttpTransport& m_transport;
    DavUrl m_collection;
    CollectionKind m_kind;
    bool m_noMultiget = false;
    int m_requests = 0;
    int m_writes = 0;
};

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") in seconds since 1970, or nothing.
std::optional<long long> httpDateSeconds(std::string_view text);

// The strong ETag of a reply, or empty (a weak one cannot be used in If-Match).
std::string strongEtag(const std::string& etag);

}  // namespace davsync

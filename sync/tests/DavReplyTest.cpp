#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sync/core/DavUrl.h"
#include "sync/core/DavXml.h"

namespace davsync {
namespace {

std::string readData(const char* name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Multistatus, ReadsWhatRadicaleAndXandikosAnswer) {
    // Radicale: a default namespace, the collection first, then its members with their ETags.
    auto radicale = parseMultistatus(readData("radicale-listing.xml"));
    ASSERT_TRUE(radicale.ok()) << radicale.error().message;
    ASSERT_EQ(radicale->responses.size(), 3u);
    EXPECT_EQ(radicale->responses[0].href, "/ana/agenda/");
    EXPECT_TRUE(radicale->responses[0].isCalendar);
    EXPECT_TRUE(radicale->responses[0].isCollection);
    EXPECT_EQ(radicale->responses[1].href, "/ana/agenda/almanaquia-7c5b4742a9f25a88-0.ics");
    EXPECT_EQ(radicale->responses[1].etag, "\"50f99f3f68a63d2134faafa9232be4b2c9ed6c191213e7de934dc934d01b4128\"");
    EXPECT_FALSE(radicale->responses[1].isCollection);

    // Xandikos: prefixed names, the status before the properties, a 404 propstat for what it lacks.
    auto xandikos = parseMultistatus(readData("xandikos-home.xml"));
    ASSERT_TRUE(xandikos.ok()) << xandikos.error().message;
    ASSERT_EQ(xandikos->responses.size(), 2u);
    EXPECT_FALSE(xandikos->responses[0].isCalendar);
    EXPECT_EQ(xandikos->responses[0].status, 200);
    const DavResponse& cal = xandikos->responses[1];
    EXPECT_TRUE(cal.isCalendar);
    EXPECT_EQ(cal.displayName, "calendar");
    EXPECT_EQ(cal.components, (std::vector<std::string>{"VEVENT", "VTODO", "VJOURNAL", "VFREEBUSY"}));
}

TEST(Multistatus, PerItemErrorsPrincipalsDataAndTokens) {
    const std::string xml =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:response><D:href>/cal/a.ics</D:href><D:propstat><D:prop><D:getetag>\"1\"</D:getetag>"
        "<C:calendar-data>BEGIN:VCALENDAR\r\nX:a &amp; b &lt;c&gt;\r\nEND:VCALENDAR\r\n</C:calendar-data></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "<D:response><D:href>/cal/b.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>"
        "<D:response><D:href>/cal/c.ics</D:href><D:propstat><D:prop><D:getetag>\"x\"</D:getetag></D:prop>"
        "<D:status>HTTP/1.1 403 Forbidden</D:status></D:propstat></D:response>"
        "<D:response><D:href>/</D:href><D:propstat><D:prop><D:current-user-principal><D:href>/ana/</D:href>"
        "</D:current-user-principal><C:calendar-home-set><D:href>/ana/cal/</D:href></C:calendar-home-set>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "<D:sync-token>http://exemplo/ns/sync/42</D:sync-token></D:multistatus>";
    auto ms = parseMultistatus(xml);
    ASSERT_TRUE(ms.ok()) << ms.error().message;
    ASSERT_EQ(ms->responses.size(), 4u);
    // XML itself turns line ends into LF; the calendar readers take either.
    EXPECT_EQ(ms->responses[0].data, "BEGIN:VCALENDAR\nX:a & b <c>\nEND:VCALENDAR\n");
    EXPECT_EQ(ms->responses[1].status, 404);
    EXPECT_FALSE(ms->responses[1].hasProps);
    EXPECT_EQ(ms->responses[2].status, 403);
    EXPECT_TRUE(ms->responses[2].etag.empty());  // values of a failed propstat do not count
    EXPECT_EQ(ms->responses[3].principal, "/ana/");
    EXPECT_EQ(ms->responses[3].calendarHomes, (std::vector<std::string>{"/ana/cal/"}));
    EXPECT_EQ(ms->syncToken, "http://exemplo/ns/sync/42");
}

TEST(Multistatus, RefusesWhatIsNotAMultistatus) {
    struct Case {
        const char* name;
        std::string xml;
        const char* says;
    };
    const Case cases[] = {
        {"cut short", "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a", "XML inválido"},
        {"not XML", "<html><body>Bad gateway", "não é uma lista multistatus"},
        {"empty", "", "XML inválido"},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
         "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>&b;</d:href></d:response></d:multistatus>",
         "declaração de tipo"},
        {"another root", "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>", "não é uma lista multistatus"},
        {"another root, empty, then more", "<?xml version='1.0'?>\n<x-set /></d:prop></d:response>",
         "não é uma lista multistatus"},
    };
    for (const Case& c : cases) {
        const auto ms = parseMultistatus(c.xml);
        ASSERT_FALSE(ms.ok()) << c.name;
        EXPECT_NE(ms.error().message.find(c.says), std::string::npos) << c.name << ": " << ms.error().message;
    }
}

TEST(DavAddresses, SplitCheckAndCompare) {
    const auto u = parseDavUrl("HTTPS://Dav.Exemplo.com.br:8443/ana/agenda/?x=1");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->origin(), "https://dav.exemplo.com.br:8443");
    EXPECT_EQ(u->path, "/ana/agenda/");
    EXPECT_EQ(parseDavUrl("http://[::1]:5232/a/")->host, "::1");
    for (const char* bad : {"ftp://x/", "http://", "http://ana:senha@x/", "http://x:99999/", "x/y"})
        EXPECT_FALSE(parseDavUrl(bad)) << bad;

    struct Loop {
        const char* url;
        bool allowed;
    };
    for (const Loop& l : {Loop{"http://127.0.0.1:5232/", true}, Loop{"http://localhost/", true},
                          Loop{"http://[::1]/", true}, Loop{"http://dav.exemplo.com/", false},
                          Loop{"http://127.0.0.1.exemplo.com/", false}, Loop{"https://dav.exemplo.com/", true}})
        EXPECT_EQ(accountUrlProblem(*parseDavUrl(l.url)).empty(), l.allowed) << l.url;

    const auto base = *parseDavUrl("https://dav.exemplo.com/ana/agenda/");
    EXPECT_EQ(*resolveHref(base, "/ana/agenda/x.ics"), "/ana/agenda/x.ics");
    EXPECT_EQ(*resolveHref(base, "https://dav.exemplo.com/ana/agenda/y.ics"), "/ana/agenda/y.ics");
    EXPECT_EQ(*resolveHref(base, "z.ics"), "/ana/agenda/z.ics");
    EXPECT_FALSE(resolveHref(base, "https://outro.exemplo.com/ana/agenda/y.ics"));
    EXPECT_EQ(hrefKey("/a/jo%C3%A3o%40x.com%20b.ics"), hrefKey("/a/joão@x.com b.ics"));
    EXPECT_EQ(encodePathSegment("joão@x b"), "jo%C3%A3o%40x%20b");
    EXPECT_EQ(hrefKey("/a/100%"), "/a/100%");
}

}  // namespace
}  // namespace davsync

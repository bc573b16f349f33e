#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/FileBytes.h"
#include "sync/core/SyncState.h"

namespace davsync {
namespace {

namespace fs = std::filesystem;

SyncState sample(const std::string& url) {
    SyncState s;
    s.collectionUrl = url;
    s.syncToken = "http://radicale.org/ns/sync/abc";
    s.fingerprint = "f1";
    s.entries.push_back({"h1", "a1", "b1", "uid com\ttab", "/ana/agenda/a%40b c.ics", "\"e\\1\""});
    s.entries.push_back({"h2", "", "", "u2", "/ana/agenda/u2.ics", ""});
    s.foreign.push_back({"/ana/agenda/serie.ics", "\"9\""});
    s.stampKind = "lastmodified";
    s.stamp = "Sat, 02 Jan 2027 16:23:11 GMT";
    s.stampCheckedAt = 4008058725;
    return s;
}

struct StateFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sync-state-" + std::to_string(::getpid()));
    fs::path doc = dir / "casa.za";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST(SyncStateText, RoundTripsAndRefusesDamage) {
    const SyncState s = sample("http://127.0.0.1:5232/ana/agenda/");
    const std::string text = formatState(s);
    auto back = parseState(text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(formatState(*back), text);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[0].uid, "uid com\ttab");
    EXPECT_EQ(back->entries[0].etag, "\"e\\1\"");
    EXPECT_EQ(back->foreign[0].href, "/ana/agenda/serie.ics");
    EXPECT_EQ(back->stamp, s.stamp);
    EXPECT_EQ(back->stampCheckedAt, s.stampCheckedAt);
    // A file cut anywhere is refused, never read as a smaller state.
    for (std::size_t cut : {text.size() - 4, text.size() / 2, std::size_t(5)})
        EXPECT_FALSE(parseState(text.substr(0, cut)).ok()) << cut;
    EXPECT_FALSE(parseState("almanaquia-sync 2\nend\n").ok());
}

TEST(SyncStateText, AStateWrittenBeforeStampsStillReads) {
    const char* older =
        "almanaquia-sync 1\nurl\thttp://127.0.0.1:5232/ana/agenda/\ntoken\thttp://radicale.org/ns/sync/abc\n"
        "fingerprint\tf1\nitem\th1\ta1\tb1\t\"e1\"\t/ana/agenda/u1.ics\tu1\nend\n";
    auto s = parseState(older);
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->entries.size(), 1u);
    EXPECT_TRUE(s->stamp.empty());
    EXPECT_EQ(formatState(*s), older);  // and is written back as it was
}

TEST_F(StateFiles, ThePendingStateCountsOnlyForTheDocumentItExpected) {
    const std::string url = "http://127.0.0.1:5232/ana/agenda/";
    SyncState before = sample(url);
    before.fingerprint = "antes";
    SyncState after = sample(url);
    after.fingerprint = "depois";
    after.entries.pop_back();
    ASSERT_TRUE(writeStateFile(stateFileFor(doc), before).ok());

    // Stopped after the document was saved: the pending state is the one, and becomes the kept one.
    ASSERT_TRUE(writeStateFile(pendingStateFileFor(doc), after).ok());
    auto s = loadStateFor(doc, url, "depois");
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->entries.size(), 1u);
    EXPECT_FALSE(fs::exists(pendingStateFileFor(doc)));
    EXPECT_EQ(loadStateFor(doc, url, "qualquer")->entries.size(), 1u);

    // Stopped before the save: the document is the old one, the pending state is dropped.
    ASSERT_TRUE(writeStateFile(stateFileFor(doc), before).ok());
    ASSERT_TRUE(writeStateFile(pendingStateFileFor(doc), after).ok());
    s = loadStateFor(doc, url, "antes");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->entries.size(), 2u);
    EXPECT_FALSE(fs::exists(pendingStateFileFor(doc)));

    // Another collection starts afresh; a damaged file is an error, not a fresh start.
    EXPECT_TRUE(loadStateFor(doc, "http://127.0.0.1:5232/ana/outra/", "antes")->entries.empty());
    std::ofstream(stateFileFor(doc), std::ios::trunc) << "almanaquia-sync 1\nitem\tx\n";
    EXPECT_FALSE(loadStateFor(doc, url, "antes").ok());
}

TEST_F(StateFiles, IsReadableByTheUserAlone) {
    ASSERT_TRUE(writeStateFile(stateFileFor(doc), sample("u")).ok());
    const auto perms = fs::status(stateFileFor(doc)).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

}  // namespace
}  // namespace davsync

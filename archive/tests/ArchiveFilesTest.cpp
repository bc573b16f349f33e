// The archive as a file on disk: what stands under its name (a FIFO, a huge file), the entries
// a pack replaces, the one entry a load extracts, and what an interrupted pack leaves behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <functional>
#include <set>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/core/Archive.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::vector<std::string> namesIn(const fs::path& archive) {
    std::vector<std::string> names;
    for (const ZipEntry& e : List(archive)) names.push_back(e.name);
    return names;
}

// ---- what stands under the archive's name ---------------------------------------------------

// A FIFO would block the open for good (no writer ever comes); every operation must refuse it
// at once. A hang here shows as the test's timeout.
TEST(SpecialFiles, aFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const fs::path fifo = dir / "agenda.za";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(errorText([&] { List(fifo); }), "Error opening file: " + fifo.string());
    writeFile(dir / "AgendaBuffer.txt", "x");
    const std::string refused = "Cannot open archive " + fifo.string() + ": not a regular file";
    EXPECT_EQ(errorText([&] { Pack(fifo, {dir / "AgendaBuffer.txt"}); }), refused);
    fs::create_directories(dir / "out");
    EXPECT_EQ(errorText([&] { Extract(fifo, dir / "out"); }), refused);
    EXPECT_EQ(errorText([&] { ExtractEntry(fifo, dir / "out", "AgendaBuffer.txt"); }), refused);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A sparse file costs no disk; listing it must read only what the walk looks at.
void makeSparse(const fs::path& file, std::uint64_t size, const std::string& head = {},
                const std::string& tail = {}) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
              static_cast<ssize_t>(tail.size()));
    ::close(fd);
}

std::string le(std::uint64_t v, int width) {
    std::string out;
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

TEST(LargeFiles, aGibibyteThatIsNoArchiveEndsInTheSearchError) {
    TempDir dir;
    makeSparse(dir / "grande.za", 1ull << 30);
    EXPECT_EQ(errorText([&] { List(dir / "grande.za"); }), "Error reading Zip File");
}

// One stored entry of 3 GiB (past every 31-bit offset) whose sizes wait in a data descriptor:
// the walk must read the central directory at the end of the file and step over the data.
TEST(LargeFiles, anEntryOfThreeGibibytesIsWalkedByItsSizes) {
    TempDir dir;
    const std::uint64_t dataSize = 3ull << 30;
    const std::string name = "grande.bin";
    const std::string local = "PK\3\4" + le(20, 2) + le(8, 2) + le(0, 2) + le(0, 2) + le(0x5821, 2) + le(0, 4) +
                              le(0, 4) + le(0, 4) + le(name.size(), 2) + le(0, 2) + name;
    const std::string descriptor = "PK\7\x08" + le(0, 4) + le(dataSize, 4) + le(dataSize, 4);
    const std::string central = "PK\1\2" + le(20, 2) + le(20, 2) + le(8, 2) + le(0, 2) + le(0, 2) + le(0x5821, 2) +
                                le(0, 4) + le(dataSize, 4) + le(dataSize, 4) + le(name.size(), 2) + le(0, 2) +
                                le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) + name;
    const std::uint64_t centralAt = local.size() + dataSize + descriptor.size();
    const std::string end = "PK\5\6" + le(0, 4) + le(1, 2) + le(1, 2) + le(central.size(), 4) + le(centralAt, 4) + le(0, 2);
    makeSparse(dir / "grande.za", centralAt + central.size() + end.size(), local, descriptor + central + end);

    const std::vector<ZipEntry> entries = List(dir / "grande.za");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
    EXPECT_EQ(entries[0].compressedSize, dataSize);
    EXPECT_EQ(entries[0].uncompressedSize, dataSize);
}

// ---- the entries a pack replaces ------------------------------------------------------------

// Extraction flattens folders, and the documents come from a file system blind to letter case:
// every entry that would extract to the added file's name goes, whatever else shares the archive.
TEST(Pack, replacesEveryEntryThatExtractsToTheSameName) {
    TempDir dir;
    ZipBuilder builder;
    for (const char* name : {"dir/AgendaBuffer.txt", "AgendaBuffer.txt", "notas.txt", "AGENDABUFFER.TXT",
                             "a\\b\\agendabuffer.txt", "AgendaBuffer.txt.bak", "AgendaBuffer.txt/", "pics/lua.bmp",
                             "AgendaBuffer.txt"})
        builder.add(stored(name, std::string("velho ") + name));
    writeFile(dir / "agenda.za", builder.build());
    writeFile(dir / "AgendaBuffer.txt", "novo");

    Pack(dir / "agenda.za", {dir / "AgendaBuffer.txt"});

    // The first entry of exactly that name is replaced where it stands; a second copy of it goes.
    EXPECT_EQ(namesIn(dir / "agenda.za"), (std::vector<std::string>{"AgendaBuffer.txt", "notas.txt",
                                                                     "AgendaBuffer.txt.bak", "AgendaBuffer.txt/",
                                                                     "pics/lua.bmp"}));
    fs::create_directories(dir / "out");
    Extract(dir / "agenda.za", dir / "out", {"AgendaBuffer.txt"});
    EXPECT_EQ(readFile(dir / "out/AgendaBuffer.txt"), "novo");
}

// Files given to one call are all kept, even when their names differ only in letter case.
TEST(Pack, keepsEveryFileOfTheSameCall) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    writeFile(dir / "a/Lua.bmp", "1");
    writeFile(dir / "b/lua.bmp", "2");
    Pack(dir / "k.zip", {dir / "a/Lua.bmp", dir / "b/lua.bmp"});
    EXPECT_EQ(namesIn(dir / "k.zip"), (std::vector<std::string>{"Lua.bmp", "lua.bmp"}));
}

// ---- the one entry a load extracts ----------------------------------------------------------

TEST(ExtractEntry, extractsExactlyTheNamedEntry) {
    TempDir dir;
    ZipBuilder builder;
    builder.add(stored("dir/AgendaBuffer.txt", "na pasta")).add(stored("AgendaBuffer.txt", "na raiz"))
        .add(stored("AgendaBuffer.txt", "segunda cópia"));
    writeFile(dir / "a.za", builder.build());
    for (const auto& [entry, content] : std::vector<std::pair<std::string, std::string>>{
             {"AgendaBuffer.txt", "na raiz"}, {"dir/AgendaBuffer.txt", "na pasta"}}) {
        fs::remove(dir / "AgendaBuffer.txt");
        ExtractEntry(dir / "a.za", dir.path(), entry);
        EXPECT_EQ(readFile(dir / "AgendaBuffer.txt"), content) << entry;
    }
    fs::remove(dir / "AgendaBuffer.txt");
    EXPECT_TRUE(errorText([&] { ExtractEntry(dir / "a.za", dir.path(), "agendabuffer.txt"); }));
    EXPECT_FALSE(fs::exists(dir / "AgendaBuffer.txt"));
}

// ---- what an interrupted pack leaves --------------------------------------------------------

class StaleTemporaries : public testing::Test {
protected:
    TempDir dir;
    const std::string zipStart = std::string("PK\3\4", 4) + "meio arquivo";

    // The names beside "casa.za" and whether the clean-up must remove them.
    struct Leftover {
        const char* name;
        std::string content;
        bool removed;
    };
    std::vector<Leftover> leftovers() const {
        return {
            {"casa.za.gravando-Ab3xYz9KqL", zipStart, true},   // a pack killed while writing
            {"casa.za.gravando-k9Q2mZ0aaB", "", true},         // killed before its first byte
            {"casa.za.gravando-BATWITHELJ", zipStart, true},   // random letters of one kind only
            {"casa.za.gravando-0123456789", zipStart, true},
            {"casa.za.backup", zipStart, false},               // a name of the user's
            {"casa.za.202612", zipStart, false},
            {"casa.za.Ab3xYz", zipStart, false},               // not the form our pack writes
            {"casa.za.gravando-Ab3xYz9Kq", zipStart, false},
            {"casa.za.gravando-Ab3xYz9KqL1", zipStart, false},
            {"casa.za.gravando-Ab3xYz9Kq.", zipStart, false},
            {"outra.za.gravando-Ab3xYz9KqL", zipStart, false}, // beside another archive
            {"casa.za.gravando-Qw3Er5Ty7U", "texto do usuário", false},  // not what a pack writes
        };
    }
    void plant() {
        for (const Leftover& l : leftovers()) writeFile(dir / l.name, l.content);
        ASSERT_EQ(::mkfifo((dir / "casa.za.gravando-Fi1fo2Fi1f").c_str(), 0600), 0);
        fs::create_directory(dir / "casa.za.gravando-Di1r2cDi1r");
    }
    void expectCleaned(const char* how) {
        for (const Leftover& l : leftovers()) EXPECT_EQ(!fs::exists(dir / l.name), l.removed) << how << ": " << l.name;
        EXPECT_TRUE(fs::is_fifo(dir / "casa.za.gravando-Fi1fo2Fi1f")) << how;
        EXPECT_TRUE(fs::is_directory(dir / "casa.za.gravando-Di1r2cDi1r")) << how;
    }
};

TEST_F(StaleTemporaries, onlyOurUnlockedLeftoversGo) {
    plant();
    // A pack under way elsewhere holds its file locked: that one stays.
    writeFile(dir / "casa.za.gravando-Lk7Mn8Lk7M", zipStart);
    const int held = ::open((dir / "casa.za.gravando-Lk7Mn8Lk7M").c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    removeStaleTemporaries(dir / "casa.za");
    expectCleaned("removeStaleTemporaries");
    EXPECT_TRUE(fs::exists(dir / "casa.za.gravando-Lk7Mn8Lk7M"));
    ::close(held);
}

TEST_F(StaleTemporaries, aPackCleansUpAndLeavesNoneOfItsOwn) {
    plant();
    writeFile(dir / "AgendaBuffer.txt", "conteudo");
    Pack(dir / "casa.za", {dir / "AgendaBuffer.txt"});
    expectCleaned("Pack");
    std::set<std::string> beside;
    for (const auto& item : fs::directory_iterator(dir.path())) beside.insert(item.path().filename().string());
    for (const Leftover& l : leftovers()) beside.erase(l.name);
    EXPECT_EQ(beside, (std::set<std::string>{"casa.za", "AgendaBuffer.txt", "casa.za.gravando-Fi1fo2Fi1f", "casa.za.gravando-Di1r2cDi1r"}));
}

// A new archive is made with the mode the user's umask gives; a replaced one keeps its mode.
TEST(Pack, theArchiveKeepsItsModeAcrossTheRename) {
    TempDir dir;
    writeFile(dir / "AgendaBuffer.txt", "x");
    Pack(dir / "a.za", {dir / "AgendaBuffer.txt"});
    ASSERT_EQ(::chmod((dir / "a.za").c_str(), 0640), 0);
    Pack(dir / "a.za", {dir / "AgendaBuffer.txt"});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.za").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace archive::test

// Pack and Extract through libzip: round trips, replacement, the all-or-nothing pack, the
// containment of hostile names and the limits against archives that inflate without end.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <set>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/core/Archive.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename().string());
    return names;
}

// Runs `action` and gives the error it raised (kind and text), failing when it raised none.
ArchiveError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ArchiveError& error) {
        return error;
    }
    ADD_FAILURE() << "no ArchiveError";
    return ArchiveError(ArchiveError::Kind::Raised, "");
}

std::string incompressible(std::size_t length) {
    std::string bytes(length, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// ---- Pack ------------------------------------------------------------------------------------

TEST(Pack, createsTheArchiveWithAnEntryNamedByTheBareFileName) {
    TempDir dir;
    fs::create_directories(dir / "sub");
    const std::string text = readFile(dataDir() / "src/AgendaBuffer.txt") + std::string(5000, 'a');
    writeFile(dir / "sub/AgendaBuffer.txt", text);

    Pack(dir / "agenda.za", {dir / "sub/AgendaBuffer.txt"});

    const auto entries = List(dir / "agenda.za");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "AgendaBuffer.txt");
    EXPECT_EQ(entries[0].method, 8);
    EXPECT_EQ(entries[0].flags & 0x1, 0) << "no password";
    EXPECT_EQ(entries[0].flags & 0x6, 0x2) << "deflate flags must say maximum compression";
    EXPECT_LT(entries[0].compressedSize, 200u);
    fs::create_directories(dir / "out");
    Extract(dir / "agenda.za", dir / "out");
    EXPECT_EQ(readFile(dir / "out/AgendaBuffer.txt"), text);
}

// Packing into an archive made by another tool replaces only the entry of the same name; the
// other entries, folders included, come out as they went in.
TEST(Pack, replacesTheEntryOfThatNameAndKeepsTheOthers) {
    TempDir dir;
    fs::copy_file(dataDir() / "sevenzip.zip", dir / "agenda.za");
    writeFile(dir / "AgendaBuffer.txt", "novo conteudo");
    writeFile(dir / "extra.txt", "acrescentado");

    Pack(dir / "agenda.za", {dir / "AgendaBuffer.txt"});
    Pack(dir / "agenda.za", {dir / "extra.txt"});

    std::vector<std::string> names;
    for (const auto& e : List(dir / "agenda.za")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"AgendaBuffer.txt", "notas.txt", "pics/", "pics/lua.bmp", "extra.txt"}));
    fs::create_directories(dir / "out");
    Extract(dir / "agenda.za", dir / "out");
    EXPECT_EQ(readFile(dir / "out/AgendaBuffer.txt"), "novo conteudo");
    EXPECT_EQ(readFile(dir / "out/extra.txt"), "acrescentado");
    EXPECT_EQ(readFile(dir / "out/notas.txt"), readFile(dataDir() / "src/notas.txt"));
    EXPECT_EQ(readFile(dir / "out/lua.bmp"), readFile(dataDir() / "src/pics/lua.bmp"));
}

TEST(Pack, anEmptyFileBecomesANewArchive) {
    TempDir dir;
    writeFile(dir / "agenda.za", "");
    writeFile(dir / "AgendaBuffer.txt", "conteudo");
    Pack(dir / "agenda.za", {dir / "AgendaBuffer.txt"});
    const auto entries = List(dir / "agenda.za");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "AgendaBuffer.txt");
}

TEST(Pack, reportsAMissingArchiveNameOrFileList) {
    TempDir dir;
    writeFile(dir / "a.txt", "x");
    const ArchiveError noArchive = errorOf([&] { Pack("", {dir / "a.txt"}); });
    EXPECT_TRUE(noArchive.reported());
    EXPECT_STREQ(noArchive.what(), "Error - no zip file specified");
    const ArchiveError noFiles = errorOf([&] { Pack(dir / "a.za", {}); });
    EXPECT_TRUE(noFiles.reported());
    EXPECT_STREQ(noFiles.what(), "Error - no files to zip");
    EXPECT_FALSE(fs::exists(dir / "a.za"));
}

// A pack that fails must leave the archive byte for byte as it was, and no temporary file.
struct PackFailure {
    const char* name;
    std::function<void(const TempDir&)> arrange;  // makes the pack fail
    std::vector<std::string> files;
};

void PrintTo(const PackFailure& c, std::ostream* os) { *os << c.name; }

class PackFailures : public testing::TestWithParam<PackFailure> {};

TEST_P(PackFailures, leaveTheArchiveAsItWas) {
    TempDir dir;
    fs::copy_file(dataDir() / "infozip.zip", dir / "agenda.za");
    writeFile(dir / "AgendaBuffer.txt", "conteudo que nao deve entrar");
    GetParam().arrange(dir);
    const std::string before = readFile(dir / "agenda.za");
    const auto listingBefore = filesIn(dir.path());
    std::vector<fs::path> files;
    for (const auto& f : GetParam().files) files.push_back(dir / f);

    const ArchiveError error = errorOf([&] { Pack(dir / "agenda.za", files); });

    EXPECT_FALSE(error.reported()) << error.what();
    EXPECT_GT(std::string(error.what()).size(), 10u);
    EXPECT_EQ(readFile(dir / "agenda.za"), before);
    EXPECT_EQ(filesIn(dir.path()), listingBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackFailures,
    testing::Values(
        PackFailure{"missingFileAfterAGoodOne", [](const TempDir&) {}, {"AgendaBuffer.txt", "nao_existe.txt"}},
        PackFailure{"folderInPlaceOfAFile", [](const TempDir& d) { fs::create_directories(d / "pasta"); }, {"pasta"}},
        PackFailure{"archiveThatIsNotAZip", [](const TempDir& d) { writeFile(d / "agenda.za", "nao sou um zip, sou texto"); },
                    {"AgendaBuffer.txt"}},
        PackFailure{"truncatedArchive",
                    [](const TempDir& d) { writeFile(d / "agenda.za", readFile(dataDir() / "infozip.zip").substr(0, 300)); },
                    {"AgendaBuffer.txt"}}),
    [](const testing::TestParamInfo<PackFailure>& p) { return std::string(p.param.name); });

// The disk filling up while libzip writes: a child process with a small file-size limit packs
// a large file, so the write of the new archive fails half-way.
TEST(Pack, writeFailureLeavesTheArchiveAsItWas) {
    TempDir dir;
    fs::copy_file(dataDir() / "infozip.zip", dir / "agenda.za");
    writeFile(dir / "AgendaBuffer.txt", incompressible(200 * 1024));
    const std::string before = readFile(dir / "agenda.za");
    const auto listingBefore = filesIn(dir.path());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Pack(dir / "agenda.za", {dir / "AgendaBuffer.txt"});
        } catch (const ArchiveError& error) {
            _exit(error.reported() ? 3 : 0);
        } catch (...) {
            _exit(2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the pack claimed success; 2: another exception; 3: reported";
    EXPECT_EQ(readFile(dir / "agenda.za"), before);
    EXPECT_EQ(filesIn(dir.path()), listingBefore);
}

TEST(Pack, readOnlyFolderLeavesTheArchiveAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    fs::create_directories(dir / "ro");
    fs::copy_file(dataDir() / "infozip.zip", dir / "ro/agenda.za");
    writeFile(dir / "AgendaBuffer.txt", "x");
    const std::string before = readFile(dir / "ro/agenda.za");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const ArchiveError error = errorOf([&] { Pack(dir / "ro/agenda.za", {dir / "AgendaBuffer.txt"}); });
    fs::permissions(dir / "ro", fs::perms::owner_all);
    EXPECT_FALSE(error.reported());
    EXPECT_EQ(readFile(dir / "ro/agenda.za"), before);
}

// ---- Extract: archives from other tools --------------------------------------------------------

struct ToolExtraction {
    const char* file;
    std::vector<std::pair<std::string, std::string>> files;  // bare name on disk, source in data/src
};

void PrintTo(const ToolExtraction& c, std::ostream* os) { *os << c.file; }

class ExtractTools : public testing::TestWithParam<ToolExtraction> {};

TEST_P(ExtractTools, allEntriesLandUnderTheirBareNames) {
    TempDir dir;
    Extract(dataDir() / GetParam().file, dir.path());
    std::set<std::string> expected;
    for (const auto& [bare, source] : GetParam().files) {
        expected.insert(bare);
        EXPECT_EQ(readFile(dir / bare), readFile(dataDir() / "src" / source)) << bare;
    }
    EXPECT_EQ(filesIn(dir.path()), expected);
}

const std::vector<std::pair<std::string, std::string>> kThreeFiles{
    {"AgendaBuffer.txt", "AgendaBuffer.txt"}, {"notas.txt", "notas.txt"}, {"lua.bmp", "pics/lua.bmp"}};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractTools,
    testing::Values(ToolExtraction{"infozip.zip", kThreeFiles},
                    ToolExtraction{"infozip_stream.zip", {{"-", "AgendaBuffer.txt"}}},
                    ToolExtraction{"infozip_zip64.zip", {{"AgendaBuffer.txt", "AgendaBuffer.txt"}, {"notas.txt", "notas.txt"}}},
                    ToolExtraction{"sevenzip.zip", kThreeFiles},
                    ToolExtraction{"sevenzip_stream.zip", {{"AgendaBuffer.txt", "AgendaBuffer.txt"}}},
                    ToolExtraction{"python_stream.zip", {{"AgendaBuffer.txt", "AgendaBuffer.txt"}, {"lua.bmp", "pics/lua.bmp"}}},
                    ToolExtraction{"python_stored.zip", {{"AgendaBuffer.txt", "AgendaBuffer.txt"}, {"notas.txt", "notas.txt"}}}),
    [](const testing::TestParamInfo<ToolExtraction>& p) {
        std::string name = p.param.file;
        return name.substr(0, name.find('.'));
    });

// The library unpacking lists the names and extracts exactly those: names with folders match
// the entries by their bare names.
TEST(Extract, namedEntriesOnly) {
    TempDir dir;
    Extract(dataDir() / "infozip.zip", dir.path(), {"pics/lua.bmp", "notas.txt"});
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"lua.bmp", "notas.txt"}));
}

TEST(Extract, neverOverwritesAnExistingFileAndGoesOnWithTheOthers) {
    TempDir dir;
    writeFile(dir / "notas.txt", "minhas notas");
    Extract(dataDir() / "infozip.zip", dir.path());
    EXPECT_EQ(readFile(dir / "notas.txt"), "minhas notas");
    EXPECT_EQ(readFile(dir / "lua.bmp"), readFile(dataDir() / "src/pics/lua.bmp"));
}

// A link planted under an entry's name is never followed: neither the file it points at nor,
// when it dangles, a new file at its target is written.
TEST(Extract, neverWritesThroughALink) {
    TempDir dir;
    fs::create_directories(dir / "alvo");
    writeFile(dir / "fora.txt", "original");
    fs::create_symlink(dir / "fora.txt", dir / "alvo/notas.txt");
    fs::create_symlink(dir / "criado.txt", dir / "alvo/lua.bmp");
    Extract(dataDir() / "infozip.zip", dir / "alvo");
    EXPECT_EQ(readFile(dir / "fora.txt"), "original");
    EXPECT_FALSE(fs::exists(dir / "criado.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "alvo/lua.bmp"));
}

TEST(Extract, hostileNamesStayInsideTheTargetUnderTheirBareNames) {
    TempDir dir;
    ZipBuilder builder;
    for (const char* name : {"../fora1.txt", "/tmp/abs.txt", "..\\fora2.txt", "a/../../fora3.txt", "..", "x/..",
                             "x/.", ".", "", "sub/", "c:\\windows\\fora4.txt"})
        builder.add(stored(name, std::string("de ") + name));
    writeFile(dir / "hostil.zip", builder.build());
    fs::create_directories(dir / "alvo/dentro");

    Extract(dir / "hostil.zip", dir / "alvo/dentro");

    EXPECT_EQ(filesIn(dir / "alvo/dentro"),
              (std::set<std::string>{"fora1.txt", "abs.txt", "fora2.txt", "fora3.txt", "fora4.txt"}));
    EXPECT_EQ(readFile(dir / "alvo/dentro/fora3.txt"), "de a/../../fora3.txt");
    EXPECT_EQ(filesIn(dir / "alvo"), std::set<std::string>{"dentro"});
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"alvo", "hostil.zip"}));
}

TEST(Extract, missingArchiveIsReported) {
    TempDir dir;
    for (const fs::path& archive : {fs::path(), dir / "nenhum.za"}) {
        const ArchiveError error = errorOf([&] { Extract(archive, dir.path()); });
        EXPECT_TRUE(error.reported());
        EXPECT_STREQ(error.what(), "Error - no zip file specified");
    }
}

TEST(Extract, missingTargetFolderIsRaised) {
    TempDir dir;
    const ArchiveError error = errorOf([&] { Extract(dataDir() / "infozip.zip", dir / "nao_existe"); });
    EXPECT_FALSE(error.reported());
    EXPECT_FALSE(fs::exists(dir / "nao_existe"));
}

// ---- Extract: damaged archives -----------------------------------------------------------------

struct Damaged {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const Damaged& c, std::ostream* os) { *os << c.name; }

class DamagedArchives : public testing::TestWithParam<Damaged> {};

// Each ends in a raised error and leaves no file behind, half-written or empty.
TEST_P(DamagedArchives, raiseAndLeaveNothingBehind) {
    TempDir dir;
    writeFile(dir / "d.zip", GetParam().bytes());
    fs::create_directories(dir / "out");
    const ArchiveError error = errorOf([&] { Extract(dir / "d.zip", dir / "out"); });
    EXPECT_FALSE(error.reported()) << error.what();
    EXPECT_TRUE(filesIn(dir / "out").empty());
}

// The same through the load's extraction, whether it reads the entry itself or hands it to
// libzip; an archive whose list cannot be read never gets that far: the load shows the list's
// own text.
TEST_P(DamagedArchives, raiseAtTheLoadAndLeaveNothingBehind) {
    TempDir dir;
    writeFile(dir / "d.zip", GetParam().bytes());
    fs::create_directories(dir / "out");
    std::vector<ZipEntry> entries;
    try {
        entries = List(dir / "d.zip");
    } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.reported()) << e.what();
        return;
    }
    const ArchiveError error = errorOf([&] { ExtractEntryBytes(dir / "d.zip", dir / "out", entries.front()); });
    EXPECT_FALSE(error.reported()) << error.what();
    EXPECT_TRUE(filesIn(dir / "out").empty());
}

std::string withEntry(const std::function<void(BuildEntry&)>& spoil) {
    BuildEntry e = deflated("AgendaBuffer.txt", std::string(20000, 'q') + "fim");
    spoil(e);
    return ZipBuilder().add(e).build();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedArchives,
    testing::Values(
        Damaged{"notAZip", [] { return std::string(2000, 'n'); }},
        Damaged{"truncated", [] { const std::string z = readFile(dataDir() / "infozip.zip"); return z.substr(0, z.size() / 2); }},
        Damaged{"crcMismatch", [] { return withEntry([](BuildEntry& e) { e.crc32 ^= 1; }); }},
        Damaged{"brokenDeflateStream", [] { return withEntry([](BuildEntry& e) { e.data.replace(2, 6, "\xFF\xFF\xFF\xFF\xFF\xFF"); }); }},
        Damaged{"truncatedDeflateStream", [] { return withEntry([](BuildEntry& e) { e.data.resize(e.data.size() / 2); }); }},
        Damaged{"encryptedWithoutPassword", [] { return withEntry([](BuildEntry& e) { e.flags = 1; }); }},
        Damaged{"unknownMethod", [] { return withEntry([](BuildEntry& e) { e.method = 77; }); }},
        Damaged{"inflatesBeyondItsDeclaredSize", [] { return withEntry([](BuildEntry& e) { e.uncompressedSize = 100; }); }},
        Damaged{"inflatesShortOfItsDeclaredSize", [] { return withEntry([](BuildEntry& e) { e.uncompressedSize = 30000; }); }}),
    [](const testing::TestParamInfo<Damaged>& p) { return std::string(p.param.name); });

// ---- Extract: limits ---------------------------------------------------------------------------

TEST(ExtractLimits, anEntryDeclaredLargerThanTheLimitIsRefusedBeforeWriting) {
    TempDir dir;
    writeFile(dir / "d.zip", ZipBuilder().add(deflated("grande.txt", std::string(1001, 'g'))).build());
    const ArchiveError error = errorOf([&] { Extract(dir / "d.zip", dir.path(), {}, {1000, 10000}); });
    EXPECT_FALSE(error.reported());
    EXPECT_STREQ(error.what(), "Entry grande.txt is larger than the limit of 1000 bytes per entry");
    EXPECT_FALSE(fs::exists(dir / "grande.txt"));
}

// The declared size says 10 bytes; the data inflates far beyond: the count of what is written,
// not the declaration, must stop it.
TEST(ExtractLimits, anEntryThatInflatesPastTheLimitIsStoppedAndRemoved) {
    TempDir dir;
    BuildEntry liar = deflated("bomba.txt", std::string(300000, '\0'));
    liar.uncompressedSize = 10;
    writeFile(dir / "d.zip", ZipBuilder().add(liar).build());
    const ArchiveError error = errorOf([&] { Extract(dir / "d.zip", dir.path(), {}, {1000, 10000}); });
    EXPECT_FALSE(error.reported());
    EXPECT_FALSE(fs::exists(dir / "bomba.txt"));
}

TEST(ExtractLimits, theTotalLimitKeepsTheCompleteFilesAndRemovesTheOneThatPassedIt) {
    TempDir dir;
    const std::string chunk(900, 'c');
    writeFile(dir / "d.zip",
              ZipBuilder().add(deflated("um.txt", chunk)).add(deflated("dois.txt", chunk)).add(deflated("tres.txt", chunk)).build());
    fs::create_directories(dir / "out");
    const ArchiveError error = errorOf([&] { Extract(dir / "d.zip", dir / "out", {}, {1000, 2500}); });
    EXPECT_FALSE(error.reported());
    EXPECT_EQ(filesIn(dir / "out"), (std::set<std::string>{"um.txt", "dois.txt"}));
    EXPECT_EQ(readFile(dir / "out/dois.txt"), chunk);
}

// The real limits, against 300 MiB of zeros (about 300 KB deflated), once declared as 1000 bytes
// and once with its true size.
TEST(ExtractLimits, theDefaultLimitsStopABombWhetherItLiesAboutItsSizeOrNot) {
    TempDir dir;
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string packed;
    std::array<char, 1 << 16> out;
    std::uint32_t crc = 0;
    for (int mib = 0; mib < 300; ++mib) {
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        const int flush = mib == 299 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            packed.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    BuildEntry bomb;
    bomb.name = "bomba.txt";
    bomb.data = packed;
    bomb.method = 8;
    bomb.crc32 = crc;
    fs::create_directories(dir / "out");
    for (const std::uint64_t declared : {std::uint64_t{1000}, std::uint64_t{300} << 20}) {
        bomb.uncompressedSize = declared;
        writeFile(dir / "bomba.zip", ZipBuilder().add(bomb).build());
        const ArchiveError error = errorOf([&] { Extract(dir / "bomba.zip", dir / "out"); });
        EXPECT_FALSE(error.reported()) << declared;
        EXPECT_TRUE(filesIn(dir / "out").empty()) << declared;
        const ArchiveError atLoad = errorOf([&] { ExtractEntryBytes(dir / "bomba.zip", dir / "out", List(dir / "bomba.zip").front()); });
        EXPECT_FALSE(atLoad.reported()) << declared;
        EXPECT_TRUE(filesIn(dir / "out").empty()) << declared;
    }
}

// ---- ExtractEntryBytes: the load's extraction --------------------------------------------------

// The buffer entry, chosen from the list as the load chooses it.
std::optional<std::string> extractFirst(const fs::path& zip, const fs::path& out) {
    const std::vector<ZipEntry> entries = List(zip);
    const auto name = entryToRead(entries, "AgendaBuffer.txt");
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ZipEntry& e) { return e.name == name; });
    return ExtractEntryBytes(zip, out, *entry);
}

struct EntryLayout {
    const char* name;
    std::function<std::string(const std::string& plain)> archive;
};

void PrintTo(const EntryLayout& c, std::ostream* os) { *os << c.name; }

class EntryLayouts : public testing::TestWithParam<EntryLayout> {};

// However the entry is kept, what is given is what was written, and both are the entry's.
TEST_P(EntryLayouts, giveTheBytesTheyWrite) {
    for (const std::string& plain : {"Almanaquia\r\n" + incompressible(3000) + std::string(5000, 'a'), std::string()}) {
        TempDir dir;
        writeFile(dir / "a.za", GetParam().archive(plain));
        fs::create_directories(dir / "out");
        const std::optional<std::string> bytes = extractFirst(dir / "a.za", dir / "out");
        ASSERT_TRUE(bytes) << plain.size();
        EXPECT_TRUE(*bytes == plain) << bytes->size() << " bytes given, " << plain.size() << " packed";
        EXPECT_TRUE(readFile(dir / "out/AgendaBuffer.txt") == plain) << plain.size();
        EXPECT_EQ(fs::status(dir / "out/AgendaBuffer.txt").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryLayouts,
    testing::Values(
        EntryLayout{"packedHere", [](const std::string& plain) {
            TempDir dir;
            writeFile(dir / "AgendaBuffer.txt", plain);
            Pack(dir / "a.za", {dir / "AgendaBuffer.txt"});
            return readFile(dir / "a.za");
        }},
        EntryLayout{"stored", [](const std::string& plain) { return ZipBuilder().add(stored("AgendaBuffer.txt", plain)).build(); }},
        EntryLayout{"inAFolder", [](const std::string& plain) { return ZipBuilder().add(deflated("dir/AgendaBuffer.txt", plain)).build(); }},
        EntryLayout{"afterAnotherEntry", [](const std::string& plain) {
            return ZipBuilder().add(deflated("outro.txt", "outro")).add(deflated("AgendaBuffer.txt", plain)).build();
        }},
        EntryLayout{"sizesInADescriptor", [](const std::string& plain) {
            BuildEntry e = deflated("AgendaBuffer.txt", plain);
            e.sizes = BuildEntry::Sizes::Descriptor;
            return ZipBuilder().add(e).build();
        }},
        EntryLayout{"zip64Sizes", [](const std::string& plain) {
            BuildEntry e = deflated("AgendaBuffer.txt", plain);
            e.sizes = BuildEntry::Sizes::Zip64Local;
            return ZipBuilder().add(e).zip64End().build();
        }}),
    [](const testing::TestParamInfo<EntryLayout>& p) { return std::string(p.param.name); });

// A file already under the name is never replaced, whichever way the entry would be read.
TEST(ExtractEntryBytes, givesNothingAndKeepsAFileThatIsThere) {
    for (const BuildEntry::Sizes sizes : {BuildEntry::Sizes::Local, BuildEntry::Sizes::Descriptor}) {
        TempDir dir;
        BuildEntry e = deflated("AgendaBuffer.txt", "do arquivo");
        e.sizes = sizes;
        writeFile(dir / "a.za", ZipBuilder().add(e).build());
        writeFile(dir / "AgendaBuffer.txt", "de outro programa");
        EXPECT_FALSE(extractFirst(dir / "a.za", dir.path()));
        EXPECT_EQ(readFile(dir / "AgendaBuffer.txt"), "de outro programa");
    }
}

// The file was replaced between the list and the extraction: the entry's local header is no
// longer where the list saw it, and the entry is then found by its name.
TEST(ExtractEntryBytes, readsTheEntryByNameWhenTheFileChangedAfterTheList) {
    TempDir dir;
    writeFile(dir / "a.za", ZipBuilder().add(deflated("AgendaBuffer.txt", "antes")).build());
    const ZipEntry listed = List(dir / "a.za").front();
    writeFile(dir / "a.za", ZipBuilder().add(deflated("outro.txt", "outro")).add(deflated("AgendaBuffer.txt", "depois")).build());
    fs::create_directories(dir / "out");
    EXPECT_EQ(ExtractEntryBytes(dir / "a.za", dir / "out", listed), std::optional<std::string>("depois"));
}

}  // namespace
}  // namespace archive::test

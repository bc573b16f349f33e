// The entry walk: archives from other ZIP tools, the deferred-size layouts, and every error text.

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/core/Archive.h"

namespace archive::test {
namespace {

// Runs the walk and gives the error text, or nothing when it succeeded; every walk error must
// be a Reported one, since the callers show those texts as they are.
std::optional<std::string> listError(const std::string& bytes) {
    try {
        listEntries(asBytes(bytes));
        return std::nullopt;
    } catch (const ArchiveError& error) {
        EXPECT_TRUE(error.reported()) << error.what();
        return error.what();
    }
}

std::vector<std::string> namesOf(const std::vector<ZipEntry>& entries) {
    std::vector<std::string> names;
    for (const ZipEntry& e : entries) names.push_back(e.name);
    return names;
}

// ---- archives made by other tools ----------------------------------------------------------

struct ToolArchive {
    const char* file;
    std::vector<std::string> names;
    std::vector<std::string> sources;  // the file in data/src/ each entry holds ("" for a folder)
};

void PrintTo(const ToolArchive& c, std::ostream* os) { *os << c.file; }

class ToolArchives : public testing::TestWithParam<ToolArchive> {};

// Each entry must agree with libzip's reading of the central directory, field for field, and
// with the file it was made from: a walk that steps wrongly over one entry loses the rest.
TEST_P(ToolArchives, walkAgreesWithTheCentralDirectoryAndTheSources) {
    const ToolArchive& fixture = GetParam();
    const auto path = dataDir() / fixture.file;
    const std::vector<ZipEntry> entries = List(path);
    ASSERT_EQ(namesOf(entries), fixture.names);

    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(za, nullptr) << "libzip cannot open " << path << ": " << code;
    ASSERT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st), 0);
        EXPECT_EQ(entries[i].name, st.name);
        EXPECT_EQ(entries[i].method, st.comp_method);
        EXPECT_EQ(entries[i].compressedSize, st.comp_size);
        EXPECT_EQ(entries[i].uncompressedSize, st.size);
        EXPECT_EQ(entries[i].crc32, st.crc);
        const std::string plain =
            fixture.sources[i].empty() ? std::string() : readFile(dataDir() / "src" / fixture.sources[i]);
        EXPECT_EQ(entries[i].uncompressedSize, plain.size());
        EXPECT_EQ(entries[i].crc32, crcOf(plain));
        EXPECT_NE(entries[i].date, 0);
    }
    zip_close(za);
}

// A copy of a real archive cut short anywhere must end in one of the walk's own errors or list
// exactly what the whole archive holds: a cut that leaves the local entries whole (the walk
// stops at the central directory) lists them all, and one that cuts into them is refused. The
// sanitizer build catches any read beyond the bytes.
TEST_P(ToolArchives, everyTruncationEndsInAWalkErrorOrTheWholeList) {
    const std::string whole = readFile(dataDir() / GetParam().file);
    const std::vector<ZipEntry> full = listEntries(asBytes(whole));
    // The first central header; an earlier "PK\1\2" inside some data would only lower it.
    const std::size_t localEnd = whole.find(std::string("PK\1\2", 4));
    ASSERT_NE(localEnd, std::string::npos);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        try {
            const std::vector<ZipEntry> entries = listEntries(asBytes(whole.substr(0, length)));
            EXPECT_GE(length, localEnd + 4) << "a cut into the local entries was listed";
            ASSERT_EQ(namesOf(entries), namesOf(full));
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i].compressedSize, full[i].compressedSize);
                EXPECT_EQ(entries[i].uncompressedSize, full[i].uncompressedSize);
                EXPECT_EQ(entries[i].crc32, full[i].crc32);
            }
        } catch (const ArchiveError& error) {
            EXPECT_TRUE(error.reported()) << error.what();
        }
    }
}

const std::vector<std::string> kFourNames{"AgendaBuffer.txt", "notas.txt", "pics/", "pics/lua.bmp"};
const std::vector<std::string> kFourSources{"AgendaBuffer.txt", "notas.txt", "", "pics/lua.bmp"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolArchives,
    testing::Values(
        ToolArchive{"infozip.zip", kFourNames, kFourSources},
        ToolArchive{"infozip_stream.zip", {"-"}, {"AgendaBuffer.txt"}},
        ToolArchive{"infozip_zip64.zip", {"AgendaBuffer.txt", "notas.txt"}, {"AgendaBuffer.txt", "notas.txt"}},
        ToolArchive{"sevenzip.zip", kFourNames, kFourSources},
        ToolArchive{"sevenzip_stored.zip", {"AgendaBuffer.txt", "pics/lua.bmp"}, {"AgendaBuffer.txt", "pics/lua.bmp"}},
        ToolArchive{"sevenzip_stream.zip", {"AgendaBuffer.txt"}, {"AgendaBuffer.txt"}},
        ToolArchive{"python_stream.zip", {"AgendaBuffer.txt", "pics/", "pics/lua.bmp"},
                    {"AgendaBuffer.txt", "", "pics/lua.bmp"}},
        ToolArchive{"python_stored.zip", {"notas.txt", "AgendaBuffer.txt"}, {"notas.txt", "AgendaBuffer.txt"}}),
    [](const testing::TestParamInfo<ToolArchive>& p) {
        std::string name = p.param.file;
        return name.substr(0, name.find('.'));
    });

// A self-extractor stub in front: the first header is found by the search, and the central
// directory (needed for the deferred sizes) is found although its stated offsets are short.
TEST(ListEntries, findsEntriesBehindAStubAndCorrectsCentralOffsets) {
    const std::string stub(5000, 'x');
    const std::string archive = stub + readFile(dataDir() / "python_stream.zip");
    const auto entries = listEntries(asBytes(archive));
    ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"AgendaBuffer.txt", "pics/", "pics/lua.bmp"}));
    EXPECT_EQ(entries[2].uncompressedSize, readFile(dataDir() / "src/pics/lua.bmp").size());
}

// Behind a stub, two deferred entries of the same name: each must get its own central record,
// found by its corrected offset, not the first record of that name.
TEST(ListEntries, behindAStubEachDeferredEntryGetsItsOwnRecord) {
    BuildEntry first = stored("a.txt", "curto");
    BuildEntry second = deflated("a.txt", std::string(4000, 'l'));
    first.sizes = second.sizes = BuildEntry::Sizes::Descriptor;
    first.descriptorSignature = second.descriptorSignature = false;
    const auto entries =
        listEntries(asBytes(ZipBuilder().prefix(std::string(777, 's')).add(first).add(second).build()));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].uncompressedSize, 5u);
    EXPECT_EQ(entries[1].uncompressedSize, 4000u);
    EXPECT_EQ(entries[1].compressedSize, second.data.size());
}

// Many deferred entries whose central records come in the reverse order, found by their offsets
// or (where every record misstates its offset) by their names: each search must not read the
// whole directory again, or an outside file of this kind would hang the listing.
TEST(ListEntries, aLargeDirectoryInAnyOrderIsSearchedOncePerEntry) {
    constexpr int kEntries = 50000;
    struct Case {
        const char* name;
        std::optional<std::uint32_t> statedOffset;
    };
    for (const Case& c : {Case{"byOffset", std::nullopt}, Case{"byName", 0x7FFFFFF0u}}) {
        SCOPED_TRACE(c.name);
        ZipBuilder builder;
        for (int i = 0; i < kEntries; ++i) {
            BuildEntry e = stored("e" + std::to_string(i) + ".txt", std::string(static_cast<std::size_t>(i % 7), 'd'));
            e.sizes = BuildEntry::Sizes::Descriptor;
            e.descriptorSignature = false;
            builder.add(std::move(e));
        }
        builder.reverseCentral();
        if (c.statedOffset) builder.centralOffsets(*c.statedOffset);
        const auto entries = listEntries(asBytes(builder.build()));
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(kEntries));
        for (int i = 0; i < kEntries; i += 997) {
            EXPECT_EQ(entries[i].name, "e" + std::to_string(i) + ".txt");
            EXPECT_EQ(entries[i].uncompressedSize, static_cast<std::uint64_t>(i % 7));
        }
        EXPECT_EQ(entries.back().uncompressedSize, static_cast<std::uint64_t>((kEntries - 1) % 7));
    }
}

// Where the offsets are misstated, of several records of one name the first in the directory
// serves, whatever order the directory lists them in (here the record of the second entry).
TEST(ListEntries, aMisstatedOffsetFallsBackToTheFirstRecordOfTheName) {
    BuildEntry first = stored("a.txt", "curto");
    BuildEntry second = stored("a.txt", "longo");
    first.sizes = second.sizes = BuildEntry::Sizes::Descriptor;
    const auto entries = listEntries(
        asBytes(ZipBuilder().add(first).add(second).reverseCentral().centralOffsets(0x12345).build()));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].crc32, crcOf("longo"));
    EXPECT_EQ(entries[1].crc32, crcOf("longo"));
}

// ---- deferred sizes, built field by field ----------------------------------------------------

struct Layout {
    const char* name;
    BuildEntry::Sizes sizes;
    bool descriptorSignature;
    bool zip64End;
    std::string extra = {};
};

void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class DeferredSizes : public testing::TestWithParam<Layout> {};

// Three entries of the layout, a deflated one between two stored ones: the walk must land on
// each next header exactly, and report the sizes the local header left out.
TEST_P(DeferredSizes, everyEntryIsWalkedWithItsRealSizes) {
    const Layout& layout = GetParam();
    const std::vector<std::string> plains{"primeira entrada", std::string(3000, 'z'), ""};
    std::vector<BuildEntry> built{stored("a.txt", plains[0]), deflated("dir/b.txt", plains[1]),
                                  stored("c.txt", plains[2])};
    ZipBuilder builder;
    for (BuildEntry& e : built) {
        e.sizes = layout.sizes;
        e.descriptorSignature = layout.descriptorSignature;
        e.extra = layout.extra;
        builder.add(e);
    }
    builder.zip64End(layout.zip64End).comment("comentario");
    const auto entries = listEntries(asBytes(builder.build()));
    ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"a.txt", "dir/b.txt", "c.txt"}));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_EQ(entries[i].compressedSize, built[i].data.size());
        EXPECT_EQ(entries[i].uncompressedSize, plains[i].size());
        EXPECT_EQ(entries[i].crc32, crcOf(plains[i]));
        EXPECT_EQ(entries[i].method, built[i].method);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DeferredSizes,
    testing::Values(Layout{"local", BuildEntry::Sizes::Local, true, false},
                    Layout{"descriptorWithSignature", BuildEntry::Sizes::Descriptor, true, false},
                    Layout{"descriptorWithoutSignature", BuildEntry::Sizes::Descriptor, false, false},
                    Layout{"zip64Descriptor", BuildEntry::Sizes::Descriptor64, true, false},
                    Layout{"zip64DescriptorWithoutSignature", BuildEntry::Sizes::Descriptor64, false, false},
                    Layout{"zip64Local", BuildEntry::Sizes::Zip64Local, true, false},
                    Layout{"zip64DescriptorAndZip64End", BuildEntry::Sizes::Descriptor64, true, true},
                    Layout{"descriptorAndZip64End", BuildEntry::Sizes::Descriptor, false, true},
                    // A zip64 field of zeros in the local header, yet a descriptor of 4-byte sizes.
                    Layout{"zip64ExtraWith32BitDescriptor", BuildEntry::Sizes::Descriptor, false, false,
                           std::string("\1\0\20\0", 4) + std::string(16, '\0')},
                    Layout{"unknownExtraFieldsAfterZip64", BuildEntry::Sizes::Descriptor64, true, false,
                           std::string("\x55\x58\4\0abcd\x99\x99\0\0", 12)}),
    [](const testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

// ---- the walk's error texts ------------------------------------------------------------------

std::string oneEntry() { return ZipBuilder().add(stored("a.txt", "conteudo")).build(); }

std::string deferredEntry() {
    BuildEntry e = stored("a.txt", "conteudo");
    e.sizes = BuildEntry::Sizes::Descriptor;
    return ZipBuilder().add(e).build();
}

// The local part of a built archive (everything before its central directory).
std::string localPart(const std::string& archive) { return archive.substr(0, archive.find("PK\1\2")); }

std::string endRecord(std::uint16_t count, std::uint32_t size, std::uint32_t offset) {
    std::string out("PK\5\6\0\0\0\0", 8);
    auto put = [&](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(count, 2);
    put(count, 2);
    put(size, 4);
    put(offset, 4);
    put(0, 2);
    return out;
}

struct BadArchive {
    const char* name;
    std::string bytes;
    const char* error;
};

void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.name; }

class WalkErrors : public testing::TestWithParam<BadArchive> {};

TEST_P(WalkErrors, endWithTheirText) { EXPECT_EQ(listError(GetParam().bytes), GetParam().error); }

std::vector<BadArchive> badArchives() {
    const std::string entry = oneEntry();
    const std::string local = localPart(entry);
    const std::string deferred = deferredEntry();
    const std::string deferredLocal = localPart(deferred);
    std::string badCentral = deferred;
    badCentral[deferredLocal.size() + 1] = 'X';  // "PK\1\2" no longer
    std::string centralElsewhere = deferred;
    centralElsewhere.replace(deferredLocal.size() + 42, 4, std::string("\x99\0\0\0", 4));  // offset of a.txt
    centralElsewhere.replace(deferredLocal.size() + 46, 5, "b.txt");                     // and its name
    return {
        {"empty", "", "Error 1a reading Zip File"},
        {"noSignatureByEnd", "just some text", "Error 1a reading Zip File"},
        {"endAfterP", "text P", "Error 1b reading Zip File"},
        {"endAfterPK", "text PK", "Error 1c reading Zip File"},
        {"endAfterPK3", std::string("text PK\3", 8), "Error 1d reading Zip File"},
        {"noSignatureIn60000Bytes", std::string(60000, 'x') + entry, "Error reading Zip File"},
        {"shortHeader", std::string("PK\3\4\24\0\0\0\0\0", 10), "Error reading Zip file"},
        {"nameBeyondEnd", entry.substr(0, 33), "Error reading Zip file"},
        {"dataBeyondEnd", entry.substr(0, 40), "Error reading Zip file"},
        {"entryEndsInLast22Bytes", local + std::string(21, '\0'), "Error reading Zip file"},
        {"shortSignatureAfterSkipping", local + std::string(22, '\0'), "Error 1 reading Zip File"},
        {"deferredWithoutEndRecord", deferredLocal + std::string(40, '\0'), "Error 2 reading Zip file"},
        {"centralDirectoryOutsideFile", deferredLocal + endRecord(1, 5000, 0), "Error 3 reading Zip file"},
        {"maximalEndRecordWithoutZip64", deferredLocal + endRecord(0xFFFF, 0, 0), "Error 3 reading Zip file"},
        {"damagedCentralRecord", badCentral, "Error 4 reading Zip file"},
        {"entryMissingFromCentral", centralElsewhere, "Error 5 reading Zip file"},
    };
}

INSTANTIATE_TEST_SUITE_P(Texts, WalkErrors, testing::ValuesIn(badArchives()),
                         [](const testing::TestParamInfo<BadArchive>& p) { return std::string(p.param.name); });

TEST(ListEntries, searchAcceptsASignatureStartingWithinTheFirst60000Bytes) {
    EXPECT_EQ(listError(std::string(59999, 'x') + oneEntry()), std::nullopt);
    // A false start ("PPK") must not hide the real signature right behind it.
    EXPECT_EQ(listError("PP" + oneEntry()), std::nullopt);
    EXPECT_EQ(listError(std::string("PK\3PK\3\3", 7) + oneEntry()), std::nullopt);
}

TEST(ListEntries, stopsAtTheEndRecordWhenThereIsNoCentralDirectory) {
    const auto entries = listEntries(asBytes(ZipBuilder().add(stored("a.txt", "x")).centralDirectory(false).build()));
    EXPECT_EQ(namesOf(entries), std::vector<std::string>{"a.txt"});
}

TEST(ListEntries, skipsUnknownValuesBetweenEntriesFourBytesAtATime) {
    const std::string first = localPart(oneEntry());
    const std::string second = ZipBuilder().add(stored("b.txt", "mais")).build();
    const auto entries = listEntries(asBytes(first + "junkjunk" + second));
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(ListEntries, sizesTooLargeForTheFileEndInAnErrorNotARead) {
    BuildEntry huge = stored("a.txt", "x");
    huge.sizes = BuildEntry::Sizes::Zip64Local;
    std::string archive = ZipBuilder().add(huge).build();
    // Compressed size in the local zip64 extra (after the uncompressed one): close to 2^64.
    archive.replace(30 + 5 + 12, 8, std::string("\xF0\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(listError(archive), "Error reading Zip file");
}

// ---- the file variant ------------------------------------------------------------------------

TEST(List, missingOrUnreadableFileNamesThePath) {
    TempDir dir;
    for (const auto& path : {dir / "nenhum.za", dir.path()}) {
        try {
            List(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ArchiveError& error) {
            EXPECT_TRUE(error.reported());
            EXPECT_EQ(error.what(), "Error opening file: " + path.string());
        }
    }
}

TEST(List, emptyFileIsAnEmptyWalk) {
    TempDir dir;
    writeFile(dir / "vazio.za", "");
    try {
        List(dir / "vazio.za");
        ADD_FAILURE();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "Error 1a reading Zip File");
    }
}

TEST(ZipEntry, bareNameIsThePartAfterTheLastSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"AgendaBuffer.txt", "AgendaBuffer.txt"}, {"pics/lua.bmp", "lua.bmp"}, {"a\\b\\c.txt", "c.txt"},
        {"a/b\\c.txt", "c.txt"}, {"pics/", ""}, {"../x", "x"}, {"", ""}};
    for (const auto& [name, bare] : cases) {
        ZipEntry e;
        e.name = name;
        EXPECT_EQ(e.bareName(), bare) << name;
    }
}

}  // namespace
}  // namespace archive::test

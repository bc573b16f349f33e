// Which entry a load reads when an archive holds the buffer's name more than once, and what the
// single-entry extractions do with names that would lead out of the target folder.

#include <gtest/gtest.h>

#include <set>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/core/Archive.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

std::vector<ZipEntry> entriesNamed(const std::vector<std::string>& names) {
    std::vector<ZipEntry> entries;
    for (const std::string& n : names) entries.push_back(ZipEntry{.name = n});
    return entries;
}

struct Choice {
    const char* what;
    std::vector<std::string> stored;
    std::optional<std::string> read;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.what; }

class EntryChoice : public testing::TestWithParam<Choice> {};

TEST_P(EntryChoice, readsTheEntryAWriterMeant) {
    EXPECT_EQ(entryToRead(entriesNamed(GetParam().stored), "AgendaBuffer.txt"), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Archive, EntryChoice,
    testing::Values(
        Choice{"the exact name wins over a folder's, whichever comes first",
               {"velho/AgendaBuffer.txt", "AgendaBuffer.txt"}, "AgendaBuffer.txt"},
        Choice{"the exact name wins over another letter case", {"AGENDABUFFER.TXT", "AgendaBuffer.txt"}, "AgendaBuffer.txt"},
        Choice{"a folder's entry of the exact name wins over another letter case",
               {"agendabuffer.txt", "pasta/AgendaBuffer.txt"}, "pasta/AgendaBuffer.txt"},
        Choice{"the first of two folders", {"a/AgendaBuffer.txt", "b/AgendaBuffer.txt"}, "a/AgendaBuffer.txt"},
        Choice{"Windows' back-slash folders", {"c:\\dados\\AgendaBuffer.txt"}, "c:\\dados\\AgendaBuffer.txt"},
        Choice{"another letter case alone", {"leia.txt", "AGENDABUFFER.TXT"}, "AGENDABUFFER.TXT"},
        Choice{"a folder named like the buffer is not the buffer", {"AgendaBuffer.txt/", "AgendaBuffer.txt/x"}, std::nullopt},
        Choice{"a longer or shorter name is not the buffer", {"AgendaBuffer.txt.bak", "gendaBuffer.txt", "xAgendaBuffer.txt"}, std::nullopt},
        Choice{"nothing", {}, std::nullopt}));

// "..", "." and folder entries given by name to the single-entry extraction write nothing, in
// the target or beside it, whichever way the entry is taken.
TEST(ExtractEntry, aNameThatLeadsOutOfTheTargetWritesNothing) {
    for (const char* name : {"..", "x/..", "a\\..", ".", "sub/", "../AgendaBuffer.txt/.."}) {
        TempDir dir;
        writeFile(dir / "h.za", ZipBuilder().add(stored(name, "fora")).add(deflated(std::string(name) + "z", "z")).build());
        fs::create_directories(dir / "alvo/dentro");
        const std::vector<ZipEntry> entries = List(dir / "h.za");
        ASSERT_EQ(entries.size(), 2u) << name;
        try {
            ExtractEntry(dir / "h.za", dir / "alvo/dentro", name);
        } catch (const ArchiveError&) {
        }
        try {
            const auto bytes = ExtractEntryBytes(dir / "h.za", dir / "alvo/dentro", entries[0]);
            EXPECT_FALSE(bytes) << name;
        } catch (const ArchiveError&) {
        }
        EXPECT_TRUE(fs::is_empty(dir / "alvo/dentro")) << name;
        std::set<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir.path())) beside.insert(e.path().filename().string());
        EXPECT_EQ(beside, (std::set<std::string>{"alvo", "h.za"})) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "alvo"), fs::directory_iterator()), 1) << name;
    }
}

}  // namespace
}  // namespace archive::test

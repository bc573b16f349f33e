#include <gtest/gtest.h>

#include "TestFiles.h"
#include "archive/core/Archive.h"
#include "catalog/core/AceImport.h"
#include "catalog/core/CatalogBuffer.h"
#include "catalog/core/CatalogStorage.h"
#include "common/ScrambledLines.h"

namespace catalog {
namespace {

namespace fs = std::filesystem;
using agenda::test::readFile;
using agenda::test::TempDir;
using agenda::test::writeFile;

std::vector<std::string> olderCatalog(const std::string& password, const std::vector<std::string>& entries) {
    std::vector<std::string> lines = {kShortHeader, std::string(61, '-'), "SENHA=" + password + ";",
                                      std::string(49, '-') + "[20/05/1998]"};
    lines.insert(lines.end(), entries.begin(), entries.end());
    return lines;
}

class AceImport : public ::testing::Test {
protected:
    TempDir dir;
    fs::path work() const { return dir / ".local/share/almanaquia"; }
    void SetUp() override { fs::create_directories(work()); }
};

TEST_F(AceImport, EntriesComeInAsShortFormatPersonsAppendedToWhatIsHeld) {
    const fs::path input = dir / "velho.ace";
    writeFile(input, common::scrambleLines(olderCatalog(
                         "ABC", {"{ANA LIMA>ana@exemplo.com.br<3333-4444;prima}",
                                 "{Jo\xE3o>< ;}",   // João, Windows-1252
                                 ""})));
    const common::Result<fs::path> r = importAce(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ((*r), dir / "velho.zc");
    EXPECT_FALSE(fs::exists(work() / kBufferMemberName));
    EXPECT_FALSE(fs::exists(work() / kBufferLowerName));
    const auto entries = archive::List((*r));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bareName(), kBufferMemberName);

    CatalogDocument doc;
    for (int i = 0; i < 5; ++i) doc.add(CatalogEntry{});
    doc.fileName = r->string();
    const auto loaded = loadCatalog(doc, work());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_FALSE(loaded->extendedFormat);
    EXPECT_TRUE(loaded->needsPassword());
    EXPECT_EQ(doc.password, "ABC");
    EXPECT_EQ(doc.lastUpdateText, "20/05/1998");
    ASSERT_EQ(doc.count(), 8u);
    const CatalogEntry& ana = doc.entries[5];
    EXPECT_EQ(ana[Nome], "ANA LIMA");
    EXPECT_EQ(ana[Email_P], "ana@exemplo.com.br");
    EXPECT_EQ(ana[Fone1_P], "3333-4444");
    EXPECT_EQ(ana[Obs], "prima");
    EXPECT_TRUE(ana.isPerson());
    EXPECT_EQ(doc.entries[6][Nome], "João");
    EXPECT_EQ(doc.entries[7], CatalogEntry{});
}

TEST_F(AceImport, TheFourHeadLinesAloneGiveAnEmptyCatalog) {
    const fs::path input = dir / "vazio.ace";
    writeFile(input, common::scrambleLines(olderCatalog("", {})));
    const common::Result<fs::path> r = importAce(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    CatalogDocument doc;
    doc.fileName = r->string();
    const auto loaded = loadCatalog(doc, work());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_FALSE(loaded->needsPassword());
    EXPECT_EQ(doc.count(), 0u);
}

TEST_F(AceImport, RefusedFilesMakeNothing) {
    std::vector<std::string> extended = olderCatalog("", {});
    extended[0] = kExtendedHeader;
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"plain short buffer", "Catalogo - Koralis Informatica Importacao e Exportacao LTDA\r\n"},
        {"the extended header", common::scrambleLines(extended)},
        {"the agenda's header", common::scrambleLines({"Almanaquia - Koralis Informatica Importacao e Exportacao LTDA"})},
        {"a line of 501", common::scrambleLines(olderCatalog("", {"{" + std::string(499, 'a') + "}"}))},
    };
    for (const Case& c : cases) {
        const fs::path input = dir / "ruim.ace";
        writeFile(input, c.bytes);
        const common::Result<fs::path> r = importAce(input, work());
        EXPECT_EQ(r.error().code, common::ErrorCode::InvalidFormat) << c.name;
        EXPECT_FALSE(fs::exists(dir / "ruim.zc")) << c.name;
        EXPECT_FALSE(fs::exists(work() / kBufferMemberName)) << c.name;
    }
}

}  // namespace
}  // namespace catalog

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "agenda/core/AmaImport.h"
#include "agenda/core/RoruzaBuffer.h"
#include "archive/core/Archive.h"
#include "common/ScrambledLines.h"

namespace agenda {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kRule61(61, '-');
const std::string kRule49(49, '-');

// An older agenda as the first generation wrote it: five legend lines, a password, Windows-1252.
std::vector<std::string> olderAgenda() {
    return {
        kBufferHeader,
        kRule61,
        "SENHA=VELHA;",
        kRule61,
        "BRANCA=Rotina [0]",
        "AZUL= [0]",
        "VERDE=Fam\xEDlia [2]",  // í in Windows-1252
        "AMARELA= [0]",
        "VERMELHA=Urgente [3]",
        kRule49 + "[02/05/1999]",
        "[03/01/2000 09:30:00]{Reuni\xE3o no banco}8;",
        "[15/03/2000 08:00:00]{Anivers\xE1rio da Ana |1980|}6;",
    };
}

std::string bufferText(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// The buffer inside a converted agenda file, byte for byte.
std::string packedBuffer(const TempDir& dir, const fs::path& archive) {
    const fs::path out = dir / "unpacked";
    fs::create_directories(out);
    archive::Extract(archive, out, {kBufferFileName});
    const std::string bytes = readFile(out / kBufferFileName);
    fs::remove_all(out);
    return bytes;
}

class AmaImport : public ::testing::Test {
protected:
    TempDir dir;
    // The program's own directory holds a "." in its path, as it does when installed.
    fs::path work() const { return dir / ".local/share/almanaquia"; }
    fs::path data() const { return dir / "dados"; }
    void SetUp() override {
        fs::create_directories(work());
        fs::create_directories(data());
    }
};

TEST_F(AmaImport, ConvertsBesideTheInputAndTheResultLoadsWithItsPassword) {
    const fs::path input = data() / "agenda.ama";
    writeFile(input, common::scrambleLines(olderAgenda()));

    const common::Result<fs::path> r = importAma(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ((*r), data() / "agenda.za");
    EXPECT_FALSE(fs::exists(work() / kBufferFileName));
    EXPECT_TRUE(test::sameLines(packedBuffer(dir, (*r)), bufferText(olderAgenda())));

    RoruzaDocument doc;
    doc.fileName = r->string();
    const auto loaded = loadAgenda(doc, work());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_TRUE(loaded->needsPassword());
    EXPECT_EQ(doc.password, "VELHA");
    EXPECT_EQ(doc.legend[2].Rotulo, "Família ");
    EXPECT_EQ(doc.legend[4].DiasAviso, 3);
    EXPECT_EQ(doc.legend[5].Rotulo, "");
    ASSERT_EQ(doc.activities.size(), 2u);
    EXPECT_EQ(doc.activities[0].Texto, "Reunião no banco");
    EXPECT_EQ(doc.activities[1].Texto, "Aniversário da Ana |1980|");
    EXPECT_EQ(doc.activities[1].Prioridade, 6);
}

TEST_F(AmaImport, HeaderOnlyFileGivesAnEmptyAgenda) {
    const fs::path input = data() / "vazia.ama";
    writeFile(input, common::scrambleLines({kBufferHeader}));
    const common::Result<fs::path> r = importAma(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(packedBuffer(dir, (*r)), std::string(kBufferHeader) + "\r\n");

    RoruzaDocument doc;
    doc.fileName = r->string();
    const auto loaded = loadAgenda(doc, work());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_FALSE(loaded->needsPassword());
    EXPECT_TRUE(doc.activities.empty());
    for (const LegendEntry& e : doc.legend) EXPECT_EQ(e, LegendEntry{});
}

TEST_F(AmaImport, EveryByteOfEveryLineComesThroughAsItWas) {
    // A CR byte inside a text, bytes that wrap past 255 when scrambled, an empty line, and lines
    // of 255, 256 and 500 characters.
    std::vector<std::string> lines = {kBufferHeader, "", "SENHA=;"};
    lines.push_back("[01/01/2000 10:00:00]{linha\rcom CR}4;");
    lines.push_back("[01/01/2000 11:00:00]{\xFE\xFF\xF0}5;");
    // 29 characters: 0xF0 + 29 is CR and 0xED + 29 is LF once scrambled.
    lines.push_back("[01/01/2000 12:00:00]{ab\xF0\xED}4;");
    for (std::size_t n : {255u, 256u, 500u}) {
        std::string line = "[02/01/2000 10:00:00]{";
        line += std::string(n - line.size() - 3, '\xE7');  // ç
        line += "}7;";
        ASSERT_EQ(line.size(), n);
        lines.push_back(line);
    }
    const std::string stored = common::scrambleLines(lines);
    ASSERT_NE(stored.find("\n\r"), std::string::npos);
    const fs::path input = data() / "bytes.ama";
    writeFile(input, stored);

    const common::Result<fs::path> r = importAma(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(test::sameLines(packedBuffer(dir, (*r)), bufferText(lines)));
}

TEST_F(AmaImport, RefusedFilesMakeNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<std::string> tooLong = olderAgenda();
    tooLong.push_back("[01/01/2000 10:00:00]{" + std::string(480, 'x') + "}4;");  // 505 characters
    std::vector<std::string> otherCase = olderAgenda();
    otherCase[0] = "ALMANAQUIA - Koralis Informatica Importacao e Exportacao LTDA";
    const Case cases[] = {
        {"a plain agenda buffer, not scrambled", bufferText(olderAgenda())},
        {"an empty file", ""},
        {"the header in another letter case", common::scrambleLines(otherCase)},
        {"the catalog's header", common::scrambleLines({"Catalogo - Koralis Informatica Importacao e Exportacao LTDA"})},
        {"a line over 500 characters", common::scrambleLines(tooLong)},
        {"a header longer than 500 characters", std::string(600, 'a')},
    };
    for (const Case& c : cases) {
        const fs::path input = data() / "ruim.ama";
        writeFile(input, c.bytes);
        const common::Result<fs::path> r = importAma(input, work());
        EXPECT_EQ(r.error().code, common::ErrorCode::InvalidFormat) << c.name;
        EXPECT_FALSE(fs::exists(data() / "ruim.za")) << c.name;
        EXPECT_FALSE(fs::exists(work() / kBufferFileName)) << c.name;
        EXPECT_EQ(readFile(input), c.bytes) << c.name;
    }
}

TEST_F(AmaImport, AnExistingAgendaFileHasItsBufferReplacedAndKeepsItsOtherEntries) {
    const fs::path staging = dir / "staging";
    fs::create_directories(staging);
    writeFile(staging / kBufferFileName, "old");
    writeFile(staging / "notas.txt", "notas");
    archive::Pack(data() / "agenda.za", {staging / kBufferFileName, staging / "notas.txt"});

    const fs::path input = data() / "agenda.ama";
    writeFile(input, common::scrambleLines(olderAgenda()));
    const common::Result<fs::path> r = importAma(input, work());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(packedBuffer(dir, (*r)), bufferText(olderAgenda()));
    std::vector<std::string> names;
    for (const auto& e : archive::List((*r))) names.push_back(e.bareName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kBufferFileName, "notas.txt"}));
}

TEST_F(AmaImport, ReadAndPackFailures) {
    common::Result<fs::path> r = importAma(data() / "nao-existe.ama", work());
    EXPECT_EQ(r.error().code, common::ErrorCode::ReadFailed);
    EXPECT_NE(r.error().message.find("nao-existe.ama"), std::string::npos);

    const fs::path input = data() / "agenda.ama";
    writeFile(input, common::scrambleLines(olderAgenda()));
    r = importAma(input, work(), [](const fs::path&, const std::vector<fs::path>&) {
        throw archive::ArchiveError(archive::ArchiveError::Kind::Raised, "Fatal DLL Error");
    });
    EXPECT_EQ(r.error().code, common::ErrorCode::ArchiveRaised);
    EXPECT_FALSE(fs::exists(work() / kBufferFileName));
    EXPECT_FALSE(fs::exists(data() / "agenda.za"));

    // A working directory that cannot take the buffer.
    r = importAma(input, dir / "sem-pasta");
    EXPECT_EQ(r.error().code, common::ErrorCode::BufferUnwritable);
    EXPECT_FALSE(fs::exists(data() / "agenda.za"));
}

}  // namespace
}  // namespace agenda

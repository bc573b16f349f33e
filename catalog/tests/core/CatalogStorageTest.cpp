#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "TestFiles.h"
#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"
#include "catalog/core/CatalogStorage.h"

namespace catalog {
namespace {

namespace fs = std::filesystem;
using agenda::test::dataFile;
using agenda::test::readFile;
using agenda::test::sameLines;
using agenda::test::TempDir;
using agenda::test::writeFile;
using agenda::test::writeZip;

common::Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }
const common::Moment kToday = day(2026, 12, 7);

CatalogEntry named(const std::string& nome, const char* kind = "1") {
    CatalogEntry e;
    e[Nome] = nome;
    e[FisicaJuridica] = kind;
    return e;
}

std::string bufferWith(const std::string& header, const std::string& password,
                       const std::vector<std::string>& lines) {
    std::string s = header + "\r\n" + std::string(61, '-') + "\r\nSENHA=" + password + ";\r\n" +
                    std::string(49, '-') + "[01/02/2003]\r\n";
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

class CatalogStorage : public ::testing::Test {
protected:
    TempDir dir;
    fs::path work() const { return dir.path(); }

    // An archive holding `bytes` under `member`, made with the archive component.
    void makeArchive(const std::string& archiveName, const std::string& member, std::string_view bytes) {
        const fs::path staging = dir / "staging";
        fs::create_directories(staging);
        writeFile(staging / member, bytes);
        archive::Pack(dir / archiveName, {staging / member});
        fs::remove_all(staging);
    }
    bool noBufferLeft() const {
        return !fs::exists(dir / kBufferMemberName) && !fs::exists(dir / kBufferLowerName);
    }
};

TEST_F(CatalogStorage, SaveWritesTheMemberAndLoadReadsItBack) {
    CatalogDocument doc;
    doc.fileName = "amigos.zc";
    doc.password = "CHAVE";
    doc.add(named("ANA"));
    doc.add(named("ACME", "0"));
    doc.modified = true;
    const common::Status saved = saveCatalog(doc, work(), kToday);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.fileStamp, storage::fileModificationTime(dir / "amigos.zc"));
    EXPECT_TRUE(noBufferLeft());
    const auto entries = archive::List(dir / "amigos.zc");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "CatalogoBuffer.TXT");

    CatalogDocument back;
    back.fileName = (dir / "amigos.zc").string();
    back.modified = true;
    const auto loaded = loadCatalog(back, work());
    EXPECT_TRUE(loaded->fileExists && loaded->bufferFound && loaded->extendedFormat);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_TRUE(noBufferLeft());
    EXPECT_TRUE(loaded->needsPassword());
    EXPECT_TRUE(passwordMatches(back, "CHAVE"));
    EXPECT_FALSE(passwordMatches(back, "chave"));
    EXPECT_EQ(back.lastUpdateText, "07/12/2026");
    EXPECT_EQ(back.entries, doc.entries);
    EXPECT_TRUE(back.modified) << "loading leaves the modified flag alone";
    EXPECT_EQ(back.fileStamp, doc.fileStamp);
}

TEST_F(CatalogStorage, GoldenFileSurvivesALoadAndASave) {
    makeArchive("exemplo.zc", "CatalogoBuffer.TXT", readFile(dataFile("worked_example.txt")));
    CatalogDocument doc;
    doc.fileName = "exemplo.zc";
    ASSERT_EQ(loadCatalog(doc, work())->appended, 2u);
    ASSERT_TRUE(saveCatalog(doc, work(), day(2000, 5, 20)).ok());
    fs::create_directories(dir / "out");
    archive::Extract(dir / "exemplo.zc", dir / "out");
    EXPECT_TRUE(sameLines(readFile(dir / "out" / "CatalogoBuffer.TXT"), readFile(dataFile("worked_example.txt"))));
}

TEST_F(CatalogStorage, ReadsAFileMadeByAnotherZipWriter) {
    // Python's zipfile, the member in lower case beside a member in a folder.
    fs::copy_file(dataFile("python_zipfile.zc"), dir / "alheio.zc");
    CatalogDocument doc;
    doc.fileName = "alheio.zc";
    const auto out = loadCatalog(doc, work());
    ASSERT_TRUE(out->bufferFound);
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.entries[1][CGC], "11222333000181");
    EXPECT_EQ(doc.lastUpdateText, "20/05/2000");
    EXPECT_FALSE(fs::exists(dir / "leia-me.txt"));
    EXPECT_TRUE(noBufferLeft());
    EXPECT_FALSE(fs::exists(dir / "catalogobuffer.txt"));
    // Saved back, the file keeps its other member and its buffer's spelling, with no second copy.
    doc.add(CatalogEntry{});
    ASSERT_TRUE(saveCatalog(doc, work(), kToday).ok());
    std::vector<std::string> names;
    for (const auto& e : archive::List(dir / "alheio.zc")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"notas/leia-me.txt", "catalogobuffer.txt"}));
    EXPECT_TRUE(noBufferLeft());
    EXPECT_FALSE(fs::exists(dir / "catalogobuffer.txt"));
    CatalogDocument back;
    back.fileName = "alheio.zc";
    (void)loadCatalog(back, work());
    EXPECT_EQ(back.entries, doc.entries);
}

// A catalog whose buffer sits in a folder (as other ZIP tools write it): the edits saved into
// it must be what the next load reads, and the archive must keep only the buffer the save wrote.
TEST_F(CatalogStorage, ABufferUnderAFolderIsReplacedByTheSave) {
    writeZip(dir / "pasta.zc", {{"dir/CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|ANA|", "|BETO|"})},
                                {"leia-me.txt", "x"}});
    CatalogDocument doc;
    doc.fileName = "pasta.zc";
    ASSERT_TRUE(loadCatalog(doc, work())->bufferFound);
    ASSERT_EQ(doc.count(), 2u);
    doc.add(named("CARLA"));
    ASSERT_TRUE(saveCatalog(doc, work(), kToday).ok());

    std::vector<std::string> names;
    for (const archive::ZipEntry& e : archive::List(dir / "pasta.zc")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"leia-me.txt", "CatalogoBuffer.TXT"}));
    EXPECT_TRUE(noBufferLeft());
    CatalogDocument back;
    back.fileName = "pasta.zc";
    (void)loadCatalog(back, work());
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.entries[2][Nome], "CARLA");
}

// An archive holding a stale copy in a folder (first) and other spellings beside the buffer a
// save writes: the load reads that one, and extracts nothing else.
TEST_F(CatalogStorage, TheLoadReadsTheBufferASaveWritesBeforeAnyOther) {
    writeZip(dir / "duas.zc", {{"dir/CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|VELHA|"})},
                               {"catalogobuffer.txt", bufferWith(kExtendedHeader, "", {"|OUTRA|"})},
                               {"CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|SALVA|"})}});
    CatalogDocument doc;
    doc.fileName = "duas.zc";
    (void)loadCatalog(doc, work());
    ASSERT_EQ(doc.count(), 1u);
    EXPECT_EQ(doc.entries[0][Nome], "SALVA");
    EXPECT_TRUE(noBufferLeft());
    EXPECT_FALSE(fs::exists(dir / "catalogobuffer.txt"));
}

TEST_F(CatalogStorage, MemberNameMatchedWhateverItsLetterCase) {
    for (const char* member : {"catalogobuffer.txt", "CATALOGOBUFFER.TXT", "CatalogoBuffer.txt"}) {
        makeArchive("caixa.zc", member, bufferWith(kExtendedHeader, "", {"|" + std::string(member) + "|"}));
        CatalogDocument doc;
        doc.fileName = "caixa.zc";
        const auto out = loadCatalog(doc, work());
        ASSERT_TRUE(out->bufferFound) << member;
        ASSERT_EQ(doc.count(), 1u) << member;
        EXPECT_EQ(doc.entries[0][Nome], member);
        EXPECT_FALSE(fs::exists(dir / member));
        fs::remove(dir / "caixa.zc");
    }
}

TEST_F(CatalogStorage, LeftoverBufferIsRemovedBeforeExtracting) {
    makeArchive("atual.zc", "CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|DO ARQUIVO|"}));
    for (const char* leftover : {kBufferLowerName, kBufferMemberName}) {
        writeFile(dir / leftover, bufferWith(kExtendedHeader, "VELHA", {"|SOBRA|"}));
        CatalogDocument doc;
        doc.fileName = "atual.zc";
        (void)loadCatalog(doc, work());
        ASSERT_EQ(doc.count(), 1u) << leftover;
        EXPECT_EQ(doc.entries[0][Nome], "DO ARQUIVO") << leftover;
        EXPECT_EQ(doc.password, "");
        EXPECT_TRUE(noBufferLeft());
    }
}

// The catalog's load clears what a killed save left beside the file, as the agenda's does:
// every name our save makes (random letters of one kind too), and nothing else.
TEST_F(CatalogStorage, TheLoadRemovesWhatAKilledSaveLeft) {
    makeArchive("atual.zc", "CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|DO ARQUIVO|"}));
    const std::string zipStart = std::string("PK\3\4", 4) + "interrompido";
    writeFile(dir / "atual.zc.gravando-BATWITHELJ", zipStart);
    writeFile(dir / "atual.zc.gravando-x1Y2z3W4v5", zipStart);
    writeFile(dir / "atual.zc.BATWIT", zipStart);  // the user's, whatever it looks like
    CatalogDocument doc;
    doc.fileName = "atual.zc";
    ASSERT_TRUE(loadCatalog(doc, work())->bufferFound);
    EXPECT_FALSE(fs::exists(dir / "atual.zc.gravando-BATWITHELJ"));
    EXPECT_FALSE(fs::exists(dir / "atual.zc.gravando-x1Y2z3W4v5"));
    EXPECT_TRUE(fs::exists(dir / "atual.zc.BATWIT"));
}

TEST_F(CatalogStorage, LoadAppendsAfterTheEntriesHeld) {
    makeArchive("tres.zc", "CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", {"|F|", "|G|", "|H|"}));
    CatalogDocument doc;
    for (const char* n : {"A", "B", "C", "D", "E"}) doc.add(named(n));
    doc.password = "DA ANTERIOR";
    doc.fileName = "tres.zc";
    const auto out = loadCatalog(doc, work());
    EXPECT_EQ(out->firstAppended, 5u);
    EXPECT_EQ(out->appended, 3u);
    ASSERT_EQ(doc.count(), 8u);
    EXPECT_EQ(doc.entries[5][Nome], "F");
    EXPECT_EQ(doc.entries[7][Nome], "H");
    EXPECT_EQ(doc.password, "") << "the appended file's password";
}

TEST_F(CatalogStorage, RefusedHeaderKeepsTheEntriesHeld) {
    makeArchive("outro.zc", "CatalogoBuffer.TXT", bufferWith("Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", "X", {"|Z|"}));
    CatalogDocument doc;
    doc.add(named("A"));
    doc.password = "P";
    doc.fileName = "outro.zc";
    const auto out = loadCatalog(doc, work());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, common::ErrorCode::InvalidFormat);
    ASSERT_EQ(doc.count(), 1u);
    EXPECT_EQ(doc.password, "");
    EXPECT_TRUE(noBufferLeft());
}

// A small archive that unpacks into millions of lines would make an entry of each: past the
// limits the load reads nothing, says why and keeps the entries held. At the limits it reads.
TEST_F(CatalogStorage, ABufferPastTheLimitsIsRefusedWholeAndTheEntriesHeldStay) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool read;
    };
    const std::vector<Case> cases = {
        {"empty lines at the limit", std::vector<std::string>(kMaxEmptyLines, ""), true},
        {"one empty line past it", std::vector<std::string>(kMaxEmptyLines + 1, ""), false},
        {"four million empty lines", std::vector<std::string>(4'000'000, ""), false},
        {"entries at the limit", std::vector<std::string>(kMaxEntries, "|X|"), true},
        {"one entry past it", std::vector<std::string>(kMaxEntries + 1, "|X|"), false},
    };
    for (const Case& c : cases) {
        makeArchive("grande.zc", "CatalogoBuffer.TXT", bufferWith(kExtendedHeader, "", c.lines));
        CatalogDocument doc;
        doc.add(named("A"));
        doc.fileName = "grande.zc";
        const auto out = loadCatalog(doc, work());
        EXPECT_EQ(out.ok(), c.read) << c.what;
        EXPECT_EQ(doc.count(), c.read ? c.lines.size() + 1 : 1u) << c.what;
        if (!out) {
            EXPECT_EQ(out.error().code, common::ErrorCode::BufferUnreadable) << c.what;
            EXPECT_NE(out.error().message.find("nada foi lido"), std::string::npos) << out.error().message;
        }
        EXPECT_TRUE(noBufferLeft()) << c.what;
    }
}

TEST_F(CatalogStorage, WhatALoadFindsBesidesABuffer) {
    // Not a ZIP archive: the component's text, nothing read.
    writeFile(dir / "lixo.zc", "isto nao e um zip");
    CatalogDocument doc;
    doc.add(named("A"));
    doc.fileName = "lixo.zc";
    auto out = loadCatalog(doc, work());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, common::ErrorCode::ArchiveUnreadable);
    EXPECT_FALSE(out.error().message.empty());
    EXPECT_EQ(doc.count(), 1u);

    // An archive without the buffer.
    makeArchive("vazio.zc", "notas.txt", "nada");
    doc.fileName = "vazio.zc";
    out = loadCatalog(doc, work());
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_FALSE(out->bufferFound);
    EXPECT_FALSE(fs::exists(dir / "notas.txt")) << "only the buffer is extracted";

    // No file, and the empty name that "Sem Arquivo Padrão" leaves.
    for (const char* name : {"nao_existe.zc", ""}) {
        doc.fileName = name;
        out = loadCatalog(doc, work());
        ASSERT_TRUE(out.ok()) << out.error().message;
        EXPECT_FALSE(out->fileExists) << '"' << name << '"';
    }
}

TEST_F(CatalogStorage, FailedPackKeepsTheFileAndTheModifiedFlag) {
    CatalogDocument doc;
    doc.fileName = "guardado.zc";
    doc.add(named("ANTES"));
    ASSERT_TRUE(saveCatalog(doc, work(), kToday).ok());
    const std::string before = readFile(dir / "guardado.zc");
    const auto stamp = doc.fileStamp;

    doc.add(named("DEPOIS"));
    doc.modified = true;
    struct Row { bool reported; common::ErrorCode kind; };
    for (const Row& r : {Row{false, common::ErrorCode::ArchiveRaised}, Row{true, common::ErrorCode::ArchiveReported}}) {
        const common::Status out = saveCatalog(doc, work(), kToday, [&](const fs::path&, const std::vector<fs::path>&) {
            throw archive::ArchiveError(r.reported ? archive::ArchiveError::Kind::Reported
                                                   : archive::ArchiveError::Kind::Raised, "falhou");
        });
        EXPECT_EQ(out.error().code, r.kind);
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(doc.fileStamp, stamp);
        EXPECT_EQ(readFile(dir / "guardado.zc"), before);
        EXPECT_TRUE(noBufferLeft());
    }

    // A real failure of the archive component: the target's folder is missing.
    doc.fileName = (dir / "sem_pasta" / "x.zc").string();
    const common::Status out = saveCatalog(doc, work(), kToday);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(noBufferLeft());
}

TEST_F(CatalogStorage, BufferIsMadeAfreshForTheUserAloneNeverThroughALink) {
    const fs::path victim = dir / "alheio.txt";
    writeFile(victim, "intocado");
    fs::create_symlink(victim, dir / kBufferMemberName);
    CatalogDocument doc;
    doc.fileName = "seguro.zc";
    doc.password = "SEGREDO";
    std::string seenMode;
    const common::Status out = saveCatalog(doc, work(), kToday, [&](const fs::path& a, const std::vector<fs::path>& files) {
        struct stat st {};
        ASSERT_EQ(::lstat(files.at(0).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        archive::Pack(a, files);
    });
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(readFile(victim), "intocado");
    EXPECT_TRUE(noBufferLeft());
}

TEST_F(CatalogStorage, WatchSeesOtherWritersOnly) {
    CatalogDocument doc;
    doc.fileName = "rede.zc";
    EXPECT_FALSE(fileChangedSinceStamp(doc, work())) << "no file yet";
    ASSERT_TRUE(saveCatalog(doc, work(), kToday).ok());
    EXPECT_FALSE(fileChangedSinceStamp(doc, work())) << "our own save";
    fs::last_write_time(dir / "rede.zc", *doc.fileStamp + std::chrono::seconds(5));
    fs::file_time_type stamp;
    EXPECT_TRUE(fileChangedSinceStamp(doc, work(), &stamp));
    EXPECT_EQ(stamp, fs::last_write_time(dir / "rede.zc"));
    // A FIFO put in the file's place is a change too: the reload refuses it with the load's
    // message, where the watch would otherwise pass over it for ever.
    fs::remove(dir / "rede.zc");
    ASSERT_EQ(::mkfifo((dir / "rede.zc").c_str(), 0600), 0);
    EXPECT_TRUE(fileChangedSinceStamp(doc, work()));
    CatalogDocument reload;
    reload.fileName = "rede.zc";
    const auto reloaded = loadCatalog(reload, work());
    ASSERT_FALSE(reloaded.ok());
    EXPECT_EQ(reloaded.error().code, common::ErrorCode::ArchiveUnreadable);
}

TEST_F(CatalogStorage, ResetToNewLeavesNothingOfTheFile) {
    CatalogDocument doc;
    doc.add(named("A"));
    doc.password = "X";
    doc.fileName = "protegido.zc";
    doc.lastUpdateText = "01/01/2001";
    resetToNew(doc);
    EXPECT_EQ(doc.count(), 0u);
    EXPECT_EQ(doc.password, "");
    EXPECT_EQ(doc.fileName, "NovoCatalogo.zc");
    EXPECT_EQ(doc.lastUpdateText, "");
}

}  // namespace
}  // namespace catalog

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include "TestFiles.h"
#include "agenda/core/RoruzaBuffer.h"
#include "agenda/core/RoruzaStorage.h"
#include "archive/core/Archive.h"

namespace agenda {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using test::writeZip;

Moment moment(int y, int mo, int d, int h = 0, int mi = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, 0));
}

const Moment kToday = moment(2026, 12, 7);

RoruzaDocument sampleDocument(const std::string& fileName) {
    RoruzaDocument doc;
    doc.fileName = fileName;
    doc.password = "CHAVE";
    doc.legend[0] = {"Rotina  ", 0};
    doc.legend[4] = {"Urgente", 3};
    doc.legend[9] = {"Luto", -1};
    doc.add({moment(2027, 3, 15, 8, 0), "Aniversário da Ana |1980|", 6});
    doc.add({moment(2027, 1, 3, 9, 30), "Reunião no banco", 8});
    doc.modified = true;
    return doc;
}

// An archive holding the given bytes under the given entry name, made with our own packer.
void makeArchive(const TempDir& dir, const fs::path& archive, const std::string& entry, std::string_view bytes) {
    const fs::path staging = dir / "staging";
    fs::create_directories(staging);
    writeFile(staging / entry, bytes);
    archive::Pack(archive, {staging / entry});
    fs::remove_all(staging);
}

class RoruzaStorage : public ::testing::Test {
protected:
    TempDir dir;
    fs::path work() const { return dir.path(); }
    fs::path buffer() const { return dir / kBufferFileName; }
};

TEST_F(RoruzaStorage, SaveAndLoadRoundTrip) {
    RoruzaDocument doc = sampleDocument("casa.za");
    const common::Status saved = saveAgenda(doc, work(), kToday);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.fileStamp, fileModificationTime(dir / "casa.za"));
    EXPECT_FALSE(fs::exists(buffer()));
    const auto entries = archive::List(dir / "casa.za");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "AgendaBuffer.txt");
    EXPECT_EQ(entries[0].method, 8);

    RoruzaDocument back;
    back.fileName = "casa.za";
    const auto loaded = loadAgenda(back, work());
    EXPECT_TRUE(loaded->fileExists);
    EXPECT_TRUE(loaded->bufferFound);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_FALSE(fs::exists(buffer()));
    EXPECT_TRUE(loaded->needsPassword());
    EXPECT_TRUE(passwordMatches(back, "CHAVE"));
    EXPECT_FALSE(passwordMatches(back, "chave"));
    EXPECT_EQ(back.lastUpdateText, "Arquivo atualizado em: 07/12/2026");
    EXPECT_EQ(back.legend[0].Rotulo, "Rotina ");
    EXPECT_EQ(back.legend[4], (LegendEntry{"Urgente ", 3}));
    EXPECT_EQ(back.legend[9], (LegendEntry{"Luto ", -1}));
    // Sorted right after the load.
    ASSERT_EQ(back.count(), 2u);
    EXPECT_EQ(back.activities[0], (Activity{moment(2027, 1, 3, 9, 30), "Reunião no banco", 8}));
    EXPECT_EQ(back.activities[1], (Activity{moment(2027, 3, 15, 8, 0), "Aniversário da Ana |1980|", 6}));
    EXPECT_EQ(back.fileStamp, doc.fileStamp);
    EXPECT_FALSE(fileChangedSinceStamp(back, work()));
}

TEST_F(RoruzaStorage, SavingAgainReplacesTheBufferAndKeepsOtherEntries) {
    makeArchive(dir, dir / "a.za", "leia-me.txt", "outro conteúdo");
    RoruzaDocument doc = sampleDocument("a.za");
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    doc.activities.pop_back();
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    EXPECT_EQ(archive::List(dir / "a.za").size(), 2u);
    RoruzaDocument back;
    back.fileName = (dir / "a.za").string();  // an absolute name works as well
    (void)loadAgenda(back, work());
    EXPECT_EQ(back.count(), 1u);
}

TEST_F(RoruzaStorage, ALeftoverBufferIsNeverReadInPlaceOfTheFile) {
    RoruzaDocument doc = sampleDocument("casa.za");
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());

    RoruzaDocument stale;
    stale.add({moment(2001, 1, 1), "restos de uma execução interrompida", 4});
    writeFile(buffer(), writeBuffer(stale, kToday));

    RoruzaDocument back;
    back.fileName = "casa.za";
    (void)loadAgenda(back, work());
    ASSERT_EQ(back.count(), 2u);
    EXPECT_EQ(back.activities[0].Texto, "Reunião no banco");
    EXPECT_FALSE(fs::exists(buffer()));

    // With no agenda file at all, the leftover does not turn into the new document either.
    writeFile(buffer(), writeBuffer(stale, kToday));
    RoruzaDocument fresh;
    fresh.fileName = "nao-existe.za";
    const auto r = loadAgenda(fresh, work());
    EXPECT_FALSE(r->fileExists);
    EXPECT_FALSE(r->bufferFound);
    EXPECT_EQ(fresh.count(), 0u);
    EXPECT_FALSE(fs::exists(buffer()));
}

TEST_F(RoruzaStorage, ABufferEntrySpelledInAnotherCaseIsRead) {
    RoruzaDocument doc = sampleDocument("x.za");
    makeArchive(dir, dir / "velho.za", "AGENDABUFFER.TXT", writeBuffer(doc, kToday));
    RoruzaDocument back;
    back.fileName = "velho.za";
    const auto r = loadAgenda(back, work());
    EXPECT_TRUE(r->bufferFound);
    EXPECT_EQ(back.count(), 2u);
    EXPECT_FALSE(fs::exists(dir / "AGENDABUFFER.TXT"));
}

// A save that fails anywhere leaves the document modified, its stamp as it was and the
// agenda file on disk untouched.
TEST_F(RoruzaStorage, AFailedSaveChangesNothing) {
    RoruzaDocument first = sampleDocument("casa.za");
    ASSERT_TRUE(saveAgenda(first, work(), kToday).ok());
    const std::string before = readFile(dir / "casa.za");
    const auto stamp = first.fileStamp;

    struct Case {
        const char* name;
        PackFunction pack;
        common::ErrorCode kind;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"engine failure", [](const fs::path&, const std::vector<fs::path>&) {
             throw archive::ArchiveError(archive::ArchiveError::Kind::Raised, "Fatal DLL Error: abort exception");
         }, common::ErrorCode::ArchiveRaised, "Fatal DLL Error: abort exception"},
        {"failure the component reports itself", [](const fs::path&, const std::vector<fs::path>&) {
             throw archive::ArchiveError(archive::ArchiveError::Kind::Reported, "Error - no files to zip");
         }, common::ErrorCode::ArchiveReported, "Error - no files to zip"},
        {"other error", [](const fs::path&, const std::vector<fs::path>&) {
             throw std::runtime_error("sem memória");
         }, common::ErrorCode::ArchiveRaised, "sem memória"},
    };
    for (const Case& c : cases) {
        RoruzaDocument doc = sampleDocument("casa.za");
        doc.fileStamp = stamp;
        doc.add({kToday, "nova", 4});
        const common::Status r = saveAgenda(doc, work(), kToday, c.pack);
        EXPECT_EQ(r.error().code, c.kind) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        EXPECT_TRUE(doc.modified) << c.name;
        EXPECT_EQ(doc.fileStamp, stamp) << c.name;
        EXPECT_FALSE(fs::exists(buffer())) << c.name;
        EXPECT_EQ(readFile(dir / "casa.za"), before) << c.name;
    }
}

TEST_F(RoruzaStorage, RealPackAndBufferFailures) {
    // The target is not an archive: the engine refuses it and leaves it as it was.
    writeFile(dir / "estranho.za", "isto não é um zip");
    RoruzaDocument doc = sampleDocument("estranho.za");
    common::Status r = saveAgenda(doc, work(), kToday);
    EXPECT_EQ(r.error().code, common::ErrorCode::ArchiveRaised);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(doc.fileStamp);
    EXPECT_EQ(readFile(dir / "estranho.za"), "isto não é um zip");

    // A folder that is not there is refused before anything is written: the packer is never
    // reached, and the message says why in Portuguese.
    bool packed = false;
    doc.fileName = (dir / "sem-pasta" / "a.za").string();
    r = saveAgenda(doc, work(), kToday, [&](const fs::path&, const std::vector<fs::path>&) { packed = true; });
    EXPECT_EQ(r.error().code, common::ErrorCode::Refused);
    EXPECT_NE(r.error().message.find((dir / "sem-pasta").string() + ": Arquivo não encontrado."), std::string::npos) << r.error().message;
    EXPECT_FALSE(packed);
    EXPECT_TRUE(doc.modified);

    // The buffer cannot be written: the packer is never reached.
    doc.fileName = (dir / "casa.za").string();
    r = saveAgenda(doc, dir / "sem-pasta", kToday,
                   [&](const fs::path&, const std::vector<fs::path>&) { packed = true; });
    EXPECT_EQ(r.error().code, common::ErrorCode::BufferUnwritable);
    EXPECT_EQ(r.error().message,
              (dir / "sem-pasta" / "AgendaBuffer.txt").string() + ": Arquivo não encontrado. (No such file or directory)");
    EXPECT_FALSE(packed);
    EXPECT_TRUE(doc.modified);
}

TEST_F(RoruzaStorage, TheBufferIsTheUsersAloneWhileItExists) {
    RoruzaDocument doc = sampleDocument("casa.za");
    mode_t mode = 0;
    (void)saveAgenda(doc, work(), kToday, [&](const fs::path&, const std::vector<fs::path>& files) {
        struct stat st {};
        ::stat(files.at(0).c_str(), &st);
        mode = st.st_mode & 0777;
    });
    EXPECT_EQ(mode, 0600u);
}

TEST_F(RoruzaStorage, CompactaTXTWithoutATextFileDoesNothing) {
    bool called = false;
    const common::Status r = CompactaTXT(dir / "falta.txt", dir / "a.za",
                                      [&](const fs::path&, const std::vector<fs::path>&) { called = true; });
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(dir / "a.za"));
}

TEST_F(RoruzaStorage, LoadFailuresLeaveAnEmptyDocumentUnderTheChosenName) {
    const std::string good = writeBuffer(sampleDocument(""), kToday);
    std::string badHeader = good;
    badHeader[0] = 'a';
    writeFile(dir / "nao-zip.za", "PK? nada aqui");
    makeArchive(dir, dir / "sem-buffer.za", "outro.txt", "x");
    makeArchive(dir, dir / "cabecalho.za", kBufferFileName, badHeader);

    struct Case {
        const char* file;
        std::optional<common::ErrorCode> error;  // none: the load went through without a buffer
    };
    for (const Case c : {Case{"nao-zip.za", common::ErrorCode::ArchiveUnreadable}, Case{"sem-buffer.za", {}},
                         Case{"cabecalho.za", common::ErrorCode::InvalidFormat}}) {
        RoruzaDocument doc = sampleDocument(c.file);
        const auto r = loadAgenda(doc, work());
        EXPECT_EQ(r.ok(), !c.error) << c.file;
        if (c.error) {
            EXPECT_EQ(r.error().code, *c.error) << c.file;
        } else {
            EXPECT_TRUE(r->fileExists) << c.file;
            EXPECT_FALSE(r->bufferFound) << c.file;
            EXPECT_FALSE(r->needsPassword()) << c.file;
        }
        EXPECT_EQ(doc.count(), 0u) << c.file;
        EXPECT_TRUE(doc.password.empty()) << c.file;
        EXPECT_EQ(doc.fileName, c.file);
        EXPECT_EQ(doc.lastUpdateText, "Arquivo atualizado em: ") << c.file;
        EXPECT_FALSE(fs::exists(buffer())) << c.file;
        EXPECT_FALSE(fs::exists(dir / "outro.txt")) << c.file;
    }
    // The walk's own text, shown as it is.
    RoruzaDocument doc = sampleDocument("nao-zip.za");
    const auto r = loadAgenda(doc, work());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, common::ErrorCode::ArchiveUnreadable);
    EXPECT_EQ(r.error().message, "Error 1a reading Zip File");
}

TEST_F(RoruzaStorage, AnExtractionErrorIsReportedAndTheLoadGoesOn) {
    RoruzaDocument doc = sampleDocument("casa.za");
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    // Damage the compressed data: the entry list still reads, the extraction fails its check.
    std::string bytes = readFile(dir / "casa.za");
    const std::size_t data = 30 + std::string_view(kBufferFileName).size();
    for (std::size_t i = data + 5; i < data + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    writeFile(dir / "casa.za", bytes);

    RoruzaDocument back;
    back.fileName = "casa.za";
    const auto r = loadAgenda(back, work());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, common::ErrorCode::ExtractFailed);
    EXPECT_EQ(r.error().message, "Cannot read entry AgendaBuffer.txt: Zlib error: data error");
    EXPECT_EQ(back.count(), 0u);
    EXPECT_FALSE(fs::exists(buffer()));
}

TEST_F(RoruzaStorage, ALoadKeepsTheLegendEntriesAFiveLineBufferLeavesOut) {
    const std::string five = std::string(kBufferHeader) + "\r\n" + std::string(61, '-') + "\r\nSENHA=;\r\n" +
                             std::string(61, '-') + "\r\nBRANCA=a [1]\r\nAZUL=b [2]\r\nVERDE=c [3]\r\n"
                             "AMARELA=d [4]\r\nVERMELHA=e [5]\r\n" + std::string(49, '-') + "[01/02/2003]\r\n";
    makeArchive(dir, dir / "importado.za", kBufferFileName, five);
    RoruzaDocument doc;
    doc.fileName = "importado.za";
    doc.legend[7] = {"deixado pelo chamador", 9};
    (void)loadAgenda(doc, work());
    EXPECT_EQ(doc.legend[0], (LegendEntry{"a ", 1}));
    EXPECT_EQ(doc.legend[7], (LegendEntry{"deixado pelo chamador", 9}));
    EXPECT_EQ(doc.lastUpdateText, "Arquivo atualizado em: 01/02/2003");
}

TEST_F(RoruzaStorage, TheWatchSeesAChangeOfTheModificationTime) {
    RoruzaDocument doc = sampleDocument("casa.za");
    EXPECT_FALSE(fileChangedSinceStamp(doc, work()));  // no file yet
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    EXPECT_FALSE(fileChangedSinceStamp(doc, work()));

    const auto later = *doc.fileStamp + std::chrono::seconds(3);
    fs::last_write_time(dir / "casa.za", later);
    fs::file_time_type seen{};
    EXPECT_TRUE(fileChangedSinceStamp(doc, work(), &seen));
    EXPECT_EQ(seen, later);

    RoruzaDocument neverLoaded;
    neverLoaded.fileName = "casa.za";
    EXPECT_TRUE(fileChangedSinceStamp(neverLoaded, work()));
    fs::remove(dir / "casa.za");
    EXPECT_FALSE(fileChangedSinceStamp(doc, work()));
}

// An agenda whose only buffer entry sits in a folder (as Python's zipfile writes it with
// writestr("dir/AgendaBuffer.txt", ...)): the edits saved into it must be what the next load
// reads, and the archive must end up with the one buffer entry the save wrote.
TEST_F(RoruzaStorage, ABufferUnderAFolderIsReplacedByTheSave) {
    RoruzaDocument original = sampleDocument("x.za");
    original.password.clear();
    writeZip(dir / "pasta.za", {{"dir/AgendaBuffer.txt", writeBuffer(original, kToday)}, {"leia-me.txt", "x"}});

    RoruzaDocument doc;
    doc.fileName = "pasta.za";
    ASSERT_TRUE(loadAgenda(doc, work())->bufferFound);
    ASSERT_EQ(doc.count(), 2u);
    doc.add({moment(2027, 6, 1, 10, 0), "Nova atividade", 9});
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());

    std::vector<std::string> names;
    for (const archive::ZipEntry& e : archive::List(dir / "pasta.za")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"leia-me.txt", "AgendaBuffer.txt"}));
    RoruzaDocument back;
    back.fileName = "pasta.za";
    (void)loadAgenda(back, work());
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.activities[2].Texto, "Nova atividade");
}

// An archive that an earlier save left with both the folder's stale copy (first) and the
// saved buffer: the load reads the one a save writes.
TEST_F(RoruzaStorage, TheLoadReadsTheBufferASaveWritesBeforeAnyOther) {
    RoruzaDocument stale;
    stale.add({moment(2001, 1, 1), "cópia velha", 4});
    RoruzaDocument saved = sampleDocument("x.za");
    saved.password.clear();
    writeZip(dir / "duas.za", {{"dir/AgendaBuffer.txt", writeBuffer(stale, kToday)},
                               {"AGENDABUFFER.TXT", writeBuffer(stale, kToday)},
                               {"AgendaBuffer.txt", writeBuffer(saved, kToday)}});
    RoruzaDocument back;
    back.fileName = "duas.za";
    (void)loadAgenda(back, work());
    ASSERT_EQ(back.count(), 2u);
    EXPECT_EQ(back.activities[0].Texto, "Reunião no banco");
    EXPECT_FALSE(fs::exists(dir / "AGENDABUFFER.TXT"));
}

// A FIFO (or any special file) under the agenda's name would block the open for good: the
// load refuses it at once with the archive component's usual text, and the watch takes it for
// a change, so that its reload says the same instead of passing over it.
TEST_F(RoruzaStorage, AFifoInPlaceOfTheAgendaIsRefusedWithoutWaiting) {
    RoruzaDocument doc = sampleDocument("casa.za");
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    fs::remove(dir / "casa.za");
    ASSERT_EQ(::mkfifo((dir / "casa.za").c_str(), 0600), 0);
    EXPECT_TRUE(fileChangedSinceStamp(doc, work()));

    RoruzaDocument back;
    back.fileName = "casa.za";
    const auto r = loadAgenda(back, work());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, common::ErrorCode::ArchiveUnreadable);
    EXPECT_EQ(r.error().message, "Error opening file: " + (dir / "casa.za").string());
    EXPECT_EQ(back.count(), 0u);
    EXPECT_TRUE(fs::is_fifo(dir / "casa.za"));
}

// A link left under the buffer's name must not receive the buffer (which holds the password
// in the clear), whether it points at a file or at nothing yet.
TEST_F(RoruzaStorage, TheSaveNeverWritesThroughALinkNamedLikeTheBuffer) {
    writeFile(dir / "alheio.txt", "de outro");
    for (const char* target : {"alheio.txt", "ainda-nao-existe.txt"}) {
        fs::remove(buffer());
        fs::create_symlink(dir / target, buffer());
        RoruzaDocument doc = sampleDocument("casa.za");
        ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok()) << target;
        // The buffer went from memory into the archive: nothing was written under its name.
        EXPECT_TRUE(fs::is_symlink(buffer())) << target;
        RoruzaDocument back;
        back.fileName = "casa.za";
        (void)loadAgenda(back, work());
        EXPECT_TRUE(passwordMatches(back, "CHAVE")) << target;
        EXPECT_FALSE(fs::exists(fs::symlink_status(buffer()))) << "the load clears what stands there: " << target;
    }
    EXPECT_EQ(readFile(dir / "alheio.txt"), "de outro");
    EXPECT_FALSE(fs::exists(dir / "ainda-nao-existe.txt"));
}

// What a killed save left beside the agenda goes at the next load (and the next save).
TEST_F(RoruzaStorage, TheLoadRemovesWhatAKilledSaveLeft) {
    RoruzaDocument doc = sampleDocument("casa.za");
    ASSERT_TRUE(saveAgenda(doc, work(), kToday).ok());
    writeFile(dir / "casa.za.gravando-Xy7Kq2abcd", std::string("PK\3\4", 4) + "interrompido");
    writeFile(dir / "casa.za.antigo", std::string("PK\3\4", 4) + "do usuário");
    RoruzaDocument back;
    back.fileName = "casa.za";
    (void)loadAgenda(back, work());
    EXPECT_FALSE(fs::exists(dir / "casa.za.gravando-Xy7Kq2abcd"));
    EXPECT_TRUE(fs::exists(dir / "casa.za.antigo"));
    EXPECT_EQ(back.count(), 2u);
}

TEST(RoruzaStorageMessages, Texts) {
    EXPECT_EQ(wrongPasswordMessage("/home/ana/casa.za"), "A senha digitada para o arquivo [/home/ana/casa.za] não confere !");
    EXPECT_EQ(skippedLinesMessage({}), "");
    const std::string many = skippedLinesMessage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_NE(many.find("(linhas 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)"), std::string::npos) << many;
    // The next save drops what was skipped: the note must not promise the file back as it was.
    EXPECT_EQ(skippedLinesMessage({17}),
              "Algumas linhas do arquivo não estão no formato esperado e foram ignoradas ou lidas "
              "em parte (linhas 17). Ao salvar, as linhas ignoradas serão descartadas e as lidas "
              "em parte serão gravadas como foram lidas.");
}

}  // namespace
}  // namespace agenda

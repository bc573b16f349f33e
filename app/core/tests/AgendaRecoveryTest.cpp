#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <cstdlib>
#include <vector>

#include "agenda/core/RoruzaStorage.h"
#include "app/core/AgendaRecovery.h"
#include "catalog/core/CatalogStorage.h"

namespace fs = std::filesystem;

namespace {

common::Moment at(int y, int mo, int d, int h, int mi, int s) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, s));
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("recovery-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST(AgendaRecovery, TheCopyIsNamedAfterTheAgendaAndTheMoment) {
    struct Case {
        const char* agenda;
        common::Moment now;
        const char* expected;
    } cases[] = {
        {"Agenda.za", at(2026, 12, 24, 13, 5, 9), "Agenda (recuperado 24-12-2026 13-05-09).za"},
        {"Escritório 2027.za", at(2027, 1, 2, 0, 0, 0), "Escritório 2027 (recuperado 02-01-2027 00-00-00).za"},
        {"semextensao", at(2026, 7, 31, 23, 59, 59), "semextensao (recuperado 31-07-2026 23-59-59).za"},
    };
    for (const Case& c : cases) {
        TempDir work;
        agenda::RoruzaDocument doc;
        doc.fileName = (work.path / c.agenda).string();
        const auto copy = recovery::saveRecoveryCopy(doc, work.path, c.now);
        ASSERT_TRUE(copy) << c.agenda;
        EXPECT_EQ(*copy, work.path / c.expected) << c.agenda;
    }
}

TEST(AgendaRecovery, TheCopyHoldsTheChangesAndTheOpenDocumentIsLeftAsItWas) {
    TempDir work;
    agenda::RoruzaDocument doc;
    doc.fileName = "Minha.za";
    doc.add({at(2026, 12, 26, 9, 0, 0), "Ligar para o contador", 5});
    doc.modified = true;

    const auto copy = recovery::saveRecoveryCopy(doc, work.path, at(2026, 12, 24, 18, 30, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, work.path / "Minha (recuperado 24-12-2026 18-30-00).za");
    EXPECT_EQ(doc.fileName, "Minha.za");
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(doc.fileStamp);
    EXPECT_FALSE(fs::exists(work.path / "Minha.za"));

    agenda::RoruzaDocument back;
    back.fileName = copy->string();
    ASSERT_TRUE(agenda::loadAgenda(back, work.path)->bufferFound);
    ASSERT_EQ(back.count(), 1u);
    EXPECT_EQ(back.activities[0].Texto, "Ligar para o contador");
    EXPECT_FALSE(fs::exists(work.path / "AgendaBuffer.txt"));

    // Never packed into a file that is already there: the same second again makes a second,
    // numbered copy and leaves the first as it was...
    const auto before = fs::last_write_time(*copy);
    EXPECT_EQ(recovery::saveRecoveryCopy(doc, work.path, at(2026, 12, 24, 18, 30, 0)),
              work.path / "Minha (recuperado 24-12-2026 18-30-00) 2.za");
    EXPECT_EQ(fs::last_write_time(*copy), before);
    // ...but the run's own copy is renewed in place, later changes included.
    doc.add({at(2026, 12, 27, 10, 0, 0), "Pagar o IPVA", 6});
    EXPECT_EQ(recovery::saveRecoveryCopy(doc, work.path, at(2026, 12, 24, 18, 45, 0), copy), copy);
    agenda::RoruzaDocument renewed;
    renewed.fileName = copy->string();
    ASSERT_TRUE(agenda::loadAgenda(renewed, work.path)->bufferFound);
    EXPECT_EQ(renewed.count(), 2u);
    EXPECT_FALSE(fs::exists(work.path / "Minha (recuperado 24-12-2026 18-45-00).za"));
}

TEST(AgendaRecovery, TheNoteIsReadOnce) {
    TempDir work;
    EXPECT_FALSE(recovery::takeNote(work.path));
    recovery::leaveNote(work.path, "/home/ana/Agenda (recuperado 24-12-2026 13-05-09).za");
    EXPECT_EQ(recovery::takeNote(work.path), fs::path("/home/ana/Agenda (recuperado 24-12-2026 13-05-09).za"));
    EXPECT_FALSE(recovery::takeNote(work.path));
}

TEST(AgendaRecovery, TheCatalogsUnsavedEntriesGoToACatalogFileOfTheirOwn) {
    TempDir work;
    catalog::CatalogDocument doc;
    doc.fileName = (work.path / "Clientes.zc").string();
    catalog::CatalogEntry ana;
    ana[catalog::Nome] = "ANA LIMA";
    ana[catalog::FisicaJuridica] = "1";
    doc.add(ana);
    doc.modified = true;

    const auto copy = recovery::saveCatalogRecoveryCopy(doc, work.path, at(2026, 12, 24, 18, 45, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, work.path / "Clientes (recuperado 24-12-2026 18-45-00).zc");
    catalog::CatalogDocument read;
    read.fileName = copy->string();
    (void)catalog::loadCatalog(read, work.path);
    ASSERT_EQ(read.count(), 1u);
    EXPECT_EQ(read.entries[0][catalog::Nome], "ANA LIMA");
    // The open document keeps its own name and stays modified.
    EXPECT_EQ(doc.fileName, (work.path / "Clientes.zc").string());
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(fs::exists(work.path / "Clientes.zc"));

    // Its note is apart from the agenda's.
    recovery::leaveNote(work.path, *copy, recovery::kCatalogNoteFileName);
    EXPECT_FALSE(recovery::takeNote(work.path));
    EXPECT_EQ(recovery::takeNote(work.path, recovery::kCatalogNoteFileName), *copy);
}

// A disk that takes no copy beside the agenda nor in the working directory: the user's data
// folder takes it; and when nothing takes it, the next start still learns it was lost.
TEST(AgendaRecovery, TheDataFolderIsTriedLastAndALossIsToldAtTheNextStart) {
    TempDir root;
    const fs::path notAFolder = root.path / "arquivo";
    std::ofstream(notAFolder) << "um arquivo comum, onde nada se cria";
    agenda::RoruzaDocument doc;
    doc.fileName = (notAFolder / "Minha.za").string();
    doc.add({at(2026, 12, 26, 9, 0, 0), "Ligar para o contador", 5});
    doc.modified = true;
    catalog::CatalogDocument cat;
    cat.fileName = (notAFolder / "Contatos.zc").string();
    cat.entries.resize(1);
    cat.modified = true;

    const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("XDG_DATA_HOME", (root.path / "dados").c_str(), 1);
    fs::create_directories(root.path / "tmp");
    ::setenv("TMPDIR", (root.path / "tmp").c_str(), 1);

    const auto copy = recovery::saveRecoveryCopy(doc, notAFolder, at(2026, 12, 24, 18, 30, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, root.path / "dados" / "almanaquia" / "Minha (recuperado 24-12-2026 18-30-00).za");
    agenda::RoruzaDocument back;
    back.fileName = copy->string();
    ASSERT_TRUE(agenda::loadAgenda(back, root.path)->bufferFound);
    EXPECT_EQ(back.count(), 1u);
    const auto catalogCopy = recovery::saveCatalogRecoveryCopy(cat, notAFolder, at(2026, 12, 24, 18, 30, 0));
    ASSERT_TRUE(catalogCopy);
    EXPECT_EQ(catalogCopy->parent_path(), root.path / "dados" / "almanaquia");

    // Nowhere at all: the note goes to the temporary folder, and the next start reads it once.
    ::setenv("XDG_DATA_HOME", (notAFolder / "dados").c_str(), 1);
    EXPECT_FALSE(recovery::saveRecoveryCopy(doc, notAFolder, at(2026, 12, 24, 18, 31, 0)));
    recovery::leaveLossNote(notAFolder, "da agenda");
    recovery::leaveLossNote(notAFolder, "do catálogo");
    EXPECT_EQ(recovery::takeLossNotes(notAFolder), (std::vector<std::string>{"da agenda", "do catálogo"}));
    EXPECT_TRUE(recovery::takeLossNotes(notAFolder).empty());
    EXPECT_NE(recovery::lossMessage("da agenda").find("alterações da agenda"), std::string::npos);

    // Another user's note (or a link) planted under the name is not ours to read or write.
    const fs::path planted = root.path / "tmp" / ("almanaquia-" + std::to_string(::geteuid()) + ".perdido");
    fs::create_symlink(root.path / "alvo", planted);
    recovery::leaveLossNote(notAFolder, "da agenda");
    EXPECT_FALSE(fs::exists(root.path / "alvo"));
    EXPECT_TRUE(recovery::takeLossNotes(notAFolder).empty());

    if (savedXdg.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (savedTmp.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", savedTmp.c_str(), 1);
}

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "agenda/core/ConflictCopy.h"
#include "archive/core/Archive.h"
#include "common/DateText.h"

namespace agenda {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

common::Moment at(const char* text) { return common::parseDateTime(text).value(); }

TEST(ConflictCopy, NamedBesideTheFileWithTheMoment) {
    TempDir dir;
    const auto now = at("05/01/2027 09:03:07");
    EXPECT_EQ(conflictCopyPath(dir / "Rede Casa.za", now),
              dir / "Rede Casa (alterações não gravadas 05-01-2027 09-03-07).za");
    test::writeFile(dir / "Rede Casa (alterações não gravadas 05-01-2027 09-03-07).za", "x");
    EXPECT_EQ(conflictCopyPath(dir / "Rede Casa.za", now),
              dir / "Rede Casa (alterações não gravadas 05-01-2027 09-03-07) 2.za");
}

TEST(ConflictCopy, IsAnAgendaThatOpensWithItsPassword) {
    TempDir dir;
    fs::create_directories(dir / "work");
    RoruzaDocument doc;
    doc.fileName = (dir / "agenda.za").string();
    doc.password = "SEGREDO";
    doc.legend[4] = {"Urgente", 3};
    doc.add({at("03/01/2027 09:30:00"), "Reunião não gravada", 8});
    doc.modified = true;
    const RoruzaDocument before = doc;

    const common::Result<fs::path> out = saveConflictCopy(doc, dir / "work", at("05/01/2027 09:03:07"));
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(*out, dir / "agenda (alterações não gravadas 05-01-2027 09-03-07).za");
    EXPECT_EQ(doc.fileName, before.fileName);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(fs::exists(dir / "agenda.za"));

    RoruzaDocument back;
    back.fileName = out->string();
    const auto loaded = loadAgenda(back, dir / "work");
    EXPECT_TRUE(loaded->needsPassword());
    EXPECT_TRUE(passwordMatches(back, "SEGREDO"));
    EXPECT_EQ(back.activities, doc.activities);
    EXPECT_EQ(back.legend[4].Rotulo, "Urgente ");
    EXPECT_EQ(back.legend[4].DiasAviso, 3);
}

TEST(ConflictCopy, FallsBackToTheWorkingDirectoryThenFails) {
    TempDir dir;
    fs::create_directories(dir / "work");
    RoruzaDocument doc;
    doc.fileName = (dir / "share" / "agenda.za").string();
    doc.add({at("03/01/2027 09:30:00"), "x", 4});
    // The share refuses every write.
    const PackFunction shareRefuses = [&](const fs::path& archive, const std::vector<fs::path>& files) {
        if (archive.parent_path() != dir / "work") throw std::runtime_error("read-only share");
        archive::Pack(archive, files);
    };
    common::Result<fs::path> out = saveConflictCopy(doc, dir / "work", at("05/01/2027 09:03:07"), shareRefuses);
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(*out, dir / "work" / "agenda (alterações não gravadas 05-01-2027 09-03-07).za");

    const PackFunction refuses = [](const fs::path&, const std::vector<fs::path>&) {
        throw std::runtime_error("disk full");
    };
    out = saveConflictCopy(doc, dir / "work", at("05/01/2027 09:03:07"), refuses);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.error().message, "disk full");
}

}  // namespace
}  // namespace agenda

#include "app/core/Backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

common::Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("almanaquia_backup_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "docs");
        fs::create_directories(root / "destino");
        agenda = root / "docs" / "Minha Agenda.za";
        catalogo = root / "docs" / "Clientes.zc";
    }
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> destinationNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "destino")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root, agenda, catalogo;
};

TEST(DayStamp, DayMonthAndFourDigitYear) {
    EXPECT_EQ(app::dayStamp(day(2026, 12, 7)), "07122026");
    EXPECT_EQ(app::dayStamp(day(2027, 1, 31) + 0.99), "31012027");
    EXPECT_EQ(app::dayStamp(day(999, 3, 4)), "04030999");
}

TEST(BackupDestination, OneSeparatorWhateverTheDirectoryEndsWith) {
    EXPECT_EQ(app::backupDestination("/media/pen", "/home/ana/Agenda.za", "07122026"),
              fs::path("/media/pen/07122026_Agenda.za"));
    EXPECT_EQ(app::backupDestination("/media/pen/", "Agenda.za", "07122026"),
              fs::path("/media/pen/07122026_Agenda.za"));
    EXPECT_EQ(app::backupDestination("/", "/home/ana/Agenda.za", "07122026").string(), "/07122026_Agenda.za");
}

TEST_F(BackupTest, NeitherFileMeansNothingToCopy) {
    const auto out = app::GeraBackup(agenda, catalogo, root / "destino", day(2026, 12, 7));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message, "Arquivos não encontrados.");
    EXPECT_TRUE(destinationNames().empty());
}

TEST_F(BackupTest, OnlyTheCatalogPresentCopiesOnlyTheCatalog) {
    write(catalogo, "catálogo");
    const auto out = app::GeraBackup(agenda, catalogo, root / "destino", day(2026, 12, 7));
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out->copies.size(), 1u);
    EXPECT_TRUE(out->copies[0].result.ok()) << out->copies[0].result.error().message;
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"07122026_Clientes.zc"}));
    EXPECT_EQ(read(root / "destino" / "07122026_Clientes.zc"), "catálogo");
}

TEST_F(BackupTest, TwiceOnTheSameDayReplacesTheCopies) {
    write(agenda, "primeira agenda");
    write(catalogo, "primeiro catálogo");
    ASSERT_TRUE(app::GeraBackup(agenda, catalogo, root / "destino", day(2026, 12, 7))->copies[1].result.ok());
    write(agenda, "segunda");
    write(catalogo, "segundo");
    const auto out = app::GeraBackup(agenda, catalogo, root / "destino", day(2026, 12, 7) + 0.5);
    ASSERT_EQ(out->copies.size(), 2u);
    EXPECT_TRUE(out->copies[0].result.ok() && out->copies[1].result.ok());
    // No temporary file is left behind.
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"07122026_Clientes.zc", "07122026_Minha Agenda.za"}));
    EXPECT_EQ(read(root / "destino" / "07122026_Minha Agenda.za"), "segunda");
    EXPECT_EQ(read(root / "destino" / "07122026_Clientes.zc"), "segundo");
}

TEST_F(BackupTest, MissingDestinationFailsBothCopiesWithTheReason) {
    write(agenda, "a");
    write(catalogo, "c");
    const auto out = app::GeraBackup(agenda, catalogo, root / "não existe", day(2026, 12, 7));
    ASSERT_EQ(out->copies.size(), 2u);
    for (const auto& c : out->copies) {
        EXPECT_FALSE(c.result.ok());
        EXPECT_NE(c.result.error().message.find("não existe"), std::string::npos) << c.result.error().message;
    }
}

// The agenda copy fails at its last step (a folder stands under its name): what stood there is
// left, no temporary stays behind, the reason is told in Portuguese, and the catalog is still
// copied.
TEST_F(BackupTest, AFailedCopyLeavesWhatWasThereAndTheOtherFileIsCopied) {
    write(agenda, "nova agenda");
    write(catalogo, "novo catálogo");
    fs::create_directories(root / "destino" / "07122026_Minha Agenda.za" / "ocupado");
    const auto out = app::GeraBackup(agenda, catalogo, root / "destino", day(2026, 12, 7));
    ASSERT_EQ(out->copies.size(), 2u);
    EXPECT_FALSE(out->copies[0].result.ok());
    EXPECT_NE(out->copies[0].result.error().message.find("07122026_Minha Agenda.za: "), std::string::npos) << out->copies[0].result.error().message;
    EXPECT_EQ(out->copies[0].result.error().message.find("Is a directory:"), std::string::npos) << out->copies[0].result.error().message;
    EXPECT_TRUE(fs::is_directory(root / "destino" / "07122026_Minha Agenda.za" / "ocupado"));
    EXPECT_TRUE(out->copies[1].result.ok()) << out->copies[1].result.error().message;
    EXPECT_EQ(read(root / "destino" / "07122026_Clientes.zc"), "novo catálogo");
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"07122026_Clientes.zc", "07122026_Minha Agenda.za"}));
}

// Links planted in the backup folder never receive the copy: neither one under the backup's
// own name (it is replaced by the copy) nor any under a temporary's (whose name no one knows).
TEST_F(BackupTest, ALinkPlantedInTheBackupFolderIsNeverWrittenThrough) {
    write(agenda, "agenda");
    write(root / "alvo", "não mexer");
    fs::create_symlink(root / "alvo", root / "destino" / "07122026_Minha Agenda.za");
    for (int i = 0; i < 20; ++i)
        fs::create_symlink(root / "alvo", root / "destino" / (".07122026_Minha Agenda.za.parcial-" + std::to_string(i)));
    const auto out = app::GeraBackup(agenda, {}, root / "destino", day(2026, 12, 7));
    ASSERT_EQ(out->copies.size(), 1u);
    EXPECT_TRUE(out->copies[0].result.ok()) << out->copies[0].result.error().message;
    EXPECT_EQ(read(root / "alvo"), "não mexer");
    EXPECT_FALSE(fs::is_symlink(root / "destino" / "07122026_Minha Agenda.za"));
    EXPECT_EQ(read(root / "destino" / "07122026_Minha Agenda.za"), "agenda");
}

}  // namespace

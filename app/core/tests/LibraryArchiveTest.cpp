#include "app/core/LibraryArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "archive/core/Archive.h"

namespace {

namespace fs = std::filesystem;

class LibraryArchive : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("almanaquia_library_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "pictures");
        fs::create_directories(root / "AgBiblioteca");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(LibraryArchive, unpacksEveryFileAndNamesThemInTheArchivesOrder) {
    for (const char* name : {"lua.bmp", "ajuda.txt"}) std::ofstream(root / "pictures" / name) << name;
    archive::Pack(root / "AgBiblioteca.kor", {root / "pictures/lua.bmp", root / "pictures/ajuda.txt"});
    const auto names = app::unpackLibrary(root / "AgBiblioteca.kor", root / "AgBiblioteca");
    ASSERT_TRUE(names) << names.error().message;
    EXPECT_EQ(*names, (std::vector<std::string>{"lua.bmp", "ajuda.txt"}));
    EXPECT_TRUE(fs::exists(root / "AgBiblioteca/lua.bmp"));
    EXPECT_TRUE(fs::exists(root / "AgBiblioteca/ajuda.txt"));
}

TEST_F(LibraryArchive, aFileThatIsNoArchiveGivesTheComponentsText) {
    std::ofstream(root / "AgBiblioteca.kor") << "não é um arquivo zip";
    const auto names = app::unpackLibrary(root / "AgBiblioteca.kor", root / "AgBiblioteca");
    ASSERT_FALSE(names);
    EXPECT_FALSE(names.error().message.empty());
    EXPECT_TRUE(fs::is_empty(root / "AgBiblioteca"));
}

}  // namespace

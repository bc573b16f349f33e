#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/FileBytes.h"

namespace fs = std::filesystem;

namespace {

class FileBytes : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("almanaquia-filebytes-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string contentOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Only a regular file is read; a FIFO would block the open (and the read) for good, so the
// refusal must come at once.
TEST_F(FileBytes, readsRegularFilesAndRefusesEverythingElseAtOnce) {
    const std::string bytes = std::string("linha 1\r\n\0linha 2", 17) + std::string(100000, 'x');
    std::ofstream(dir / "a.txt", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto read = common::readFileBytes(dir / "a.txt");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(read->capacity(), bytes.size()) << "read into a buffer of the file's size";

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "pasta");
    const std::vector<std::pair<fs::path, std::string>> refused{
        {dir / "fifo", (dir / "fifo").string() + ": not a regular file"},
        {dir / "pasta", (dir / "pasta").string() + ": Is a directory"},
        {dir / "falta", (dir / "falta").string() + ": No such file or directory"},
        {"/dev/null", "/dev/null: not a regular file"},
    };
    for (const auto& [file, text] : refused) {
        const auto r = common::readFileBytes(file);
        ASSERT_FALSE(r) << file;
        EXPECT_EQ(r.error().message, text);
    }
}

// Whatever stands under the name (a link to a file elsewhere, a dangling link, an old file) is
// replaced by a new file of the user's alone; the link's target is never written.
TEST_F(FileBytes, aFreshFileNeverWritesThroughWhatStoodUnderItsName) {
    std::ofstream(dir / "alvo.txt") << "intocado";
    fs::create_symlink(dir / "alvo.txt", dir / "link.txt");
    fs::create_symlink(dir / "nada.txt", dir / "pendente.txt");
    std::ofstream(dir / "velho.txt") << "conteúdo antigo mais longo";
    for (const char* name : {"link.txt", "pendente.txt", "velho.txt", "novo.txt"}) {
        ASSERT_TRUE(common::writeFreshFile(dir / name, "novo")) << name;
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(contentOf(dir / name), "novo") << name;
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(contentOf(dir / "alvo.txt"), "intocado");
    EXPECT_FALSE(fs::exists(dir / "nada.txt"));

    // A folder under the name is not removed, and is reported.
    fs::create_directory(dir / "pasta");
    const common::Status r = common::writeFreshFile(dir / "pasta", "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, (dir / "pasta").string() + ": Is a directory");
}

}  // namespace

#include "storage/core/BufferArchive.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "storage/core/ConflictCopy.h"
#include "storage/core/SystemErrorText.h"

namespace storage::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "storage-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path operator/(const char* name) const { return path / name; }
    fs::path path;
};

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Saves `text` as the buffer "B.txt" of `file` and loads it back.
common::Status save(const fs::path& file, const fs::path& work, const std::string& text,
                 const std::optional<FileIdentity>& loaded, SavedFile& saved) {
    return saveBuffer(file, work / "B.txt", text, loaded, {}, saved);
}
std::string load(const fs::path& file, const fs::path& work) {
    const BufferLoad read = loadBuffer(file, work, "B.txt", {"B.txt"});
    return read.bufferFound ? read.bytes : "<sem buffer>";
}

class SaveBuffer : public testing::Test {
protected:
    TempDir dir;
    fs::path work = dir / "work";
    fs::path real = dir / "sync";
    void SetUp() override {
        fs::create_directory(work);
        fs::create_directory(real);
    }
};

TEST_F(SaveBuffer, aLinkedFileIsSavedThroughAndTheLinkStays) {
    SavedFile saved;
    ASSERT_TRUE(save(real / "casa.za", work, "primeiro", {}, saved).ok());
    fs::create_symlink("sync/casa.za", dir / "casa.za");  // relative, as people make them
    ASSERT_EQ(load(dir / "casa.za", work), "primeiro");
    const BufferLoad read = loadBuffer(dir / "casa.za", work, "B.txt", {"B.txt"});

    const common::Status outcome = save(dir / "casa.za", work, "segundo", read.identity, saved);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_TRUE(fs::is_symlink(dir / "casa.za"));
    EXPECT_EQ(load(real / "casa.za", work), "segundo");
    // Nothing of the save is left beside the link or the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(real), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(work));
}

// The buffer holds the password in the clear: neither the save nor the load of a file this
// program wrote puts it on the disk, so a work folder that cannot take a file does not matter.
TEST_F(SaveBuffer, theBufferInTheClearNeverTouchesTheDisk) {
    const fs::path nowhere = dir / "nao-existe";
    SavedFile saved;
    const common::Status outcome = save(real / "casa.za", nowhere, "senha em claro", {}, saved);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(load(real / "casa.za", nowhere), "senha em claro");
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(SaveBuffer, aFileAnotherProgramWroteSinceTheLoadIsNotReplaced) {
    SavedFile saved;
    const fs::path file = real / "casa.za";
    ASSERT_TRUE(save(file, work, "nosso", {}, saved).ok());
    const FileIdentity loaded = loadBuffer(file, work, "B.txt", {"B.txt"}).identity;
    SavedFile other;
    ASSERT_TRUE(save(file, work, "do outro programa", {}, other).ok());

    const common::Status outcome = save(file, work, "nosso de novo", loaded, saved);
    EXPECT_EQ(outcome.error().code, common::ErrorCode::Changed);
    EXPECT_NE(outcome.error().message.find("foi alterado por outro programa"), std::string::npos);
    EXPECT_EQ(load(file, work), "do outro programa");
    // A file removed since the load holds nobody's work: the save writes ours.
    fs::remove(file);
    EXPECT_TRUE(save(file, work, "nosso, sem outro", loaded, saved).ok());
    EXPECT_EQ(load(file, work), "nosso, sem outro");
    // After our own save the next one goes through: the identity follows our writes.
    ASSERT_TRUE(save(file, work, "um", saved.identity, saved).ok());
    EXPECT_TRUE(save(file, work, "dois", saved.identity, saved).ok());
    EXPECT_EQ(load(file, work), "dois");
}

TEST_F(SaveBuffer, aFileMadeByAnotherProgramAfterALoadThatFoundNoneIsNotReplaced) {
    const fs::path file = real / "nova.za";
    const FileIdentity loaded = loadBuffer(file, work, "B.txt", {"B.txt"}).identity;
    ASSERT_FALSE(loaded.exists);
    SavedFile other;
    ASSERT_TRUE(save(file, work, "do outro programa", {}, other).ok());
    SavedFile saved;
    EXPECT_EQ(save(file, work, "nosso", loaded, saved).error().code, common::ErrorCode::Changed);
    EXPECT_EQ(load(file, work), "do outro programa");
}

TEST_F(SaveBuffer, aSaveUnderAnotherNameIsNotCheckedAgainstTheFileLoaded) {
    SavedFile saved;
    ASSERT_TRUE(save(real / "casa.za", work, "x", {}, saved).ok());
    const FileIdentity loaded = saved.identity;
    ASSERT_TRUE(save(real / "outra.za", work, "y", {}, saved).ok());
    EXPECT_TRUE(save(real / "outra.za", work, "z", loaded, saved).ok());
}

// The user's own file, mode 444. Root writes any file, so as root the save runs in a child
// that has dropped to nobody (the file and its folders made that user's, as they would be).
TEST_F(SaveBuffer, aFileTheUserMayNotWriteIsRefusedBeforeAnythingIsWritten) {
    SavedFile saved;
    const fs::path file = real / "casa.za";
    ASSERT_TRUE(save(file, work, "guardado", {}, saved).ok());
    const FileIdentity loaded = saved.identity;
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (::geteuid() == 0) {
        if (!nobody) GTEST_SKIP() << "running as root and there is no user nobody to run the save as";
        for (const fs::path& p : {dir.path, work, real, file})
            ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const pid_t child = nobody ? ::fork() : 0;
    if (child == 0) {
        if (nobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
            ::_exit(10);
        SavedFile again;
        const common::Status outcome = save(file, work, "novo", loaded, again);
        std::ofstream(dir / "mensagem.txt") << outcome.error().message;
        const int status = outcome.error().code != common::ErrorCode::Refused ? 11 : !fs::is_empty(work) ? 12 : 0;
        if (nobody) ::_exit(status);
        ASSERT_EQ(status, 0);
    } else {
        int status = -1;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "11: not refused, 12: a buffer was written";
    }
    std::ifstream in(dir / "mensagem.txt");
    const std::string message((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(message.find("Permissão negada."), std::string::npos) << message;
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(load(file, work), "guardado");
}

TEST_F(SaveBuffer, theEnginesFullDiskIsToldInTheUsersWords) {
    SavedFile saved;
    const PackFunction full = [](const fs::path& a, const std::vector<fs::path>&) {
        throw archive::ArchiveError(archive::ArchiveError::Kind::Raised,
                                    "Cannot write archive " + a.string() + ": Write error", ENOSPC);
    };
    const common::Status outcome = saveBuffer(real / "casa.za", work / "B.txt", "x", {}, full, saved);
    EXPECT_EQ(outcome.error().code, common::ErrorCode::ArchiveRaised);
    EXPECT_NE(outcome.error().message.find("Não há espaço livre no disco."), std::string::npos) << outcome.error().message;
    EXPECT_FALSE(fs::exists(work / "B.txt"));
}

// One step for both loads: a leftover buffer goes, and the temporaries of an interrupted save
// go from beside the file a link names, where saves write them.
TEST_F(SaveBuffer, theLoadClearsLeftoversBesideTheLinksTarget) {
    SavedFile saved;
    ASSERT_TRUE(save(real / "casa.za", work, "certo", {}, saved).ok());
    fs::create_symlink(real / "casa.za", dir / "casa.za");
    writeFile(work / "B.txt", "buffer velho de outra execução");
    writeFile(real / "casa.za.gravando-BATWITHELJ", std::string("PK\3\4", 4));
    writeFile(real / "casa.za.backup", std::string("PK\3\4", 4));
    EXPECT_EQ(load(dir / "casa.za", work), "certo");
    EXPECT_FALSE(fs::exists(real / "casa.za.gravando-BATWITHELJ"));
    EXPECT_TRUE(fs::exists(real / "casa.za.backup"));
}

TEST(ConflictCopy, aNameTakenByADanglingLinkIsPassedOver) {
    TempDir dir;
    const common::Moment now = 46388.5;  // 01/01/2027 12:00
    const fs::path first = conflictCopyPath(dir / "casa.za", now);
    fs::create_symlink(dir / "em-outro-lugar.za", first);
    const fs::path second = conflictCopyPath(dir / "casa.za", now);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.filename().string(), "casa (alterações não gravadas 01-01-2027 12-00-00) 2.za");
}

TEST(SystemErrorText, namesTheCommonCausesInPortugueseWithTheSystemsTextAfter) {
    const struct {
        int err;
        const char* words;
    } cases[] = {
        {ENOSPC, "Não há espaço livre no disco."}, {ENOENT, "Arquivo não encontrado."},
        {EACCES, "Permissão negada."},             {EISDIR, "O nome é de uma pasta, não de um arquivo."},
        {EROFS, "O disco é somente para leitura."}, {EIO, "Erro de leitura ou gravação no disco."},
    };
    for (const auto& c : cases) {
        const std::string text = fileErrorText("/x/casa.za", c.err);
        EXPECT_EQ(text, std::string("/x/casa.za: ") + c.words + " (" + std::strerror(c.err) + ")");
    }
    EXPECT_NE(systemErrorText(EXDEV).find(std::strerror(EXDEV)), std::string::npos);
}

}  // namespace
}  // namespace storage::test

#include "instance/core/ControlFilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "instance/core/EAppInstanceError.h"

namespace instance {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it with nullopt) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

const std::string kUserFolder = "almanaquia-" + std::to_string(::geteuid());

class ControlFilePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "control-path-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_root = templ;
        fs::create_directories(m_root / "runtime");
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(m_root / "tmp");
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

struct PlaceCase {
    const char* name;
    std::optional<std::string> runtime;  // relative to the scratch root unless it starts with '/'
    std::optional<std::string> tmpdir;
    const char* expected;                // "runtime", "tmp" or "/tmp": where the file must go
};

TEST_F(ControlFilePathTest, TheFileGoesToTheUsersOwnFolder) {
    const PlaceCase cases[] = {
        {"runtime folder of ours", "runtime", "tmp", "runtime"},
        {"no runtime folder", std::nullopt, "tmp", "tmp"},
        {"empty runtime folder name", "", "tmp", "tmp"},
        {"relative runtime folder name", "@relative", "tmp", "tmp"},
        {"runtime folder missing", "missing", "tmp", "tmp"},
        {"runtime folder writable by all", "open", "tmp", "tmp"},
        {"runtime name is a file", "a-file", "tmp", "tmp"},
        {"TMPDIR names a missing folder", std::nullopt, "nowhere", "/tmp"},
        {"TMPDIR names a file", std::nullopt, "a-file", "/tmp"},
        {"TMPDIR empty", std::nullopt, "", "/tmp"},
    };
    std::ofstream(m_root / "a-file") << "x";
    fs::create_directories(m_root / "open");
    fs::permissions(m_root / "open", fs::perms::all, fs::perm_options::replace);

    const auto resolve = [this](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v || v->empty()) return v;
        if (*v == "@relative") return std::string("runtime");
        return (m_root / *v).string();
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv runtime("XDG_RUNTIME_DIR", resolve(c.runtime));
        ScopedEnv tmpdir("TMPDIR", c.tmpdir && c.tmpdir->empty() ? std::optional<std::string>("")
                                                                 : resolve(c.tmpdir));
        const fs::path got = defaultControlFile();
        const std::string where = c.expected;
        fs::path folder = where == "runtime" ? m_root / "runtime"
                          : where == "tmp"   ? m_root / "tmp" / kUserFolder
                                             : fs::path("/tmp") / kUserFolder;
        EXPECT_EQ(got, folder / kControlFileName);
        if (where != "runtime") {
            struct stat st {};
            ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
        } else {
            EXPECT_FALSE(fs::exists(m_root / "tmp" / kUserFolder)) << "nothing is made in the temporary directory";
        }
    }
}

TEST_F(ControlFilePathTest, TwoTemporaryDirectoriesNeverShareTheFile) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    fs::create_directories(m_root / "tmp2");
    std::string first, second;
    {
        ScopedEnv tmpdir("TMPDIR", (m_root / "tmp").string());
        first = defaultControlFile();
    }
    {
        ScopedEnv tmpdir("TMPDIR", (m_root / "tmp2").string());
        second = defaultControlFile();
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path().parent_path(), m_root / "tmp");
    EXPECT_EQ(fs::path(second).parent_path().parent_path(), m_root / "tmp2");
}

// In a shared temporary directory the per-user folder may have been planted by someone else.
TEST_F(ControlFilePathTest, APlantedUserFolderIsRefused) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmpdir("TMPDIR", (m_root / "tmp").string());
    const fs::path planted = m_root / "tmp" / kUserFolder;
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);

    struct Plant {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& target);
    };
    const Plant plants[] = {
        {"a link to a folder", [](const fs::path& at, const fs::path& t) { fs::create_directory_symlink(t, at); }},
        {"a regular file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; }},
        {"a folder others may write",
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             fs::permissions(at, fs::perms::all, fs::perm_options::replace);
         }},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.name);
        p.make(planted, elsewhere);
        try {
            defaultControlFile();
            ADD_FAILURE() << "a planted folder was accepted";
        } catch (const EAppInstanceError& e) {
            EXPECT_NE(std::string(e.what()).find(planted.string()), std::string::npos) << e.what();
        }
        fs::remove_all(planted);
    }
}

TEST_F(ControlFilePathTest, AUserFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmpdir("TMPDIR", (m_root / "tmp").string());
    const fs::path planted = m_root / "tmp" / kUserFolder;
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    EXPECT_THROW(defaultControlFile(), EAppInstanceError);
}

}  // namespace
}  // namespace instance

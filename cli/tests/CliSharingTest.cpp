// More than one writer of a file, through the real program: two commands racing on one file,
// a file behind a link, a read-only file of another user, commands killed in the middle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/CatalogStorage.h"
#include "common/DateText.h"
#include "common/FileBytes.h"
#include "common/ScrambledLines.h"
#include "agenda/core/RoruzaBuffer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CliSharing : public ::testing::Test {
protected:
    fs::path dir;
    fs::path tmp;  // the commands' TMPDIR, where their scratch folders go

    void SetUp() override {
        char tmpl[] = "/tmp/almanaquia-sharing-test-XXXXXX";
        dir = ::mkdtemp(tmpl);
        tmp = dir / "tmp";
        fs::create_directories(tmp);
        fs::create_directories(dir / "work");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the program with `args` in `dir`, TMPDIR private, output to `out` (or /dev/null),
    // optionally run as another user through `prefix` (setpriv ...). Returns its pid.
    pid_t start(std::vector<std::string> args, const std::vector<std::string>& prefix = {}, int stdoutFd = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("TMPDIR=", 0) == 0 ||
                v.rfind("ALMANAQUIA_CWD=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("TMPDIR=" + tmp.string());
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        args.insert(args.begin(), ALMANAQUIA_BINARY);
        args.insert(args.begin(), prefix.begin(), prefix.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / ("err-" + std::to_string(++m_runs))).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        m_errFiles[pid] = dir / ("err-" + std::to_string(m_runs));
        return pid;
    }
    struct Ended {
        int status = -1;  // exit status, or 128 + signal
        std::string err;
    };
    Ended wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        Ended e;
        e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        auto err = common::readFileBytes(m_errFiles[pid]);
        if (err) e.err = *err;
        return e;
    }
    Ended run(std::vector<std::string> args, const std::vector<std::string>& prefix = {}) {
        return wait(start(std::move(args), prefix));
    }

    fs::path agendaWith(const char* name, int activities) {
        agenda::RoruzaDocument doc;
        for (int i = 0; i < activities; ++i)
            doc.add({common::parseDateTime("01/01/2026").value() + i * 0.25, "Atividade " + std::to_string(i),
                    static_cast<std::int16_t>(4 + i % 10)});
        doc.fileName = (dir / name).string();
        EXPECT_TRUE(agenda::saveAgenda(doc, dir / "work", common::parseDate("01/12/2026").value()).ok());
        return doc.fileName;
    }
    std::size_t agendaCount(const fs::path& file) {
        agenda::RoruzaDocument doc;
        doc.fileName = file.string();
        (void)agenda::loadAgenda(doc, dir / "work");
        return doc.count();
    }
    std::size_t catalogCount(const fs::path& file) {
        catalog::CatalogDocument doc;
        doc.fileName = file.string();
        doc.entries.clear();
        (void)catalog::loadCatalog(doc, dir / "work");
        return doc.count();
    }
    // `count` events (or contacts) whose texts carry `tag`.
    fs::path calendar(const char* name, const std::string& tag, int count) {
        std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//teste//PT\r\n";
        for (int i = 0; i < count; ++i) {
            char day[32];
            std::snprintf(day, sizeof day, "202703%02dT%02d%02d00", 1 + i % 28, 8 + i / 28, i % 60);
            ics += "BEGIN:VEVENT\r\nUID:" + tag + std::to_string(i) + "@teste\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + day +
                   "\r\nSUMMARY:" + tag + " " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
        }
        ics += "END:VCALENDAR\r\n";
        std::ofstream(dir / name, std::ios::binary) << ics;
        return dir / name;
    }
    fs::path vcards(const char* name, const std::string& tag, int count) {
        std::string vcf;
        for (int i = 0; i < count; ++i)
            vcf += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + tag + " " + std::to_string(i) + "\r\nN:" + tag + ";" +
                   std::to_string(i) + ";;;\r\nEMAIL:" + tag + std::to_string(i) + "@exemplo.com.br\r\nEND:VCARD\r\n";
        std::ofstream(dir / name, std::ios::binary) << vcf;
        return dir / name;
    }
    int scratchFoldersLeft() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(tmp))
            if (e.path().filename().string().rfind("almanaquia-cli-", 0) == 0) ++n;
        return n;
    }

    // A way to run the program as an unprivileged user: nothing when we are not root (we are
    // unprivileged already), setpriv when we are.
    std::optional<std::vector<std::string>> asUnprivileged(std::string* why) {
        if (::geteuid() != 0) return std::vector<std::string>{};
        if (::system("setpriv --reuid=nobody --regid=nogroup --clear-groups true >/dev/null 2>&1") != 0) {
            *why = "running as root and setpriv cannot drop to nobody here";
            return std::nullopt;
        }
        return std::vector<std::string>{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }

private:
    int m_runs = 0;
    std::map<pid_t, fs::path> m_errFiles;
};

// Two imports started together into one file: both wait their turn, and every event of each
// that reports success is in the file afterwards.
TEST_F(CliSharing, twoImportsRacingIntoOneAgendaLoseNothing) {
    const fs::path a = calendar("a.ics", "Alfa", 50), b = calendar("b.ics", "Beta", 50);
    for (int round = 0; round < 30; ++round) {
        const fs::path file = agendaWith("casa.za", 1000);
        const pid_t p1 = start({"agenda", "import-ics", a.string(), "casa.za"});
        const pid_t p2 = start({"agenda", "import-ics", b.string(), "casa.za"});
        const Ended e1 = wait(p1), e2 = wait(p2);
        ASSERT_EQ(e1.status, 0) << "round " << round << ": " << e1.err;
        ASSERT_EQ(e2.status, 0) << "round " << round << ": " << e2.err;
        ASSERT_EQ(agendaCount(file), 1100u) << "round " << round;
    }
}

TEST_F(CliSharing, twoImportsRacingIntoOneCatalogLoseNothing) {
    const fs::path a = vcards("a.vcf", "Alfa", 50), b = vcards("b.vcf", "Beta", 50);
    for (int round = 0; round < 30; ++round) {
        fs::remove(dir / "contatos.zc");
        ASSERT_EQ(run({"catalog", "import-vcf", vcards("base.vcf", "Base", 300).string(), "contatos.zc"}).status, 0);
        const pid_t p1 = start({"catalog", "import-vcf", a.string(), "contatos.zc"});
        const pid_t p2 = start({"catalog", "import-vcf", b.string(), "contatos.zc"});
        const Ended e1 = wait(p1), e2 = wait(p2);
        ASSERT_EQ(e1.status, 0) << "round " << round << ": " << e1.err;
        ASSERT_EQ(e2.status, 0) << "round " << round << ": " << e2.err;
        ASSERT_EQ(catalogCount(dir / "contatos.zc"), 400u) << "round " << round;
    }
}

// A new file made by two imports at once: the second finds the first's file and adds to it.
TEST_F(CliSharing, twoImportsRacingToMakeOneNewAgendaLoseNothing) {
    const fs::path a = calendar("a.ics", "Alfa", 50), b = calendar("b.ics", "Beta", 50);
    for (int round = 0; round < 10; ++round) {
        fs::remove(dir / "nova.za");
        const pid_t p1 = start({"agenda", "import-ics", a.string(), "nova.za"});
        const pid_t p2 = start({"agenda", "import-ics", b.string(), "nova.za"});
        ASSERT_EQ(wait(p1).status, 0);
        ASSERT_EQ(wait(p2).status, 0);
        ASSERT_EQ(agendaCount(dir / "nova.za"), 100u) << "round " << round;
    }
}

TEST_F(CliSharing, anImportThroughALinkWritesTheLinkedFileAndTheLinkStays) {
    fs::create_directories(dir / "sincronizada");
    const fs::path real = agendaWith("sincronizada/casa.za", 10);
    fs::create_symlink("sincronizada/casa.za", dir / "casa.za");
    const Ended e = run({"agenda", "import-ics", calendar("a.ics", "Alfa", 5).string(), "casa.za"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_TRUE(fs::is_symlink(dir / "casa.za"));
    EXPECT_EQ(agendaCount(real), 15u);

    fs::create_symlink("sincronizada/contatos.zc", dir / "contatos.zc");  // dangling: made through it
    ASSERT_EQ(run({"catalog", "import-vcf", vcards("a.vcf", "Alfa", 3).string(), "contatos.zc"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "contatos.zc"));
    EXPECT_EQ(catalogCount(dir / "sincronizada/contatos.zc"), 3u);
}

// The conversion of an older agenda writes its result as a save does: through a link to the
// file it names.
TEST_F(CliSharing, aConversionBesideALinkWritesTheLinkedFile) {
    const std::string rule61(61, '-');
    std::ofstream(dir / "velha.ama", std::ios::binary) << common::scrambleLines({
        agenda::kBufferHeader, rule61, "SENHA=;", rule61, "BRANCA= [0]", "AZUL= [0]", "VERDE= [0]", "AMARELA= [0]",
        "VERMELHA= [0]", std::string(49, '-') + "[02/05/1999]", "[15/06/2026 14:00:00]{Antiga}8;"});
    fs::create_directories(dir / "sincronizada");
    fs::create_symlink("sincronizada/velha.za", dir / "velha.za");
    const Ended e = run({"agenda", "import-ama", "velha.ama"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_TRUE(fs::is_symlink(dir / "velha.za"));
    EXPECT_EQ(agendaCount(dir / "sincronizada" / "velha.za"), 1u);
}

// A file the user may not write (mode 444, his own) is refused with words, and stays as it was.
TEST_F(CliSharing, aReadOnlyFileIsRefusedAndLeftAsItWas) {
    std::string why;
    const auto prefix = asUnprivileged(&why);
    if (!prefix) GTEST_SKIP() << why;
    const fs::path file = agendaWith("casa.za", 10);
    const fs::path ics = calendar("a.ics", "Alfa", 5);
    vcards("a.vcf", "Alfa", 3);
    ASSERT_EQ(run({"catalog", "import-vcf", "a.vcf", "contatos.zc"}).status, 0);
    if (!prefix->empty()) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const fs::path& p : {dir, tmp, dir / "work"}) fs::permissions(p, fs::perms::all);
        for (const fs::path& p : {file, dir / "contatos.zc", ics, dir / "a.vcf"})
            ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const std::string before = common::readFileBytes(file).value();  // NOLINT
    const std::string catalogBefore = common::readFileBytes(dir / "contatos.zc").value();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir / "contatos.zc", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    Ended e = run({"agenda", "import-ics", ics.string(), "casa.za"}, *prefix);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("Permissão negada."), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(file.string()), std::string::npos) << e.err;
    EXPECT_EQ(common::readFileBytes(file).value(), before);
    e = run({"catalog", "import-vcf", "a.vcf", "contatos.zc"}, *prefix);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("Permissão negada."), std::string::npos) << e.err;
    EXPECT_EQ(common::readFileBytes(dir / "contatos.zc").value(), catalogBefore);
    EXPECT_EQ(scratchFoldersLeft(), 0);
}

// A full disk is told as such, in Portuguese, and the file is left as it was. The disk is a
// small tmpfs mounted in a namespace of the test's own (root there, nobody's disk outside).
TEST_F(CliSharing, aFullDiskIsToldInTheUsersWordsAndTheFileIsKept) {
    if (::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user and mount namespaces here";
    const fs::path disk = dir / "disco";
    fs::create_directories(disk);
    const fs::path ics = calendar("muitos.ics", "Evento com um texto comprido para ocupar espaco", 2500);
    const std::string script =
        "mount -t tmpfs -o size=160k tmpfs '" + disk.string() + "' && cd '" + dir.string() + "' && TMPDIR='" +
        tmp.string() + "' '" ALMANAQUIA_BINARY "' agenda import-ics '" + ics.string() + "' '" + (disk / "casa.za").string() +
        "' >/dev/null 2>&1 && cp '" + (disk / "casa.za").string() + "' antes.za && { head -c 1000000 /dev/zero > '" +
        (disk / "enche").string() + "' 2>/dev/null; true; }; TMPDIR='" + tmp.string() + "' '" ALMANAQUIA_BINARY "' agenda import-ics '" +
        ics.string() + "' '" + (disk / "casa.za").string() + "' 2> erro.txt; echo \\$? > status.txt; cmp -s antes.za '" +
        (disk / "casa.za").string() + "' && echo igual > igual.txt; ls -a '" + disk.string() + "' > restos.txt";
    ASSERT_EQ(::system(("unshare -rm sh -c \"" + script + "\"").c_str()), 0);
    EXPECT_EQ(common::readFileBytes(dir / "status.txt").value(), "1\n") << common::readFileBytes(dir / "erro.txt").value();
    const std::string err = common::readFileBytes(dir / "erro.txt").value();
    EXPECT_NE(err.find("Não há espaço livre no disco."), std::string::npos) << err;
    EXPECT_EQ(err.find("Interrupted system call"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(dir / "igual.txt")) << "the agenda on the full disk changed";
    EXPECT_EQ(common::readFileBytes(dir / "restos.txt").value(), ".\n..\ncasa.za\nenche\n");
}

// Commands ended from outside at any moment leave no scratch folder (and so no buffer in the
// clear): a caught signal removes it at once, a SIGKILL's is removed by the next command.
TEST_F(CliSharing, killedCommandsLeaveNoScratchFolders) {
    agendaWith("grande.za", 20000);
    const int rounds = std::getenv("ALMANAQUIA_KILL_ROUNDS") ? std::atoi(std::getenv("ALMANAQUIA_KILL_ROUNDS")) : 8;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> delayMs(0, 60);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        for (int i = 0; i < rounds; ++i) {
            const pid_t pid = start({"agenda", "list", "grande.za"});
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            ::kill(pid, signal);
            wait(pid);
        }
        if (signal != SIGKILL) {
            EXPECT_EQ(scratchFoldersLeft(), 0) << "after signal " << signal;
        }
    }
    // The next command clears what the SIGKILLs left.
    ASSERT_EQ(run({"agenda", "list", "grande.za"}).status, 0);
    EXPECT_EQ(scratchFoldersLeft(), 0);
}

TEST_F(CliSharing, aClosedPipeLeavesNoScratchFolder) {
    agendaWith("casa.za", 5000);
    for (int i = 0; i < 5; ++i) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = start({"agenda", "list", "casa.za"}, {}, fds[1]);
        ::close(fds[1]);
        char first[16];
        ASSERT_GT(::read(fds[0], first, sizeof first), 0);  // as `| head -1` reads, then goes
        ::close(fds[0]);
        const Ended e = wait(pid);
        EXPECT_EQ(e.status, 128 + SIGPIPE) << e.err;
        EXPECT_EQ(scratchFoldersLeft(), 0);
    }
}

// A folder that a killed command left is ours to remove only when it is: named as ours, the
// user's own, and not held by a running command.
TEST_F(CliSharing, theNextCommandRemovesOnlyStaleFoldersOfOurs) {
    agendaWith("casa.za", 3);
    fs::create_directory(tmp / "almanaquia-cli-999999999-AbC123");  // a process that is gone
    std::ofstream(tmp / "almanaquia-cli-999999999-AbC123" / "AgendaBuffer.txt") << "senha em claro";
    fs::create_directory(tmp / ("almanaquia-cli-" + std::to_string(::getpid()) + "-XyZ789"));  // alive
    fs::create_directory(tmp / "almanaquia-cli-test-AbC123");                                 // not our name
    fs::create_directory(tmp / "almanaquia-cliente");
    ASSERT_EQ(run({"agenda", "list", "casa.za"}).status, 0);
    EXPECT_FALSE(fs::exists(tmp / "almanaquia-cli-999999999-AbC123"));
    EXPECT_TRUE(fs::exists(tmp / ("almanaquia-cli-" + std::to_string(::getpid()) + "-XyZ789")));
    EXPECT_TRUE(fs::exists(tmp / "almanaquia-cli-test-AbC123"));
    EXPECT_TRUE(fs::exists(tmp / "almanaquia-cliente"));
}

}  // namespace

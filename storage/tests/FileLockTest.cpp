#include "storage/core/FileLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace storage::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "storage-lock-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A child process that takes the lock of `file`, writes "held" into `signal`, keeps it for
// `hold` and then, when `replace` is set, puts a new file under the name before it lets go
// (as a save does).
pid_t holdInChild(const fs::path& file, const fs::path& signal, std::chrono::milliseconds hold, bool replace) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    auto lock = FileLock::acquire(file, 0ms);
    if (!lock) ::_exit(3);
    writeFile(signal, "held");
    std::this_thread::sleep_for(hold);
    if (replace) {
        writeFile(file.string() + ".novo", "novo");
        fs::rename(file.string() + ".novo", file);
    }
    ::_exit(0);
}

void waitHeld(const fs::path& signal) {
    for (int i = 0; i < 500 && !fs::exists(signal); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(signal));
}

int childStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLock, aSecondWriterWaitsForTheFirstAndGivesUpWithWordsWhenTheWaitRunsOut) {
    TempDir dir;
    const fs::path file = dir.path / "casa.za";
    writeFile(file, "velho");
    const pid_t child = holdInChild(file, dir.path / "sinal", 600ms, false);
    waitHeld(dir.path / "sinal");

    auto impatient = FileLock::acquire(file, 50ms);
    ASSERT_FALSE(impatient);
    EXPECT_NE(impatient.error().message.find("está sendo alterado por outro programa"), std::string::npos);
    EXPECT_NE(impatient.error().message.find(file.string()), std::string::npos);

    const auto start = std::chrono::steady_clock::now();
    auto patient = FileLock::acquire(file, 5s);
    ASSERT_TRUE(patient) << patient.error().message;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);  // it did wait for the holder
    EXPECT_EQ(childStatus(child), 0);
}

// The first writer renames a new file over the one it locked; the waiter must end up holding
// the new file, or a third writer would read beside it.
TEST(FileLock, aWaiterLocksTheFileThatReplacedTheOneItWaitedOn) {
    TempDir dir;
    const fs::path file = dir.path / "casa.za";
    writeFile(file, "velho");
    const pid_t first = holdInChild(file, dir.path / "sinal1", 300ms, true);
    waitHeld(dir.path / "sinal1");
    auto second = FileLock::acquire(file, 5s);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(childStatus(first), 0);
    // A third process finds the new file held.
    const pid_t third = holdInChild(file, dir.path / "sinal3", 0ms, false);
    EXPECT_EQ(childStatus(third), 3);
}

TEST(FileLock, aFileNotMadeYetIsHeldThroughItsFolderUntilOneWriterMadeIt) {
    TempDir dir;
    const fs::path file = dir.path / "nova.za";
    const pid_t first = holdInChild(file, dir.path / "sinal1", 300ms, true);  // makes the file
    waitHeld(dir.path / "sinal1");
    auto second = FileLock::acquire(file, 5s);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(childStatus(first), 0);
    EXPECT_TRUE(fs::exists(file));
    const pid_t third = holdInChild(file, dir.path / "sinal3", 0ms, false);
    EXPECT_EQ(childStatus(third), 3);  // the second holds the file the first made
}

TEST(FileLock, nestsWithinOneProcessAndLetsGoWhenTheOuterEnds) {
    TempDir dir;
    const fs::path file = dir.path / "casa.za";
    writeFile(file, "x");
    {
        auto outer = FileLock::acquire(file, 0ms);
        ASSERT_TRUE(outer);
        auto inner = FileLock::acquire(file, 0ms);
        ASSERT_TRUE(inner) << "a save inside a command that holds its file must not wait on itself";
        const pid_t other = holdInChild(file, dir.path / "s", 0ms, false);
        EXPECT_EQ(childStatus(other), 3);
    }
    const pid_t after = holdInChild(file, dir.path / "s2", 0ms, false);
    EXPECT_EQ(childStatus(after), 0);
}

TEST(FileLock, refusesWhatIsNoRegularFileWithoutWaitingOnIt) {
    TempDir dir;
    const fs::path fifo = dir.path / "casa.za";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto lock = FileLock::acquire(fifo, 0ms);
    ASSERT_FALSE(lock);
    EXPECT_NE(lock.error().message.find("não é um arquivo comum"), std::string::npos);
}

}  // namespace
}  // namespace storage::test

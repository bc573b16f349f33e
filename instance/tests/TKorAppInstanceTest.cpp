#include "instance/core/TKorAppInstance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace instance {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// 01/03/2023 10:00:00 and 11:30:00, as constants: a namespace-scope value computed through
// common::encodeDate would depend on the order in which the test and the library are initialised.
constexpr common::Moment kT0 = 44986 + 10.0 / 24;
constexpr common::Moment kT1 = 44986 + 11.5 / 24;

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void appendBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

InstanceBytes slotBytes(const std::vector<std::uint8_t>& file, std::size_t slot) {
    InstanceBytes b{};
    const std::size_t at = (slot - 1) * kInstanceRecordSize;
    if (file.size() >= at + b.size()) std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), b.size(), b.begin());
    return b;
}

bool trySetLock(int fd, std::int64_t offset, short type) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = static_cast<off_t>(offset);
    l.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// A lock held through an open file description of its own, as another copy would hold it.
class ForeignLock {
public:
    ForeignLock(const fs::path& file, std::int64_t offset)
        : m_fd(::open(file.c_str(), O_RDWR | O_CREAT, 0600)), m_offset(offset) {
        m_held = trySetLock(m_fd, offset, F_WRLCK);
    }
    ~ForeignLock() { ::close(m_fd); }
    bool held() const { return m_held; }
    void release() {
        trySetLock(m_fd, m_offset, F_UNLCK);
        m_held = false;
    }

private:
    int m_fd;
    std::int64_t m_offset;
    bool m_held = false;
};

// True when some other open file description holds the byte at `offset`.
bool lockedElsewhere(const fs::path& file, std::int64_t offset) {
    ForeignLock probe(file, offset);
    return !probe.held();
}

struct Recorded {
    std::vector<TInstance> opened, closed, aborted, maxUsers, maxInstances;
};

class AppInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "instance-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        m_file = m_dir / "KorAgenda.ins";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<TKorAppInstance> copy(const std::string& user, common::Moment now = kT0,
                                          Recorded* events = nullptr) {
        auto c = std::make_unique<TKorAppInstance>();
        c->SetControlFile(m_file.string());
        c->SetUserName(user);
        c->SetClock([now] { return now; });
        if (events) {
            c->OnOpen = [events](const TInstance& r) { events->opened.push_back(r); };
            c->OnClose = [events](const TInstance& r) { events->closed.push_back(r); };
            c->OnDetectAbort = [events](const TInstance& r) { events->aborted.push_back(r); };
        }
        return c;
    }

    // Starts a child that activates a copy in `slot` of the control file, and kills it with
    // SIGKILL once it runs, as a crash would end it.
    void crashedCopy(const std::string& user, std::int32_t expectedSlot) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            try {
                auto c = copy(user, kT0 - 1);
                c->SetActive(true);
                const char ok = c->OwnSlot() == expectedSlot ? 'y' : 'n';
                (void)::write(ready[1], &ok, 1);
                ::pause();
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(ok, 'y');
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    std::string quotedFile() const { return "\"" + m_file.string() + "\""; }

    fs::path m_dir;
    fs::path m_file;
};

template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const EAppInstanceError& e) {
        return e.what();
    }
    return "(no EAppInstanceError)";
}

TEST_F(AppInstanceTest, FirstCopyTakesSlotOneOfAFreshFileAndHoldsItsLock) {
    Recorded events;
    auto a = copy("ana", kT0, &events);
    a->SetActive(true);

    ASSERT_TRUE(a->Active());
    EXPECT_EQ(a->OwnSlot(), 1);
    const auto file = readBytes(m_file);
    ASSERT_EQ(file.size(), 44u);
    EXPECT_EQ(slotBytes(file, 1), encodeInstance({"ana", kT0, 0, true}));
    ASSERT_EQ(events.opened.size(), 1u);
    EXPECT_TRUE(events.opened[0].Active);
    EXPECT_EQ(events.opened[0].StartTime, kT0);
    EXPECT_TRUE(events.aborted.empty());
    EXPECT_THAT(a->Instances(), ElementsAre("ana : 01/03/2023 10:00:00"));
    EXPECT_THAT(a->Users(), ElementsAre("ANA"));

    EXPECT_TRUE(lockedElsewhere(m_file, 2147483648LL + 1));
    EXPECT_FALSE(lockedElsewhere(m_file, 2147483648LL)) << "control lock left held";
    EXPECT_FALSE(lockedElsewhere(m_file, 2147483648LL + 2));
}

TEST_F(AppInstanceTest, SecondCopyAppendsSlotTwoAndReportsTooManyInstances) {
    auto a = copy("ana");
    a->SetActive(true);
    auto b = copy("bia", kT1);
    b->SetMaxInstances(1);
    std::vector<TInstance> reported;
    b->OnMaxInstances = [&](const TInstance& r) { reported.push_back(r); };
    b->SetActive(true);

    EXPECT_EQ(b->OwnSlot(), 2);
    const auto file = readBytes(m_file);
    ASSERT_EQ(file.size(), 88u);
    EXPECT_EQ(slotBytes(file, 2), encodeInstance({"bia", kT1, 0, true}));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].UserName, "bia");
    EXPECT_THAT(b->Instances(), ElementsAre("ana : 01/03/2023 10:00:00", "bia : 01/03/2023 11:30:00"));

    // The first copy, told of the new limit, counts the same two.
    std::vector<TInstance> seenByA;
    a->OnMaxInstances = [&](const TInstance& r) { seenByA.push_back(r); };
    a->SetMaxInstances(1);
    ASSERT_EQ(seenByA.size(), 1u);
    EXPECT_EQ(seenByA[0].UserName, "ana");
}

TEST_F(AppInstanceTest, DeactivationClearsTheFlagAndFreesTheSlotForReuse) {
    auto a = copy("ana");
    a->SetActive(true);
    Recorded events;
    auto b = copy("bia", kT0, &events);
    b->SetActive(true);
    b->SetClock([] { return kT1; });
    b->SetActive(false);

    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(b->Instances().empty());
    EXPECT_TRUE(b->Users().empty());
    ASSERT_EQ(events.closed.size(), 1u);
    EXPECT_FALSE(events.closed[0].Active);
    EXPECT_EQ(events.closed[0].EndTime, kT1);
    EXPECT_EQ(slotBytes(readBytes(m_file), 2), encodeInstance({"bia", kT0, kT1, false}));
    EXPECT_FALSE(lockedElsewhere(m_file, slotLockOffset(2)));

    Recorded third;
    auto c = copy("caio", kT1, &third);
    c->SetActive(true);
    EXPECT_EQ(c->OwnSlot(), 2);
    EXPECT_EQ(readBytes(m_file).size(), 88u);
    EXPECT_TRUE(third.aborted.empty()) << "an orderly exit is no crash";

    // A reactivated copy keeps its earlier end time until it ends again.
    b->SetActive(true);
    EXPECT_EQ(b->OwnSlot(), 3);
    EXPECT_EQ(slotBytes(readBytes(m_file), 3), encodeInstance({"bia", kT1, kT1, true}));
}

TEST_F(AppInstanceTest, DestroyingAnActiveCopyDeactivatesIt) {
    Recorded events;
    {
        auto a = copy("ana", kT0, &events);
        a->SetActive(true);
    }
    ASSERT_EQ(events.closed.size(), 1u);
    EXPECT_EQ(readBytes(m_file)[kActiveFlagOffset], 0);
    EXPECT_FALSE(lockedElsewhere(m_file, slotLockOffset(1)));
}

TEST_F(AppInstanceTest, CrashedOwnerIsReportedAndItsSlotReused) {
    crashedCopy("bob", 1);
    EXPECT_FALSE(lockedElsewhere(m_file, slotLockOffset(1)));

    Recorded events;
    auto a = copy("ana", kT0, &events);
    a->SetActive(true);
    EXPECT_EQ(a->OwnSlot(), 1);
    ASSERT_EQ(events.aborted.size(), 1u);
    EXPECT_EQ(events.aborted[0].UserName, "bob");
    EXPECT_EQ(events.aborted[0].StartTime, kT0 - 1);
    EXPECT_TRUE(events.aborted[0].Active);
    const auto file = readBytes(m_file);
    EXPECT_EQ(file.size(), 44u);
    EXPECT_EQ(slotBytes(file, 1), encodeInstance({"ana", kT0, 0, true}));
}

TEST_F(AppInstanceTest, RunningCopyClearsTheRecordOfACrashedOneWhenItChecks) {
    Recorded events;
    auto a = copy("ana", kT0, &events);
    a->SetActive(true);
    crashedCopy("bob", 2);
    EXPECT_EQ(readBytes(m_file)[44 + kActiveFlagOffset], 1);

    a->SetMaxUsers(5);
    ASSERT_EQ(events.aborted.size(), 1u);
    EXPECT_EQ(events.aborted[0].UserName, "bob");
    EXPECT_EQ(slotBytes(readBytes(m_file), 2), encodeInstance({"bob", kT0 - 1, 0, false}));
    EXPECT_THAT(a->Instances(), ElementsAre("ana : 01/03/2023 10:00:00"));
    EXPECT_TRUE(lockedElsewhere(m_file, slotLockOffset(1))) << "own slot lock lost by the check";

    a->SetMaxUsers(6);
    EXPECT_EQ(events.aborted.size(), 1u) << "reported twice";
}

TEST_F(AppInstanceTest, SecondCopyWithoutHandlerEndsSilentlyAndInOrder) {
    Recorded events;
    auto a = copy("ana", kT0, &events);
    a->SetActive(true);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        try {
            auto b = copy("ana", kT1);
            b->SetMaxInstances(1);
            b->SetActive(true);
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(3);  // still running: the limit did not end it
    }
    ::close(out[1]);
    std::string printed;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(printed, "");

    const auto file = readBytes(m_file);
    ASSERT_EQ(file.size(), 88u);
    EXPECT_EQ(file[44 + kActiveFlagOffset], 0);
    a->SetMaxInstances(1);
    EXPECT_TRUE(events.aborted.empty());
    EXPECT_EQ(a->Instances().size(), 1u);
}

TEST_F(AppInstanceTest, UsersAreCountedOncePerNameWhateverTheLetterCase) {
    auto a = copy("Ana");
    a->SetActive(true);
    auto b = copy("ANA");
    b->SetMaxUsers(1);
    b->SetActive(true);
    EXPECT_THAT(b->Users(), ElementsAre("ANA"));
    EXPECT_EQ(b->Instances().size(), 2u);

    auto c = copy("bob");
    c->SetMaxUsers(1);
    EXPECT_EQ(errorOf([&] { c->SetActive(true); }), "To many active users");
    EXPECT_THAT(c->Users(), ElementsAre("ANA", "BOB"));

    std::vector<TInstance> reported;
    auto d = copy("duda");
    d->OnMaxUsers = [&](const TInstance& r) { reported.push_back(r); };
    d->SetActive(true);
    EXPECT_TRUE(reported.empty()) << "no limit set yet";
    d->SetMaxUsers(2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].UserName, "duda");
    EXPECT_EQ(errorOf([&] { a->SetMaxUsers(3); }), "(no EAppInstanceError)");
    EXPECT_EQ(errorOf([&] { a->SetMaxUsers(2); }), "To many active users");
}

TEST_F(AppInstanceTest, ControlFileAndUserNameAreFixedWhileActive) {
    auto a = copy("ana");
    a->SetActive(true);
    const std::string other = (m_dir / "outro.ins").string();
    EXPECT_EQ(errorOf([&] { a->SetControlFile(other); }), "ControlFile can not be changed when Active = True");
    EXPECT_EQ(errorOf([&] { a->SetUserName("bia"); }), "UserName can not be changed when Active = True");
    EXPECT_EQ(errorOf([&] { a->SetControlFile(m_file.string()); }), "(no EAppInstanceError)");
    EXPECT_EQ(errorOf([&] { a->SetUserName("ana"); }), "(no EAppInstanceError)");
    EXPECT_EQ(a->ControlFile(), m_file.string());
    EXPECT_EQ(a->UserName(), "ana");

    a->SetActive(false);
    a->SetControlFile(other);
    a->SetUserName("um nome bem mais longo que vinte");
    EXPECT_EQ(a->ControlFile(), other);
    EXPECT_EQ(a->UserName(), "um nome bem mais lon");
}

TEST_F(AppInstanceTest, EmptyUserNameBecomesTheLoginName) {
    auto a = copy("");
    a->SetActive(true);
    EXPECT_FALSE(loginUserName().empty());
    EXPECT_EQ(a->UserName(), cutUserName(loginUserName()));
    EXPECT_EQ(decodeInstance(slotBytes(readBytes(m_file), 1)).UserName, a->UserName());
}

TEST_F(AppInstanceTest, RefusesControlFilesThatAreNotPlainFilesOfTheirOwn) {
    const fs::path target = m_dir / "victim";
    std::ofstream(target) << "keep";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* message;  // after the quoted path
    };
    const Case cases[] = {
        {"symlink to a file", [&](const fs::path& p) { fs::create_symlink(target, p); }, "Could not open or create "},
        {"dangling symlink", [&](const fs::path& p) { fs::create_symlink(m_dir / "planted", p); },
         "Could not open or create "},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, " is not a regular file"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Could not open or create "},
        {"missing directory", [](const fs::path&) {}, "Could not open or create "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = std::string(c.name) == "missing directory" ? m_dir / "nada" / "KorAgenda.ins"
                                                                          : m_dir / (std::string(c.name) + ".ins");
        c.plant(path);
        auto a = copy("ana");
        a->SetControlFile(path.string());
        const std::string quoted = "\"" + path.string() + "\"";
        const std::string msg = c.message;
        const std::string expected = msg.front() == ' ' ? quoted + msg : msg + quoted;
        EXPECT_EQ(errorOf([&] { a->SetActive(true); }), expected);
        EXPECT_FALSE(a->Active());
        EXPECT_FALSE(a->OwnRecord().Active);
        EXPECT_EQ(errorOf([&] { a->SetUserName("bia"); }), "(no EAppInstanceError)") << "left half active";
    }
    EXPECT_EQ(readBytes(target).size(), 4u);
    EXPECT_FALSE(fs::exists(m_dir / "planted"));
}

TEST_F(AppInstanceTest, CreatedFileIsOpenToEveryUserAnExistingOneKeepsItsMode) {
    const mode_t old = ::umask(077);
    auto a = copy("ana");
    a->SetActive(true);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    a->SetActive(false);

    ASSERT_EQ(::chmod(m_file.c_str(), 0640), 0);
    a->SetActive(true);
    ASSERT_EQ(::stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AppInstanceTest, IncompleteLastRecordIsIgnoredAndTheNewSlotNumberedFromTheSize) {
    struct Case {
        std::size_t extra;
        std::int32_t slot;
    };
    for (const Case c : {Case{0, 2}, Case{20, 2}, Case{43, 3}}) {
        SCOPED_TRACE(c.extra);
        fs::remove(m_file);
        auto a = copy("ana");
        a->SetActive(true);
        appendBytes(m_file, std::vector<std::uint8_t>(c.extra, 0x01));
        auto b = copy("bia", kT1);
        b->SetActive(true);
        EXPECT_EQ(b->OwnSlot(), c.slot);
        const auto file = readBytes(m_file);
        EXPECT_EQ(file.size(), static_cast<std::size_t>(c.slot) * 44);
        EXPECT_EQ(slotBytes(file, 1), encodeInstance({"ana", kT0, 0, true}));
        EXPECT_EQ(slotBytes(file, static_cast<std::size_t>(c.slot)), encodeInstance({"bia", kT1, 0, true}));
        EXPECT_EQ(b->Instances().size(), 2u);
    }
}

TEST_F(AppInstanceTest, DamagedRecordsAreReportedAndClearedNotTrustedBlindly) {
    appendBytes(m_file, std::vector<std::uint8_t>(3 * 44, 0xFF));
    Recorded events;
    auto a = copy("ana", kT0, &events);
    a->SetActive(true);
    EXPECT_EQ(a->OwnSlot(), 1);
    ASSERT_EQ(events.aborted.size(), 3u);  // the one claimed, then two found by the check
    EXPECT_EQ(events.aborted[0].UserName.size(), 40u);  // twenty two-byte letters, not 255 bytes
    const auto file = readBytes(m_file);
    EXPECT_EQ(file[44 + kActiveFlagOffset], 0);
    EXPECT_EQ(file[88 + kActiveFlagOffset], 0);
    EXPECT_EQ(file[88 + 1], 0xFF) << "the rest of the record is left as it was";

    // A live copy whose record someone scribbled over is still counted, its time unreadable.
    auto b = copy("bia");
    b->SetActive(true);
    EXPECT_EQ(b->OwnSlot(), 2);
    std::fstream f(m_file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(kStartTimeOffset);
    const std::string nan(8, '\xFF');
    f.write(nan.data(), 8);
    f.close();
    b->SetMaxUsers(9);
    EXPECT_THAT(b->Instances(), ElementsAre("ana : ?", "bia : 01/03/2023 10:00:00"));
}

class SteppingClock {
public:
    std::chrono::steady_clock::time_point operator()() { return m_now += std::chrono::milliseconds(100); }

private:
    std::chrono::steady_clock::time_point m_now{};
};

TEST_F(AppInstanceTest, ControlLockIsAwaitedForFiveSecondsThenRefused) {
    ForeignLock control(m_file, kControlLockOffset);
    ASSERT_TRUE(control.held());
    auto a = copy("ana");
    auto start = std::make_shared<std::chrono::steady_clock::time_point>();
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    auto clock = std::make_shared<SteppingClock>();
    a->SetSteadyClock([=] { return *last = (*clock)(); });
    int messages = 0;
    a->SetProcessMessages([&] { ++messages; });
    std::chrono::milliseconds slept{0};
    a->SetPause([&](std::chrono::milliseconds ms) { slept += ms; });

    EXPECT_EQ(errorOf([&] { a->SetActive(true); }), "Could not lock " + quotedFile());
    EXPECT_GE(*last - std::chrono::steady_clock::time_point{} - std::chrono::milliseconds(100),
              std::chrono::seconds(5));
    EXPECT_GT(messages, 10);
    EXPECT_EQ(slept, messages * TKorAppInstance::kRetryInterval);
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(a->OwnRecord().Active);
    EXPECT_EQ(readBytes(m_file).size(), 0u);
    EXPECT_FALSE(lockedElsewhere(m_file, slotLockOffset(1)));
}

TEST_F(AppInstanceTest, ControlLockFreedWhileWaitingLetsTheCopyIn) {
    ForeignLock control(m_file, kControlLockOffset);
    auto a = copy("ana");
    a->SetPause([](std::chrono::milliseconds) {});
    int messages = 0;
    a->SetProcessMessages([&] {
        if (++messages == 3) control.release();
    });
    a->SetActive(true);
    EXPECT_EQ(messages, 3);
    EXPECT_EQ(a->OwnSlot(), 1);
    EXPECT_FALSE(lockedElsewhere(m_file, kControlLockOffset));
}

TEST_F(AppInstanceTest, NewSlotLockHeldByAnotherIsAnInternalError) {
    ForeignLock slot1(m_file, slotLockOffset(1));
    auto a = copy("ana");
    EXPECT_EQ(errorOf([&] { a->SetActive(true); }), "Internal error in TKorAppInstance");
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(lockedElsewhere(m_file, kControlLockOffset));
}

TEST_F(AppInstanceTest, ShortWriteOfTheRecordIsReported) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 1;
        try {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{10, 10};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            auto a = copy("ana");
            const std::string message = errorOf([&] { a->SetActive(true); });
            code = message == "Could not write to " + quotedFile() && !a->Active() ? 0 : 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(lockedElsewhere(m_file, slotLockOffset(1)));
}

TEST_F(AppInstanceTest, ActivationDuringLoadingWaitsForItsEnd) {
    auto a = copy("ana");
    a->BeginLoad();
    a->SetActive(true);
    a->SetMaxInstances(1);
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(fs::exists(m_file));
    a->EndLoad();
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(a->OwnSlot(), 1);
    EXPECT_EQ(a->Instances().size(), 1u);
}

}  // namespace
}  // namespace instance

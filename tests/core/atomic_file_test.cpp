/*
 * Tests replacing a file whole: after any failure, the target must hold its old content, and after
 * success only the new. The replacement goes through a temporary file beside the target that is
 * renamed over it, so most tests also list the folder to see whether a temporary stayed. Hooks
 * installed with atomic_file::testing::use stand in for the write call, the random number and the
 * moment before the rename; they and their counters are shared state, so tests reset the counters
 * before use and the fixture clears the hooks afterwards.
 */
#include "core/atomic_file.h"
#include "core/atomic_file_testing.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace atomic_file = zorv_core::atomic_file;

namespace {

// A fresh folder for the test, removed after it.
class AtomicFile : public testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a failing write call does not leak into the
    // next test.
    void TearDown() override { atomic_file::testing::use({}); }

    zorv_test::TempFolder temp{zorv_test::test_named("atomic-")};
    // Must stay below temp, because members are initialized in the order they are declared.
    fs::path folder = temp.path;
};

// A file that cannot be opened also gives "", so an expected empty content proves little unless
// the file's presence is checked as well, as the folder listing does.
std::string read(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Includes names that begin with a dot, which is how temporaries are named.
std::vector<std::string> names_in(fs::path const& folder) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The letters repeat every 26 bytes, so a lost or doubled piece shifts the rest and shows: 1000
// bytes, for example, are 38 rounds and 12 letters.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Uses lstat so that a link is not followed. The failure value has bits outside 07777 and so never
// equals a real mode.
unsigned mode_of(fs::path const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

std::string error_of(zorv_core::Result<void> const& result) { return result ? "ok" : result.error().to_string(); }

// The seams below count their calls, so each case starts from zero.
int write_calls = 0;

// Makes each write as short as it can be, so the caller has to continue from where the last one
// ended.
ssize_t one_byte_at_a_time(int fd, void const* data, std::size_t size) {
    ++write_calls;
    return ::write(fd, data, size ? 1 : 0);
}

ssize_t interrupted_every_other_call(int fd, void const* data, std::size_t size) {
    // The count decides the turn: calls 0, 2, 4 and so on are interrupted, and the odd ones write
    // at most 1000 bytes.
    if (write_calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 1000));
}

ssize_t fails_after_some_bytes(int fd, void const* data, std::size_t size) {
    // The first call puts up to 5 bytes into the temporary, so the error comes when it is already
    // partly written.
    if (write_calls++ > 0) {
        errno = EIO;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 5));
}

// Reports neither progress nor an error and leaves errno alone. A caller that simply retried would
// loop forever.
ssize_t makes_no_progress(int, void const*, std::size_t) {
    ++write_calls;
    return 0;
}

}

TEST_F(AtomicFile, ReplacesTheContentWholeWithTheModeAskedAndNoTemporaryLeft) {
    auto const target = folder / "notes.json";
    // The umask can be read only by setting it, so it is set and put straight back.
    auto const umask = ::umask(022);
    ::umask(umask);
    // Shorter content follows longer on purpose: if the old bytes were overwritten in place, their
    // tail would remain.
    for (std::string const bytes : {"first", "a longer second content", "", "x"}) {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(error_of(atomic_file::write(target, bytes)), "ok");
        EXPECT_EQ(read(target), bytes);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"notes.json"});
    }
    // The default mode is 0644 less the umask, so a umask of 027 would give 0640.
    EXPECT_EQ(mode_of(target), 0644u & ~umask);
    // The file already exists with the default mode, so this shows that the mode asked for wins
    // over that of the file replaced.
    ASSERT_EQ(error_of(atomic_file::write(target, "private", {.mode = 0600})), "ok");
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(AtomicFile, ReplacesALinkItselfAndNeverWritesThroughIt) {
    auto const victim = folder / "victim";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, folder / "link");
    // A rename replaces the name itself, so the link gives way to a regular file and its target is
    // untouched.
    ASSERT_EQ(error_of(atomic_file::write(folder / "link", "new")), "ok");
    EXPECT_EQ(read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(read(folder / "link"), "new");
}

TEST_F(AtomicFile, ContinuesShortWritesAndRetriesInterruptedOnes) {
    struct Case { char const* name; atomic_file::testing::WriteCall call; std::size_t size; int least_calls; };
    // The least counts follow from the hooks: 300 bytes at one a call take 300 calls, and 10,000
    // bytes at 1000 a call take 10 writes, each after an interruption, so 20.
    Case const cases[] = {
        {"one byte a call", one_byte_at_a_time, 300, 300},
        {"interrupted every other call", interrupted_every_other_call, 10'000, 20},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_calls = 0;
        atomic_file::testing::use({.write = c.call});
        auto const bytes = pattern(c.size);
        ASSERT_EQ(error_of(atomic_file::write(folder / "file", bytes)), "ok");
        EXPECT_EQ(read(folder / "file"), bytes);
        // Proves that the hook was really used; the content alone would also be right with the
        // plain write call.
        EXPECT_GE(write_calls, c.least_calls);
    }
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldContentAndRemovesTheTemporary) {
    auto const target = folder / "file";
    // Written before a hook is installed, so there is real old content to keep.
    ASSERT_EQ(error_of(atomic_file::write(target, "old content")), "ok");
    struct Case { char const* name; atomic_file::testing::WriteCall call; };
    Case const cases[] = {
        {"fails after a short write", fails_after_some_bytes},
        {"writes nothing", makes_no_progress},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_calls = 0;
        atomic_file::testing::use({.write = c.call});
        // Both cases end in EIO: the first hook sets it, while the second sets no errno, so the
        // writer itself must turn a write of zero bytes into that error.
        EXPECT_EQ(error_of(atomic_file::write(target, pattern(100))),
                  "write " + target.string() + ": write the temporary file: " + std::strerror(EIO));
        EXPECT_EQ(read(target), "old content");
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"file"});
    }
}

TEST_F(AtomicFile, FailuresNameThePathAndTheStep) {
    // A folder stands where the file should go, so the temporary is written in full and only the
    // rename fails.
    fs::create_directories(folder / "taken" / "inside");
    auto const missing = folder / "no such folder" / "file";
    EXPECT_EQ(error_of(atomic_file::write(missing, "x")),
              "write " + missing.string() + ": open the folder: " + std::strerror(ENOENT));
    auto const taken = error_of(atomic_file::write(folder / "taken", "x"));
    // The temporary's name has a random part, so the message is checked by its beginning and its
    // end. A result of 0 from rfind means that the text starts with the prefix.
    EXPECT_EQ(taken.rfind("write " + (folder / "taken").string() + ": rename .taken.", 0), 0u) << taken;
    EXPECT_TRUE(taken.ends_with(".partial: " + std::string(std::strerror(EISDIR)))) << taken;
    // The temporary is gone after the failed rename, and the missing folder was not created.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"taken"});
}

TEST_F(AtomicFile, AFullDiskFailsAndKeepsTheOldContent) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    auto const disk = folder / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Declared only once the mount has succeeded. It unmounts on each way out of the test, before
    // the fixture's folder is removed, and MNT_DETACH lets it do so even while the mount is busy.
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    auto const target = disk / "file";
    ASSERT_EQ(error_of(atomic_file::write(target, "old content")), "ok");
    // 1 MiB cannot fit into a 64 KiB file system, so the write runs out of space partway.
    auto const failed = error_of(atomic_file::write(target, pattern(1 << 20)));
    EXPECT_EQ(failed, "write " + target.string() + ": write the temporary file: " + std::strerror(ENOSPC));
    EXPECT_EQ(read(target), "old content");
    EXPECT_EQ(names_in(disk), std::vector<std::string>{"file"});
    ASSERT_EQ(error_of(atomic_file::write(target, "fits again")), "ok");  // the space came back
    EXPECT_EQ(read(target), "fits again");
}

namespace {

// These are globals because the hooks take no arguments that could carry them.
int stopped_pipe = -1;
std::uint64_t left_number = 0;  // the number in the name of the temporary the kill left
int random_calls = 0;

// Names the first temporary as the one left behind, then another.
std::uint64_t left_number_first() { return random_calls++ == 0 ? left_number : left_number + 1; }

// In the child: tells the parent it is about to rename, then waits to be killed.
void tell_and_wait() {
    char const ready = 'r';
    (void)!::write(stopped_pipe, &ready, 1);
    // pause returns after a handled signal, so the loop keeps the child from going on to the
    // rename.
    for (;;)
        ::pause();
}

}

TEST_F(AtomicFile, AKillBeforeTheRenameKeepsTheOldFileWholeAndTheNextWriteWorks) {
    auto const target = folder / "file";
    ASSERT_EQ(error_of(atomic_file::write(target, "old content")), "ok");
    auto const bytes = pattern(50'000);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The hook is installed in the child's copy of memory only, so the parent's later writes are
    // not stopped by it.
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        stopped_pipe = fds[1];
        atomic_file::testing::use({.before_rename = tell_and_wait});
        (void)atomic_file::write(target, bytes);
        ::_exit(1);  // never reached: the hook waits for the kill
    }
    ::close(fds[1]);
    char ready = 0;
    // Blocks until the child stands just before the rename. As the parent has closed its own write
    // end, a child that dies early gives end of file, and the check fails instead of hanging.
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child died from the kill and did not finish or exit by itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(read(target), "old content");
    auto const left = names_in(folder);
    ASSERT_EQ(left.size(), 2u);
    auto const& temporary = left[0];  // the dot sorts first
    EXPECT_TRUE(temporary.starts_with(".file.") && temporary.ends_with(".partial")) << temporary;
    EXPECT_EQ(read(folder / temporary), bytes);  // complete and synced, only never renamed

    // The next write first draws the name left behind and makes a file of its own.
    random_calls = 0;
    // ".file." takes 6 characters and the next 16 are the random number in hexadecimal.
    left_number = std::stoull(temporary.substr(6, 16), nullptr, 16);
    atomic_file::testing::use({.random = left_number_first});
    ASSERT_EQ(error_of(atomic_file::write(target, "next")), "ok");
    // The first draw meets the name already taken and the second gives a free one, so exactly two
    // are needed.
    EXPECT_EQ(random_calls, 2);
    EXPECT_EQ(read(target), "next");
    // The leftover is neither reused nor removed by the later write, which cleans up only its own
    // temporary.
    EXPECT_EQ(names_in(folder), left);
    EXPECT_EQ(read(folder / temporary), bytes);
}

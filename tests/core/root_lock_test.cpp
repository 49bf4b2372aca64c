#include "core/root_lock.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv_core::root_lock {
namespace {

namespace fs = std::filesystem;

bool is_in_use(Result<Lock, Refusal> const& taken) { return !taken && std::holds_alternative<InUse>(taken.error()); }

// Another process that takes the root's lock and holds it until release() or its end.
class Holder {
public:
    explicit Holder(fs::path const& root) {
        int ready[2], release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            auto lock = take(root);
            char const answer = lock ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            char ignored;
            (void)::read(release[0], &ignored, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        m_took = answer == 'y';
    }
    ~Holder() { release(); }
    bool took() const { return m_took; }
    void release() {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_took = false;
};

struct TempRoot {
    fs::path path = zorv_test::temp_path("root-lock");
    ~TempRoot() { fs::remove_all(path); }
};

TEST(RootLock, ASecondProcessIsRefusedUntilTheFirstEnds) {
    TempRoot root;
    Holder first(root.path / "data");  // the root does not exist yet: taking makes it
    ASSERT_TRUE(first.took());
    EXPECT_TRUE(fs::is_regular_file(root.path / "data" / "zorv.lock"));
    EXPECT_TRUE(is_in_use(take(root.path / "data")));
    first.release();
    {
        auto taken = take(root.path / "data");
        EXPECT_TRUE(taken);
        EXPECT_FALSE(Holder(root.path / "data").took());
    }
    // Dropping the lock lets the root go.
    EXPECT_TRUE(Holder(root.path / "data").took());
}

// A child process started while the lock is held (a coding agent, the type-check
// worker) must not keep the root locked after tallowin has let it go.
TEST(RootLock, ChildProgramsDoNotInheritTheHold) {
    TempRoot root;
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    pid_t child = -1;
    {
        auto lock = take(root.path);
        ASSERT_TRUE(lock);
        // The child says a word once it runs the new program, then runs until its input
        // closes. NOTE: a spawning parent resumes inside the child's exec, before the kernel
        // has closed the close-on-exec descriptors, so the test waits for that word.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        char arg0[] = "sh";
        char arg1[] = "-c";
        char arg2[] = "echo running; exec cat";
        char* argv[] = {arg0, arg1, arg2, nullptr};
        ASSERT_EQ(posix_spawnp(&child, "sh", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        char word[8];
        ASSERT_GT(::read(output[0], word, sizeof word), 0);
    }
    EXPECT_TRUE(take(root.path)) << "the child process kept the lock";
    ::close(input[1]);
    ::close(output[0]);
    ::waitpid(child, nullptr, 0);
}

TEST(RootLock, ARootThatCannotBeMadeIsAnErrorNotInUse) {
    TempRoot root;
    fs::create_directories(root.path);
    std::ofstream(root.path / "file") << "x";
    auto taken = take(root.path / "file" / "data");
    ASSERT_FALSE(taken);
    ASSERT_TRUE(std::holds_alternative<Error>(taken.error()));
    EXPECT_EQ(std::get<Error>(taken.error()).to_string(),
              "make " + (root.path / "file" / "data").string() + ": Not a directory");
}

}
}

#include "agent/guard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv_agent::process::guard {

std::string program() {
    std::error_code ec;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = executable.parent_path().parent_path() / "lib" / "tallowin" / "tallowin-agent-guard";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside.string();
    }
    return ZORV_AGENT_GUARD;
}

namespace {

class GuardCategory final : public std::error_category {
public:
    char const* name() const noexcept override { return "agent guard"; }
    std::string message(int error) const override {
        return "the agent guard tallowin-agent-guard could not run: " + std::string(std::strerror(error));
    }
};

}

std::error_category const& category() {
    static GuardCategory const guard_category;
    return guard_category;
}

namespace {

// Between fork and exec the child is a copy of a process with many threads: it may only
// make async-signal-safe calls, so nothing below allocates or locks.

void tell(int fd, int error) {
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// Makes this process the guard: the leader of a group of its own that ends with tallowin
// (or ends at once when tallowin is already gone). PR_SET_PDEATHSIG outlives the exec.
void become_guard(pid_t parent) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, end_now);
    if (::getppid() != parent)
        ::_exit(1);  // tallowin is already gone
}

// Blocks the signals the guard waits for (SIGTERM, end_now, SIGCHLD): one that comes before
// the guard program runs stays pending for it.
void block_heard_signals() {
    sigset_t heard;
    sigemptyset(&heard);
    sigaddset(&heard, SIGTERM);
    sigaddset(&heard, end_now);
    sigaddset(&heard, SIGCHLD);
    ::sigprocmask(SIG_SETMASK, &heard, nullptr);
}

// The agent's descriptors as 0, 1 and 2, the report as 3 (kept over the exec), and nothing
// else of tallowin's: a copy of another agent's pipe kept there would hide the end of its
// input from it.
void hand_over_descriptors(Plan const& plan, int report) {
    int const wanted[4] = {plan.input, plan.output, plan.errors, report};
    int high[4];
    for (int i = 0; i < 4; ++i)
        high[i] = ::fcntl(wanted[i], F_DUPFD_CLOEXEC, 10);
    for (int i = 0; i < 4; ++i)
        ::dup2(high[i], i);
    if (::syscall(SYS_close_range, 4u, ~0u, 0u) != 0)
        for (int fd = 4; fd < 65536; ++fd)  // a kernel without close_range
            ::close(fd);
}

[[noreturn]] void exec_guard(char const* guard, Plan const& plan, char* const* argv, char* const* envp, int report,
                             pid_t parent) {
    become_guard(parent);
    block_heard_signals();
    hand_over_descriptors(plan, report);
    ::execve(guard, argv, envp);
    // Negated, so that it is told apart from the guard program's report of the agent's errno.
    tell(3, -errno);
    ::_exit(127);
}

}

zorv_core::Result<int, std::error_code> start(Plan const& plan) {
    auto const failed = [](int error, std::error_category const& kind = std::generic_category()) {
        return tl::make_unexpected(std::error_code(error, kind));
    };
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(plan.guard.c_str()));
    argv.push_back(const_cast<char*>(plan.folder.c_str()));
    argv.push_back(const_cast<char*>(plan.program.c_str()));
    for (auto const& word : plan.argv)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto const& entry : plan.env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failed(errno);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0)
        exec_guard(plan.guard.c_str(), plan, argv.data(), envp.data(), report[1], parent);
    ::close(report[1]);
    if (pid < 0) {
        int const error = errno;
        ::close(report[0]);
        return failed(error);
    }
    // The report closes with the agent's exec, or carries the errno of what failed: the
    // agent's start, or (negated) the guard's own exec.
    int told = 0;
    ssize_t n;
    while ((n = ::read(report[0], &told, sizeof told)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n != static_cast<ssize_t>(sizeof told))
        return pid;
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (told < 0)
        return failed(-told, category());
    return failed(told);
}

}

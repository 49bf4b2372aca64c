#include "agent/guard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv_agent::process::guard {

namespace {

// Between fork and exit the guard is a copy of a process with many threads: it may only
// make async-signal-safe calls, so nothing below allocates or locks.

void tell(int fd, int error) {
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// "/proc/self/task/<id>/children" for the calling (only) thread.
void children_path(char (&path)[64]) {
    char const head[] = "/proc/self/task/";
    int at = 0;
    for (char c : head)
        if (c)
            path[at++] = c;
    char digits[16];
    int count = 0;
    for (long id = ::getpid(); id > 0; id /= 10)
        digits[count++] = static_cast<char>('0' + id % 10);
    while (count > 0)
        path[at++] = digits[--count];
    char const tail[] = "/children";
    for (char c : tail)
        path[at++] = c;  // the final NUL too
}

// SIGKILL to every child of the guard, and to the group of each that leads one (an id
// that is a living process's can name no other group). Gives how many were found.
int kill_children(char const* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int found = 0;
    long id = 0;
    char buffer[512];
    for (;;) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9') {
                id = id * 10 + (buffer[i] - '0');
                continue;
            }
            if (id > 0) {
                ::kill(static_cast<pid_t>(-id), SIGKILL);
                ::kill(static_cast<pid_t>(id), SIGKILL);
                ++found;
            }
            id = 0;
        }
    }
    if (id > 0) {
        ::kill(static_cast<pid_t>(-id), SIGKILL);
        ::kill(static_cast<pid_t>(id), SIGKILL);
        ++found;
    }
    ::close(fd);
    return found;
}

[[noreturn]] void exit_as(int status) {
    if (WIFEXITED(status))
        ::_exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(signal, &plain, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
        ::_exit(128 + signal);
    }
    ::_exit(1);
}

[[noreturn]] void run_agent(Plan const& plan, char* const* argv, char* const* envp) {
    ::setpgid(0, 0);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &plain, nullptr);  // SIGKILL and SIGSTOP refuse: harmless
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!plan.folder.empty() && ::chdir(plan.folder.c_str()) != 0) {
        tell(3, errno);
        ::_exit(127);
    }
    ::execve(plan.program.c_str(), argv, envp);
    tell(3, errno);
    ::_exit(127);
}

// Makes this process the guard: the leader of a group of its own that ends with tallowin
// (or ends at once when tallowin is already gone) and takes in the agent's orphans.
void become_guard(pid_t parent) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, end_now);
    if (::getppid() != parent)
        ::_exit(1);  // tallowin is already gone
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// Blocks the signals the guard waits for (SIGTERM, end_now, SIGCHLD) and gives their set.
sigset_t block_heard_signals() {
    sigset_t heard;
    sigemptyset(&heard);
    sigaddset(&heard, SIGTERM);
    sigaddset(&heard, end_now);
    sigaddset(&heard, SIGCHLD);
    ::sigprocmask(SIG_SETMASK, &heard, nullptr);
    return heard;
}

// The agent's descriptors as 0, 1 and 2, the report as 3, and nothing else of tallowin's:
// a copy of another agent's pipe kept here would hide the end of its input from it.
void hand_over_descriptors(Plan const& plan, int report) {
    int const wanted[4] = {plan.input, plan.output, plan.errors, report};
    int high[4];
    for (int i = 0; i < 4; ++i)
        high[i] = ::fcntl(wanted[i], F_DUPFD_CLOEXEC, 10);
    for (int i = 0; i < 3; ++i)
        ::dup2(high[i], i);
    ::dup3(high[3], 3, O_CLOEXEC);
    if (::syscall(SYS_close_range, 4u, ~0u, 0u) != 0)
        for (int fd = 4; fd < 65536; ++fd)  // a kernel without close_range
            ::close(fd);
}

// Once the agent runs, the guard keeps none of its descriptors: 0, 1 and 2 read and write
// /dev/null, and the report is closed.
void let_go_of_descriptors() {
    int null = ::open("/dev/null", O_RDWR);
    for (int i = 0; i < 3; ++i)
        ::dup2(null, i);
    if (null > 3)
        ::close(null);
    ::close(3);
}

// The agent's wait status, once a wait gave it.
struct AgentEnd {
    pid_t agent = 0;
    bool done = false;
    int status = 0;

    void note(pid_t ended, int wait_status) {
        if (ended == agent && !done) {
            done = true;
            status = wait_status;
        }
    }
};

// Reaps the children that end until the agent is among them or end_now comes; a SIGTERM
// is passed on to the agent's group.
void wait_for_agent(AgentEnd& end, sigset_t const& heard) {
    for (;;) {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0)
            end.note(ended, status);
        if (end.done)
            return;
        siginfo_t info;
        int signal = ::sigwaitinfo(&heard, &info);
        if (signal == SIGTERM)
            ::kill(-end.agent, SIGTERM);
        else if (signal == end_now)
            return;
    }
}

// Kills the agent's group and every child left under the guard, and reaps them all.
void end_all_left(AgentEnd& end) {
    char path[64];
    children_path(path);
    ::kill(-end.agent, SIGKILL);
    for (;;) {
        kill_children(path);
        int status = 0;
        pid_t ended = ::waitpid(-1, &status, 0);
        if (ended > 0)
            end.note(ended, status);
        else if (errno != EINTR)
            return;  // ECHILD: nothing is left under the guard
    }
}

[[noreturn]] void guard(Plan const& plan, char* const* argv, char* const* envp, int report, pid_t parent) {
    become_guard(parent);
    auto const heard = block_heard_signals();
    hand_over_descriptors(plan, report);
    // vfork, not fork: the child only makes system calls until its exec, so the guard's copy
    // of tallowin's memory is lent to it rather than copied again (a copy of the page tables
    // of a large process, paid on every start).
    pid_t agent = ::vfork();
    if (agent < 0) {
        tell(3, errno);
        ::_exit(127);
    }
    if (agent == 0)
        run_agent(plan, argv, envp);
    ::setpgid(agent, agent);  // also here, so that a SIGTERM passed on at once finds the group
    let_go_of_descriptors();
    AgentEnd end{agent};
    wait_for_agent(end, heard);
    end_all_left(end);
    exit_as(end.done ? end.status : SIGKILL);  // a wait status of "killed by SIGKILL"
}

}

int start(Plan const& plan, int& error) {
    std::vector<char*> argv;
    for (auto const& word : plan.argv)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto const& entry : plan.env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return -1;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0)
        guard(plan, argv.data(), envp.data(), report[1], parent);
    ::close(report[1]);
    if (pid < 0) {
        error = errno;
        ::close(report[0]);
        return -1;
    }
    // The report closes with the agent's exec, or carries the errno of what failed.
    int told = 0;
    ssize_t n;
    while ((n = ::read(report[0], &told, sizeof told)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof told)) {
        error = told;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    error = 0;
    return pid;
}

}

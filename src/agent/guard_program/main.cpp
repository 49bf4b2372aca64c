// tallowin-agent-guard: the small program between tallowin and a coding agent that ends
// everything the agent started, however the agent or tallowin ends (agent/guard.h says why).
//
//     tallowin-agent-guard <folder> <program> <argv[0]> <argv[1]>...
//
// tallowin starts it with the agent's descriptors as 0, 1 and 2, a report pipe as 3, the
// agent's environment as its own, its own process group, the signals it waits for blocked,
// and PR_SET_PDEATHSIG already asked, so that tallowin's end reaches it from the first
// instruction. An empty folder keeps the guard's. The report carries the errno of a failed
// start of the agent, or closes when the agent's exec succeeded.
//
// Being a program of its own (exec'd right after tallowin's fork) it holds only its own few
// pages for as long as the agent lives, not a copy of tallowin's memory. It uses system
// calls only: no allocation, no C++ library.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sent by tallowin: end the agent and all it started now (agent/guard.h's `end_now`).
constexpr int end_now = SIGUSR1;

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

// SIGKILL to a child of the guard, and to the group it leads if it leads one (an id that is
// a living process's can name no other group).
void kill_child(long id) {
    ::kill(static_cast<pid_t>(-id), SIGKILL);
    ::kill(static_cast<pid_t>(id), SIGKILL);
}

// SIGKILL to every child of the guard and their groups.
void kill_children(char const* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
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
            if (id > 0)
                kill_child(id);
            id = 0;
        }
    }
    if (id > 0)
        kill_child(id);
    ::close(fd);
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

// In the agent's child of the guard, up to its exec: a group of its own, every signal at its
// default and none blocked (tallowin ignores SIGPIPE; the agent must not inherit that). The
// agent is killed when the guard ends, however it ends: a guard killed outright (SIGKILL
// cannot be caught) would otherwise leave the agent running under init, out of tallowin's
// reach, with a turn that waits for it forever.
[[noreturn]] void run_agent(pid_t guard, char const* folder, char const* program, char* const* argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != guard)
        ::_exit(127);  // the guard ended before the request was made
    ::setpgid(0, 0);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &plain, nullptr);  // SIGKILL and SIGSTOP refuse: harmless
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (folder[0] != '\0' && ::chdir(folder) != 0) {
        tell(3, errno);
        ::_exit(127);
    }
    ::execve(program, argv, environ);
    tell(3, errno);
    ::_exit(127);
}

// Once the agent runs, the guard keeps none of its descriptors: 0, 1 and 2 read and write
// /dev/null, and the report is closed.
void let_go_of_descriptors() {
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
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

}

int main(int argc, char** argv) {
    if (argc < 4) {
        tell(3, EINVAL);
        return 127;
    }
    // Every orphan the agent leaves is re-parented to the guard, not to init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t heard;
    sigemptyset(&heard);
    sigaddset(&heard, SIGTERM);
    sigaddset(&heard, end_now);
    sigaddset(&heard, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &heard, nullptr);  // blocked by tallowin already; kept so
    ::fcntl(3, F_SETFD, FD_CLOEXEC);            // the report closes with the agent's exec

    // vfork: the child only makes system calls until its exec.
    pid_t const guard = ::getpid();
    pid_t agent = ::vfork();
    if (agent < 0) {
        tell(3, errno);
        return 127;
    }
    if (agent == 0)
        run_agent(guard, argv[1], argv[2], argv + 3);
    ::setpgid(agent, agent);  // also here, so that a SIGTERM passed on at once finds the group
    let_go_of_descriptors();
    AgentEnd end{agent};
    wait_for_agent(end, heard);
    end_all_left(end);
    exit_as(end.done ? end.status : SIGKILL);  // a wait status of "killed by SIGKILL"
}

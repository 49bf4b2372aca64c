#include "host/typing/confine.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorv_host::typing {

Confinement confinement_for(std::filesystem::path const& program) {
    Confinement c;
    // Every system has it; mounted over in the child's own mount namespace, it shows
    // nothing of the disk there, and its own /tmp stays as it was for everyone else.
    c.root = "/tmp";
    c.tsc = program.parent_path().string();
    c.root_app = c.root + "/app";
    c.root_tsc = c.root + "/tsc";
    c.root_proc = c.root + "/proc";
    c.program = "/tsc/" + program.filename().string();
    c.uid_map = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1\n";
    c.gid_map = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1\n";
    return c;
}

namespace {

// Only async-signal-safe calls below: this runs in the child before its exec.

[[noreturn]] void give_up(char const* what) {
    static char const head[] = "the type checker could not be confined: ";
    // The child exits next: a failed write to standard error leaves nothing to tell.
    (void)!::write(2, head, sizeof head - 1);
    (void)!::write(2, what, std::strlen(what));
    (void)!::write(2, "\n", 1);
    ::_exit(126);
}

bool write_all(char const* path, std::string const& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return done;
}

void show_read_only(char const* from, std::string const& to, char const* what) {
    if (::mkdir(to.c_str(), 0755) != 0 || ::mount(from, to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        give_up(what);
    ::mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
}

// Whether the process `parent` (a pidfd) has ended; a pidfd is readable once it has.
bool ended(int parent) {
    pollfd gone{parent, POLLIN, 0};
    return ::poll(&gone, 1, 0) == 1;
}

struct Started {
    int go, ready;  // the eventfd to wait on, the write end of the ready pipe
    int parent;  // a pidfd of the process that started the child, or -1
};

// "/proc/self/fd/<fd>" in `into`, which holds 32 characters.
void fd_path(int fd, char* into) {
    static char const head[] = "/proc/self/fd/";
    std::memcpy(into, head, sizeof head - 1);
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + fd % 10);
        fd /= 10;
    } while (fd > 0);
    char* at = into + sizeof head - 1;
    while (count > 0)
        *at++ = digits[--count];
    *at = '\0';
}

[[noreturn]] void run_confined(Confinement const& c, char* const argv[], char* const envp[], Streams streams,
                               Started started) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (started.parent >= 0 && ended(started.parent))
        ::_exit(127);
    if (::dup2(streams.input, 0) < 0 || ::dup2(streams.output, 1) < 0 || ::dup2(streams.errors, 2) < 0)
        ::_exit(127);
    if (!write_all("/proc/self/setgroups", "deny") || !write_all("/proc/self/uid_map", c.uid_map) ||
        !write_all("/proc/self/gid_map", c.gid_map))
        give_up("its user could not be mapped");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        give_up("its root could not be made");
    // Held open across the new root's mount, which could cover it.
    int const tsc = ::open(c.tsc.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (tsc < 0)
        give_up("its own folder could not be shown");
    char tsc_path[32];
    fd_path(tsc, tsc_path);
    if (::mount("tmpfs", c.root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        give_up("its root could not be made");
    if (::mkdir(c.root_app.c_str(), 0700) != 0)
        give_up("its folder could not be made");
    show_read_only(tsc_path, c.root_tsc, "its own folder could not be shown");
    ::close(tsc);
    if (::mkdir(c.root_proc.c_str(), 0555) != 0 ||
        ::mount("proc", c.root_proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        give_up("its processes could not be shown");
    if (::chdir(c.root.c_str()) != 0 || ::chroot(".") != 0 || ::chdir("/app") != 0)
        give_up("its root could not be entered");
    char const byte = 1;
    if (::write(started.ready, &byte, 1) != 1)
        ::_exit(127);
    ::close(started.ready);
    await_go(started.go);
    // Its files are in: from here on nothing in its root changes.
    if (::mount(nullptr, "/", nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
        give_up("its root could not be made read-only");
    ::execve(c.program.c_str(), argv, envp);
    give_up("it could not be started");
}

}

void await_go(int go) {
    std::uint64_t count = 0;
    while (::read(go, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
        if (errno != EINTR)
            ::_exit(127);
    }
}

ConfinedChild start_confined(Confinement const& c, char* const argv[], char* const envp[], int go, Streams streams) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return {-1, -1};
    int const parent = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    // Like fork, but the child starts in namespaces of its own: the first process of its
    // process namespace, so that all of it ends when that one does.
    long const pid = ::syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID | SIGCHLD, nullptr, nullptr,
                               nullptr, nullptr);
    if (pid == 0)
        run_confined(c, argv, envp, streams, Started{go, ready[1], parent});
    int const failed = errno;
    for (int fd : {ready[1], parent})
        if (fd >= 0)
            ::close(fd);
    if (pid < 0) {
        ::close(ready[0]);
        errno = failed;
        return {-1, -1};
    }
    return {static_cast<pid_t>(pid), ready[0]};
}

}

#include "host/typing/confine.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv_host::typing {

Confinement confinement_for(std::filesystem::path const& folder, std::filesystem::path const& program) {
    Confinement c;
    c.root = (folder / "root").string();
    c.app = (folder / "app").string();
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

// Only async-signal-safe calls below: this runs between fork and exec.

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

void bind(std::string const& from, std::string const& to, char const* what) {
    if (::mkdir(to.c_str(), 0755) != 0 || ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        give_up(what);
    ::mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
}

}

void exec_confined(Confinement const& c, char* const argv[], char* const envp[]) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID) != 0)
        return;  // no namespaces here
    if (!write_all("/proc/self/setgroups", "deny") || !write_all("/proc/self/uid_map", c.uid_map) ||
        !write_all("/proc/self/gid_map", c.gid_map))
        give_up("its user could not be mapped");
    // The first process of the new process namespace; all of it ends when that one does.
    pid_t const inner = ::fork();
    if (inner < 0)
        give_up("its process could not be started");
    if (inner == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", c.root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
            give_up("its root could not be made");
        bind(c.app, c.root_app, "its folder could not be shown");
        bind(c.tsc, c.root_tsc, "its own folder could not be shown");
        if (::mkdir(c.root_proc.c_str(), 0555) != 0 ||
            ::mount("proc", c.root_proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            give_up("its processes could not be shown");
        if (::chdir(c.root.c_str()) != 0 || ::chroot(".") != 0 || ::chdir("/app") != 0)
            give_up("its root could not be entered");
        ::execve(c.program.c_str(), argv, envp);
        give_up("it could not be started");
    }
    int status = 0;
    while (::waitpid(inner, &status, 0) < 0) {
        if (errno != EINTR)
            ::_exit(126);
    }
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::kill(::getpid(), WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}

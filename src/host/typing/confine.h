// confine: the type checker's view of the disk. In a user, mount and process namespace of
// its own the compiler sees a root of nothing but /app (the check's files), /tsc (itself
// and its library declarations, read-only) and /proc of its own processes. The root is a
// memory file system of the check's own, mounted over /tmp in its mount namespace, so the
// check's files never reach the disk and go with its last process. The child is started in
// its namespaces, makes its root ahead of its check and waits there for its files;
// everything it uses is prepared before it starts.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace zorv_host::typing {

struct Confinement {
    std::string root;  // the folder the new root is mounted over, seen by nobody else
    std::string tsc;  // the folder shown as /tsc
    std::string root_app, root_tsc, root_proc;
    std::string program;  // the compiler as seen inside
    std::string uid_map, gid_map;
};

Confinement confinement_for(std::filesystem::path const& program);

// In a started child: blocks until the eventfd `go` is written, and ends the process at
// once, silently, when it cannot be read.
void await_go(int go);

// The standard input, output and errors a confined program is given.
struct Streams {
    int input, output, errors;
};

// A confined child, started: its id, and the read end of a pipe that gives one byte once
// its root is made and entered, or its end when it failed (its errors say why).
struct ConfinedChild {
    pid_t pid;
    int ready;
};

// Starts the program in a child process confined from its start: it makes its root, says
// it is ready, waits for `go` (await_go), makes its root read-only and runs the program in
// it with its working folder /app; it is killed when the thread that started it ends. Its
// files are written from outside through /proc/<pid>/root/app between the two. A pid of -1
// with errno set when the system refused the namespaces (EPERM, EINVAL, ENOSPC, EUSERS,
// ENOSYS where it gives none) or the child.
ConfinedChild start_confined(Confinement const& confinement, char* const argv[], char* const envp[], int go,
                             Streams streams);

}

// confine: the type checker's view of the disk. In a user, mount and process namespace of
// its own the compiler sees a root of nothing but /app (the check's files), /tsc (itself
// and its library declarations, read-only) and /proc of its own processes. Used in the
// child between fork and exec: everything is prepared before the fork.
#pragma once

#include <filesystem>
#include <string>

namespace zorv_host::typing {

struct Confinement {
    std::string root;  // an empty folder of the check's own, where the new root is mounted
    std::string app, tsc;  // the folders shown as /app and /tsc
    std::string root_app, root_tsc, root_proc;
    std::string program;  // the compiler as seen inside
    std::string uid_map, gid_map;
};

// For a check's private folder holding app/ (the request's files) and an empty root/.
Confinement confinement_for(std::filesystem::path const& folder, std::filesystem::path const& program);

// In the forked child: runs the program confined with its working folder /app, and ends
// the process with its status. Returns only when this system gives no namespaces, for the
// caller to run the program unconfined.
void exec_confined(Confinement const& confinement, char* const argv[], char* const envp[]);

}

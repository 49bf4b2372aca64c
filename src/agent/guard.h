// guard: a small process between tallowin and an agent that ends everything the agent
// started, however the agent or tallowin ends.
//
// An agent runs its commands in sessions of their own, out of its process group's reach,
// and may be started through a wrapper that does not exec it; so neither signalling its
// group nor the kernel's notice to a dying parent's child reaches every process it began.
// The guard is a small program of its own, `tallowin-agent-guard` (guard_program/main.cpp),
// exec'd right after tallowin's fork so that it holds none of tallowin's memory, and:
// - is a child subreaper, so every orphan the agent leaves is re-parented to it, not to init;
// - asks the kernel for `end_now` when the thread that forked it ends (PR_SET_PDEATHSIG),
//   which covers tallowin being killed;
// - forks the agent into a process group of its own and passes SIGTERM on to that group;
// - has the kernel send the agent SIGKILL when the guard ends (PR_SET_PDEATHSIG), so that a
//   guard killed outright takes the agent with it (what the agent began then goes to init);
// - when the agent exits, or at `end_now`, kills every process left under it with SIGKILL,
//   generation by generation until it has no child, then exits as the agent did.
// tallowin watches the guard as the child: it exits only once the agent's whole tree is gone.
#pragma once

#include "core/result.h"

#include <csignal>
#include <string>
#include <system_error>
#include <vector>

namespace zorv_agent::process::guard {

// Sent to the guard: end the agent and all it started now.
inline constexpr int end_now = SIGUSR1;

// The guard program: beside an installed tallowin (lib/tallowin/), else the one built with
// this code.
std::string program();

// Everything the guard needs, prepared before the fork (the child allocates nothing).
struct Plan {
    std::string guard;              // the guard program to run
    std::string program;
    std::vector<std::string> argv;  // argv[0] first
    std::vector<std::string> env;
    std::string folder;             // empty: tallowin's own
    int input = -1;                 // the descriptors that become the agent's 0, 1 and 2
    int output = -1;
    int errors = -1;
};

// The errors of a guard program that could not run (missing from a broken install, or not
// executable): the errno of its exec, told apart from the agent's own, since an ENOENT here
// says nothing about whether the agent is installed.
std::error_category const& category();

// Forks and execs the guard, which starts the agent. The guard's process id; or the errno of
// the fork or of the agent's start (ENOENT: the agent's program does not exist), or that of
// the guard's own exec in `category()`. A guard whose agent could not start has been reaped
// by then.
zorv_core::Result<int, std::error_code> start(Plan const& plan);

}

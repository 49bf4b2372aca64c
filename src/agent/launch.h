// launch: finding the agents and tools and asking them questions.
//
// The search path is learned once from the person's login shell and completed with fixed
// install folders; every child tallowin starts gets it as PATH (`SearchPath::command`).
// An agent kind resolves to a command, or to an override named by its environment
// variable (split like a POSIX shell splits words, with no expansion). Every question to a
// child has a time limit (`Limits`), after which the child is killed.
#pragma once

#include "agent/command.h"
#include "agent/process.h"
#include "core/agent.h"
#include "core/result.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_agent::launch {

namespace net = boost::asio;  // <boost/asio/...>
using zorv_core::agent::AgentKind;
using command::AgentCommand;
using std::chrono::milliseconds;

// The time limits of the questions asked of children; tests shorten them.
struct Limits {
    milliseconds shell{10'000};     // the login shell's PATH
    milliseconds version{10'000};   // "--version", and the sign-in question
    milliseconds tool{3'000};       // a tool's version
    milliseconds pictures{10'000};  // the protocol probe for pictures
    milliseconds input_wait{1'000};  // an agent's exit once its input closed
    milliseconds term_wait{2'000};   // an agent's exit after SIGTERM
};

struct SearchPath {
    std::vector<std::filesystem::path> folders;  // absolute, no repeats, in search order

    // The login shell's PATH, ~/.local/bin, /opt/homebrew/bin, /usr/local/bin, ~/.bun/bin,
    // then tallowin's own PATH; relative and repeated folders are left out.
    static SearchPath merge(std::optional<std::string> const& shell_path, std::optional<std::filesystem::path> const& home,
                            std::optional<std::string> const& own_path);
    // The executable regular file a name (or a path of several components) names.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    // PATH for children: the folders joined by colons, leaving out any folder that holds a
    // colon itself (it cannot be written in PATH).
    std::string joined() const;
    // A spec for the program with tallowin's environment, PATH set to `joined()`, and
    // CLAUDECODE and CLAUDE_CODE_ENTRYPOINT removed.
    process::Spec command(std::filesystem::path const& program) const;

    bool operator==(SearchPath const&) const = default;
};

// A regular file (links followed) with an execute bit for owner, group or others.
bool is_executable_file(std::filesystem::path const& path);

// How to start an agent command: the program, its arguments, then `extra`, its env pairs set.
process::Spec spec_of(AgentCommand const& command, std::vector<std::string> const& extra, SearchPath const& path);

struct KindFacts {
    std::string_view variable;  // the override
    std::string_view word;      // the default command, also the sign-in command
    std::string_view minimum;   // empty when there is none
};
KindFacts facts(AgentKind kind);

// POSIX shell word splitting without expansion; nothing on an unclosed quote or a lone
// trailing backslash.
std::optional<std::vector<std::string>> split_words(std::string_view text);

struct Resolved {
    AgentCommand command;
    std::string word;  // the kind's default command word
};
// The command of a kind, or the text for the person.
zorv_core::Result<Resolved, std::string> resolve(AgentKind kind, SearchPath const& path);

std::optional<std::string> parse_version(std::string_view text);
bool older(std::string_view version, std::string_view minimum);
std::optional<std::string> version_in(process::Output const& output);
std::string too_old(std::string_view name, std::string_view version, std::string_view minimum);

// Where the person's own agent configuration lives.
struct PersonsHomes {
    std::optional<std::filesystem::path> codex_home;
    std::optional<std::filesystem::path> claude_config;
    static PersonsHomes from_env();
};
// The command with its configuration kept under `folder`, the person's sign-in linked in.
zorv_core::Result<AgentCommand, std::error_code> isolate(AgentKind kind, AgentCommand command, std::filesystem::path const& folder,
                                                         PersonsHomes const& homes);

// Races `work` against a timer; the work wins a tie. When the timer wins, the work is
// dropped (killing a child it started) and nothing is given.
template<class T>
net::awaitable<std::optional<T>> within(milliseconds limit, net::awaitable<T> work) {
    using namespace boost::asio::experimental::awaitable_operators;
    net::steady_timer timer(co_await net::this_coro::executor, limit);
    auto winner = co_await (std::move(work) || timer.async_wait(net::use_awaitable));
    if (winner.index() == 0)
        co_return std::move(std::get<0>(winner));
    co_return std::nullopt;
}

// Runs the command with `extra` arguments to its end within `limit`.
net::awaitable<std::optional<process::Output>> answer(AgentCommand const& command, std::vector<std::string> extra, milliseconds limit,
                                                      SearchPath const& path);
net::awaitable<std::optional<std::string>> cli_version(AgentCommand const& command, SearchPath const& path, Limits const& limits);

// The PATH of the person's login shell (SHELL, or /bin/zsh when unset or empty).
net::awaitable<std::optional<std::string>> login_shell_path(milliseconds limit);
// The text between the first two markers of the shell's output.
std::optional<std::string> between_markers(std::string_view output);
// The search path as the hub learns it: the login shell, HOME and tallowin's PATH.
net::awaitable<SearchPath> learned_search_path(Limits const& limits);

// One agent as detection found it.
struct Detected {
    zorv_core::agent::AgentInfo info;
    bool installed = false;  // an override is set, or the default command was found
    bool pictures = false;   // the agent takes pictures in prompts
    // The file name of the program the override names, when it is not the kind's default
    // command: the version found is that program's, not the agent's.
    std::optional<std::string> program_name;
};
net::awaitable<Detected> detect(AgentKind kind, SearchPath const& path, Limits const& limits);

struct FoundTool {
    std::string name;
    std::filesystem::path path;
    std::optional<std::string> version;
    bool operator==(FoundTool const&) const = default;
};
net::awaitable<std::optional<FoundTool>> find_tool(std::string name, SearchPath const& path, Limits const& limits);

}

// The questions asked of children (versions, the login shell), the isolation folders, and
// detection, which puts them together for the settings page.
#include "agent/acp/probe.h"
#include "agent/launch.h"
#include "agent/wire.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <cstdlib>
#include <system_error>

namespace zorv_agent::launch {

namespace fs = std::filesystem;
using zorv_core::Result;

namespace {

// Keeps unset apart from empty, since callers treat an empty value in different ways.
std::optional<std::string> env_text(char const* key) {
    auto const* value = std::getenv(key);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

}

// A child that couldn't be run and one that ran past the limit both give nothing. The exit status
// isn't looked at here, so output from a failed run still comes back.
net::awaitable<std::optional<process::Output>> answer(AgentCommand const& command, std::vector<std::string> extra, milliseconds limit,
                                                      SearchPath const& path) {
    auto spec = spec_of(command, extra, path);
    spec.errors = process::Stream::Pipe;  // a version may be printed on standard error
    auto executor = co_await net::this_coro::executor;
    auto result = co_await within(limit, process::collect(executor, std::move(spec)));
    if (!result || !*result)
        co_return std::nullopt;
    co_return std::move(**result);
}

net::awaitable<std::optional<std::string>> cli_version(AgentCommand const& command, SearchPath const& path, Limits const& limits) {
    // `spec_of` puts this after the command's own arguments, so a launcher in an override gets its
    // words first and can pass the flag on.
    std::vector<std::string> extra{std::string("--version")};
    auto output = co_await answer(command, std::move(extra), limits.version, path);
    if (!output)
        co_return std::nullopt;
    co_return version_in(*output);
}

net::awaitable<std::optional<std::string>> login_shell_path(milliseconds limit) {
    auto shell = env_text("SHELL").value_or("");
    if (shell.empty())
        shell = "/bin/zsh";
    process::Spec spec;
    spec.program = shell;
    // A login shell reads the profile files where PATH is usually set. The double quotes let that
    // shell fill in PATH without splitting it at spaces. The marker must stay the same as the one
    // in `between_markers`, which cuts away anything the profiles print.
    spec.args = {"-l", "-c", "printf '__ZORV_PATH__%s__ZORV_PATH__' \"$PATH\""};
    spec.env = process::own_environment();
    spec.errors = process::Stream::Null;
    auto executor = co_await net::this_coro::executor;
    auto result = co_await within(limit, process::collect(executor, std::move(spec)));
    if (!result || !*result)
        co_return std::nullopt;
    co_return between_markers((*result)->out);
}

net::awaitable<SearchPath> learned_search_path(Limits const& limits) {
    auto home = env_text("HOME");
    auto shell_path = co_await login_shell_path(limits.shell);
    std::optional<fs::path> home_folder;
    // An empty HOME gives relative folders such as ".local/bin", which `add_folder` drops.
    if (home)
        home_folder = fs::path(*home);
    // If the shell fails or takes too long, `shell_path` is empty and the search path is still
    // made from the fixed folders and this process's PATH.
    co_return SearchPath::merge(shell_path, home_folder, env_text("PATH"));
}

PersonsHomes PersonsHomes::from_env() {
    PersonsHomes homes;
    // An empty CODEX_HOME names no folder: read as unset, so the person's ~/.codex is used.
    auto codex = env_text("CODEX_HOME");
    auto home = env_text("HOME");
    if (codex && !codex->empty())
        homes.codex_home = fs::path(*codex);
    else if (home && !home->empty())
        homes.codex_home = fs::path(*home) / ".codex";
    // Unlike the Codex home, this has no fallback under HOME: unset or empty leaves
    // `claude_config` without a value.
    auto claude = env_text("CLAUDE_CONFIG_DIR");
    if (claude && !claude->empty())
        homes.claude_config = fs::path(*claude);
    return homes;
}

namespace {

// Can be called again for the same folder: a link that already points at `target` is left alone,
// and anything else at that place is replaced. The target isn't checked, so the link can be made
// before the file exists.
std::error_code linked_sign_in(fs::path const& link, fs::path const& target) {
    std::error_code ec;
    // Looks at the link itself rather than what it points to. A dangling link therefore still
    // counts as existing below and is removed; otherwise creating the new one would fail.
    auto status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status)) {
        auto current = fs::read_symlink(link, ec);
        if (!ec && current == target)
            return {};
    }
    if (fs::exists(status)) {
        // Removes a file, a link or an empty folder; a folder with content gives an error, which
        // stops the isolation.
        fs::remove(link, ec);
        if (ec)
            return ec;
    }
    fs::create_symlink(target, link, ec);
    return ec;
}

}

// Changes only the command's environment pairs, which `spec_of` later sets over the inherited
// ones. Each kind gets its own subfolder, so several can share one `folder`; Antigravity's command
// comes back unchanged.
Result<AgentCommand, std::error_code> isolate(AgentKind kind, AgentCommand command, fs::path const& folder, PersonsHomes const& homes) {
    std::error_code ec;
    switch (kind) {
    case AgentKind::Antigravity: return command;
    case AgentKind::ClaudeCode: {
        auto own = folder / "claude";
        // A folder that already exists is no error, so a later session can use the same one again.
        fs::create_directories(own, ec);
        if (ec)
            return tl::make_unexpected(ec);
        command.with_env("CLAUDE_CONFIG_DIR", own);
        // Set even when the person has no configured folder, so that a value inherited from this
        // process never reaches the child.
        command.with_env("CLAUDE_SECURESTORAGE_CONFIG_DIR", homes.claude_config.value_or(fs::path()));
        return command;
    }
    case AgentKind::Codex: {
        auto own = folder / "codex";
        fs::create_directories(own, ec);
        if (ec)
            return tl::make_unexpected(ec);
        // A relative target would be read from inside the isolation folder (an empty one
        // makes the link point at itself): only an absolute home is linked.
        if (homes.codex_home && homes.codex_home->is_absolute()) {
            if (auto failed = linked_sign_in(own / "auth.json", *homes.codex_home / "auth.json"))
                return tl::make_unexpected(failed);
        }
        command.with_env("CODEX_HOME", own);
        return command;
    }
    }
    return command;
}

namespace {

// Starts the agent just to ask it. A failed start, a timeout and a refusal all read as false, so
// the caller can't tell them apart.
net::awaitable<bool> offers_pictures_of(AgentCommand const& command, SearchPath const& path, Limits const& limits) {
    auto executor = co_await net::this_coro::executor;
    auto spawned = wire::AgentProcess::spawn(executor, command, fs::temp_directory_path(), path);
    if (!spawned)
        co_return false;
    // Only the pipes move into the wire; `spawned` still holds the process and, being declared
    // first, outlives the wire.
    wire::Wire wire(std::move(spawned->pipes));
    // Two layers to unwrap before the answer itself: the outer is empty on a timeout, the next is
    // the probe's own result.
    auto answer = co_await within(limits.pictures, acp::offers_pictures(wire));
    // Dropping the process kills the probe.
    co_return answer && *answer && **answer;
}

}

// Runs in steps that depend on each other: find the command, ask its version, judge its age, and
// only then probe for pictures. Failures don't end it early; they are recorded in `info.problem`
// or leave a field empty.
net::awaitable<Detected> detect(AgentKind kind, SearchPath const& path, Limits const& limits) {
    auto const kind_facts = facts(kind);
    std::string const name(zorv_core::agent::name(kind));
    auto resolved = resolve(kind, path);
    auto const* variable = std::getenv(std::string(kind_facts.variable).c_str());
    // Must accept the same values as `override_of`, which `resolve` uses; if the two differed, a
    // default command could be reported as an override.
    bool overridden = variable && zorv_core::utf8::is_valid(variable) && !zorv_core::white_space::trimmed(variable).empty();
    auto found = path.find(kind_facts.word);

    Detected detected;
    detected.info.kind = kind;
    // The version shown belongs to the command shown: an override is asked with its own
    // words, as its session will run it (a launcher knows the agent only through them); the
    // default command without the arguments its session adds, and only when nothing resolved.
    if (resolved && overridden)
        detected.info.version = co_await cli_version(resolved->command, path, limits);
    else if (auto asked = resolved ? std::optional<fs::path>(resolved->command.program) : found)
        detected.info.version = co_await cli_version(AgentCommand(name, *asked), path, limits);

    std::optional<std::string> old;
    // An unknown version isn't held against the agent: without one, no problem is reported here.
    if (detected.info.version && !kind_facts.minimum.empty() && older(*detected.info.version, kind_facts.minimum))
        old = too_old(name, *detected.info.version, kind_facts.minimum);
    // Both problems can occur together, when the override can't be used and the default command is
    // old; the override's is the one shown.
    if (!resolved)
        detected.info.problem = resolved.error();
    else
        detected.info.problem = old;
    // An override that can't be found still counts as installed, with `problem` saying what is
    // wrong.
    detected.installed = overridden || found.has_value();
    if (kind != AgentKind::Antigravity)
        detected.pictures = true;
    else if (resolved && !detected.info.problem)
        detected.pictures = co_await offers_pictures_of(resolved->command, path, limits);
    if (resolved)
        detected.info.place = resolved->command.display();
    if (resolved && overridden) {
        auto const file = resolved->command.program.filename().string();
        // An override of "/opt/x/wrap claude" gives "wrap" here, while "/opt/x/claude" leaves the
        // name empty.
        if (file != kind_facts.word)
            detected.program_name = file;
    }
    co_return detected;
}

net::awaitable<std::optional<FoundTool>> find_tool(std::string name, SearchPath const& path, Limits const& limits) {
    auto found = path.find(name);
    if (!found)
        co_return std::nullopt;
    // ffmpeg spells its long options with a single dash.
    std::vector<std::string> extra{std::string(name == "ffmpeg" ? "-version" : "--version")};
    auto output = co_await answer(AgentCommand(name, *found), std::move(extra), limits.tool, path);
    FoundTool tool{name, *found, std::nullopt};
    if (output)
        tool.version = version_in(*output);
    // A tool that gives no version in time is still reported as found, only without one.
    co_return tool;
}

}

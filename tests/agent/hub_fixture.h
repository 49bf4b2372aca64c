// hub_fixture: a real agent hub for the adapters' end-to-end tests, with a fixed search
// path (no login shell) and short shut-down limits, and the scripted fake agents of
// tests/fixtures/agent.
#pragma once

#include "agent/hub.h"
#include "fixtures/folder.h"
#include "fixtures/temp_path.h"
#include "scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_test {

using namespace std::chrono_literals;
namespace agent = zorv_agent;

inline agent::hub::AgentHub make_hub() {
    agent::hub::Options options;
    options.limits.input_wait = std::chrono::milliseconds(300);
    options.limits.term_wait = std::chrono::milliseconds(300);
    options.learn = [](agent::launch::Limits const&) -> boost::asio::awaitable<agent::launch::SearchPath> {
        co_return agent::launch::SearchPath::merge(std::nullopt, std::nullopt, std::string("/usr/bin:/bin"));
    };
    auto hub = agent::hub::AgentHub::make(std::move(options));
    EXPECT_TRUE(hub);
    return std::move(*hub);
}

// A fresh record prefix for one fake agent's files.
inline std::string fresh_log(std::string const& name) {
    auto log = temp_path(name);
    for (auto suffix : {".argv", ".stdin", ".pid", ".env", ".signals"})
        std::filesystem::remove(log + suffix);
    return log;
}

inline std::filesystem::path fresh_folder(std::string const& name) {
    auto folder = std::filesystem::path(temp_path(name));
    std::filesystem::create_directories(folder);
    return folder;
}

inline agent::command::AgentCommand fake(std::string const& name, std::string const& script, std::string const& log,
                                         std::vector<std::pair<std::string, std::string>> const& env = {}) {
    agent::command::AgentCommand command(name, zorv_fixtures::folder() + "/agent/" + script);
    command.with_env("FAKE_LOG", log);
    for (auto const& [key, value] : env)
        command.with_env(key, value);
    return command;
}

inline std::vector<std::string> lines_of(std::string const& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// How many of `lines` hold `part`.
inline std::ptrdiff_t lines_holding(std::vector<std::string> const& lines, std::string_view part) {
    return std::count_if(lines.begin(), lines.end(), [&](std::string const& line) { return line.find(part) != std::string::npos; });
}

// Events until one matches `last` (included), or the channel closes, or 10 s pass.
inline std::vector<agent::hub::AgentEvent> events_until(agent::hub::Events& events,
                                                         std::function<bool(agent::hub::AgentEvent const&)> last) {
    std::vector<agent::hub::AgentEvent> got;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        auto polled = events.receive_for(100ms);
        if (std::holds_alternative<agent::channel::Closed>(polled))
            break;
        if (auto* event = std::get_if<agent::hub::AgentEvent>(&polled)) {
            got.push_back(*event);
            if (last(*event))
                break;
        }
    }
    return got;
}

template<class E>
bool is(agent::hub::AgentEvent const& event) {
    return std::holds_alternative<E>(event);
}

// Waits for the turn under way to end, and checks that it ended for `reason`.
inline void expect_turn_ended(agent::hub::Events& events, zorv_core::agent::StopReason reason) {
    auto ended = events_until(events, is<zorv_core::agent::TurnEnded>);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back(), agent::hub::AgentEvent(zorv_core::agent::TurnEnded{reason}));
}

// Waits until the events channel closes: the session is over.
inline bool closes(agent::hub::Events& events) {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until)
        if (std::holds_alternative<agent::channel::Closed>(events.receive_for(100ms)))
            return true;
    return false;
}

// Waits until a file has `count` lines.
inline std::vector<std::string> wait_lines(std::string const& path, std::size_t count) {
    for (int i = 0; i < 500; ++i) {
        auto lines = lines_of(path);
        if (lines.size() >= count)
            return lines;
        std::this_thread::sleep_for(10ms);
    }
    return lines_of(path);
}

// Once the agent under `log` has read the first request of a start, dropping the start
// that is still pending ends the agent's process.
inline void expect_dropping_kills_the_agent(std::optional<agent::hub::PendingStart>& pending, std::string const& log) {
    auto stdin_lines = wait_lines(log + ".stdin", 1);
    ASSERT_EQ(stdin_lines.size(), 1u);
    int pid = std::atoi(read_file(log + ".pid").c_str());
    ASSERT_GT(pid, 0);
    pending.reset();
    EXPECT_FALSE(process_lingers(pid));
}

}

namespace zorv_test {

inline agent::hub::SessionStart start_in(std::filesystem::path folder, agent::command::AgentCommand command,
                                         zorv_core::agent::AgentKind kind) {
    agent::hub::SessionStart start;
    start.folder = std::move(folder);
    start.agent = agent::hub::ReadyCommand{std::move(command), kind};
    return start;
}

// A session of the scripted stand-in for `kind` in `folder`, recording under `log`.
inline agent::hub::SessionStart fake_start(zorv_core::agent::AgentKind kind, std::filesystem::path folder, std::string const& log,
                                           std::vector<std::pair<std::string, std::string>> const& env = {}) {
    using zorv_core::agent::AgentKind;
    auto const [name, script] = kind == AgentKind::ClaudeCode ? std::pair("Claude Code", "fake_claude.py")
                                : kind == AgentKind::Codex    ? std::pair("Codex", "fake_codex.py")
                                                              : std::pair("Antigravity", "fake_acp.py");
    return start_in(std::move(folder), fake(name, script, log, env), kind);
}

// A start the stand-in is scripted (by its environment) to refuse, or to take.
struct StartCase {
    char const* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<agent::hub::StartError> refusal;  // none: the session starts
};

// Starts the stand-in for `kind` once for each case, in a fresh folder named after `name`,
// and checks that each is refused with the reason its case gives, or starts.
inline void expect_starts(agent::hub::AgentHub& hub, zorv_core::agent::AgentKind kind, std::string const& name,
                          std::vector<StartCase> const& cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto started = hub.start(fake_start(kind, fresh_folder(name + "-folder"), fresh_log(name), c.env)).wait_for(10s);
        ASSERT_TRUE(started);
        if (c.refusal) {
            ASSERT_FALSE(*started);
            EXPECT_EQ(started->error(), *c.refusal);
        } else {
            EXPECT_TRUE(*started);
        }
    }
}

// The names the adapters' session tests share.
using agent::hub::ReadyCommand;
using agent::hub::SessionStart;
using agent::hub::StartError;
using agent::hub::StartKind;

}

// start: what a session is started with and what a failed start says, shared by the hub,
// the session link and the adapters.
#pragma once

#include "agent/command.h"
#include "core/agent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_agent::hub {

// The chat MCP server offered to a session.
struct OfferedMcp {
    std::string name;     // as the agent sees it: "tallowin"
    std::string address;  // the loopback URL of the chat listener
    std::vector<std::pair<std::string, std::string>> headers;
    std::filesystem::path bridge;  // the stdio bridge, for agents that start their servers
    std::vector<std::pair<std::string, std::string>> bridge_env;
    bool operator==(OfferedMcp const&) const = default;
};

struct PromptPicture {
    std::filesystem::path path;
    std::string media_type;  // "image/png"
    bool operator==(PromptPicture const&) const = default;
};

struct Prompt {
    std::string text;
    std::vector<std::filesystem::path> files;  // relative ones are inside the session's folder
    std::vector<PromptPicture> pictures;

    Prompt& picture(std::filesystem::path path, std::string media_type) {
        pictures.push_back({std::move(path), std::move(media_type)});
        return *this;
    }
    bool operator==(Prompt const&) const = default;
};

// A kind found on the hub's thread, or a ready command used as given.
struct ReadyCommand {
    command::AgentCommand command;
    zorv_core::agent::AgentKind kind = zorv_core::agent::AgentKind::ClaudeCode;
};
using Agent = std::variant<zorv_core::agent::AgentKind, ReadyCommand>;

struct SessionStart {
    std::filesystem::path folder;
    Agent agent = zorv_core::agent::AgentKind::ClaudeCode;
    std::optional<std::string> resume;  // the agent's own session id kept from before
    std::optional<std::filesystem::path> isolated_in;
    std::optional<OfferedMcp> offered;

    SessionStart isolated(std::filesystem::path in) const {
        auto copy = *this;
        copy.isolated_in = std::move(in);
        return copy;
    }
    SessionStart offering(OfferedMcp mcp) const {
        auto copy = *this;
        copy.offered = std::move(mcp);
        return copy;
    }
};

enum class StartKind { NotInstalled, SignInNeeded, FailedToStart };

struct StartError {
    StartKind kind = StartKind::FailedToStart;
    std::string message;  // for the person
    bool operator==(StartError const&) const = default;
};

}

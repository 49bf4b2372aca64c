// command: what runs one agent or tool: its display name, program, arguments and the
// environment pairs set on top of the one the search path gives (later pairs win).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zorv_agent::command {

struct AgentCommand {
    std::string name;  // "Claude Code", "Codex", "Antigravity", or a tool's name
    std::filesystem::path program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::filesystem::path>> env;

    AgentCommand() = default;
    AgentCommand(std::string name, std::filesystem::path program) : name(std::move(name)), program(std::move(program)) {}

    AgentCommand& arg(std::string argument) {
        args.push_back(std::move(argument));
        return *this;
    }
    AgentCommand& with_env(std::string key, std::filesystem::path value) {
        env.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // The program (invalid UTF-8 replaced) and the arguments, joined by single spaces and
    // quoted nowhere: the place shown for an agent in settings.
    std::string display() const;

    bool operator==(AgentCommand const&) const = default;
};

}

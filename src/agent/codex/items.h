// items: the reader of the Codex app-server's item notifications. It turns agent messages,
// reasoning, command runs, file changes, tool calls, searches and image views into events,
// describes the item an approval request is about, and reads how a turn ended.
//
// Reading is lenient: a missing member, or one of another type, reads as its default
// (empty text, 0, empty list, empty object). `items`, `messages` and `reasoning` live for
// one turn (`turn_began`); `servers` lives for the session, so an MCP server's last tool
// call still describes its elicitations in later turns. No input or output.
#pragma once

#include "agent/json.h"
#include "agent/link.h"
#include "core/agent.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_agent::codex {

using json::Json;
using namespace zorv_core::agent;

struct Described {
    std::string title;
    std::vector<std::string> paths;
    ToolKind kind = ToolKind::Other;
    bool operator==(Described const&) const = default;
};

enum class Shown { Nothing, Message, Item };

class Items {
public:
    explicit Items(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    void turn_began();
    std::vector<AgentEvent> notification(std::string const& method, Json const& params);
    Described asked_about(std::string const& method, Json const& params) const;

    std::optional<Described> described(Json const& item) const;
    Described command(std::string const& text, Json const& actions) const;
    Described file_change(Json const& item) const;
    std::string absolute(std::string const& path) const;
    std::string shown(std::string const& path) const;

private:
    std::optional<AgentEvent> message(std::string const& id, std::string const& piece);
    std::optional<AgentEvent> started(Json const& item);
    std::optional<AgentEvent> completed(Json const& item);

    std::filesystem::path m_folder;
    std::optional<std::pair<std::string, std::uint64_t>> m_reasoning;
    std::map<std::string, Described> m_items;
    std::map<std::string, std::string> m_messages;
    std::map<std::string, Described> m_servers;
    Shown m_last_shown = Shown::Nothing;
};

std::vector<PlanEntry> plan(Json const& list);
link::Ending ending(Json const& turn);

}

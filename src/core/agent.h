// agent: the kinds of coding agent, and the one stream of events every agent session
// gives, whatever protocol the agent speaks.
//
// Events are plain values, stored in conversation records as JSON (core/agent_json.h).
// In a ToolUpdate an absent field means "as it was".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_core::agent {

enum class AgentKind { ClaudeCode, Codex, Antigravity };

inline constexpr std::array<AgentKind, 3> agent_kinds{AgentKind::ClaudeCode, AgentKind::Codex, AgentKind::Antigravity};
// The ids of the kinds, in enumeration order; also their JSON texts.
inline constexpr std::array<std::string_view, 3> agent_kind_ids{"claude-code", "codex", "agy"};

std::string_view id(AgentKind kind);    // "claude-code", "codex", "agy"
std::string_view name(AgentKind kind);  // "Claude Code", "Codex", "Antigravity"
std::optional<AgentKind> kind_of_id(std::string_view text);

// An agent as detection found it; kept in memory only.
struct AgentInfo {
    AgentKind kind = AgentKind::ClaudeCode;
    std::optional<std::string> place;    // where the program was found
    std::optional<std::string> version;  // as the program reported it
    std::optional<std::string> problem;  // what keeps it from being used
    bool operator==(AgentInfo const&) const = default;
};

enum class ToolKind { Read, Edit, Delete, Move, Search, Execute, Think, Fetch, Other };
enum class ToolStatus { Pending, Running, Done, Failed };
enum class PlanStatus { Pending, Running, Done };
enum class PermissionKind { AllowOnce, AllowAlways, RejectOnce, RejectAlways };
enum class StopReason { EndTurn, MaxTokens, Refusal, Canceled, Other };

struct PlanEntry {
    std::string text;
    PlanStatus status = PlanStatus::Pending;
    bool operator==(PlanEntry const&) const = default;
};

struct PermissionOption {
    std::string id;  // what the answer sends back
    std::string label;
    PermissionKind kind = PermissionKind::AllowOnce;
    bool operator==(PermissionOption const&) const = default;
};

struct ShellCommand {
    std::string text;
    std::optional<std::string> purpose;
    bool operator==(ShellCommand const&) const = default;
};

// The next piece of the answer's text.
struct MessageChunk {
    std::string text;
    bool operator==(MessageChunk const&) const = default;
};
// The next piece of the agent's thinking; kept, not shown as answer text.
struct ThoughtChunk {
    std::string text;
    bool operator==(ThoughtChunk const&) const = default;
};
struct ToolCall {
    std::string id;  // names the call within the session
    std::string title;
    ToolKind kind = ToolKind::Other;
    ToolStatus status = ToolStatus::Pending;
    std::vector<std::string> paths;
    bool operator==(ToolCall const&) const = default;
};
struct ToolUpdate {
    std::string id;
    std::optional<std::string> title;
    std::optional<ToolKind> kind;
    std::optional<ToolStatus> status;
    std::optional<std::vector<std::string>> paths;
    bool operator==(ToolUpdate const&) const = default;
};
// The whole current plan, replacing any earlier one.
struct Plan {
    std::vector<PlanEntry> entries;
    bool operator==(Plan const&) const = default;
};
// A question to the person before a tool call; the answer carries `request`.
struct Permission {
    std::uint64_t request = 0;
    std::string title;
    ToolKind kind = ToolKind::Other;
    std::vector<std::string> paths;
    std::optional<ShellCommand> command;
    std::vector<PermissionOption> options;
    bool operator==(Permission const&) const = default;
};
struct TurnEnded {
    StopReason reason = StopReason::EndTurn;
    bool operator==(TurnEnded const&) const = default;
};
// The session failed; the message is for the person.
struct Failed {
    std::string message;
    bool operator==(Failed const&) const = default;
};
// The agent runs without its own automatic approval of its steps, for the reason given.
struct WithoutAutoMode {
    std::string message;
    bool operator==(WithoutAutoMode const&) const = default;
};

using AgentEvent =
    std::variant<MessageChunk, ThoughtChunk, ToolCall, ToolUpdate, Plan, Permission, TurnEnded, Failed, WithoutAutoMode>;

}

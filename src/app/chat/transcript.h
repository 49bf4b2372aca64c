// transcript: what the chat screen draws for one conversation. The person's messages and,
// after each, one agent turn gathering the reply, the tool calls, the plan, a waiting
// question, the cards of apps made or changed and how the turn ended. Built by folding the
// agent's events and the program's own events into rows; plain data, pure operations.
#pragma once

#include "core/agent.h"
#include "core/boxed.h"
#include "core/files.h"
#include "core/pages/link.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::model::chat::transcript {

namespace agent = zorv_core::agent;
using zorv_core::agent::AgentEvent;
using zorv_core::agent::PermissionOption;
using zorv_core::agent::ToolKind;
using zorv_core::agent::ToolStatus;
using zorv_core::files::FileRef;
using zorv_core::pages::PageLink;

// Equal app, equal page (or both none) and the same params whatever their order.
bool same_link(PageLink const& a, PageLink const& b);
bool same_page(std::optional<PageLink> const& a, std::optional<PageLink> const& b);

struct Said {
    std::string text;
    std::vector<FileRef> pictures;
    bool operator==(Said const&) const = default;
};

struct Tool {
    std::string id;
    std::vector<std::string> paths;
    ToolStatus status = ToolStatus::Pending;
    ToolKind kind = ToolKind::Other;
    bool operator==(Tool const&) const = default;
};

struct Step {
    std::string text;
    std::vector<std::string> files;
    ToolStatus status = ToolStatus::Pending;
    bool operator==(Step const&) const = default;
};

struct PermissionAsk {
    std::string question;
    std::vector<std::string> files;
    std::vector<PermissionOption> options;
    std::optional<std::string> purpose;
    std::optional<std::string> command;
    std::uint64_t request = 0;
    bool operator==(PermissionAsk const&) const = default;
};

namespace ending {
struct Canceled {
    std::string unanswered;  // the agent that did not answer Stop and that tallowin ended, if any
    bool operator==(Canceled const&) const = default;
};
struct Failed {
    bool operator==(Failed const&) const = default;
};
struct GaveUp {
    bool operator==(GaveUp const&) const = default;
};
struct CouldNotStart {
    std::string message;
    bool operator==(CouldNotStart const&) const = default;
};
}
using Ending = std::variant<ending::Canceled, ending::Failed, ending::GaveUp, ending::CouldNotStart>;

struct AppCard {
    std::string app;
    std::string name;
    std::string icon;   // kebab-case icon name
    std::string color;  // colour name
    std::string description;
    std::optional<PageLink> page;
    std::optional<std::uint64_t> commit;
    bool operator==(AppCard const&) const = default;
};

struct AgentTurn {
    std::string text;
    std::vector<Step> plan;
    std::vector<Tool> tools;
    std::vector<AppCard> cards;
    std::optional<PermissionAsk> asking;
    std::optional<std::string> layout_question;
    std::optional<Ending> ending;
    std::size_t reply_from = 0;  // where the reply after the last tool call begins
    bool break_pending = false;
    bool open = true;
    std::optional<ToolStatus> fix;

    std::vector<Step> steps() const;
    std::optional<std::string> summary() const;
    bool operator==(AgentTurn const&) const = default;
};

// Events of the program in a conversation.
namespace host {
struct Fixing {
    bool operator==(Fixing const&) const = default;
};
struct Ready {
    AppCard card;
    bool operator==(Ready const&) const = default;
};
struct GaveUp {
    bool operator==(GaveUp const&) const = default;
};
struct CouldNotStart {
    std::string message;
    bool operator==(CouldNotStart const&) const = default;
};
struct Rejected {
    std::string problems;
    bool operator==(Rejected const&) const = default;
};
struct CheckFailed {
    std::string error;
    bool operator==(CheckFailed const&) const = default;
};
struct AskedWhoSeesTheLayout {
    std::string space;
    bool operator==(AskedWhoSeesTheLayout const&) const = default;
};
struct DataChanged {
    AppCard card;
    bool operator==(DataChanged const&) const = default;
};
// The agent did not answer Stop in time, so tallowin ended it and all it was running.
struct EndedUnanswered {
    std::string agent;  // its display name
    bool operator==(EndedUnanswered const&) const = default;
};
}
using HostEvent = std::variant<host::Fixing, host::Ready, host::GaveUp, host::CouldNotStart, host::Rejected, host::CheckFailed,
                               host::AskedWhoSeesTheLayout, host::DataChanged, host::EndedUnanswered>;

// A row holds its turn out of line so that rows stay small; copies are deep.
using TurnBox = zorv_core::Boxed<AgentTurn>;

using Row = std::variant<Said, TurnBox>;

// The fixed answers of a question of the chat MCP server.
inline constexpr char const* allow = "allow";
inline constexpr char const* allow_for_conversation = "allow-for-conversation";
inline constexpr char const* dont_allow = "dont-allow";

struct Transcript {
    std::vector<Row> rows;  // oldest first

    void you_said(Said said);
    void apply(AgentEvent const& event);
    void apply_host(HostEvent const& event);
    void asked_first(std::uint64_t request, std::string question);
    void settle();

    // The last row's turn, when the last row is an agent turn.
    AgentTurn* last_turn();
    AgentTurn const* last_turn() const;
    bool operator==(Transcript const&) const = default;
};

}

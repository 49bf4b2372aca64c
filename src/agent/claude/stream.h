// stream: the reader of Claude Code's stream JSON output. It turns assistant messages,
// partial stream events and tool results into events (text while it is typed, each tool
// call with a title, kind and paths while its input still arrives, plans), reads how a
// turn ended from the `result` message, and describes tools for permission questions.
//
// Plain logic: no input or output, never fails; a line it does not understand yields no
// events. One Stream per session.
//
// State: `message_start` (top level) forgets the streamed text, the cursor and the tool
// blocks of the last message; `tools` keeps every tool of the session. The text of a
// complete assistant message is compared with what its deltas showed (the cursor), so no
// text is shown twice and what the deltas missed is still shown.
#pragma once

#include "agent/json.h"
#include "agent/link.h"
#include "core/agent.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zorv_agent::claude {

using json::Json;
using namespace zorv_core::agent;

struct Tool {
    std::string name;
    std::string title;
    std::vector<std::string> paths;
    ToolStatus status = ToolStatus::Pending;
    ToolKind kind = ToolKind::Other;
    bool operator==(Tool const&) const = default;
};

// A tool block's input while it arrives. The scan keeps its place, so each delta is
// scanned once: depth, string and escape state, and the commas at depth 1. Each member
// completed by such a comma is parsed once and kept in `members`, so the input before the
// last comma is never parsed again from its start.
struct ToolBlock {
    std::string id;
    std::string json;
    std::size_t fields = 0;  // completed top-level fields already reported
    std::size_t scanned = 0;
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    std::size_t commas = 0;
    std::size_t member_start = 0;  // where the member after the last comma (or the opening brace) begins
    bool opened = false;           // the outermost object has begun
    bool closed = false;           // and ended
    bool broken = false;           // the input before a comma no longer reads as an object
    Json members = Json::object(); // the completed members, as the input before the last comma gives them
};

struct Streamed {
    std::string text;
    std::uint64_t index = 0;
    bool thought = false;
};

class Stream {
public:
    explicit Stream(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    std::vector<AgentEvent> line(Json const& value);
    Tool described(std::string const& name, Json const& input) const;

private:
    std::vector<AgentEvent> stream_event(Json const& line);
    std::vector<AgentEvent> assistant(Json const& line);
    std::vector<AgentEvent> user(Json const& line);
    std::optional<AgentEvent> chunk(std::uint64_t index, bool thought, std::string const& text);
    std::optional<AgentEvent> partial_input(std::uint64_t index, std::string const& piece);
    std::optional<AgentEvent> tool_use(std::string const& id, std::string const& name, Json const& input, bool from_message);
    std::string shown(std::string const& path) const;

    std::filesystem::path m_folder;
    std::vector<Streamed> m_streamed;
    std::map<std::string, Tool> m_tools;
    std::map<std::uint64_t, ToolBlock> m_blocks;
    std::size_t m_cursor = 0;
};

// How a turn ended, from its `result` message.
link::Ending ending(Json const& result, bool asked_to_cancel);
// A tool input's text: a string, trimmed; nothing when missing or empty.
std::optional<std::string> input_text(Json const& input, std::string_view key);
std::vector<PlanEntry> plan(Json const& todos);

}

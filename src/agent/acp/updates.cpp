/*
 * Turns the JSON of session updates and permission requests into the program's own events and
 * values. Updates::event sorts an update by its "sessionUpdate" kind: text chunks and plans are
 * converted on their own, while tool calls go through m_tools, where an update is compared with
 * what was kept and only the differences are reported. The permission methods read the same map
 * without changing it, so they can fill gaps only for calls that event or remember has already
 * seen. Fields of an unexpected type fall back to defaults instead of raising an error.
 */
#include "agent/acp/updates.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_agent::acp {

ToolKind kind_of(Json const* kind) {
    if (!kind || !kind->is_string())
        return ToolKind::Other;
    auto text = kind->get<std::string>();
    if (text == "read")
        return ToolKind::Read;
    if (text == "edit")
        return ToolKind::Edit;
    if (text == "delete")
        return ToolKind::Delete;
    if (text == "move")
        return ToolKind::Move;
    if (text == "search")
        return ToolKind::Search;
    if (text == "execute")
        return ToolKind::Execute;
    if (text == "think")
        return ToolKind::Think;
    if (text == "fetch")
        return ToolKind::Fetch;
    return ToolKind::Other;  // "switch_mode", "other", and kinds we do not know
}

// A missing, non-string or unknown status reads as Pending, so callers that must tell "absent"
// from "pending" have to test the pointer first, as event does.
ToolStatus status_of(Json const* status) {
    auto text = status && status->is_string() ? status->get<std::string>() : std::string();
    if (text == "in_progress")
        return ToolStatus::Running;
    if (text == "completed")
        return ToolStatus::Done;
    if (text == "failed")
        return ToolStatus::Failed;
    return ToolStatus::Pending;
}

// Gives nothing for content that is not of type "text" and for empty text, so neither produces a
// chunk event.
std::optional<std::string> text(Json const& chunk) {
    auto const* content = json::member(chunk, "content");
    if (!content || json::text(*content, "type") != "text")
        return std::nullopt;
    auto given = json::text(*content, "text");
    if (!given || given->empty())
        return std::nullopt;
    return given;
}

namespace {

// Whether a message chunk is a notice of a mode switch, not reply text: Gemini CLI tells
// each switch of its approval mode as a chunk of its own, "[MODE_UPDATE] autoEdit", the
// mode's id after the head.
bool is_mode_notice(std::string_view text) {
    constexpr std::string_view head = "[MODE_UPDATE] ";
    // The bare head with no mode after it stays reply text, because all_of over an empty range
    // would otherwise be true.
    if (!text.starts_with(head) || text.size() == head.size())
        return false;
    auto const mode = text.substr(head.size());
    // One character outside the id alphabet makes the chunk ordinary text: "[MODE_UPDATE]
    // autoEdit" is a notice, "[MODE_UPDATE] is a tag" is not, because of its spaces.
    return std::all_of(mode.begin(), mode.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}

std::vector<std::string> paths(Json const& locations) {
    std::vector<std::string> out;
    if (!locations.is_array())
        return out;
    for (auto const& location : locations) {
        auto path = json::text(location, "path");
        if (!path)
            continue;
        // Duplicates are looked for after the repair, so two raw paths that come out as the same
        // text are listed once, at the place of the first.
        auto shown = zorv_core::utf8::repaired(*path);
        if (std::find(out.begin(), out.end(), shown) == out.end())
            out.push_back(shown);
    }
    return out;
}

// Keeps the agent's order and its own option ids; anything but an array gives an empty list.
std::vector<PermissionOption> permission_options(Json const& options) {
    std::vector<PermissionOption> out;
    if (!options.is_array())
        return out;
    for (auto const& option : options) {
        auto kind = json::text_or_empty(option, "kind");
        PermissionKind mapped = kind == "allow_always"    ? PermissionKind::AllowAlways
                                : kind == "reject_once"   ? PermissionKind::RejectOnce
                                : kind == "reject_always" ? PermissionKind::RejectAlways
                                                          : PermissionKind::AllowOnce;
        out.push_back({json::text_or_empty(option, "optionId"), json::text_or_empty(option, "name"), mapped});
    }
    return out;
}

AgentEvent Updates::remember(std::string const& id, Tool tool) {
    // The event is copied out before the tool is moved into the map; the other way round it would
    // be built from a moved-from tool.
    ToolCall call{id, tool.title, tool.kind, tool.status, tool.paths};
    m_tools[id] = std::move(tool);
    return call;
}

std::optional<AgentEvent> Updates::event(Json const& update) {
    auto kind = json::text_or_empty(update, "sessionUpdate");
    if (kind == "agent_message_chunk") {
        if (auto given = text(update); given && !is_mode_notice(*given))
            return MessageChunk{*given};
        return std::nullopt;
    }
    if (kind == "agent_thought_chunk") {
        if (auto given = text(update))
            return ThoughtChunk{*given};
        return std::nullopt;
    }
    if (kind == "plan") {
        Plan plan;
        // Each plan update builds a new plan and nothing is merged with an earlier one; without an
        // "entries" array the event carries an empty plan.
        if (auto const* entries = json::member(update, "entries"); entries && entries->is_array())
            for (auto const& entry : *entries) {
                auto status = json::text_or_empty(entry, "status");
                plan.entries.push_back({json::text_or_empty(entry, "content"), status == "in_progress" ? PlanStatus::Running
                                                                               : status == "completed" ? PlanStatus::Done
                                                                                                       : PlanStatus::Pending});
            }
        return plan;
    }
    if (kind != "tool_call" && kind != "tool_call_update")
        return std::nullopt;
    auto id = json::text_or_empty(update, "toolCallId");
    auto const* title = json::member(update, "title");
    auto const* tool_kind = json::member(update, "kind");
    auto const* status = json::member(update, "status");
    auto const* locations = json::member(update, "locations");
    auto found = m_tools.find(id);
    // An update for an id not seen before is reported as a full ToolCall, so a ToolUpdate is only
    // given for a call already in the map. A repeated "tool_call" replaces the kept entry whole,
    // and fields it omits go back to defaults.
    if (kind == "tool_call" || found == m_tools.end()) {
        Tool tool{title && title->is_string() ? title->get<std::string>() : std::string(), locations ? paths(*locations) : std::vector<std::string>{},
                  status_of(status), kind_of(tool_kind)};
        return remember(id, std::move(tool));
    }
    auto& kept = found->second;
    // An unset optional means "unchanged".
    ToolUpdate changed{id, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (title && title->is_string() && title->get<std::string>() != kept.title)
        changed.title = title->get<std::string>();
    // The pointer test matters: kind_of(nullptr) is Other, so without it an update that omits the
    // kind would turn a kept Read into Other. The status below needs the same test.
    if (tool_kind && kind_of(tool_kind) != kept.kind)
        changed.kind = kind_of(tool_kind);
    if (status && status_of(status) != kept.status)
        changed.status = status_of(status);
    if (locations && paths(*locations) != kept.paths)
        changed.paths = paths(*locations);
    // An update that repeats what is known makes no event: with Running kept, "in_progress" alone
    // gives nothing, while "completed" gives an update with only the status set to Done.
    if (!changed.title && !changed.kind && !changed.status && !changed.paths)
        return std::nullopt;
    // The kept tool takes over the changes, so the next update is compared with what was last
    // reported.
    if (changed.title)
        kept.title = *changed.title;
    if (changed.kind)
        kept.kind = *changed.kind;
    if (changed.status)
        kept.status = *changed.status;
    if (changed.paths)
        kept.paths = *changed.paths;
    return changed;
}

// The pointer leads into m_tools, so a later replacement or update of that call shows through it.
Tool const* Updates::kept(Json const& tool_call) const {
    auto found = m_tools.find(json::text_or_empty(tool_call, "toolCallId"));
    return found == m_tools.end() ? nullptr : &found->second;
}

std::pair<ToolKind, std::vector<std::string>> Updates::permission_tool(Json const& tool_call) const {
    auto const* known = kept(tool_call);
    auto const* kind = json::member(tool_call, "kind");
    auto const* locations = json::member(tool_call, "locations");
    // A field present in the request wins over the kept one, even when it maps to Other or to an
    // empty path list; only an absent field falls back to the known call.
    ToolKind tool_kind = kind ? kind_of(kind) : known ? known->kind : ToolKind::Other;
    std::vector<std::string> tool_paths = locations ? paths(*locations) : known ? known->paths : std::vector<std::string>{};
    return {tool_kind, tool_paths};
}

std::string Updates::permission_title(Json const& tool_call) const {
    auto has_words = [](std::string const& text) { return !zorv_core::white_space::trimmed(text).empty(); };
    // Only an absent or null title falls back to the kept one. A title that is present but blank,
    // or not a string, goes straight to the generic question.
    if (auto const* title = json::member(tool_call, "title"); title && !title->is_null()) {
        auto given = title->is_string() ? title->get<std::string>() : std::string();
        return has_words(given) ? given : "Allow this step?";
    }
    if (auto const* known = kept(tool_call); known && has_words(known->title))
        return known->title;
    return "Allow this step?";
}

}

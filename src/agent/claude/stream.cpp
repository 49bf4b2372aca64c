/*
 * Turns the agent's output lines into events, and the `result` line into the way a turn ended.
 * Content can arrive twice, first as stream deltas and then in a whole assistant message, so
 * Stream remembers the text it has shown and the tools it has announced, and the message adds only
 * what is new. Partial tool input passes through partial_input, which gives tool_use the members
 * complete so far; user lines later close the tools by id. Lines must be given in the order they
 * came, since message_start clears the state of the message before.
 */
#include "agent/claude/stream.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_agent::claude {

namespace fs = std::filesystem;

namespace {

// A line with a parent id stems from work that another tool call started; its text is not shown,
// though its tool calls are.
bool top_level(Json const& line) {
    auto const* parent = json::member(line, "parent_tool_use_id");
    return !parent || parent->is_null();
}

bool is_tool_block(std::string const& type) { return type == "tool_use" || type == "mcp_tool_use" || type == "server_tool_use"; }

std::uint64_t index_of(Json const& event) { return json::unsigned_at(event, "index").value_or(0); }

}

// Blank text counts as missing: "  ls " gives "ls", and "   " gives nothing, so that titles fall
// back to their bare form.
std::optional<std::string> input_text(Json const& input, std::string_view key) {
    auto text = json::text(input, key);
    if (!text)
        return std::nullopt;
    auto trimmed = zorv_core::white_space::trimmed(*text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

// An entry without text content is left out, and a status other than completed or in_progress, or
// none at all, counts as Pending.
std::vector<PlanEntry> plan(Json const& todos) {
    std::vector<PlanEntry> entries;
    if (!todos.is_array())
        return entries;
    for (auto const& todo : todos) {
        auto content = json::text(todo, "content");
        if (!content)
            continue;
        auto status = json::text_or_empty(todo, "status");
        entries.push_back({*content, status == "completed"     ? PlanStatus::Done
                                     : status == "in_progress" ? PlanStatus::Running
                                                               : PlanStatus::Pending});
    }
    return entries;
}

std::vector<AgentEvent> Stream::line(Json const& value) {
    auto type = json::text_or_empty(value, "type");
    if (type == "stream_event")
        return stream_event(value);
    if (type == "assistant")
        return assistant(value);
    if (type == "user")
        return user(value);
    return {};
}

std::vector<AgentEvent> Stream::stream_event(Json const& line) {
    auto const* event = json::member(line, "event");
    if (!event)
        return {};
    auto index = index_of(*event);
    auto type = json::text_or_empty(*event, "type");
    std::vector<AgentEvent> events;
    auto add = [&](std::optional<AgentEvent> e) {
        if (e)
            events.push_back(std::move(*e));
    };
    if (type == "message_start") {
        // Only a top-level message resets the state; a nested message_start must not make the
        // stream forget outer text that is still to be compared with its whole message.
        if (top_level(line)) {
            m_streamed.clear();
            m_cursor = 0;
            m_blocks.clear();
        }
    } else if (type == "content_block_start") {
        auto const* block = json::member(*event, "content_block");
        if (!block || !is_tool_block(json::text_or_empty(*block, "type")))
            return {};
        auto id = json::text(*block, "id");
        auto name = json::text(*block, "name");
        if (!id || !name)
            return {};
        m_blocks[index] = ToolBlock{};
        m_blocks[index].id = *id;
        // The call is announced with an empty input, so it starts as Pending with its bare title,
        // such as "Read"; later input fills in the path.
        add(tool_use(*id, *name, Json::object(), false));
    } else if (type == "content_block_delta") {
        auto const* delta = json::member(*event, "delta");
        if (!delta)
            return {};
        auto delta_type = json::text_or_empty(*delta, "type");
        if (delta_type == "text_delta" && top_level(line))
            add(chunk(index, false, json::text_or_empty(*delta, "text")));
        else if (delta_type == "thinking_delta" && top_level(line))
            add(chunk(index, true, json::text_or_empty(*delta, "thinking")));
        else if (delta_type == "input_json_delta")
            add(partial_input(index, json::text_or_empty(*delta, "partial_json")));
    }
    return events;
}

std::vector<AgentEvent> Stream::assistant(Json const& line) {
    auto const* error = json::member(line, "error");
    // A line that carries an error gives no events; ending reads the failure of the turn from its
    // `result` line.
    if ((error && !error->is_null()) || json::is_true(line, "isApiErrorMessage") || json::is_true(line, "is_api_error_message"))
        return {};
    auto const* content = json::at(line, {"message", "content"});
    if (!content || !content->is_array())
        return {};
    std::vector<AgentEvent> events;
    bool const top = top_level(line);
    for (auto const& block : *content) {
        auto type = json::text_or_empty(block, "type");
        if ((type == "text" || type == "thinking") && top) {
            bool thought = type == "thinking";
            auto text = json::text(block, type);
            if (!text || text->empty())
                continue;
            std::string kept = *text;
            // m_cursor walks the streamed blocks in step with the message's text blocks. After the
            // deltas "Hel" and "lo", a block "Hello" leaves nothing to send and "Hello!" leaves
            // "!". A block that differs in kind or does not begin with the shown text is sent
            // whole, and the cursor stays. The cursor outlives the call, so the blocks of one
            // message may be spread over several lines.
            if (m_cursor < m_streamed.size()) {
                auto const& shown = m_streamed[m_cursor];
                if (shown.thought == thought && !shown.text.empty() && kept.starts_with(shown.text)) {
                    ++m_cursor;
                    kept.erase(0, shown.text.size());
                }
            }
            if (kept.empty())
                continue;
            if (thought)
                events.push_back(ThoughtChunk{kept});
            else
                events.push_back(MessageChunk{kept});
        } else if (is_tool_block(type)) {
            auto id = json::text(block, "id");
            auto name = json::text(block, "name");
            if (!id || !name)
                continue;
            auto input = json::copy_or_null(block, "input");
            // The complete input moves a Pending tool to Running and brings its title and paths up
            // to date; a tool that was never streamed is announced here, already Running.
            if (auto event = tool_use(*id, *name, input, true))
                events.push_back(std::move(*event));
            auto const* todos = json::member(input, "todos");
            // The plan is taken from the whole message only, so a half-written list is not shown.
            // An empty list gives a Plan without entries.
            if (*name == "TodoWrite" && todos && todos->is_array())
                events.push_back(Plan{plan(*todos)});
        }
    }
    return events;
}

std::vector<AgentEvent> Stream::user(Json const& line) {
    auto const* content = json::at(line, {"message", "content"});
    if (!content || !content->is_array())
        return {};
    std::vector<AgentEvent> events;
    for (auto const& block : *content) {
        if (json::text_or_empty(block, "type") != "tool_result")
            continue;
        auto id = json::text(block, "tool_use_id");
        if (!id)
            continue;
        // Results for tools that were not announced are skipped, and so is a result that repeats
        // the status the tool already has.
        auto found = m_tools.find(*id);
        if (found == m_tools.end())
            continue;
        auto status = json::is_true(block, "is_error") ? ToolStatus::Failed : ToolStatus::Done;
        if (status == found->second.status)
            continue;
        found->second.status = status;
        events.push_back(ToolUpdate{*id, std::nullopt, std::nullopt, status, std::nullopt});
    }
    return events;
}

// Deltas of one block gather in one entry, told apart by index and kind, so that assistant can
// compare the whole text; the event carries only the new piece.
std::optional<AgentEvent> Stream::chunk(std::uint64_t index, bool thought, std::string const& text) {
    if (text.empty())
        return std::nullopt;
    if (!m_streamed.empty() && m_streamed.back().index == index && m_streamed.back().thought == thought)
        m_streamed.back().text += text;
    else
        m_streamed.push_back({text, index, thought});
    if (thought)
        return ThoughtChunk{text};
    return MessageChunk{text};
}

namespace {

// The member that ends at the comma the scan stands on joins the block's members. The
// input before this comma reads as an object only when the one before the last comma did,
// nothing but this member came since, and the outermost object is still open; the first
// member may be empty (a lone "{"), but then no comma may follow it.
void completed_member(ToolBlock& block) {
    if (block.broken)
        return;
    if (!block.opened || block.closed) {
        block.broken = true;
        return;
    }
    // The member is wrapped in braces of its own and parsed alone, so a comma costs one member and
    // not the whole input: in {"a":1,"b":2, the second comma parses only {"b":2}.
    auto const member = json::parse("{" + block.json.substr(block.member_start, block.scanned - block.member_start) + "}");
    bool const fits = member && member->is_object() && (member->size() == 1 || (block.commas == 1 && member->empty()));
    // This catches input such as {,"a":1, where the empty first member was let through at the
    // first comma and a second comma follows.
    bool const after_empty = block.commas > 1 && block.members.empty();
    if (!fits || after_empty) {
        block.broken = true;
        return;
    }
    for (auto& [key, value] : member->items())
        block.members[key] = value;
    block.member_start = block.scanned + 1;
}

}

// Follows a tool's input while it is still being written and reports it at the commas between its
// members. Once {"file_path":"/p/a", has come, the title can name the file before the rest
// arrives. The last member has no comma behind it, so it comes only with the assistant message.
std::optional<AgentEvent> Stream::partial_input(std::uint64_t index, std::string const& piece) {
    auto found = m_blocks.find(index);
    if (found == m_blocks.end())
        return std::nullopt;
    auto& block = found->second;
    block.json += piece;
    // Only the new bytes are scanned: the state of the scan so far is kept in the block.
    for (; block.scanned < block.json.size(); ++block.scanned) {
        char c = block.json[block.scanned];
        // Brackets, braces and commas inside a string are plain text. The escaped flag keeps an
        // escaped quote from ending the string, even when the backslash and the quote come in
        // different pieces.
        if (block.in_string) {
            if (block.escaped)
                block.escaped = false;
            else if (c == '\\')
                block.escaped = true;
            else if (c == '"')
                block.in_string = false;
            continue;
        }
        if (c == '"') {
            block.in_string = true;
        } else if (c == '[' || c == '{') {
            if (++block.depth == 1 && !block.opened) {
                block.opened = true;
                block.member_start = block.scanned + 1;
                // What comes before the outermost brace must read as nothing at all.
                block.broken = c != '{' || !json::parse(block.json.substr(0, block.scanned) + "{}");
            }
        } else if (c == ']' || c == '}') {
            if (--block.depth == 0 && block.opened)
                block.closed = true;
        } else if (c == ',' && block.depth == 1) {
            // Only commas at depth 1 part the members: in {"a":[1,2],"b":3 the one inside the list
            // is at depth 2 and does not count.
            ++block.commas;
            completed_member(block);
        }
    }
    // The input before the last comma only changes with a new comma, so it is reported
    // only when more fields are complete than were reported.
    if (block.commas == 0 || block.commas <= block.fields || block.broken)
        return std::nullopt;
    // Several commas in one piece give one report that holds all the members completed so far.
    block.fields = block.commas;
    auto tool = m_tools.find(block.id);
    if (tool == m_tools.end())
        return std::nullopt;
    auto name = tool->second.name;
    return tool_use(block.id, name, block.members, false);
}

std::optional<AgentEvent> Stream::tool_use(std::string const& id, std::string const& name, Json const& input, bool from_message) {
    auto d = described(name, input);
    auto found = m_tools.find(id);
    if (found == m_tools.end()) {
        auto status = from_message ? ToolStatus::Running : ToolStatus::Pending;
        m_tools[id] = Tool{name, d.title, d.paths, status, d.kind};
        return ToolCall{id, d.title, d.kind, status, d.paths};
    }
    auto& tool = found->second;
    // An empty input describes the tool by its bare title and no paths, so it must not overwrite
    // what fuller input gave before.
    bool const given = input.is_object() && !input.empty();
    std::optional<std::string> title;
    std::optional<std::vector<std::string>> paths;
    if (given && d.title != tool.title)
        title = d.title;
    if (given && d.paths != tool.paths)
        paths = d.paths;
    // Only Pending turns into Running, so a whole message that arrives after the tool's result
    // cannot reopen a Done or Failed tool.
    bool running = from_message && tool.status == ToolStatus::Pending;
    if (!running && !title && !paths)
        return std::nullopt;
    if (title)
        tool.title = *title;
    if (paths)
        tool.paths = *paths;
    if (running)
        tool.status = ToolStatus::Running;
    return ToolUpdate{id, title, std::nullopt, running ? std::optional<ToolStatus>(ToolStatus::Running) : std::nullopt, paths};
}

// Shortens a path inside the session's folder: with the folder /home/p, /home/p/src/a.c becomes
// src/a.c. Whole components are compared, so /home/pq/a.c is not inside and stays as given.
std::string Stream::shown(std::string const& path) const {
    fs::path given(path);
    auto folder_part = m_folder.begin();
    auto path_part = given.begin();
    for (; folder_part != m_folder.end(); ++folder_part, ++path_part) {
        if (folder_part->empty())
            break;  // a trailing slash of the folder, its last component
        if (path_part == given.end() || *path_part != *folder_part)
            return path;
    }
    fs::path rest;
    for (; path_part != given.end(); ++path_part)
        rest /= *path_part;
    return zorv_core::utf8::repaired(rest.string());
}

// A tool not named below keeps its name as title and the kind Other. Titles show the shortened
// path, while paths holds it unshortened. Conversation words its permission questions with this
// too, so they match the tool calls.
Tool Stream::described(std::string const& name, Json const& input) const {
    Tool tool{name, name, {}, ToolStatus::Pending, ToolKind::Other};
    auto with_path = [&](std::optional<std::string> const& path, std::string const& word, std::string const& bare) {
        tool.title = path ? word + " " + shown(*path) : bare;
        if (path)
            tool.paths.push_back(*path);
    };
    // The member path is read only when file_path is no text at all; a blank file_path gives the
    // bare title instead of falling back.
    auto edit_path = [&]() { return json::text(input, "file_path") ? input_text(input, "file_path") : input_text(input, "path"); };
    if (name == "Read") {
        tool.kind = ToolKind::Read;
        with_path(input_text(input, "file_path"), "Read", "Read");
    } else if (name == "Edit" || name == "MultiEdit") {
        tool.kind = ToolKind::Edit;
        with_path(edit_path(), "Edit", "Edit");
    } else if (name == "Write") {
        tool.kind = ToolKind::Edit;
        with_path(edit_path(), "Write", "Write");
    } else if (name == "NotebookEdit") {
        tool.kind = ToolKind::Edit;
        with_path(input_text(input, "notebook_path"), "Edit", "Edit notebook");
    } else if (name == "Glob") {
        tool.kind = ToolKind::Search;
        auto pattern = input_text(input, "pattern");
        tool.title = pattern ? "Find `" + *pattern + "`" : "Find";
        if (auto path = input_text(input, "path"))
            tool.paths.push_back(*path);
    } else if (name == "Grep") {
        tool.kind = ToolKind::Search;
        auto pattern = input_text(input, "pattern");
        tool.title = pattern ? "grep \"" + *pattern + "\"" : "grep";
    } else if (name == "Bash" || name == "PowerShell") {
        tool.kind = ToolKind::Execute;
        tool.title = input_text(input, "command").value_or("Terminal");
    } else if (name == "Agent" || name == "Task") {
        tool.kind = ToolKind::Think;
        tool.title = input_text(input, "description").value_or("Task");
    } else if (name == "WebFetch") {
        tool.kind = ToolKind::Fetch;
        auto url = input_text(input, "url");
        tool.title = url ? "Fetch " + *url : "Fetch";
    } else if (name == "WebSearch") {
        tool.kind = ToolKind::Fetch;
        auto query = input_text(input, "query");
        tool.title = query ? "Search \"" + *query + "\"" : "Web search";
    } else if (name == "TaskGet" || name == "TaskList" || name == "TodoWrite" || name == "TaskCreate" || name == "TaskUpdate") {
        tool.kind = ToolKind::Think;
        tool.title = "Update the plan";
    } else if (name.starts_with("mcp__") && name.find("__", 5) != std::string::npos) {
        // The search starts behind the 5 characters of the prefix: in mcp__files__read_all the
        // split is at 10 and the title is "files: read_all". A later double underscore stays in
        // the tool's part.
        auto split = name.find("__", 5);
        tool.title = name.substr(5, split - 5) + ": " + name.substr(split + 2);
    }
    return tool;
}

// The order of the checks decides. A cancel is looked at first, because an interrupted turn that
// ends as a failure would otherwise count as TurnFailed; sign-in trouble comes next, so that it is
// told apart from other failures.
link::Ending ending(Json const& result, bool asked_to_cancel) {
    auto subtype = json::text(result, "subtype");
    bool failed = json::is_true(result, "is_error") || (subtype && *subtype != "success");
    auto terminal = json::text(result, "terminal_reason");
    // A turn that finished normally before the interrupt took effect is not Canceled: it goes on
    // to the checks below and keeps its own stop reason.
    if (asked_to_cancel && (failed || (terminal && terminal->starts_with("aborted"))))
        return StopReason::Canceled;
    auto const* status = json::member(result, "api_error_status");
    if (status && status->is_number_integer() && status->get<std::int64_t>() == 401)
        return link::SignInNeeded{};
    auto api_error = json::text_or_empty(result, "api_error");
    if (api_error == "no_credential" || api_error == "invalid_api_key" || api_error == "oauth_token_revoked" ||
        api_error == "authentication_failed")
        return link::SignInNeeded{};
    if (failed)
        return link::TurnFailed{};
    auto stop = json::text_or_empty(result, "stop_reason");
    if (stop == "refusal")
        return StopReason::Refusal;
    if (stop == "max_tokens")
        return StopReason::MaxTokens;
    return StopReason::EndTurn;
}

}

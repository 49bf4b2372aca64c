/*
 * At most one event comes out per notification: notification picks started, completed or message
 * by method name, and tool items get their title, paths and kind from described. The last
 * description per item id is kept, so completed can report just the differences and asked_about
 * can describe an approval. Message text is kept per id too, and its length tells completed which
 * tail was not streamed yet. turn_began has to run before a turn's first notification, or ids and
 * paragraph breaks of the previous turn carry over.
 */
#include "agent/codex/items.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_agent::codex {

namespace fs = std::filesystem;

namespace {

// Returns a reference into value or to a static empty list, so value must stay alive while the
// result is used.
Json const& list_of(Json const& value, std::string_view key) {
    static Json const empty = Json::array();
    auto const* found = json::member(value, key);
    return found && found->is_array() ? *found : empty;
}

Json const& object_of(Json const& value, std::string_view key) {
    static Json const empty = Json::object();
    auto const* found = json::member(value, key);
    return found && found->is_object() ? *found : empty;
}

std::string joined(std::vector<std::string> const& parts, std::string const& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

}

// Resetting m_last_shown keeps the first message of a turn from opening with a blank line.
// m_servers is not cleared, because asked_about looks up servers from earlier turns.
void Items::turn_began() {
    m_items.clear();
    m_messages.clear();
    m_reasoning.reset();
    m_last_shown = Shown::Nothing;
}

// A path that is already absolute replaces the folder when joined, so both forms are accepted.
// Nothing is normalized: a .. component stays in the text.
std::string Items::absolute(std::string const& path) const { return zorv_core::utf8::repaired((m_folder / path).string()); }

// Strips the folder from the front by whole path components, not characters. With folder
// /work/app, /work/app/src/a.cpp becomes src/a.cpp, while /work/apple/x keeps its full path
// because apple differs from app.
std::string Items::shown(std::string const& path) const {
    fs::path given(path);
    auto p = given.begin();
    for (auto const& part : m_folder) {
        if (part.empty())
            break;
        if (p == given.end() || *p != part)
            return zorv_core::utf8::repaired(path);
        ++p;
    }
    fs::path rest;
    for (; p != given.end(); ++p)
        rest /= *p;
    return zorv_core::utf8::repaired(rest.string());
}

Described Items::command(std::string const& text, Json const& actions) const {
    auto const& list = actions.is_array() ? actions : list_of(Json::object(), "");
    // all_of is true for an empty list, so without the first test a command with no actions would
    // be titled as a read of nothing.
    bool all_reads = !list.empty() && std::all_of(list.begin(), list.end(), [](Json const& a) { return json::text_or_empty(a, "type") == "read"; });
    if (all_reads) {
        Described d{"", {}, ToolKind::Read};
        std::vector<std::string> shown_paths;
        for (auto const& action : list)
            if (auto path = json::text(action, "path")) {
                // Relative paths are made absolute first, since shown strips the folder only from
                // a path that starts with it.
                d.paths.push_back(absolute(*path));
                shown_paths.push_back(shown(d.paths.back()));
            }
        d.title = "Read " + joined(shown_paths, ", ");
        return d;
    }
    if (list.size() == 1) {
        auto const& action = list[0];
        auto type = json::text_or_empty(action, "type");
        std::optional<std::string> path;
        if (auto given = json::text(action, "path"))
            path = absolute(*given);
        std::vector<std::string> paths;
        if (path)
            paths.push_back(*path);
        if (type == "listFiles")
            return {"List " + (path ? shown(*path) : std::string(".")), paths, ToolKind::Read};
        if (type == "search")
            return {"Search " + json::text_or_empty(action, "query"), paths, ToolKind::Search};
    }
    std::vector<std::string> commands;
    for (auto const& action : list)
        if (auto given = json::text(action, "command"))
            commands.push_back(*given);
    // Actions with commands ls and make give the title ls && make. When no action has a command
    // the raw text is used, and Terminal if the title is still empty.
    std::string title;
    if (!commands.empty())
        title = joined(commands, " && ");
    else
        title = text;
    return {title.empty() ? "Terminal" : title, {}, ToolKind::Execute};
}

Described Items::file_change(Json const& item) const {
    auto const& changes = list_of(item, "changes");
    Described d{"", {}, ToolKind::Edit};
    for (auto const& change : changes)
        if (auto path = json::text(change, "path"))
            d.paths.push_back(absolute(*path));
    // Only a single change can count as a move; two changes, one of them a move, stay Edit.
    if (changes.size() == 1 && json::text(object_of(changes[0], "kind"), "move_path"))
        d.kind = ToolKind::Move;
    // Runs after the move test, so a delete wins. The empty test is needed because all_of accepts
    // an empty list.
    if (!changes.empty() && std::all_of(changes.begin(), changes.end(), [](Json const& change) {
            return json::text_or_empty(object_of(change, "kind"), "type") == "delete";
        }))
        d.kind = ToolKind::Delete;
    d.title = d.paths.size() == 1 ? "Edit " + shown(d.paths[0]) : "Edit " + std::to_string(d.paths.size()) + " files";
    return d;
}

std::optional<Described> Items::described(Json const& item) const {
    auto type = json::text_or_empty(item, "type");
    if (type == "commandExecution")
        return command(json::text_or_empty(item, "command"), list_of(item, "commandActions"));
    if (type == "fileChange")
        return file_change(item);
    if (type == "mcpToolCall")
        return Described{json::text_or_empty(item, "server") + ": " + json::text_or_empty(item, "tool"), {}, ToolKind::Other};
    if (type == "dynamicToolCall")
        return Described{json::text_or_empty(item, "tool"), {}, ToolKind::Other};
    if (type == "collabAgentToolCall")
        return Described{json::text_or_empty(item, "prompt"), {}, ToolKind::Think};
    if (type == "webSearch")
        return Described{"Search \"" + json::text_or_empty(item, "query") + "\"", {}, ToolKind::Fetch};
    if (type == "imageView") {
        auto path = absolute(json::text_or_empty(item, "path"));
        return Described{"View " + shown(path), {path}, ToolKind::Read};
    }
    return std::nullopt;
}

std::optional<AgentEvent> Items::message(std::string const& id, std::string const& piece) {
    // Returns before m_messages gains an entry or m_last_shown changes, so an empty piece can't
    // cause a paragraph break later.
    if (piece.empty())
        return std::nullopt;
    auto& text = m_messages[id];
    bool const fresh = text.empty();
    text += piece;
    // A new message right after another gets a blank line in front; after a tool item it doesn't.
    // The break stays out of m_messages, whose size completed compares with the agent's full text.
    std::string shown_text = fresh && m_last_shown == Shown::Message ? "\n\n" + piece : piece;
    m_last_shown = Shown::Message;
    return MessageChunk{shown_text};
}

std::optional<AgentEvent> Items::started(Json const& item) {
    auto id = json::text(item, "id");
    auto d = described(item);
    if (!id || !d)
        return std::nullopt;
    m_last_shown = Shown::Item;
    if (json::text_or_empty(item, "type") == "mcpToolCall")
        if (auto server = json::text(item, "server"))
            m_servers[*server] = *d;
    m_items[*id] = *d;
    return ToolCall{*id, d->title, d->kind, ToolStatus::Running, d->paths};
}

std::optional<AgentEvent> Items::completed(Json const& item) {
    auto id = json::text(item, "id");
    if (!id)
        return std::nullopt;
    if (json::text_or_empty(item, "type") == "agentMessage") {
        // Sends just what the deltas left out: with Hel streamed and Hello as the final text, 3
        // bytes are known and lo goes out. Lengths are compared, not contents.
        auto text = json::text_or_empty(item, "text");
        auto found = m_messages.find(*id);
        std::size_t streamed = found == m_messages.end() ? 0 : found->second.size();
        std::string rest;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so a cut there would send a
        // broken one and the tail is dropped. For é (C3 A9) with 1 byte streamed, A9 & C0 is 80
        // and rest stays empty.
        bool boundary = streamed == text.size() || (streamed < text.size() && (static_cast<unsigned char>(text[streamed]) & 0xC0) != 0x80);
        if (boundary && streamed < text.size())
            rest = text.substr(streamed);
        return message(*id, rest);
    }
    auto d = described(item);
    if (!d)
        return std::nullopt;
    auto status_text = json::text_or_empty(item, "status");
    // A missing or unknown status counts as Done.
    auto status = status_text == "declined" || status_text == "failed" ? ToolStatus::Failed : ToolStatus::Done;
    m_last_shown = Shown::Item;
    auto held = m_items.find(*id);
    if (held == m_items.end())
        return ToolCall{*id, d->title, d->kind, status, d->paths};
    ToolUpdate update{*id, std::nullopt, std::nullopt, status, std::nullopt};
    if (d->title != held->second.title)
        update.title = d->title;
    if (d->paths != held->second.paths)
        update.paths = d->paths;
    held->second = *d;
    return update;
}

std::vector<AgentEvent> Items::notification(std::string const& method, Json const& params) {
    std::optional<AgentEvent> event;
    if (method == "item/started")
        event = started(object_of(params, "item"));
    else if (method == "item/completed")
        event = completed(object_of(params, "item"));
    else if (method == "item/agentMessage/delta")
        event = message(json::text_or_empty(params, "itemId"), json::text_or_empty(params, "delta"));
    else if (method == "item/reasoning/summaryTextDelta") {
        auto delta = json::text_or_empty(params, "delta");
        if (!delta.empty()) {
            std::pair<std::string, std::uint64_t> key{json::text_or_empty(params, "itemId"), json::unsigned_at(params, "summaryIndex").value_or(0)};
            // Going from summary index 0 to 1, or to another item, puts a blank line in front; the
            // first part of a turn gets none. m_last_shown isn't touched, so thoughts between two
            // messages don't remove the break between those.
            bool const moved = m_reasoning && *m_reasoning != key;
            m_reasoning = key;
            event = ThoughtChunk{moved ? "\n\n" + delta : delta};
        }
    } else if (method == "turn/plan/updated")
        event = Plan{plan(json::copy_or_null(params, "plan"))};
    if (!event)
        return {};
    return {std::move(*event)};
}

Described Items::asked_about(std::string const& method, Json const& params) const {
    // An item announced in this turn is looked up first; the branches below serve requests whose
    // itemId is missing or unknown.
    if (auto id = json::text(params, "itemId"))
        if (auto found = m_items.find(*id); found != m_items.end())
            return found->second;
    if (method == "item/fileChange/requestApproval")
        return {"Edit files", {}, ToolKind::Edit};
    if (method == "item/commandExecution/requestApproval")
        return command(json::text_or_empty(params, "command"), list_of(params, "commandActions"));
    if (method == "mcpServer/elicitation/request") {
        auto server = json::text_or_empty(params, "serverName");
        if (auto found = m_servers.find(server); found != m_servers.end())
            return found->second;
        return {server, {}, ToolKind::Other};
    }
    return {"More access", {}, ToolKind::Other};
}

std::vector<PlanEntry> plan(Json const& list) {
    std::vector<PlanEntry> entries;
    if (!list.is_array())
        return entries;
    for (auto const& element : list) {
        // A status other than inProgress or completed, or none at all, reads as Pending.
        auto status = json::text_or_empty(element, "status");
        entries.push_back({json::text_or_empty(element, "step"), status == "inProgress" ? PlanStatus::Running
                                                                 : status == "completed" ? PlanStatus::Done
                                                                                         : PlanStatus::Pending});
    }
    return entries;
}

link::Ending ending(Json const& turn) {
    auto status = json::text_or_empty(turn, "status");
    if (status == "completed")
        return StopReason::EndTurn;
    if (status == "interrupted")
        return StopReason::Canceled;
    if (status == "failed") {
        auto const* info = json::at(turn, {"error", "codexErrorInfo"});
        if (info && info->is_string() && info->get<std::string>() == "unauthorized")
            return link::SignInNeeded{};
        // The error info may also be an object; a 401 in one of its members counts like the
        // unauthorized text. Other failures, and unknown statuses, end as TurnFailed.
        if (info && info->is_object())
            for (auto const& [key, value] : info->items())
                if (json::unsigned_at(value, "httpStatusCode") == 401u)
                    return link::SignInNeeded{};
    }
    return link::TurnFailed{};
}

}

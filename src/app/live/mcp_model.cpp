/*
 * Builds the values the MCP page shows and decides which edit to a remote client goes out next. An
 * edit enters through enqueue, which returns a request to send at once or holds it behind the one
 * under way. The caller reports each outcome through finish_update or finish_revoke, and the
 * former says what to do next. Rows change only when an answer or a load arrives, so displayed and
 * desired_spaces add what is still pending.
 */
#include "app/live/mcp_model.h"

#include "app/live/text.h"

#include <algorithm>

namespace zorv_mac::live::mcp_model {

namespace {

// A template because both kinds of row have a spaces list. Names follow the order of the choices,
// and ids without a choice are left out, so a row with only such ids reads "no space yet".
template<class Row>
std::string reaches_in(std::vector<SpaceChoice> const& choices, Row const& row) {
    std::vector<std::string> names;
    for (auto const& choice : choices)
        if (std::find(row.spaces.begin(), row.spaces.end(), choice.id) != row.spaces.end())
            names.push_back(choice.name);
    return names.empty() ? "no space yet" : text::listed(names);
}

std::uint64_t not_negative(std::int64_t ms) { return ms < 0 ? 0 : static_cast<std::uint64_t>(ms); }

}

std::string local_address(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/mcp"; }

CloudMcpModel CloudMcpModel::for_address(std::string const& address, bool signed_in) {
    auto base = address;
    // Drops every trailing slash, so "host//" and "host" both give "host/mcp".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    CloudMcpModel model;
    model.endpoint = base + "/mcp";
    model.command = "claude mcp add --transport http tallowin-cloud " + model.endpoint;
    model.signed_in = signed_in;
    return model;
}

std::string CloudMcpModel::reaches(CloudClientRow const& row) const { return reaches_in(spaces, row); }

McpModel McpModel::starting(std::optional<std::uint16_t> port, std::string const& cloud_address, bool signed_in) {
    McpModel model;
    if (port) {
        model.address = local_address(*port);
        model.port = *port;
    }
    model.state = ServerState::Starting;
    model.cloud = CloudMcpModel::for_address(cloud_address, signed_in);
    return model;
}

std::string McpModel::reaches(ClientRow const& row) const { return reaches_in(spaces, row); }

CloudClientRow cloud_client_row(cloud::McpClient const& client) {
    CloudClientRow row;
    row.id = client.id;
    row.name = client.name;
    row.slug = client.slug;
    row.spaces = client.spaces;
    row.writes = client.writes;
    row.allows_writes = client.allows_writes;
    row.token_writes = client.token_writes;
    row.version = client.version;
    row.created_at = client.created_at;
    row.last_used_at = client.last_used_at;
    for (auto const& change : client.changes)
        row.changes.push_back({change.space, change.space_name, change.intent, static_cast<std::int64_t>(change.commit), not_negative(change.at_ms),
                               change.undone, change.undoable});
    row.changes_unavailable = client.changes_unavailable;
    return row;
}

// An empty result means there is nothing to send now: the client is unknown, the edit was turned
// down, or it was queued or dropped behind one under way.
std::optional<ClientRequest> CloudMcpSync::enqueue(std::string const& id, ClientOp op) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](CloudClientRow const& r) { return r.id == id; });
    if (row == rows.end())
        return std::nullopt;
    auto const* patch = std::get_if<ClientPatch>(&op);
    // Writing can be turned on only if both flags allow it, and a refused patch is dropped whole,
    // its spaces included. Turning writing off always passes.
    if (patch && patch->writes == true && (!row->allows_writes || !row->token_writes))
        return std::nullopt;
    auto version = row->version;
    if (auto entry = pending.find(id); entry != pending.end()) {
        auto& queued = entry->second;
        // Once a revoke is under way or waiting, later changes of that client are dropped.
        if (std::holds_alternative<Revoke>(queued.sent) || (queued.waiting && std::holds_alternative<Revoke>(*queued.waiting)))
            return std::nullopt;
        auto* waiting = queued.waiting ? std::get_if<ClientPatch>(&*queued.waiting) : nullptr;
        // Two patches merge field by field, the later value winning: waiting writes=true plus a
        // new spaces list goes out as one patch with both. A revoke replaces a waiting patch
        // entirely.
        if (!patch || !waiting) {
            queued.waiting = std::move(op);
        } else {
            if (patch->spaces)
                waiting->spaces = patch->spaces;
            if (patch->writes)
                waiting->writes = patch->writes;
        }
        return std::nullopt;
    }
    // op is copied, not moved, because patch points into it and is read just below.
    pending.emplace(id, PendingClientOp{op, std::nullopt});
    if (patch)
        return UpdateRequest{*patch, version};
    return Revoke{};
}

Next CloudMcpSync::finish_update(std::string const& id, std::optional<CloudClientRow> row) {
    // Without a row the version to build on is unknown, so the waiting edit is dropped along with
    // the sent one and the caller is told to load again.
    if (!row) {
        pending.erase(id);
        return next::Reload{};
    }
    ++finished;
    auto old = std::find_if(rows.begin(), rows.end(), [&](CloudClientRow const& r) { return r.id == id; });
    if (old != rows.end()) {
        // An empty list without the unavailable mark doesn't clear the changes already shown; the
        // old ones are carried over.
        if (row->changes.empty() && !row->changes_unavailable) {
            row->changes = old->changes;
            row->changes_unavailable = old->changes_unavailable;
        }
        *old = *row;
    }
    auto entry = pending.find(id);
    if (entry == pending.end())
        return next::Nothing{};
    // The waiting edit goes out with the version just answered, not the one from when it was
    // queued: sent at 3 and answered with 4, the next carries 4.
    if (entry->second.waiting) {
        entry->second.sent = std::move(*entry->second.waiting);
        entry->second.waiting.reset();
        if (auto const* patch = std::get_if<ClientPatch>(&entry->second.sent))
            return next::Send{UpdateRequest{*patch, row->version}};
        return next::Send{Revoke{}};
    }
    pending.erase(entry);
    return next::Nothing{};
}

void CloudMcpSync::finish_revoke(std::string const& id) {
    pending.erase(id);
    ++finished;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](CloudClientRow const& r) { return r.id == id; }), rows.end());
}

bool CloudMcpSync::finish_load(std::uint64_t finished_at_start, std::vector<CloudClientRow> loaded) {
    // A load that began before an edit finished may hold old rows. Started at 2 with finished now
    // 3, it is refused and the rows stay as they are.
    if (finished_at_start != finished)
        return false;
    for (auto& row : loaded)
        row.pending = false;
    rows = std::move(loaded);
    // Edits of clients the load no longer lists are forgotten, so nothing waits on a row that is
    // gone.
    for (auto it = pending.begin(); it != pending.end();) {
        bool listed = std::any_of(rows.begin(), rows.end(), [&](CloudClientRow const& r) { return r.id == it->first; });
        it = listed ? std::next(it) : pending.erase(it);
    }
    return true;
}

// Looks from newest to oldest: the waiting patch, the sent one, then the row. A revoke anywhere in
// the queue gives nothing, and that check must come first, since std::get would throw on a Revoke.
std::optional<std::vector<std::string>> CloudMcpSync::desired_spaces(std::string const& id) const {
    if (auto entry = pending.find(id); entry != pending.end()) {
        auto const& queued = entry->second;
        if (std::holds_alternative<Revoke>(queued.sent) || (queued.waiting && std::holds_alternative<Revoke>(*queued.waiting)))
            return std::nullopt;
        if (queued.waiting)
            if (auto const& spaces = std::get<ClientPatch>(*queued.waiting).spaces)
                return spaces;
        if (auto const& spaces = std::get<ClientPatch>(queued.sent).spaces)
            return spaces;
    }
    for (auto const& row : rows)
        if (row.id == id)
            return row.spaces;
    return std::nullopt;
}

// The pending mark is set on a copy, so it always follows the queue and is never stored in rows.
std::vector<CloudClientRow> CloudMcpSync::displayed() const {
    auto shown = rows;
    for (auto& row : shown)
        row.pending = pending.count(row.id) > 0;
    return shown;
}

}

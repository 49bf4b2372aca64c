// The flows of MCP clients: the local server's port, clients allowed, revoked and changed,
// their changes undone; and the MCP clients of the cloud with their queued changes.
#include "app/flows/flows.h"

#include "app/flows/steps.h"

#include "host/mcp/server.h"

#include <algorithm>
#include <charconv>

namespace zorv_mac::flows {

// Empties the cloud's rows and queued ops. Raising the generation makes apply_cloud_mcp_load drop
// the answer of a load still under way, which would otherwise bring the old rows back. With
// `m_cloud_mcp_loaded` false, refresh_mcp takes the cloud part from the ops again until the next
// load is applied.
void Flows::clear_cloud_mcp() {
    cloud_mcp.rows.clear();
    cloud_mcp.pending.clear();
    ++cloud_mcp_generation;
    m_cloud_mcp_loaded = false;
}

// Replaces the whole model with a fresh snapshot from the ops, then puts back what that snapshot
// would wipe out: the note in `port_problem` and, while the account is still the same, the cloud
// rows already loaded. Flows can therefore set a note first and refresh afterwards.
void Flows::refresh_mcp() {
    auto& model = m_window.data().settings.mcp;
    bool const was_starting = model.state == live::mcp_model::ServerState::Starting;
    auto note = std::move(model.port_problem);
    auto before = model.cloud;
    model = m_ops.mcp();
    model.port_problem = std::move(note);
    // The port shows once the server has read it from its settings.
    if (was_starting && model.state != live::mcp_model::ServerState::Starting)
        m_window.set_field(Field::McpPort, std::to_string(model.port));
    auto& now = model.cloud;
    // Three cases. Same address, loaded and signed in: the loaded part stays. Address or sign-in
    // changed: the snapshot stands and the queue is emptied, as when `signed_in` goes from true to
    // false. Neither changed but nothing loaded yet: the snapshot stands and the queue is left
    // alone.
    bool same_address = now.endpoint == before.endpoint;
    if (same_address && m_cloud_mcp_loaded && now.signed_in)
        now = std::move(before);
    else if (!(same_address && now.signed_in == before.signed_in))
        clear_cloud_mcp();
}

namespace {
// Reads a decimal port, with at most one leading plus sign: "+8080" gives 8080, while "", "+",
// "++80", "-1" and "80a" give nothing. Zero passes here; the lower bound is up to the caller.
std::optional<std::uint16_t> port_in(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Wider than a port, so that the range check comes before the narrowing cast: 70000 is refused
    // here, where a bare cast would turn it into 4464. A number too large even for 32 bits comes
    // back as an error from from_chars.
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}
}

// Takes the typed port if it is valid, and in either case ends by writing the model's port back
// into the field. Typing "80" parses but isn't above 1023, so the note is set and the field
// returns to the port in the model.
void Flows::commit_mcp_port() {
    auto port = port_in(trimmed(m_window.field(Field::McpPort)));
    auto& model = m_window.data().settings.mcp;
    if (port && *port > 1023) {
        // An unchanged port isn't sent on to the ops; committing it still clears an earlier note.
        if (*port != model.port)
            m_ops.set_mcp_port(*port);
        model.port_problem.reset();
    } else {
        model.port_problem = "A port is a number from 1024 to 65535.";
    }
    refresh_mcp();
    m_window.set_field(Field::McpPort, std::to_string(m_window.data().settings.mcp.port));
    m_window.redraw();
}

// Allows a client by the typed name, with the space now open as the one space it starts with. An
// empty or blank name does nothing.
void Flows::allow_mcp_client() {
    auto name = trimmed(m_window.field(Field::McpClientName));
    if (name.empty())
        return;
    after(m_ops.allow_mcp_client(name, {m_window.open_space_id()}),
          [](Flows& f, zorv_core::Result<zorv_host::mcp::AllowedClient, std::string> allowed) {
              auto& model = f.m_window.data().settings.mcp;
              if (!allowed) {
                  // The note of the port also carries the failures of the local client flows. The
                  // name stays in the field, so it can be sent again without retyping.
                  model.port_problem = allowed.error();
              } else {
                  // Handed over before refresh_mcp below, so the snapshot is read after the setup
                  // was given to the ops.
                  f.m_ops.keep_mcp_setup(*allowed);
                  model.port_problem.reset();
                  f.m_window.set_field(Field::McpClientName, "");
              }
              f.refresh_mcp();
              f.m_window.redraw();
          });
}

// The row isn't taken out by hand: the model is read again once the task ends, so the list shows
// what the ops report.
void Flows::revoke_mcp_client(std::string const& id) {
    after(m_ops.revoke_mcp_client(id), [](Flows& f, std::optional<std::string>) {
        f.refresh_mcp();
        f.m_window.refresh_spaces();
        f.m_window.redraw();
    });
}

void Flows::let_mcp_client_write(std::string const& id, bool writes) {
    // The server changes the setting only once its file holds it; a failure is the note.
    if (auto refused = m_ops.let_mcp_client_write(id, writes))
        m_window.data().settings.mcp.port_problem = *refused;
    // Runs after a refusal too. The row is then read back with the setting that still holds, and
    // the note set above survives the refresh.
    refresh_mcp();
    m_window.redraw();
}

void Flows::let_mcp_client_ask_first(std::string const& id, bool asks_first) {
    if (auto refused = m_ops.let_mcp_client_ask_first(id, asks_first))
        m_window.data().settings.mcp.port_problem = *refused;
    refresh_mcp();
    m_window.redraw();
}

void Flows::reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) {
    if (auto refused = m_ops.reach_with_mcp_client(id, space, reach))
        m_window.data().settings.mcp.port_problem = *refused;
    refresh_mcp();
    m_window.redraw();
}

void Flows::forget_mcp_setup() {
    m_ops.forget_mcp_setup();
    refresh_mcp();
    m_window.redraw();
}

// A failure here is shown as a notice, not in the port's note. The model and the spaces are read
// again in both cases.
void Flows::undo_mcp_change(std::string const& space, std::int64_t change) {
    after(m_ops.undo_mcp_change(space, change), [](Flows& f, zorv_core::Result<void, std::string> undone) {
        if (!undone)
            f.m_window.notice(undone.error());
        f.refresh_mcp();
        f.m_window.refresh_spaces();
        f.m_window.redraw();
    });
}

// ---- MCP clients of the cloud --------------------------------------------------------------

void Flows::reload_cloud_mcp(bool keep_note) {
    // Comes first so that the sign-in test below looks at the current account, not at the one of
    // the last refresh.
    refresh_mcp();
    if (!m_window.data().settings.mcp.cloud.signed_in) {
        clear_cloud_mcp();
        return;
    }
    // Each load gets its own number. If load 4 is still under way when load 5 starts, the answer
    // to 4 finds 5 in `cloud_mcp_generation` and is dropped, whichever comes first.
    auto generation = ++cloud_mcp_generation;
    // Remembers how far the queue had finished when this load began; finish_load gets it back to
    // judge whether the rows are still current.
    m_load_finished = cloud_mcp.finished;
    after(m_ops.fetch_cloud_mcp(), [generation, keep_note](Flows& f, cloud::Answer<live::Live::CloudMcp> loaded) {
        if (f.apply_cloud_mcp_load(generation, keep_note, std::move(loaded)))
            f.m_window.redraw();
    });
}

// Writes a load's answer into the model and tells whether to redraw: false for an overtaken or
// outdated load, true when rows or a failure were taken in.
bool Flows::apply_cloud_mcp_load(std::uint64_t generation, bool keep_note, cloud::Answer<live::Live::CloudMcp> result) {
    if (generation != cloud_mcp_generation)
        return false;
    auto& remote = m_window.data().settings.mcp.cloud;
    // Set for a failed load as well. Without it, the next refresh_mcp would replace the cloud
    // part, and the trouble noted in it, with the snapshot.
    m_cloud_mcp_loaded = true;
    if (result) {
        // A change confirmed since the load started outdates its rows.
        if (!cloud_mcp.finish_load(m_load_finished, std::move(result->clients)))
            return false;
        remote.spaces = std::move(result->spaces);
        remote.clients = cloud_mcp.displayed();
        // A reload that follows a failed op passes `keep_note`, so its own success doesn't wipe
        // out the reason the person still has to read.
        if (!keep_note)
            remote.trouble.reset();
    } else {
        m_window.log_failed("tallowin cloud didn't list remote MCP clients", cloud::trouble(result.error()));
        if (!(keep_note && remote.trouble))
            remote.trouble = cloud_mcp_trouble(result.error(), McpOp::Load);
    }
    return true;
}

// Starts from the spaces the queue wants for the client, so quick clicks build on each other
// before the cloud has answered. From {a, b}, reaching b gives {a, b} again without a duplicate,
// and no longer reaching b gives {a}. A client without a desired list is left alone.
void Flows::reach_with_cloud_mcp_client(std::string const& client, std::string const& space, bool reach) {
    auto spaces = cloud_mcp.desired_spaces(client);
    if (!spaces)
        return;
    spaces->erase(std::remove(spaces->begin(), spaces->end(), space), spaces->end());
    if (reach)
        spaces->push_back(space);
    enqueue_cloud_mcp_op(client, live::mcp_model::ClientPatch{std::move(*spaces), std::nullopt});
}

// Queues the op and shows its effect at once, before the cloud has answered. A request comes back
// when one is to be sent now; otherwise the op waits, and after_cloud_mcp_op sends what
// finish_update gives it next.
void Flows::enqueue_cloud_mcp_op(std::string const& client, live::mcp_model::ClientOp op) {
    auto request = cloud_mcp.enqueue(client, std::move(op));
    m_window.data().settings.mcp.cloud.clients = cloud_mcp.displayed();
    m_window.redraw();
    if (request)
        run_cloud_mcp_op(client, *request);
}

// Sends one request, and its answer leads through after_cloud_mcp_op to the next. The callbacks
// hold their own copy of `client`, since the caller's string may be gone when the answer comes.
void Flows::run_cloud_mcp_op(std::string const& client, live::mcp_model::ClientRequest request) {
    namespace mm = live::mcp_model;
    if (std::holds_alternative<mm::Revoke>(request)) {
        after(m_ops.revoke_cloud_mcp_client(client), [client](Flows& f, cloud::Answer<void> revoked) {
            auto& remote = f.m_window.data().settings.mcp.cloud;
            mm::Next next = mm::next::Nothing{};
            if (revoked) {
                remote.trouble.reset();
                f.cloud_mcp.finish_revoke(client);
            } else {
                f.m_window.log_failed("tallowin cloud didn't revoke a remote MCP client", cloud::trouble(revoked.error()));
                remote.trouble = cloud_mcp_trouble(revoked.error(), McpOp::Revoke);
                // A failed revoke drops the client's queue entry before the rows are displayed
                // again, and the reload then fetches what the cloud really holds.
                f.cloud_mcp.pending.erase(client);
                next = mm::next::Reload{};
            }
            f.after_cloud_mcp_op(client, next);
        });
        return;
    }
    auto const& update = std::get<mm::UpdateRequest>(request);
    cloud::McpClientPatch patch{update.patch.spaces, update.patch.writes, update.version};
    after(m_ops.update_cloud_mcp_client(client, patch), [client](Flows& f, cloud::Answer<mm::CloudClientRow> row) {
        auto& remote = f.m_window.data().settings.mcp.cloud;
        mm::Next next = mm::next::Nothing{};
        if (row) {
            remote.trouble.reset();
            next = f.cloud_mcp.finish_update(client, std::move(*row));
        } else {
            f.m_window.log_failed("tallowin cloud didn't update a remote MCP client", cloud::trouble(row.error()));
            remote.trouble = cloud_mcp_trouble(row.error(), McpOp::Change);
            // An empty row tells the queue that the update failed; the queue then decides whether
            // to send, reload or stop.
            next = f.cloud_mcp.finish_update(client, std::nullopt);
        }
        f.after_cloud_mcp_op(client, next);
    });
}

// Shows the queue's state and takes the next step. Send goes back into run_cloud_mcp_op, so a
// client's waiting ops go out one after the other, each after the answer to the one before.
void Flows::after_cloud_mcp_op(std::string const& client, live::mcp_model::Next next) {
    namespace mm = live::mcp_model;
    m_window.data().settings.mcp.cloud.clients = cloud_mcp.displayed();
    if (auto const* send = std::get_if<mm::next::Send>(&next))
        run_cloud_mcp_op(client, send->request);
    else if (std::holds_alternative<mm::next::Reload>(next))
        reload_cloud_mcp(true);
    m_window.redraw();
}

// The rows are loaded again just after a successful undo; a failed one leaves them as they are and
// shows the reason.
void Flows::undo_cloud_mcp_change(std::string const& space, std::int64_t commit) {
    after(m_ops.undo_cloud_mcp_change(space, commit), [](Flows& f, zorv_core::Result<void, std::string> undone) {
        if (undone) {
            f.reload_cloud_mcp(true);
            f.m_window.refresh_spaces();
        } else {
            f.m_window.notice(undone.error());
        }
        f.m_window.redraw();
    });
}

}

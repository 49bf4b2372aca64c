/*
 * Signs people in and keeps the records of the outside MCP clients they allow. A web sign-in takes
 * two steps: the page ties a code to the challenge it was given, and "finish" trades that code and
 * a verifier for a session, while "dev" needs only a name. Client records are looked up by
 * account, and a change must name the version it was based on. Undoing a client's change compares
 * the author of the commit with these same records before anything is taken back.
 */
#include "devcloud/cloud.h"

#include "check/turn/take_back.h"
#include "core/author.h"
#include "core/white_space.h"

#include <algorithm>

// What an account asks of the cloud for itself: signing in, and the outside MCP clients
// it allows.
namespace zorv_devcloud::cloud {

namespace roles = zorv_data::roles;
namespace audit = zorv_data::audit;

namespace {

// Goes character by character and does not look at its output again, so an ampersand is replaced
// once. Quotes are replaced too, because the sign-in page also puts these texts inside attribute
// values.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Takes the base64url alphabet only: the plus, slash and equals signs of ordinary padded base64
// are refused even when the length is right.
bool is_challenge(std::string_view text) {
    return text.size() == 43 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

}

// The path must have exactly two segments. Only the page answers a GET; the other ways in are
// POSTs with a JSON object as body, and an unknown one ends as not found.
Response Cloud::sign_in(Request const& request, std::vector<std::string> const& path) {
    if (path.size() != 2)
        return not_found();
    if (path[1] == "google" && request.method == "GET") {
        auto const challenge = request.query_value("challenge");
        if (!challenge || !is_challenge(*challenge))
            return bad("The sign-in needs a challenge of 43 base64url characters.");
        auto const name = request.query_value("name").value_or("Someone");
        auto email = request.query_value("email");
        // The form on the page sends its e-mail field even when left blank, so an empty text
        // counts as none and gets the default.
        if (email && email->empty())
            email.reset();
        if (!email)
            email = "someone@example.com";
        // The page's form comes back to this route with the same challenge, so loading it with
        // another name begins a sign-in again, and the link carries the code made for the name
        // shown.
        auto const code = m_state->begin_web_sign_in(*challenge, name, email, m_options.now_ms());
        auto const link = "tallowin://signed-in?code=" + code;
        return Response::html(
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>tallowin cloud on this computer</title></head>"
            "<body style=\"font-family:sans-serif;max-width:32em;margin:4em auto\">"
            "<h1>Sign in to the local cloud</h1>"
            "<p>You sign in as <b>" + escaped(name) + "</b> (" + escaped(*email) + ").</p>"
            "<p><a href=\"" + escaped(link) + "\" style=\"display:inline-block;padding:.6em 1.2em;background:#2563eb;"
            "color:#fff;border-radius:6px;text-decoration:none\">Continue to tallowin</a></p>"
            "<form method=\"get\" action=\"/sign-in/google\"><input type=\"hidden\" name=\"challenge\" value=\"" +
            escaped(*challenge) + "\"><p>Another name: <input name=\"name\"> e-mail: <input name=\"email\"> "
            "<button>Use these</button></p></form></body></html>");
    }
    if (request.method != "POST")
        return not_found();
    auto body = object_body(request);
    if (!body)
        return body.error();
    // A missing device name is no reason to refuse: both ways below go on with an empty text.
    auto const device = text_of(*body, "device").value_or("");
    if (path[1] == "dev") {
        auto const name = text_of(*body, "name");
        if (!name || zorv_core::white_space::trimmed(*name).empty())
            return bad("A name is needed to sign in.");
        // Trimmed before the lookup, so " Ann " and "Ann" sign in under the same name.
        auto signed_in = m_state->sign_in_by_name(std::string(zorv_core::white_space::trimmed(*name)), device);
        if (!signed_in)
            return bad(signed_in.error().to_string());
        return started(*signed_in);
    }
    if (path[1] == "finish") {
        auto const code = text_of(*body, "code");
        auto const verifier = text_of(*body, "verifier");
        if (!code || !verifier)
            return bad("The sign-in needs a code and a verifier.");
        // The verifier is checked against the challenge the page was opened with, so the code
        // alone is not enough. One message covers the failures without telling which it was.
        auto signed_in = m_state->finish_web_sign_in(*code, *verifier, device, m_options.now_ms());
        if (!signed_in)
            return bad("This sign-in can't be finished: the code is unknown or used, or the verifier does not match.");
        return started(*signed_in);
    }
    return not_found();
}

// ---- MCP clients --------------------------------------------------------------------------

Response Cloud::mcp(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 2 && path[1] == "clients" && request.method == "GET") {
        json::Array list;
        for (auto const& client : m_state->mcp_clients(who.account.id))
            list.push_back(client.record);
        return Response::json(200, std::move(list));
    }
    // An id of the wrong form is answered like an unknown one, before it reaches the state.
    if (path.size() != 3 || path[1] != "clients" || !state::is_safe_id(path[2]))
        return not_found();
    // Looked up under the signed-in account, so an id that is not among its clients is simply not
    // found.
    auto kept = m_state->mcp_client(who.account.id, path[2]);
    if (!kept)
        return not_found();
    if (request.method == "DELETE") {
        m_state->drop_mcp_client(who.account.id, path[2]);
        return Response::empty(204);
    }
    if (request.method != "PUT")
        return not_found();
    auto body = json_body(request, "The change names no version.");
    if (!body)
        return body.error();
    auto const* object = body ? body->object() : nullptr;
    auto const* version = object ? object->find("version") : nullptr;
    // The version must be an unsigned whole number in the JSON; a text such as "3" is answered
    // 400.
    auto const* number = version ? std::get_if<std::uint64_t>(&version->data) : nullptr;
    if (!number)
        return bad("The change names no version.");
    // Keeps a change based on old settings from overwriting newer ones: with version 3 kept, a
    // change naming 3 is stored as 4, and a later one still naming 3 gets 409.
    if (*number != kept->version)
        return Response::text(409, "These settings were changed elsewhere.");
    json::Object record;
    auto const* old = kept->record.object();
    // Walks the old record and not the body, which keeps the order of the members and lets the
    // body replace only "spaces" and "writes". Other keys in the body are ignored, and a key the
    // old record lacks is not added.
    for (auto const& member : old ? old->members : std::vector<json::Member>{}) {
        if (member.key == "version")
            record.add("version", kept->version + 1);
        else if (member.key == "spaces" && object->find("spaces"))
            record.add("spaces", *object->find("spaces"));
        else if (member.key == "writes" && object->find("writes"))
            record.add("writes", *object->find("writes"));
        else
            record.add(member.key, member.value);
    }
    kept->record = std::move(record);
    // Raised only after the loop, which wrote version + 1 into the record, so the two agree;
    // raised before it, the record would be one ahead.
    kept->version += 1;
    m_state->put_mcp_client(*kept);
    return Response::json(200, kept->record);
}

Response Cloud::make_mcp_client(Request const& request, state::Signed const& who) {
    auto body = json_body(request, "A client names its client_id and its name.");
    if (!body)
        return body.error();
    auto const* object = body ? body->object() : nullptr;
    auto const client_id = body ? text_of(*body, "client_id") : std::nullopt;
    auto const name = body ? text_of(*body, "name") : std::nullopt;
    if (!object || !client_id || !name || client_id->empty())
        return bad("A client names its client_id and its name.");
    auto const* spaces = object->find("spaces");
    auto const* writes = object->find("writes");
    // Only a JSON true allows writing; a missing value or one of another type counts as false.
    auto const writing = writes && std::holds_alternative<bool>(writes->data) && std::get<bool>(writes->data);
    // The id made here names the client in the routes, while client_id is what the request calls
    // it. Undoing a change accepts either.
    auto const id = state::new_id("c");
    json::Object record;
    // Lenient about the optional members: without a slug the client_id serves, and "spaces" that
    // is not an array becomes an empty list, not an error.
    record.add("id", id)
        .add("client_id", *client_id)
        .add("name", *name)
        .add("slug", text_of(*body, "slug").value_or(*client_id))
        .add("spaces", spaces && spaces->array() ? *spaces : json::Value(json::Array{}))
        .add("writes", writing)
        .add("allows_writes", true)
        .add("token_writes", writing)
        .add("version", std::uint64_t{1})
        .add("created_at", static_cast<std::uint64_t>(m_options.now_ms()))
        .add("last_used_at", nullptr)
        .add("changes", json::Array{})
        .add("changes_unavailable", false);
    // Reads the id and the version back out of the record, so both must be in it, the version as
    // an unsigned 64-bit number. The record is passed before it is moved into the answer.
    allow_mcp_client(who.account.id, record);
    return Response::json(200, std::move(record));
}

// Takes back one change an outside client of the account made in the space, as the person.
Response Cloud::undo_client_change(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held) {
    auto body = json_body(request, "The undo names no commit.");
    if (!body)
        return body.error();
    auto const* object = body ? body->object() : nullptr;
    auto const* commit = object ? object->find("commit") : nullptr;
    auto const* number = commit ? std::get_if<std::uint64_t>(&commit->data) : nullptr;
    if (!number)
        return bad("The undo names no commit.");
    // Refusals from here on are 403 with the reason under "refused"; a body that names no commit
    // was already answered 400.
    auto const refused = [](std::string words) { return Response::json(403, json::Object().add("refused", std::move(words))); };
    zorv_data::store::ChangeQuery query;
    // Asks for the first change after the one before it: for commit 7, after is 6 and the limit 1.
    // If 7 is not there, a later change such as 8 may come back, so the id is compared as well.
    query.after = *number - 1;
    query.limit = 1;
    auto changes = held->store()->changes(query);
    if (!changes || changes->empty() || changes->front().id != *number)
        return refused("That change isn't in this space.");
    // The author names the client directly, or as the asker of an app's function.
    std::optional<std::string> client;
    if (auto author = zorv_core::author::read(changes->front().author)) {
        if (auto const* mcp = std::get_if<zorv_core::author::Mcp>(&*author))
            client = mcp->client;
        else if (auto const* app = std::get_if<zorv_core::author::App>(&*author); app && app->asker)
            if (auto const* asker = std::get_if<zorv_core::author::asker::Mcp>(&*app->asker))
                client = asker->client;
    }
    // Matched by the record's own id or its client_id. An author that can't be read, or that names
    // no client, leaves client empty, and the undo is refused.
    auto const allowed = m_state->mcp_clients(who.account.id);
    bool const yours = client && std::any_of(allowed.begin(), allowed.end(), [&](state::McpClient const& c) {
        return c.id == *client || text_of(c.record, "client_id") == *client;
    });
    if (!yours)
        return refused("Only a change one of your outside clients made is taken back here.");
    zorv_check::turn::TakeBack take{who.account.id, state::new_id("undo"), *number, false};
    // Only Landed counts as done. An error and a Refused pass on their own words, and other
    // answers get a general refusal.
    auto answered = zorv_check::turn::take_back(*held->store(), take);
    if (!answered)
        return refused(answered.error().to_string());
    if (auto const* no = std::get_if<protocol::turn_answer::Refused>(&*answered))
        return refused(no->words);
    if (!std::holds_alternative<protocol::turn_answer::Landed>(*answered))
        return refused("That change can't be taken back now.");
    return Response::json(200, json::Object());
}

}

/*
 * Moves larger content between clients, the state folder and the rooms' stores. Small items, such
 * as conversations and files named by their hash, are read and written directly. A snapshot comes
 * in as an upload: begin_upload hands out a token, part collects numbered pieces in m_uploads, and
 * joined_parts ends the upload and returns the bytes, which then become a new space or a copy for
 * support. m_mutex guards m_uploads, m_support and m_change_file, and the two helpers that forget
 * uploads take no lock themselves.
 */
#include "devcloud/cloud.h"

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/protocol/state_json.h"
#include "core/sha256.h"
#include "core/whole_file.h"
#include "data/sqlite/file.h"
#include "data/store/restore.h"

#include <algorithm>
#include <chrono>

// What moves as bytes: a member's conversations, kept files, uploads in parts, a space
// arriving from a snapshot or leaving as its structure, and copies sent to support.
namespace zorv_devcloud::cloud {

namespace roles = zorv_data::roles;
namespace audit = zorv_data::audit;
using zorv_core::Error;

// A member's conversations are kept for that account alone, each file carrying the record's
// own `updated_ms` as its modification time, so that a listing compares like with like.
Response Cloud::conversations(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held,
                              std::vector<std::string> const& path) {
    // The id becomes a folder name below, so it is tested before any path is built from it.
    if (!state::is_safe_id(who.account.id))
        return not_found();
    auto const folder = m_options.state / "spaces" / held->id() / "conversations" / who.account.id;
    if (path.size() == 3 && request.method == "GET") {
        json::Array list;
        std::error_code ec;
        // With the error code given, a folder that doesn't exist yields an empty range, so an
        // account that has kept nothing gets an empty list.
        for (auto const& entry : fs::directory_iterator(folder, ec)) {
            auto const name = entry.path().filename().string();
            // Six characters are the shortest name with something before the ending: "a.json" is
            // listed as "a", while ".json" alone is skipped.
            if (name.size() < 6 || name.substr(name.size() - 5) != ".json")
                continue;
            auto const time = fs::last_write_time(entry.path(), ec);
            auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::file_clock::to_sys(time).time_since_epoch())
                                .count();
            list.push_back(protocol::to_json(
                protocol::KeptConversation{name.substr(0, name.size() - 5), static_cast<std::uint64_t>(std::max<std::int64_t>(0, ms))}));
        }
        return Response::json(200, std::move(list));
    }
    if (path.size() != 4 || !state::is_safe_id(path[3]))
        return not_found();
    auto const file = folder / (path[3] + ".json");
    if (request.method == "GET") {
        auto bytes = zorv_core::whole_file::read(file);
        if (!bytes)
            return not_found();
        return Response{200, "application/json; charset=utf-8", std::move(*bytes), {}};
    }
    if (request.method == "PUT") {
        // Parsed to refuse anything that isn't JSON and to find updated_ms; what is stored is the
        // body byte for byte, and GET sends it back the same way.
        auto const record = json_body(request, "The conversation is not JSON.");
        if (!record)
            return record.error();
        std::error_code ec;
        fs::create_directories(folder, ec);
        // Mode 0600 lets only the user the server runs as read or write the file.
        if (auto written = zorv_core::atomic_file::write(file, request.body, {0600}); !written)
            return Response::text(500, written.error().to_string());
        auto const* object = record->object();
        auto const* updated = object ? object->find("updated_ms") : nullptr;
        // Must follow the write, which would otherwise set a newer time. Without an unsigned
        // updated_ms the file keeps the time of writing, and a failure to set the time doesn't
        // fail the request.
        if (auto const* ms = updated ? std::get_if<std::uint64_t>(&updated->data) : nullptr)
            fs::last_write_time(file,
                                std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::milliseconds>(
                                    std::chrono::milliseconds(static_cast<std::int64_t>(*ms)))),
                                ec);
        return Response::empty(204);
    }
    if (request.method == "DELETE") {
        std::error_code ec;
        // Removing a file that isn't there is no error, so a repeated DELETE gives 204 as well.
        fs::remove(file, ec);
        return Response::empty(204);
    }
    return not_found();
}

// Serves both a space's kept files and those of an arrival; only the folder differs. The caller
// must have checked that `hash` is one, and must not hold m_mutex, which GET takes.
Response Cloud::files(Request const& request, fs::path const& folder, std::string const& hash) {
    // Files are spread over folders named by the first two characters: a hash starting with "ab12"
    // lies in the folder "ab" under its full name.
    auto const file = folder / hash.substr(0, 2) / hash;
    if (request.method == "GET") {
        {
            std::scoped_lock lock(m_mutex);
            // The flag is read and cleared in one step under the lock, so it alters a single GET:
            // that answer has one byte more than the file, and the file itself stays as it was.
            if (std::exchange(m_change_file, false)) {
                auto bytes = zorv_core::whole_file::read(file);
                if (!bytes)
                    return not_found();
                return Response{200, "application/octet-stream", *bytes + "!", {}};
            }
        }
        // Sent from the file as the reader takes it, never held whole.
        auto answer = Response::of_file(file.string(), "application/octet-stream");
        if (!answer)
            return not_found();
        return std::move(*answer);
    }
    if (request.method != "PUT")
        return not_found();
    // The name is the hash of the content, so a file can't be stored under a name that doesn't
    // match it, and putting the same file again writes the same bytes.
    auto const made = zorv_core::files::Hash::of_content(request.body);
    if (made.text() != hash)
        return bad("The bytes do not hash to the file's name.");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (auto written = zorv_core::atomic_file::write(file, request.body); !written)
        return Response::text(500, written.error().to_string());
    return Response::json(200, protocol::to_json(protocol::KeptFile{made, request.body.size()}));
}

// ---- bulk transfers -----------------------------------------------------------------------

Response Cloud::part(Request const& request, state::Signed const& who, std::string const& id, std::string const& number) {
    if (request.method != "PUT")
        return not_found();
    // The range 1 to 10000 also makes the narrowing to 16 bits below lossless.
    auto const n = zorv_core::http_head::decimal(number);
    if (!n || *n == 0 || *n > 10000)
        return bad("Parts are numbered from 1.");
    // Held to the end, so that the sums, the giving way of other uploads and the storing of this
    // part see one unchanged m_uploads.
    std::scoped_lock lock(m_mutex);
    forget_stale_uploads();
    // Searched after the stale uploads are gone, so the iterator can't point at one of them. An
    // unknown id, another account's upload and a wrong token all get the same 404.
    auto found = m_uploads.find(id);
    if (found == m_uploads.end() || found->second.account != who.account.id ||
        request.query_value("upload") != found->second.token)
        return not_found();
    auto& parts = found->second.parts;
    auto const key = static_cast<std::uint16_t>(*n);
    // What the unfinished uploads would hold with this part (in place of one of the same
    // number), in all and for this account; one account can't take the room of all.
    std::size_t held = request.body.size();
    std::size_t held_by_account = request.body.size();
    for (auto const& [_, upload] : m_uploads)
        for (auto const& [number, bytes] : upload.parts) {
            // The part being replaced counts as nothing. With parts 1 and 2 of 5 MiB each, sending
            // part 2 again with 6 MiB makes 6 + 5 + 0 = 11 MiB, not 16.
            auto const size = &upload == &found->second && number == key ? 0 : bytes.size();
            held += size;
            held_by_account += upload.account == who.account.id ? size : 0;
        }
    if (held_by_account > m_options.uploads_per_account)
        return Response::text(429, "Your unfinished uploads would hold more than " +
                                       std::to_string(m_options.uploads_per_account / mib) +
                                       " MiB, the most one account may; finish or end one of them first.");
    // Past the bound of all accounts, the uploads of others that took no part longest give
    // way: a few accounts can't hold the room every other one needs.
    while (held > m_options.uploads_total) {
        // The caller's uploads are passed over, so the entry behind `found` is never the one
        // erased. Each round erases one upload or returns, so the loop ends even when the oldest
        // holds no bytes.
        auto oldest = m_uploads.end();
        for (auto at = m_uploads.begin(); at != m_uploads.end(); ++at)
            if (at->second.account != who.account.id &&
                (oldest == m_uploads.end() || at->second.touched_ms < oldest->second.touched_ms))
                oldest = at;
        // No upload of another account is left to give way, so the part is refused. Uploads
        // dropped in earlier rounds stay dropped.
        if (oldest == m_uploads.end())
            return Response::text(503, "The cloud holds too many unfinished uploads; try again later.");
        // Every byte of that upload was counted in `held`, so subtracting all its parts keeps the
        // sum exact.
        for (auto const& [_, bytes] : oldest->second.parts)
            held -= bytes.size();
        forget_upload(oldest->second);
        m_uploads.erase(oldest);
    }
    // Sending a number again replaces the earlier bytes. Only an accepted part renews the time
    // from which the upload's age is counted.
    parts[key] = request.body;
    found->second.touched_ms = m_options.now_ms();
    // The first 32 hex digits, which are 16 of the hash's 32 bytes.
    auto const etag = zorv_core::sha256::hex(zorv_core::sha256::of(request.body)).substr(0, 32);
    return Response::json(200, json::Object().add("part", *n).add("etag", etag));
}

// `files` is the folder for files that come with the upload, or empty when there are none. Its
// parent is deleted when the upload is forgotten, so that parent must belong to this upload alone.
std::string Cloud::begin_upload(std::string const& id, state::Signed const& who, fs::path files) {
    Upload upload{who.account.id, state::new_id("u"), {}, std::move(files), m_options.now_ms()};
    // Copied before the upload is moved into the map, because the return value is needed
    // afterwards.
    auto token = upload.token;
    std::scoped_lock lock(m_mutex);
    forget_stale_uploads();
    m_uploads[id] = std::move(upload);
    return token;
}

// Call with m_mutex held; it erases from m_uploads. An upload whose age has reached upload_life_ms
// exactly is dropped.
void Cloud::forget_stale_uploads() {
    auto const now = m_options.now_ms();
    std::erase_if(m_uploads, [&](auto const& entry) {
        auto const& upload = entry.second;
        if (now - upload.touched_ms < upload_life_ms)
            return false;
        forget_upload(upload);
        return true;
    });
}

// Deletes what lies on disk and leaves the map entry to the caller. For arrivals/ID/files the
// parent arrivals/ID goes with everything in it; support uploads have an empty path and nothing to
// delete.
void Cloud::forget_upload(Upload const& upload) {
    std::error_code ec;
    if (!upload.files.empty())
        fs::remove_all(upload.files.parent_path(), ec);
}

// The uploaded parts that the finishing body lists, joined in order; the upload ends.
Result<std::string> Cloud::joined_parts(Request const& request, state::Signed const& who, std::string const& id,
                                        json::Value const& body) {
    // Moved out of the map under the lock, so the joining needs no lock and no second request can
    // finish the same upload. The upload is over even if the list is refused below; the sender
    // then has to begin anew.
    Upload upload;
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_uploads.find(id);
        if (found == m_uploads.end() || found->second.account != who.account.id ||
            request.query_value("upload") != found->second.token)
            return tl::make_unexpected(Error::failed("no such upload"));
        upload = std::move(found->second);
        m_uploads.erase(found);
    }
    auto const* object = body.object();
    auto const* parts = object ? object->find("parts") : nullptr;
    if (!parts || !parts->array())
        return tl::make_unexpected(Error::failed("the body lists no parts"));
    std::string bytes;
    std::uint64_t expected = 1;
    for (auto const& item : *parts->array()) {
        auto const* receipt = item.object();
        auto const* number = receipt ? receipt->find("part") : nullptr;
        auto const* n = number ? std::get_if<std::uint64_t>(&number->data) : nullptr;
        // The list must run 1, 2, 3 without a gap: 1 followed by 3 fails because 2 is expected.
        // Stored numbers end at 10000, so a longer list fails at 10001, before the cast could
        // wrap. An empty list gives empty bytes.
        if (!n || *n != expected || !upload.parts.count(static_cast<std::uint16_t>(*n)))
            return tl::make_unexpected(Error::failed("the parts are not the uploaded ones in order"));
        bytes += upload.parts[static_cast<std::uint16_t>(*n)];
        ++expected;
    }
    return bytes;
}

// The steps are: begin with a POST, send parts and kept files under the returned id, then POST to
// that id with the look, the mover and the list of parts to make the space.
Response Cloud::arrivals(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 1 && request.method == "POST") {
        auto const id = state::new_id("r");
        auto const token = begin_upload(id, who, m_options.state / "arrivals" / id / "files");
        return Response::json(200, json::Object().add("id", id).add("upload", token));
    }
    if (path.size() < 2 || !state::is_safe_id(path[1]))
        return not_found();
    auto const& id = path[1];
    if (path.size() == 4 && path[2] == "parts")
        return part(request, who, id, path[3]);
    if (path.size() == 4 && path[2] == "files") {
        if (!is_hash(path[3]))
            return not_found();
        {
            // The lock is released at the end of this block because files takes m_mutex itself.
            std::scoped_lock lock(m_mutex);
            auto found = m_uploads.find(id);
            if (found == m_uploads.end() || found->second.account != who.account.id)
                return not_found();
        }
        return files(request, m_options.state / "arrivals" / id / "files", path[3]);
    }
    if (path.size() != 2 || request.method != "POST")
        return not_found();
    auto body = object_body(request);
    if (!body)
        return body.error();
    // The look and the mover are read before joined_parts, which ends the upload: a body that
    // lacks one of them can be sent again without uploading the parts anew.
    auto const* look_value = body->object()->find("look");
    auto look = look_value ? protocol::read_space_look(*look_value) : json::Read<protocol::SpaceLook>(tl::make_unexpected(json::ReadError{"no look", {}}));
    auto const mover = text_of(*body, "mover");
    if (!look || !mover)
        return bad("An arrival names its look and its mover.");
    auto bytes = joined_parts(request, who, id, *body);
    if (!bytes)
        return bad(bytes.error().to_string());
    // The snapshot becomes the store of a new space whose owner is the caller.
    auto const entry = m_state->make_space(who.account.id, look->name, look->letter, look->color);
    auto const folder = m_options.state / "spaces" / entry.id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Each step runs only if the one before succeeded, so the first error of opening, restoring,
    // taking the bytes or finishing ends up in `restored`.
    auto restored = zorv_data::sqlite::SqliteFile::open((folder / "space.sqlite").string())
                        .and_then([](zorv_data::sqlite::SqliteFile file) { return zorv_data::store::restore(std::move(file)); })
                        .and_then([&](zorv_data::store::Restoring restoring) {
                            return restoring.take(*bytes).and_then([&] {
                                // finish_for is called on an rvalue: it is the last use of
                                // `restoring`, once all the bytes are taken.
                                return std::move(restoring).finish_for(
                                    zorv_data::history::Mover{*mover, who.account.id});
                            });
                        });
    if (!restored) {
        // The entry was made before the restore, so it is marked as removed; spaces_of then leaves
        // it out.
        m_state->set_removed(entry.id);
        return bad("The snapshot can't be restored: " + restored.error().to_string());
    }
    // The caller is recorded as a member first and made the owner second; if the first step fails,
    // the second doesn't run.
    auto owned = (*restored)->record_member(zorv_core::host::Member::make(who.account.id, who.account.name), m_options.now_ms())
                     .and_then([&] {
                         return (*restored)->change_roles(roles::change::SpaceRole{who.account.id, roles::SpaceRole::Owner});
                     });
    // Done before the result is looked at, so the store is let go on failure too.
    restored->reset();  // the room opens the file itself
    if (!owned)
        return Response::text(500, owned.error().to_string());
    // The kept files that came with it.
    fs::rename(m_options.state / "arrivals" / id / "files", folder / "files", ec);
    // Clears what is left of the arrival. An arrival without kept files makes the rename above
    // fail, which goes into `ec` and doesn't stop the request.
    fs::remove_all(m_options.state / "arrivals" / id, ec);
    return Response::json(200, json::Object().add("id", entry.id));
}

// Answers with the space's look and, for each app, the sources and what they were made from;
// nothing in the space is changed.
Response Cloud::departure(std::shared_ptr<room::Room> const& held) {
    protocol::Structure structure;
    if (auto entry = m_state->space(held->id()))
        structure.look = protocol::SpaceLook{entry->name, entry->letter, entry->color};
    auto apps = held->store()->apps();
    if (!apps)
        return Response::text(500, apps.error().to_string());
    for (auto const& app : *apps) {
        auto sources = held->store()->sources(app);
        // An app whose sources can't be read is left out and the others are still sent, whereas a
        // failure to list the apps ends the request.
        if (!sources)
            continue;
        protocol::TurnApp turn_app;
        turn_app.id = app;
        turn_app.made_from = sources->at;
        turn_app.sources.files = sources->value;
        structure.apps.push_back(std::move(turn_app));
    }
    return Response::json(200, protocol::to_json(structure));
}

// The common end of both ways to support: the bytes are written under a new reference, and the
// file must be in place before m_support ties that reference to the account.
Response Cloud::sent_to_support(std::string const& account, std::string const& bytes) {
    auto const reference = state::new_id("");
    auto const folder = m_options.state / "support";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (auto written = zorv_core::atomic_file::write(folder / (reference + ".snapshot"), bytes, {0600}); !written)
        return Response::text(500, written.error().to_string());
    {
        std::scoped_lock lock(m_mutex);
        m_support[reference] = account;
    }
    return Response::json(200, json::Object().add("reference", reference).add("until_ms", m_options.now_ms() + support_kept_ms));
}

Response Cloud::support_of_space(state::Signed const& who, std::shared_ptr<room::Room> const& held) {
    auto snapshot = held->store()->snapshot();
    if (!snapshot)
        return Response::text(500, snapshot.error().to_string());
    // The snapshot is gathered whole in memory, because sent_to_support takes it as one string.
    std::string bytes;
    while (true) {
        auto chunk = snapshot->next();
        if (!chunk)
            return Response::text(500, chunk.error().to_string());
        // A chunk is a result that holds an optional: an error ends the request, and an empty
        // optional marks the end of the snapshot. Hence the two dereferences when appending.
        if (!*chunk)
            break;
        bytes += **chunk;
    }
    // A missing activity entry is logged and doesn't keep the copy from being sent.
    if (auto recorded = held->store()->record_sent_to_support(who.account.id); !recorded)
        zorv_core::log::failed("the copy sent to support was not put in the space's activity", recorded.error().to_string());
    return sent_to_support(who.account.id, bytes);
}

// Takes a copy the client uploads itself, with the same begin, parts and finish as an arrival but
// without kept files.
Response Cloud::support(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 1 && request.method == "POST") {
        auto const reference = state::new_id("");
        // The empty path tells forget_upload that there is no folder to delete.
        auto const token = begin_upload(reference, who, {});
        return Response::json(200, json::Object().add("reference", reference).add("upload", token));
    }
    if (path.size() < 2 || !state::is_safe_id(path[1]))
        return not_found();
    if (path.size() == 4 && path[2] == "parts")
        return part(request, who, path[1], path[3]);
    if (path.size() != 2 || request.method != "POST")
        return not_found();
    auto body = json_body(request, "The body is not JSON.");
    if (!body)
        return body.error();
    // Checks the shape of the body too, so json_body is enough above. The reference in the final
    // answer is a new one from sent_to_support, not the id the parts were sent under.
    auto bytes = joined_parts(request, who, path[1], *body);
    if (!bytes)
        return bad(bytes.error().to_string());
    return sent_to_support(who.account.id, *bytes);
}

}

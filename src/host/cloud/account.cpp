/*
 * Talks to the cloud about the MCP clients of the signed-in account, and keeps a local copy of the
 * account's picture. The client calls share one path: signed_in_carrier supplies the carrier or
 * ends the call with its problem, the carrier sends the request, and its answer is read into a
 * typed value. The picture takes another path, with a carrier made for its own address and a file
 * under the host's root that is named after that address. account_picture only looks for that
 * file, while fetch_account_picture downloads it when it is absent.
 */
#include "host/cloud/account.h"

#include "core/atomic_file.h"
#include "core/sha256.h"
#include "core/utf8.h"
#include "host/cloud/address.h"
#include "host/cloud/spaces.h"
#include "host/host.h"

namespace zorv_host::cloud {

namespace json = zorv_core::json;
using json::Fields;
using json::Read;
using json::Value;
namespace fs = std::filesystem;

namespace {

// Reads one entry of a client's "changes". All fields are required, so one incomplete entry makes
// read_mcp_client fail as a whole.
Read<CloudMcpChange> read_change(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct CloudMcpChange"));
    CloudMcpChange change;
    change.space = ZORV_TRY(fields.required("space", json::read_string));
    change.space_name = ZORV_TRY(fields.required("space_name", json::read_string));
    change.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    change.intent = ZORV_TRY(fields.required("intent", json::read_string));
    change.at_ms = ZORV_TRY(fields.required("at_ms", json::read_i64));
    change.undone = ZORV_TRY(fields.required("undone", json::read_bool));
    change.undoable = ZORV_TRY(fields.required("undoable", json::read_bool));
    return change;
}

}

Value to_json(CloudMcpClientPatch const& patch) {
    json::Object object;
    // A field left unset is omitted from the object instead of being sent as null. An empty list
    // of spaces is still a set value and is sent as an empty array.
    if (patch.spaces)
        object.add("spaces", json::strings(*patch.spaces));
    if (patch.writes)
        object.add("writes", *patch.writes);
    // Sent with every patch, even one that changes nothing else. It is the counterpart of the
    // version that read_mcp_client reads.
    object.add("version", patch.version);
    return object;
}

Read<CloudMcpClient> read_mcp_client(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct CloudMcpClient"));
    CloudMcpClient client;
    client.id = ZORV_TRY(fields.required("id", json::read_string));
    client.client_id = ZORV_TRY(fields.required("client_id", json::read_string));
    client.name = ZORV_TRY(fields.required("name", json::read_string));
    client.slug = ZORV_TRY(fields.required("slug", json::read_string));
    client.spaces = ZORV_TRY(fields.required("spaces", json::read_strings));
    client.writes = ZORV_TRY(fields.required("writes", json::read_bool));
    client.allows_writes = ZORV_TRY(fields.required("allows_writes", json::read_bool));
    client.token_writes = ZORV_TRY(fields.required("token_writes", json::read_bool));
    client.version = ZORV_TRY(fields.required("version", json::read_u64));
    client.created_at = ZORV_TRY(fields.required("created_at", json::read_u64));
    // The only field that may be absent; a missing value in any other field fails the read.
    client.last_used_at = ZORV_TRY(fields.optional("last_used_at", json::read_u64));
    client.changes = ZORV_TRY(fields.required("changes", [](Value const& v) { return json::read_array(v, read_change); }));
    client.changes_unavailable = ZORV_TRY(fields.required("changes_unavailable", json::read_bool));
    return client;
}

Cloud<std::vector<CloudMcpClient>> cloud_mcp_clients(Host& host) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.get_json("/mcp/clients"));
    return carrier.as(answer, [](Value const& v) { return json::read_array(v, read_mcp_client); });
}

Cloud<CloudMcpClient> update_cloud_mcp_client(Host& host, std::string const& client, CloudMcpClientPatch const& patch) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    // Status 409 is mapped to ChangedElsewhere, so the caller can tell this conflict from other
    // failures. The client id passes through segment before it becomes part of the path.
    auto const answer = ZORV_TRY(carrier.put_json_answering("/mcp/clients/" + segment(client), to_json(patch),
                                                            {{409, {problem::ChangedElsewhere{}}}}));
    return carrier.as(answer, read_mcp_client);
}

Cloud<void> revoke_cloud_mcp_client(Host& host, std::string const& client) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    return carrier.delete_knowing("/mcp/clients/" + segment(client));
}

Cloud<std::optional<std::string>> undo_cloud_mcp_change(Host& host, std::string const& space, std::uint64_t commit) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    // Status 403 is treated as an answer here, not as a failure: its body carries the reason the
    // undo was refused. The result thus has three forms: a problem, an empty optional when the
    // change was undone, or the reason.
    auto const answer = ZORV_TRY(
        carrier.post_or_refusal("/spaces/" + segment(space) + "/mcp/undo", json::Object{}.add("commit", commit), 403));
    if (!answer.refused)
        return std::optional<std::string>();
    auto const refused = ZORV_TRY(carrier.as(answer.value, [](Value const& v) -> Read<std::string> {
        auto fields = ZORV_TRY(Fields::of(v, "struct UndoMcpChangeRefused"));
        return fields.required("refused", json::read_string);
    }));
    return std::optional<std::string>(refused);
}

namespace picture {

fs::path picture_at(fs::path const& root, std::string const& address) {
    // Hashing the address gives a file name of fixed length without characters from the address
    // itself. The first 32 of 64 hex digits are kept, so the name is always 8 + 32 = 40 characters
    // long. A different address leads to a different file, which is how a new picture gets
    // noticed.
    auto const digest = zorv_core::sha256::of(address);
    auto const hex = zorv_core::sha256::hex(digest).substr(0, 32);
    return root / "account" / ("picture-" + hex);
}

std::optional<std::string> fetched(std::string const& address, Trust const& trust) {
    // An address with any other scheme gives no picture, and no request is made for it.
    if (!address.starts_with("https://") && !address.starts_with("http://"))
        return std::nullopt;
    auto const carrier = Carrier::within(address, std::nullopt, short_call, trust);
    // The body is limited to picture_limit. Every failure, such as a 404, a broken transfer or an
    // empty body, ends in the same empty result, so callers cannot tell the causes apart.
    auto const answer = carrier.send({Method::Get, "", {}, std::nullopt, {}, picture_limit, {}});
    // A longer picture is cut at the limit and kept as read; one cut off in transfer is not.
    if (!answer || answer->status < 200 || answer->status > 299 || !(answer->whole || answer->over) ||
        answer->body.empty())
        return std::nullopt;
    return answer->body;
}

}

std::optional<fs::path> account_picture(Host const& host) {
    // The session is a copy, so the address stays valid below even if the person signs out
    // meanwhile.
    auto const session = host.services().cloud->session();
    if (!session || !session->account.picture)
        return std::nullopt;
    auto path = picture::picture_at(host.root(), *session->account.picture);
    // With an error code, exists does not throw; a folder that cannot be examined counts as having
    // no picture.
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    return path;
}

std::optional<fs::path> fetch_account_picture(Host& host) {
    auto const session = host.services().cloud->session();
    if (!session || !session->account.picture)
        return std::nullopt;
    auto const path = picture::picture_at(host.root(), *session->account.picture);
    std::error_code ec;
    // A file already stored for this address is returned without a download and without the
    // cleanup below.
    if (fs::exists(path, ec))
        return path;
    auto const bytes = picture::fetched(*session->account.picture, host.services().cloud->trust());
    if (!bytes)
        return std::nullopt;
    // Succeeds without an error when the folder is already there, so only a real failure to create
    // it stops here.
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return std::nullopt;
    // Written whole beside its place and renamed in.
    if (!zorv_core::atomic_file::write(path, *bytes))
        return std::nullopt;
    // Older pictures go, and so does any landing file an earlier download left behind.
    for (auto const& entry : fs::directory_iterator(path.parent_path(), ec)) {
        // Matches "picture-…" and ".picture-….partial", so other files in the folder are left
        // alone. The comparison with path spares the picture just written.
        auto const name = zorv_core::utf8::repaired(entry.path().filename().string());
        bool const landing = name.starts_with(".picture-") && name.ends_with(".partial");
        if ((name.starts_with("picture-") || landing) && entry.path() != path) {
            // Removal has its own error code, so an old picture that cannot be deleted neither
            // ends the loop nor affects the check of ec after it.
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
    if (ec)
        return std::nullopt;
    return path;
}

}

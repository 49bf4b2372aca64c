/*
 * Sends a copy of a space to support and opens such a copy here. For a cloud space, sending is one
 * request naming it; a space without a link goes to the overload that packs it on this computer.
 * Opening checks the address and the reference, then looks for the copy's folder, and fetches only
 * when there is none: the body is streamed into a new SQLite file, the restore is finished, the
 * home record written and the space opened. A failure from the fetch on removes the folder,
 * because a folder that exists is taken for a copy already fetched.
 */
#include "host/cloud/support.h"

#include "core/ascii.h"
#include "core/json/record.h"
#include "core/white_space.h"
#include "data/store/restore.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/sending.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support_records.h"
#include "host/home.h"
#include "host/host.h"

#include <curl/curl.h>

namespace zorv_host::cloud {

namespace json = zorv_core::json;
namespace fs = std::filesystem;
using zorv_data::store::Restoring;

namespace {

constexpr std::size_t restore_read = 1024 * 1024;

// A reference as it is typed, without white space around it and in lower case.
std::string cleaned_reference(std::string_view typed) {
    return zorv_core::ascii::lowered(zorv_core::white_space::trimmed(typed));
}

// Hexadecimal digits, as the cloud writes a reference; a reference is also one path segment.
bool is_reference(std::string_view reference) {
    // The test for empty is needed because all_of is true for an empty range. Upper case fails
    // here, so the reference must go through cleaned_reference first.
    return !reference.empty() && std::all_of(reference.begin(), reference.end(), [](char c) {
        return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9');
    });
}

}

// The result is returned unfinished: the caller has to call finish_for on it before the database
// is used.
Cloud<std::unique_ptr<Restoring>> restore(Carrier const& carrier, std::string_view path, fs::path const& database,
                                          std::function<void(std::size_t)> const& progress) {
    auto file = zorv_data::sqlite::SqliteFile::open(database.string());
    if (!file)
        return tl::make_unexpected(CloudProblem::failed(file.error().to_string()));
    auto restoring = zorv_data::store::restore(std::move(*file));
    if (!restoring)
        return tl::make_unexpected(CloudProblem::failed(restoring.error().to_string()));
    auto held = std::make_unique<Restoring>(std::move(*restoring));
    // Each piece of the body is placed, in a transaction of its own, as it arrives.
    std::optional<CloudProblem> placing;
    HttpRequest request{Method::Get, std::string(path), {}, std::nullopt, {}, restore_read, {}};
    // The lambda refers to `held`, `placing` and `progress`, so they must live until send returns.
    // Returning false stops the transfer, and `placing` keeps the reason. `progress` hears the
    // size of each piece, not the sum so far.
    request.take = [&](std::string_view bytes) {
        if (auto taken = held->take(bytes); !taken) {
            placing = CloudProblem::failed(taken.error().to_string());
            return false;
        }
        if (progress)
            progress(bytes.size());
        return true;
    };
    auto answer = carrier.send(request);
    // This is looked at before the answer: when a piece couldn't be placed, the store's error is
    // the cause, and whatever send reports is only its consequence.
    if (placing)
        return tl::make_unexpected(*placing);
    if (!answer)
        return tl::make_unexpected(answer.error());
    auto passed = carrier::answered(std::move(*answer), {});
    if (!passed)
        return tl::make_unexpected(passed.error());
    // A body that broke off may have had every received piece placed without error, yet it is no
    // complete snapshot, so it counts as no answer.
    if (!passed->whole)
        return tl::make_unexpected(no_answer());
    return held;
}

Cloud<SentToSupport> send_to_support(Host& host, space::Space const& space) {
    // A copy of a support copy would only be sent back to where it came from.
    if (std::holds_alternative<home::Support>(space.home()))
        return tl::make_unexpected(CloudProblem::failed("a copy sent to support can't be sent to support again"));
    auto const& link = space.link();
    if (!link)
        return send_to_support(host, space.id());  // packed and uploaded from this computer
    auto const carrier = ZORV_TRY(signed_in_carrier(host, long_call));
    auto const answer = ZORV_TRY(carrier.post("/spaces/" + segment(link->cloud_id()) + "/support", {}, std::nullopt));
    return carrier.as(answer, json::read_record<SentToSupport>);
}

Cloud<space::Space> open_support_copy(Host& host, std::string const& typed, std::chrono::milliseconds stall) {
    auto const access = host.services().cloud;
    auto const address = access->address();
    if (!address)
        return tl::make_unexpected(not_an_address());
    auto const reference = cleaned_reference(typed);
    // The reference becomes part of a folder name and of a request path, so it is checked before
    // both uses; "../x" or "a/b" ends here.
    if (!is_reference(reference))
        return tl::make_unexpected(CloudProblem::failed(reference + " is no reference of a copy sent to support"));
    auto const session = access->session();
    auto carrier = Carrier::within(*address, session ? std::optional(session->token) : std::nullopt, std::nullopt,
                                   access->trust());
    carrier.stall_after(stall);
    // For example, " 3FA9 " as typed is cleaned to "3fa9" and gives the space id "support-3fa9",
    // so each way of typing a reference leads to the same folder.
    auto const id = "support-" + reference;
    auto const folder = host.space_dir(id);
    if (!folder)
        return tl::make_unexpected(CloudProblem::failed(folder.error()));
    // A copy fetched before is in its folder already and never changes: it opens from there.
    std::error_code there;
    if (fs::exists(*folder, there)) {
        auto opened = host.open_space(id, false);
        // No undo here: the folder comes from an earlier call, and a copy that fails to open now
        // is kept.
        if (!opened)
            return tl::make_unexpected(CloudProblem::failed(opened.error()));
        return std::move(*opened);
    }
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec)
        return tl::make_unexpected(CloudProblem::failed("create " + folder->string() + ": " + ec.message()));
    // The removal matters for the next try, which would otherwise find the folder and open it
    // without fetching. The problem given is the one returned; errors of the removal are dropped.
    auto undo = [&](CloudProblem problem) -> Cloud<space::Space> {
        host.close_space(id);
        std::error_code ignored;
        fs::remove_all(*folder, ignored);
        return tl::make_unexpected(std::move(problem));
    };
    auto restoring = restore(carrier, "/dev/support/" + segment(reference), *folder / "space.sqlite");
    if (!restoring)
        return undo(restoring.error());
    auto store = std::move(**restoring).finish_for(std::nullopt);
    if (!store)
        return undo(CloudProblem::failed(store.error().to_string()));
    store->reset();  // the space opens its own
    // The record is written only once the data is complete, and before the open. It is also what
    // send_to_support looks for when it refuses to send a copy of a copy.
    if (auto written = home::write(home::Support{reference}, *folder); !written)
        return undo(CloudProblem::failed(written.error()));
    auto opened = host.open_space(id, false);
    if (!opened)
        return undo(CloudProblem::failed(opened.error()));
    return std::move(*opened);
}

}

/*
 * Sends a copy of a space to support by one of two ways. For a space with a link, send_to_support
 * asks the cloud to make the copy, and no store is packed or uploaded. Otherwise send_packed
 * writes the store to a file, uploads that in parts and closes the upload, after which
 * send_to_support removes the file and records the sending. Both ways end in the same kind of
 * answer, read by read_sent.
 */
#include "host/cloud/sending.h"

#include "core/json/record.h"
#include "data/audit/audited.h"
#include "data/store/snapshot.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support_records.h"
#include "host/home.h"
#include "host/host.h"
#include "host/space/inner.h"
#include "host/space/person.h"

namespace zorv_host::cloud {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace step = moving::moving_step;

using moving::report;

namespace {

// Where the parts of a copy for support go.
struct ToSupport {
    // Names the support copy; it becomes a segment of the path that the parts and the closing call
    // go to.
    std::string reference;
    // Names this one upload; the parts and the closing call must carry the same value.
    std::string upload;
};
ZORV_JSON_OBJECT(ToSupport, "struct ToSupport", Null, (reference, upload))

constexpr auto read_sent = json::read_record<SentToSupport>;

}

Cloud<SentToSupport> send_packed(Carrier const& carrier, std::shared_ptr<zorv_data::store::SqliteStore> const& store,
                                 fs::path const& file, moving::Progress const& progress) {
    // Packed before the first request, so a store that can't be packed opens no upload in the
    // cloud.
    auto const size = ZORV_TRY(carrier::pack([&] { return zorv_data::store::snapshot_of(store); }, file));
    step::Sending sending{0, size};
    report(progress, sending);
    auto const to = ZORV_TRY(carrier.as(ZORV_TRY(carrier.post("/support", {}, std::nullopt)), json::read_record<ToSupport>));
    auto const base = "/support/" + segment(to.reference);
    // The callback gets what was sent since its last call, not the sum. For a size of 10, calls
    // with 4 and then 6 report 4 of 10 and 10 of 10.
    auto const parts = ZORV_TRY(carrier.send_parts(base, to.upload, file, [&](std::size_t n) {
        sending.sent += n;
        report(progress, sending);
    }));
    report(progress, step::Finishing{});
    json::Array receipts;
    for (auto const& part : parts)
        receipts.push_back(json::Object().add("part", static_cast<std::uint64_t>(part.part)).add("etag", part.etag));
    // Closes the upload by listing the number and etag of the parts, as send_parts returned them.
    auto const answer = ZORV_TRY(carrier.post(base, {{"upload", to.upload}}, json::Value(json::Object().add("parts", std::move(receipts)))));
    return carrier.as(answer, read_sent);
}

Cloud<SentToSupport> send_to_support(Host& host, std::string const& space_id, moving::Progress const& progress) {
    auto const space = host.open_space(space_id, false);
    if (!space)
        return tl::make_unexpected(CloudProblem::failed(space.error()));
    if (std::holds_alternative<home::Support>(space->home()))
        return tl::make_unexpected(CloudProblem::failed("a copy sent to support can't be sent to support again"));
    report(progress, step::Preparing{});
    if (auto const& link = space->link()) {
        // Without a reached cloud there is nothing to fall back on here: the call ends in NoAnswer
        // and no local copy is packed.
        auto const reached = link->reached();
        if (!reached)
            return tl::make_unexpected(no_answer());
        // The cloud does the copying, so progress goes from Preparing straight to Finishing, with
        // no Sending in between.
        report(progress, step::Finishing{});
        auto const& access = host.services().cloud;
        auto const carrier = Carrier::within(reached->first, reached->second, long_call, access ? access->trust() : Trust{});
        auto const answer = ZORV_TRY(carrier.post("/spaces/" + segment(link->cloud_id()) + "/support", {}, std::nullopt));
        return carrier.as(answer, read_sent);
    }
    auto const carrier = ZORV_TRY(signed_in_carrier(host, long_call));
    auto const person = space::me(*space);
    auto store = space::sqlite_store(*space);
    if (!store)
        return tl::make_unexpected(CloudProblem::failed("the space " + space_id + " was closed"));
    auto const file = space->folder() / "support.snapshot";
    // Held as a result and not unwrapped at once, so that the snapshot file is removed after a
    // failure as well as after a success.
    auto sent = send_packed(carrier, *store, file, progress);
    std::error_code ignored;
    fs::remove(file, ignored);
    if (!sent)
        return sent;
    // The copy went; the history and the activity log say so.
    auto recorded = (*store)->record_sent_to_support(person.id).and_then([&](auto) {
        // Runs only when the history took its record, so the activity log has no entry for a
        // sending the history lacks.
        return (*store)->record(space::asker(*space), zorv_data::audit::event::SentToSupport{});
    });
    // An error from here concerns the records alone: the copy has already gone to support.
    if (!recorded)
        return tl::make_unexpected(CloudProblem::failed(recorded.error().to_string()));
    return sent;
}

}

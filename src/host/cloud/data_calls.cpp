/*
 * Turns each data operation on a cloud space into one request and reads the answer into a typed
 * record. Every call starts in data_carrier, which gives the signed-in carrier and the space's
 * path; the caller adds its own ending, sends a body built as JSON, and hands the answer to a
 * reader through the carrier's as(). An answer that lacks a field the reader needs becomes the
 * not-the-cloud refusal. Failures go straight up to the caller, and no state is kept between
 * calls.
 */
#include "host/cloud/data_calls.h"

#include "core/ascii.h"
#include "core/json/read.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"

namespace zorv_host::cloud {

namespace json = zorv_core::json;

namespace {

// Measuring an export and checking ids are quick questions; an export or an import may
// carry thousands of rows each way.
Cloud<std::pair<Carrier, std::string>> data_carrier(space::Space const& space, std::chrono::seconds timeout) {
    auto carrier = ZORV_TRY(space_carrier(space, timeout));
    // The path has no slash at its end, so callers append theirs: cloud id "s1" and "/exports"
    // give "/spaces/s1/exports".
    return std::pair{std::move(carrier), "/spaces/" + segment(space.link()->cloud_id())};
}

// Only those who may change the space take its data out.
Known const not_your_role{{403, {problem::NotYourRole{}}}};

json::Value export_body(std::vector<std::string> const& apps, bool leave_files_out) {
    return json::Object{}.add("apps", json::strings(apps)).add("files", leave_files_out);
}

// The pairs end up in a set, so a table the service lists twice counts once and a caller can look
// a pair up directly. ZORV_TRY inside the inner function leaves only that function; the outer one
// then passes the failure on.
json::Read<std::set<std::pair<std::string, std::string>>> read_colliding(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct CheckedIds"));
    auto pairs = ZORV_TRY(fields.required("colliding", [](json::Value const& list) {
        return json::read_array(list, [](json::Value const& entry) -> json::Read<std::pair<std::string, std::string>> {
            auto table = ZORV_TRY(json::Fields::of(entry, "struct CollidingTable"));
            auto app = ZORV_TRY(table.required("app", json::read_string));
            auto name = ZORV_TRY(table.required("table", json::read_string));
            // Only the table's name is lowered, the app's stays as sent: app "Crm" with table
            // "Orders" becomes ("Crm", "orders"). A caller must lower its own table name the same
            // way before looking it up.
            return std::pair{std::move(app), zorv_core::ascii::lowered(name)};
        });
    }));
    return std::set<std::pair<std::string, std::string>>(pairs.begin(), pairs.end());
}

// Reads what an import did. The commit, row and file numbers are the service's own, while the
// table number is counted here from the list it sends.
json::Read<Landed> read_landed(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Imported"));
    Landed landed;
    landed.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    auto tables = ZORV_TRY(fields.required("tables", [](json::Value const& list) {
        // Each entry is only checked to be a record and its fields are not read; the bool is a
        // placeholder, so that the array's length can serve as the count.
        return json::read_array(list, [](json::Value const& entry) -> json::Read<bool> {
            (void)ZORV_TRY(json::Fields::of(entry, "struct Counted"));
            return true;
        });
    }));
    landed.tables = tables.size();
    landed.rows = ZORV_TRY(fields.required("rows", json::read_u64));
    landed.files = ZORV_TRY(fields.required("files", json::read_u64));
    return landed;
}

// Builds the import's body, with one entry per table in the order given. The request id goes in
// unchanged as "id": the service knows a repeated import by it, so a caller who sends again after
// a lost answer must pass the same one.
json::Value import_body(std::string const& request_id, std::string const& intent,
                        std::vector<zorv_data::store::ImportTable> const& tables) {
    json::Array sent;
    for (auto const& table : tables) {
        json::Array rows;
        for (auto const& row : table.rows)
            rows.emplace_back(row);
        json::Object entry;
        entry.add("app", table.app).add("table", table.table).add("rows", std::move(rows));
        // The "ids" key is present only when ids are to be preserved, while "preserve_ids" is sent
        // either way.
        if (table.preserve_ids) {
            json::Array ids;
            for (auto const& id : table.ids) {
                // A missing id is sent as null rather than left out, so the later ids keep their
                // positions: 7, none, 9 goes out as [7, null, 9]. Skipping it would move 9 into
                // the second place.
                if (id)
                    ids.emplace_back(*id);
                else
                    ids.emplace_back(nullptr);
            }
            entry.add("ids", std::move(ids));
        }
        entry.add("preserve_ids", table.preserve_ids);
        sent.emplace_back(std::move(entry));
    }
    return json::Object{}.add("id", request_id).add("intent", intent).add("tables", std::move(sent));
}

}

Cloud<std::vector<zorv_data::audit::AuditEntry>> activity_log(space::Space const& space) {
    auto [carrier, path] = ZORV_TRY(data_carrier(space, short_call));
    // With not_your_role passed along, a 403 arrives as NotYourRole and not as a plain Refused
    // with the status and body.
    auto answer = ZORV_TRY(carrier.get_json(path + "/activity-log", not_your_role));
    return carrier.as(answer, zorv_data::audit::read_entries);
}

Cloud<zorv_data::exports::FilesHeld> measure_export(space::Space const& space, std::vector<std::string> const& apps) {
    auto [carrier, path] = ZORV_TRY(data_carrier(space, short_call));
    auto answer = ZORV_TRY(carrier.post(path + "/exports/measure", {}, export_body(apps, false), not_your_role));
    return carrier.as(answer, [](json::Value const& v) { return zorv_data::exports::read_files_held(v); });
}

Cloud<zorv_data::exports::Exported> export_data(space::Space const& space, std::vector<std::string> const& apps,
                                                bool leave_files_out) {
    auto [carrier, path] = ZORV_TRY(data_carrier(space, long_call));
    auto answer = ZORV_TRY(carrier.post(path + "/exports", {}, export_body(apps, leave_files_out), not_your_role));
    return carrier.as(answer, [](json::Value const& v) { return zorv_data::exports::read_exported(v); });
}

Cloud<std::set<std::pair<std::string, std::string>>> colliding_ids(space::Space const& space,
                                                                   std::vector<IdsToCheck> const& tables) {
    auto [carrier, path] = ZORV_TRY(data_carrier(space, short_call));
    json::Array asked;
    for (auto const& table : tables) {
        json::Array ids;
        for (auto id : table.ids)
            ids.emplace_back(id);
        asked.emplace_back(json::Object{}.add("app", table.app).add("table", table.table).add("ids", std::move(ids)));
    }
    // No known statuses are given here, so a 403 is a plain Refused, unlike in the export calls.
    auto answer = ZORV_TRY(carrier.post(path + "/imports/check-ids", {}, json::Object{}.add("tables", std::move(asked))));
    return carrier.as(answer, read_colliding);
}

Cloud<std::variant<Landed, ImportRefusal>> import_rows(space::Space const& space, std::string const& request_id,
                                                       std::string const& intent,
                                                       std::vector<zorv_data::store::ImportTable> const& tables) {
    auto [carrier, path] = ZORV_TRY(data_carrier(space, long_call));
    // Here 403 is the refusal status: its body is handed back to be read instead of ending the
    // call as a problem. The long time-out leaves room for many rows.
    auto answer = ZORV_TRY(carrier.post_or_refusal(path + "/imports", import_body(request_id, intent, tables), 403));
    if (answer.refused) {
        auto const* object = answer.value.object();
        auto const* sentence = object ? object->find("refused") : nullptr;
        // The body must be an object with a string under "refused". {"refused": "Too many rows"}
        // becomes ImportRefusal{"Too many rows"}, which is a successful result holding the second
        // alternative; a 403 with a body of [] ends as the not-the-cloud refusal.
        if (!sentence || !sentence->string())
            return tl::make_unexpected(carrier.not_the_cloud());
        return ImportRefusal{*sentence->string()};
    }
    return carrier.as(answer.value, read_landed);
}

}

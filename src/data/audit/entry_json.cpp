// The JSON form of log entries.
#include "data/audit/log.h"

#include "core/protocol/state_json.h"

namespace zorv_data::audit {

namespace json = zorv_core::json;

// `what` is nested as an object of its own, made by the Audited overload of to_json.
json::Value to_json(AuditEntry const& entry) {
    return json::Object{}
        .add("seq", entry.seq)
        .add("at_ms", entry.at_ms)
        .add("who", zorv_core::protocol::to_json(entry.who))
        .add("device", entry.device)
        .add("what", to_json(entry.what))
        .add("hash", entry.hash);
}

// The first field that fails ends the read with its error. The hash is taken over as text and not
// recomputed here; comparing it with the entry's contents is the work of broken().
json::Read<AuditEntry> read_entry(json::Value const& value) {
    auto const f = ZORV_TRY(json::Fields::of(value, "struct AuditEntry"));
    AuditEntry entry;
    entry.seq = ZORV_TRY(f.required("seq", json::read_u64));
    entry.at_ms = ZORV_TRY(f.required("at_ms", json::read_i64));
    entry.who = ZORV_TRY(f.required("who", zorv_core::protocol::read_who));
    entry.device = ZORV_TRY(f.required("device", json::read_string));
    entry.what = ZORV_TRY(f.required("what", read_audited));
    entry.hash = ZORV_TRY(f.required("hash", json::read_string));
    return entry;
}

json::Read<std::vector<AuditEntry>> read_entries(json::Value const& value) { return json::read_array(value, read_entry); }

}

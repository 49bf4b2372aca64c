// typing/wire_records: the fields of the typing records, listed once for their JSON forms
// (core/json/record.h; the forms are described in wire_json.h). Include it only where
// those forms are read or written.
#pragma once

#include "core/json/record_form.h"
#include "core/typing/wire_json.h"

namespace zorv_core::typing {

// A Latest is a [member, number] pair.
json::Read<Latest> read_json(json::Value const& value, std::type_identity<Latest>);
json::Value to_json(Latest const& latest);

ZORV_JSON_RECORD(Splice, "struct Splice", Null, (at, removed, inserted))
ZORV_JSON_RECORD(Run, "struct Run", Omitted, (text, typed_by, gone_by))
ZORV_JSON_RECORD(Typed, "struct Typed", Null, (by, from, to, edits))
ZORV_JSON_RECORD(Join, "struct Join", Null, (by))
ZORV_JSON_RECORD(Kept, "struct Kept", Null, (by, from, to))
ZORV_JSON_RECORD(Reverted, "struct Reverted", Null, (by, from, to))
ZORV_JSON_RECORD(Whole, "struct Whole", Null, (to, runs, latest, only))
ZORV_JSON_RECORD(Refused, "struct Refused", Null, (by, at, batch))

}

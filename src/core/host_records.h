// host_records: the fields of the data-host records, listed once for their JSON forms
// (core/json/record.h; the forms themselves are described in host_json.h). Include it only
// where those forms are read or written.
#pragma once

#include "core/fingerprint_json.h"
#include "core/host.h"
#include "core/host_json.h"
#include "core/json/record_form.h"

namespace zorv_core::host {

ZORV_JSON_OBJECT(Query, "struct Query", Null, (app, fingerprint, values))
// The edits: their fields follow "kind" in one object.
inline json::Read<Edit> read_json(json::Value const& value, std::type_identity<Edit>) { return read_edit(value); }
ZORV_JSON_OBJECT(Insert, "struct Insert", Null, (table, values))
ZORV_JSON_OBJECT(Update, "struct Update", Null, (table, row, values))
ZORV_JSON_OBJECT(Remove, "struct Remove", Null, (table, row))
ZORV_JSON_OBJECT(Statement, "struct Statement", Null, (fingerprint, values))
ZORV_JSON_OBJECT(Splice, "struct Splice", Omitted, (table, row, column, base, text, by))
ZORV_JSON_OBJECT(Write, "struct Write", Null, (app, edits, intent))
ZORV_JSON_OBJECT(Commit, "struct Commit", Null, (id, changes))
ZORV_JSON_RECORD(FoundRow, "struct FoundRow", Null, (app, table, row, title))
ZORV_JSON_OBJECT(Member, "struct Member", Null, (id, name, color))
ZORV_JSON_OBJECT(Present, "struct Present", Null, (member, state))

}

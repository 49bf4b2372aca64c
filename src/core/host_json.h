// host_json: the JSON forms of the data-host records, compact, with all keys written in
// the order given here.
//
// - Query: {"app", "fingerprint" (32 lowercase hex digits), "values" (array)}.
// - Write: {"app", "edits" (array of Edit), "intent"}.
// - Edit: "kind" first ("insert", "update", "remove", "statement", "splice"), then the
//   variant's fields in order: insert table, values; update table, row, values; remove
//   table, row; statement fingerprint, values; splice table, row, column, base, text,
//   by. `values` is an object for insert and update, an array for statement; a splice
//   without `by` leaves the key out.
// - Commit: {"id" (integer or null), "changes"}; a missing "id" reads as absent.
// - FoundRow: {"app", "table", "row", "title"}, also read from an array of the four.
// - Member: {"id", "name", "color"}.
// - Present: {"member" (a Member object), "state"}.
// - SpaceMember: one flat object {"id", "name", "color", "joinedAt", "lastSeenAt",
//   "here", "you"}.
//
// Readers take keys in any order, ignore unknown keys and refuse a repeated key, a missing
// key (every key above is required unless said otherwise) and an unknown edit kind.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core::host {

json::Value to_json(Query const& query);
json::Value to_json(Edit const& edit);
json::Value to_json(Write const& write);
json::Value to_json(Commit const& commit);
json::Value to_json(FoundRow const& found);
json::Value to_json(Member const& member);
json::Value to_json(Present const& present);
json::Value to_json(SpaceMember const& member);

json::Read<Query> read_query(json::Value const& value);
json::Read<Edit> read_edit(json::Value const& value);
json::Read<Write> read_write(json::Value const& value);
json::Read<Commit> read_commit(json::Value const& value);
json::Read<FoundRow> read_found_row(json::Value const& value);
json::Read<Member> read_member(json::Value const& value);
json::Read<Present> read_present(json::Value const& value);
json::Read<SpaceMember> read_space_member(json::Value const& value);

}

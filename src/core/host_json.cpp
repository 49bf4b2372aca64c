/*
 * Turns the data-host records into JSON values and back. Most functions hand over to the generic
 * record reader and writer, which work from the field lists in host_records.h. Two shapes are put
 * together here instead: an Edit, whose kind sits in the same object as the edit's fields, and a
 * SpaceMember, which is flattened with its Member into one object.
 */
#include "core/host_json.h"

#include "core/fingerprint_json.h"
#include "core/host_records.h"
#include "core/json/record.h"

#include <array>
#include <string_view>

namespace zorv_core::host {

using json::Fields;
using json::Read;
using json::Value;

namespace {

// Positions match the alternatives of Edit: "update" is at 1, as Update is the second. Reordering
// one list without the other would pair names with the wrong edits.
constexpr std::array<std::string_view, 5> edit_kinds{"insert", "update", "remove", "statement", "splice"};

}

Value to_json(Query const& query) { return json::write_record(query); }
Value to_json(Edit const& edit) { return json::write_tagged_inside("kind", edit_kinds, edit); }
Value to_json(Write const& write) { return json::write_record(write); }
Value to_json(Commit const& commit) { return json::write_record(commit); }
Value to_json(FoundRow const& found) { return json::write_record(found); }
Value to_json(Member const& member) { return json::write_record(member); }
Value to_json(Present const& present) { return json::write_record(present); }

// A member of the space carries the member's own fields in its object, before its own.
Value to_json(SpaceMember const& member) {
    // The four keys are appended in this order and must stay spelled as read_space_member asks for
    // them.
    return json::write_record(member.member)
        .add("joinedAt", member.joined_at)
        .add("lastSeenAt", member.last_seen_at)
        .add("here", member.here)
        .add("you", member.you);
}

Read<Query> read_query(Value const& value) { return json::read_record<Query>(value); }

Read<Edit> read_edit(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "internally tagged enum Edit"));
    // Read before anything else, since the kind decides which fields to take from the same object.
    auto kind = ZORV_TRY(fields.required("kind", [](Value const& v) { return json::read_variant(v, edit_kinds); }));
    return json::read_tagged_inside<Edit>(fields, kind);
}

Read<Write> read_write(Value const& value) { return json::read_record<Write>(value); }
Read<Commit> read_commit(Value const& value) { return json::read_record<Commit>(value); }
Read<FoundRow> read_found_row(Value const& value) { return json::read_record<FoundRow>(value); }
Read<Member> read_member(Value const& value) { return json::read_record<Member>(value); }
Read<Present> read_present(Value const& value) { return json::read_record<Present>(value); }

Read<SpaceMember> read_space_member(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct SpaceMember"));
    SpaceMember member;
    // Takes id, name and color from the flat object itself, so it shares `fields` with the four
    // reads below.
    member.member = ZORV_TRY(json::read_record_fields<Member>(fields));
    member.joined_at = ZORV_TRY(fields.required("joinedAt", json::read_i64));
    member.last_seen_at = ZORV_TRY(fields.required("lastSeenAt", json::read_i64));
    member.here = ZORV_TRY(fields.required("here", json::read_bool));
    member.you = ZORV_TRY(fields.required("you", json::read_bool));
    return member;
}

}

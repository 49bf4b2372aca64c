#include "core/host_json.h"

#include "core/fingerprint_json.h"

#include <array>
#include <string_view>

namespace zorv_core::host {

using json::Fields;
using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 5> edit_kinds{"insert", "update", "remove", "statement", "splice"};
constexpr std::array<std::string_view, 4> found_row_order{"app", "table", "row", "title"};

json::Array values_json(std::vector<Value> const& values) { return json::Array(values.begin(), values.end()); }

Read<std::vector<Value>> read_values(Value const& value) { return json::read_array(value, json::read_any); }

Read<json::Object> read_object(Value const& value) {
    if (auto const* object = value.object())
        return *object;
    return make_unexpected(json::invalid_type(value, "a map"));
}

Value edit_json(Insert const& e) {
    return json::Object{}.add("kind", "insert").add("table", e.table).add("values", e.values);
}

Value edit_json(Update const& e) {
    return json::Object{}.add("kind", "update").add("table", e.table).add("row", e.row).add("values", e.values);
}

Value edit_json(Remove const& e) { return json::Object{}.add("kind", "remove").add("table", e.table).add("row", e.row); }

Value edit_json(Statement const& e) {
    return json::Object{}.add("kind", "statement").add("fingerprint", to_json(e.fingerprint)).add("values", values_json(e.values));
}

Value edit_json(Splice const& e) {
    json::Object object;
    object.add("kind", "splice").add("table", e.table).add("row", e.row).add("column", e.column).add("base", e.base).add("text", e.text);
    if (e.by)
        object.add("by", *e.by);
    return object;
}

Read<Edit> read_edit_fields(Fields const& fields, std::size_t kind) {
    switch (kind) {
    case 0:
        return Insert{ZORV_TRY(fields.required("table", json::read_string)), ZORV_TRY(fields.required("values", read_object))};
    case 1:
        return Update{ZORV_TRY(fields.required("table", json::read_string)), ZORV_TRY(fields.required("row", json::read_i64)),
                      ZORV_TRY(fields.required("values", read_object))};
    case 2:
        return Remove{ZORV_TRY(fields.required("table", json::read_string)), ZORV_TRY(fields.required("row", json::read_i64))};
    case 3:
        return Statement{ZORV_TRY(fields.required("fingerprint", read_fingerprint)), ZORV_TRY(fields.required("values", read_values))};
    default:
        break;
    }
    Splice splice;
    splice.table = ZORV_TRY(fields.required("table", json::read_string));
    splice.row = ZORV_TRY(fields.required("row", json::read_i64));
    splice.column = ZORV_TRY(fields.required("column", json::read_string));
    splice.base = ZORV_TRY(fields.required("base", json::read_string));
    splice.text = ZORV_TRY(fields.required("text", json::read_string));
    splice.by = ZORV_TRY(fields.optional("by", json::read_string));
    return splice;
}

// The three fields of a Member, from any object that holds them.
Read<Member> member_fields(Fields const& fields) {
    Member member;
    member.id = ZORV_TRY(fields.required("id", json::read_string));
    member.name = ZORV_TRY(fields.required("name", json::read_string));
    member.color = ZORV_TRY(fields.required("color", json::read_string));
    return member;
}

json::Object member_object(Member const& member) {
    return json::Object{}.add("id", member.id).add("name", member.name).add("color", member.color);
}

}

Value to_json(Query const& query) {
    return json::Object{}.add("app", query.app).add("fingerprint", to_json(query.fingerprint)).add("values", values_json(query.values));
}

Value to_json(Edit const& edit) {
    return std::visit([](auto const& e) { return edit_json(e); }, edit);
}

Value to_json(Write const& write) {
    json::Array edits;
    edits.reserve(write.edits.size());
    for (auto const& edit : write.edits)
        edits.push_back(to_json(edit));
    return json::Object{}.add("app", write.app).add("edits", std::move(edits)).add("intent", write.intent);
}

Value to_json(Commit const& commit) {
    return json::Object{}.add("id", commit.id ? Value(*commit.id) : Value(nullptr)).add("changes", commit.changes);
}

Value to_json(FoundRow const& found) {
    return json::Object{}.add("app", found.app).add("table", found.table).add("row", found.row).add("title", found.title);
}

Value to_json(Member const& member) { return member_object(member); }

Value to_json(Present const& present) {
    return json::Object{}.add("member", to_json(present.member)).add("state", present.state);
}

Value to_json(SpaceMember const& member) {
    return member_object(member.member)
        .add("joinedAt", member.joined_at)
        .add("lastSeenAt", member.last_seen_at)
        .add("here", member.here)
        .add("you", member.you);
}

Read<Query> read_query(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Query"));
    Query query;
    query.app = ZORV_TRY(fields.required("app", json::read_string));
    query.fingerprint = ZORV_TRY(fields.required("fingerprint", read_fingerprint));
    query.values = ZORV_TRY(fields.required("values", read_values));
    return query;
}

Read<Edit> read_edit(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "internally tagged enum Edit"));
    auto kind = ZORV_TRY(fields.required("kind", [](Value const& v) { return json::read_variant(v, edit_kinds); }));
    return read_edit_fields(fields, kind);
}

Read<Write> read_write(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Write"));
    Write write;
    write.app = ZORV_TRY(fields.required("app", json::read_string));
    write.edits = ZORV_TRY(fields.required("edits", [](Value const& v) { return json::read_array(v, read_edit); }));
    write.intent = ZORV_TRY(fields.required("intent", json::read_string));
    return write;
}

Read<Commit> read_commit(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Commit"));
    Commit commit;
    commit.id = ZORV_TRY(fields.optional("id", json::read_u64));
    commit.changes = ZORV_TRY(fields.required("changes", json::read_u64));
    return commit;
}

Read<FoundRow> read_found_row(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct FoundRow", found_row_order));
    FoundRow found;
    found.app = ZORV_TRY(fields.required("app", json::read_string));
    found.table = ZORV_TRY(fields.required("table", json::read_string));
    found.row = ZORV_TRY(fields.required("row", json::read_i64));
    found.title = ZORV_TRY(fields.required("title", json::read_string));
    return found;
}

Read<Member> read_member(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Member"));
    return member_fields(fields);
}

Read<Present> read_present(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Present"));
    Present present;
    present.member = ZORV_TRY(fields.required("member", read_member));
    present.state = ZORV_TRY(fields.required("state", json::read_any));
    return present;
}

Read<SpaceMember> read_space_member(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct SpaceMember"));
    SpaceMember member;
    member.member = ZORV_TRY(member_fields(fields));
    member.joined_at = ZORV_TRY(fields.required("joinedAt", json::read_i64));
    member.last_seen_at = ZORV_TRY(fields.required("lastSeenAt", json::read_i64));
    member.here = ZORV_TRY(fields.required("here", json::read_bool));
    member.you = ZORV_TRY(fields.required("you", json::read_bool));
    return member;
}

}

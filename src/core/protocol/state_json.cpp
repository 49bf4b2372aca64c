/*
 * Converts the space state records to and from JSON, one writer and one reader for each. Nearly
 * all hand the work to write_record() and read_record(), which work from the record type alone, so
 * a change to such a record's fields is not made here. KeptFile is the exception: its keys are
 * spelled out by hand in both directions.
 */
#include "core/protocol/state_json.h"

#include "core/files_json.h"
#include "core/json/record.h"
#include "core/protocol/state_records.h"

#include <array>
#include <string_view>

namespace zorv_core::protocol {

using json::read_record;
using json::Read;
using json::Value;
using json::write_record;

// The writers can share one name because their argument types differ.
Value to_json(SpaceLook const& look) { return write_record(look); }
Value to_json(StepBack const& step) { return write_record(step); }
Value to_json(AppState const& app) { return write_record(app); }
Value to_json(OwnLayout const& layout) { return write_record(layout); }
Value to_json(Activity const& activity) { return write_record(activity); }
Value to_json(MemberState const& member) { return write_record(member); }
Value to_json(Snapshot const& snapshot) { return write_record(snapshot); }
Value to_json(Who const& who) { return write_record(who); }
Value to_json(TurnApp const& app) { return write_record(app); }
// The keys and their order must match `order` in read_kept_file(), or a file written here would
// not read back.
Value to_json(KeptFile const& file) { return json::Object{}.add("hash", files::to_json(file.hash)).add("size", file.size); }
Value to_json(KeptConversation const& conversation) { return write_record(conversation); }
Value to_json(Structure const& structure) { return write_record(structure); }

// All readers take a plain Value and differ only in what they return, which C++ cannot overload
// on, so each has its own name.
Read<SpaceLook> read_space_look(Value const& value) { return read_record<SpaceLook>(value); }
Read<StepBack> read_step_back(Value const& value) { return read_record<StepBack>(value); }
Read<AppState> read_app_state(Value const& value) { return read_record<AppState>(value); }
Read<OwnLayout> read_own_layout(Value const& value) { return read_record<OwnLayout>(value); }
Read<Activity> read_activity(Value const& value) { return read_record<Activity>(value); }
Read<MemberState> read_member_state(Value const& value) { return read_record<MemberState>(value); }
Read<Snapshot> read_snapshot(Value const& value) { return read_record<Snapshot>(value); }
Read<Who> read_who(Value const& value) { return read_record<Who>(value); }
Read<TurnApp> read_turn_app(Value const& value) { return read_record<TurnApp>(value); }
Read<KeptFile> read_kept_file(Value const& value) {
    // Gives the places of the array form: the hash comes first, the size second. Reordering it
    // changes which arrays are understood.
    static constexpr std::array<std::string_view, 2> order{"hash", "size"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct KeptFile", order));
    auto hash = ZORV_TRY(fields.required("hash", files::read_hash));
    auto size = ZORV_TRY(fields.required("size", json::read_u64));
    return KeptFile{std::move(hash), size};
}
Read<KeptConversation> read_kept_conversation(Value const& value) { return read_record<KeptConversation>(value); }
// The list is a bare array with no record around it, so it goes through read_array() with the
// single reader for each item.
Read<std::vector<KeptConversation>> read_kept_conversations(Value const& value) {
    return json::read_array(value, read_kept_conversation);
}
Read<Structure> read_structure(Value const& value) { return read_record<Structure>(value); }

}

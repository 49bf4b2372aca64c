// protocol/state_json: JSON forms of the space state records.
//
// Writers put keys in field order. "Null when absent" fields are always written, null
// when absent; "left out" fields only when present:
// - Snapshot: commit, look (null when absent); apps, activity, members; own_layout (left
//   out when absent); chat_reads_data (written only when false).
// - AppState: id, manifest, sources; commit, made_by, undo, redo (null when absent);
//   changers (left out when "members"), users (left out when the default), locked
//   (left out when false).
// - OwnLayout: sources; commit, forked_from, undo, redo (null when absent).
// - TurnApp: id; made_from (null when absent); sources; users (left out when absent).
// - Activity: commit, author, intent, at_ms, apps, undone; conversation (left out).
// - MemberState: member, joined_at_ms, last_seen_at_ms, here, role; roles (left out
//   when empty).
// - SpaceLook {name, letter, color}, StepBack {commit, summary}, Who {id, name},
//   KeptFile {hash, size}, KeptConversation {id, updated_ms}, Structure {look, apps}.
// Frames carry them compact; a body meant for people may embed them in a pretty form.
//
// Readers take keys in any order or the field values as an array in field order, ignore
// unknown keys, refuse a repeated key and a missing required field, and read a missing
// or null optional field as absent. Defaults when missing: chat_reads_data true,
// changers "members", users the default, locked false, role "member", roles empty.
// The manifest and AppUsers inside read by their own rules (objects only). The records'
// fields are listed once in state_records.h.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/state.h"

namespace zorv_core::protocol {

json::Value to_json(SpaceLook const& look);
json::Value to_json(StepBack const& step);
json::Value to_json(AppState const& app);
json::Value to_json(OwnLayout const& layout);
json::Value to_json(Activity const& activity);
json::Value to_json(MemberState const& member);
json::Value to_json(Snapshot const& snapshot);
json::Value to_json(Who const& who);
json::Value to_json(TurnApp const& app);
json::Value to_json(KeptFile const& file);
json::Value to_json(KeptConversation const& conversation);
json::Value to_json(Structure const& structure);

json::Read<SpaceLook> read_space_look(json::Value const& value);
json::Read<StepBack> read_step_back(json::Value const& value);
json::Read<AppState> read_app_state(json::Value const& value);
json::Read<OwnLayout> read_own_layout(json::Value const& value);
json::Read<Activity> read_activity(json::Value const& value);
json::Read<MemberState> read_member_state(json::Value const& value);
json::Read<Snapshot> read_snapshot(json::Value const& value);
json::Read<Who> read_who(json::Value const& value);
json::Read<TurnApp> read_turn_app(json::Value const& value);
json::Read<KeptFile> read_kept_file(json::Value const& value);
json::Read<KeptConversation> read_kept_conversation(json::Value const& value);
// The answer listing the kept conversations: a JSON array of them.
json::Read<std::vector<KeptConversation>> read_kept_conversations(json::Value const& value);
json::Read<Structure> read_structure(json::Value const& value);

}

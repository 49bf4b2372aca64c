// protocol/state_records: the fields of the space state records, listed once for their
// JSON forms (core/json/record.h; the forms are described in state_json.h). Include it
// only where those forms are read or written.
#pragma once

#include "core/app_json.h"
#include "core/host_records.h"
#include "core/json/record_form.h"
#include "core/protocol/app_folder.h"
#include "core/protocol/state_json.h"
#include "core/roles_json.h"

namespace zorv_core::protocol {

// KeptFile keeps its own reader: a Hash has no empty value to start a record from.

ZORV_JSON_RECORD(SpaceLook, "struct SpaceLook", Null, (name, letter, color))
ZORV_JSON_RECORD(StepBack, "struct StepBack", Null, (commit, summary))
ZORV_JSON_FORM(AppState, (id, manifest, sources, commit, made_by, undo, redo, changers, users, locked),
               .name = "struct AppState", .when_set = "changers users locked")
ZORV_JSON_RECORD(OwnLayout, "struct OwnLayout", Null, (sources, commit, forked_from, undo, redo))
ZORV_JSON_RECORD(Activity, "struct Activity", Omitted, (commit, author, intent, at_ms, apps, undone, conversation))
ZORV_JSON_FORM(MemberState, (member, joined_at_ms, last_seen_at_ms, here, role, roles), .name = "struct MemberState",
               .when_set = "roles", .defaulted = "role")
ZORV_JSON_FORM(Snapshot, (commit, look, apps, activity, members, own_layout, chat_reads_data),
               .name = "struct Snapshot", .when_set = "own_layout chat_reads_data")
ZORV_JSON_RECORD(Who, "struct Who", Null, (id, name))
ZORV_JSON_FORM(TurnApp, (id, made_from, sources, users), .name = "struct TurnApp", .when_set = "users")
ZORV_JSON_RECORD(KeptConversation, "struct KeptConversation", Null, (id, updated_ms))
ZORV_JSON_RECORD(Structure, "struct Structure", Null, (look, apps))

}

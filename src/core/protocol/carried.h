// protocol/carried: the records of other modules that the protocol's bodies carry, with
// their JSON writers and readers under one set of names, so that the body code reads
// and writes every carried record the same way.
#pragma once

#include "core/host.h"
#include "core/host_json.h"
#include "core/json.h"
#include "core/json_read.h"
#include "core/typing/wire.h"
#include "core/typing/wire_json.h"
#include "core/version.h"
#include "core/version_json.h"

#include <string>

namespace zorv_core::protocol {

using host::read_commit;
using host::read_found_row;
using host::read_member;
using host::read_query;
using host::read_write;
using host::to_json;
using version::read_version;
using version::to_json;

using host::Commit;
using host::FoundRow;
using host::Member;
using host::Query;
using host::Write;
using version::Version;

// Held as JSON until its record lands: each becomes the record named beside it.
using Fault = json::Value;       // fault::Fault
using Who = json::Value;         // protocol::Who
using SpaceLook = json::Value;   // protocol::SpaceLook
using TurnApp = json::Value;     // protocol::TurnApp
using Snapshot = json::Value;    // protocol::Snapshot
using Activity = json::Value;    // protocol::Activity
using AppState = json::Value;    // protocol::AppState
using OwnLayout = json::Value;   // protocol::OwnLayout
using MemberState = json::Value; // protocol::MemberState

// Readers of the carried records (each one the reader its owner gives).
inline json::Read<Fault> read_fault(json::Value const& value) { return value; }
inline json::Read<Who> read_who(json::Value const& value) { return value; }
inline json::Read<SpaceLook> read_space_look(json::Value const& value) { return value; }
inline json::Read<TurnApp> read_turn_app(json::Value const& value) { return value; }
inline json::Read<Snapshot> read_snapshot(json::Value const& value) { return value; }
inline json::Read<Activity> read_activity(json::Value const& value) { return value; }
inline json::Read<AppState> read_app_state(json::Value const& value) { return value; }
inline json::Read<OwnLayout> read_own_layout(json::Value const& value) { return value; }
inline json::Read<MemberState> read_member_state(json::Value const& value) { return value; }

// Writers of the carried records held as JSON.
inline json::Value to_json(json::Value const& value) { return value; }

}

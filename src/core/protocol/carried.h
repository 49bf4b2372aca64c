// protocol/carried: the records of other modules that the protocol's bodies carry, with
// their JSON writers and readers under one set of names, so that the body code reads
// and writes every carried record the same way.
#pragma once

#include "core/json.h"
#include "core/json_read.h"
#include "core/typing/wire.h"
#include "core/typing/wire_json.h"

#include <string>

namespace zorv_core::protocol {

// Held as JSON until its record lands: each becomes the record named beside it.
using Query = json::Value;       // host::Query
using Write = json::Value;       // host::Write
using Commit = json::Value;      // host::Commit
using Member = json::Value;      // host::Member
using FoundRow = json::Value;    // FoundRow
using Version = json::Value;     // Version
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
inline json::Read<Query> read_query(json::Value const& value) { return value; }
inline json::Read<Write> read_write(json::Value const& value) { return value; }
inline json::Read<Commit> read_commit(json::Value const& value) { return value; }
inline json::Read<Member> read_member(json::Value const& value) { return value; }
inline json::Read<FoundRow> read_found_row(json::Value const& value) { return value; }
inline json::Read<Version> read_version(json::Value const& value) { return value; }
inline json::Read<Fault> read_fault(json::Value const& value) { return value; }
inline json::Read<Who> read_who(json::Value const& value) { return value; }
inline json::Read<SpaceLook> read_space_look(json::Value const& value) { return value; }
inline json::Read<TurnApp> read_turn_app(json::Value const& value) { return value; }
inline json::Read<Snapshot> read_snapshot(json::Value const& value) { return value; }
inline json::Read<Activity> read_activity(json::Value const& value) { return value; }
inline json::Read<AppState> read_app_state(json::Value const& value) { return value; }
inline json::Read<OwnLayout> read_own_layout(json::Value const& value) { return value; }
inline json::Read<MemberState> read_member_state(json::Value const& value) { return value; }

// The asking app of a query.
inline std::string app_of(Query const& query) {
    auto const* app = query.object() ? query.object()->find("app") : nullptr;
    return app && app->string() ? *app->string() : std::string();
}

// Writers of the carried records held as JSON.
inline json::Value to_json(json::Value const& value) { return value; }

}

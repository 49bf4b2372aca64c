// protocol/from_space_json: the JSON forms of the bodies a space sends.
//
// Writing: objects with their fields in declared order; choices externally tagged.
// Optional fields are written as null when absent (Welcome `commit`, the optional parts
// of Landed, Presence `app`, Pointer `at`, Rows `commit`).
//
// Reading: any key order, unknown keys ignored, a record also as an array of its field
// values in field order. Required: Welcome protocol, zorv and member; Landed commit, apps
// and removed; People members; every field of SheetAsk, TurnNews, Problem, WriteNews,
// Emitted, Remembered and SearchNews; id and outcome of CallNews (emitted reads as empty
// when missing); the fields of LiveHeard and QueryNews but their optional ones.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/from_space.h"

namespace zorv_core::protocol {

json::Value to_json(Welcome const& welcome);
json::Value to_json(Landed const& landed);
json::Value to_json(People const& people);
json::Value to_json(SpaceNews const& news);
json::Value to_json(LiveHeard const& heard);
json::Value to_json(SheetKind kind);
json::Value to_json(SheetAsk const& ask);
json::Value to_json(Problem const& problem);
json::Value to_json(TurnAnswer const& answer);
json::Value to_json(TurnNews const& news);
json::Value to_json(QueryNews const& news);
json::Value to_json(WriteNews const& news);
json::Value to_json(Called const& outcome);
json::Value to_json(Emitted const& emitted);
json::Value to_json(CallNews const& news);
json::Value to_json(Remembered const& remembered);
json::Value to_json(SearchNews const& news);

json::Read<SpaceNews> read_space_news(json::Value const& value);
json::Read<LiveHeard> read_live_heard(json::Value const& value);
json::Read<SheetKind> read_sheet_kind(json::Value const& value);
// The reader that records holding a SheetKind use (core/json/record.h).
inline json::Read<SheetKind> read_json(json::Value const& value, std::type_identity<SheetKind>) { return read_sheet_kind(value); }
json::Read<SheetAsk> read_sheet_ask(json::Value const& value);
json::Read<Problem> read_problem(json::Value const& value);
json::Read<TurnAnswer> read_turn_answer(json::Value const& value);
json::Read<TurnNews> read_turn_news(json::Value const& value);
json::Read<QueryNews> read_query_news(json::Value const& value);
json::Read<WriteNews> read_write_news(json::Value const& value);
json::Read<Called> read_called(json::Value const& value);
json::Read<Emitted> read_emitted(json::Value const& value);
json::Read<CallNews> read_call_news(json::Value const& value);
json::Read<Remembered> read_remembered(json::Value const& value);
json::Read<SearchNews> read_search_news(json::Value const& value);

// The body's JSON form, and the body of a stream read from its JSON form.
json::Value to_json(FromSpace const& body);
json::Read<FromSpace> read_from_space(Stream stream, json::Value const& value);

}

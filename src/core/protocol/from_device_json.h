// protocol/from_device_json: the JSON forms of the bodies a device sends.
//
// Writing: objects with their fields in declared order; choices externally tagged, a
// variant without content as the bare string of its name ("open", "away"). Optional
// fields written as null: Presence `app`, ReportFault `app`, Pointer `at`; left out when
// absent: Hello `applied`, Apply `conversation`, OneOffRead, WriteAsk and CallAsk
// `client` and `agent`.
//
// Reading: any key order, unknown keys ignored, a record also as an array of its field
// values in field order; every field is required except the optional ones above, which
// read a missing key or null as absent.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/from_device.h"

namespace zorv_core::protocol {

json::Value to_json(SpaceAsk const& ask);
json::Value to_json(LiveSent const& sent);
json::Value to_json(SheetAnswer const& answer);
json::Value to_json(TurnAsk const& ask);
json::Value to_json(OneOffRead const& read);
json::Value to_json(QueryAsk const& ask);
json::Value to_json(WriteAsk const& ask);
json::Value to_json(CallAsk const& ask);
json::Value to_json(Remember const& remember);
json::Value to_json(SearchAsk const& ask);
json::Value to_json(Point const& point);

json::Read<SpaceAsk> read_space_ask(json::Value const& value);
json::Read<LiveSent> read_live_sent(json::Value const& value);
json::Read<SheetAnswer> read_sheet_answer(json::Value const& value);
json::Read<TurnAsk> read_turn_ask(json::Value const& value);
json::Read<OneOffRead> read_one_off_read(json::Value const& value);
json::Read<QueryAsk> read_query_ask(json::Value const& value);
json::Read<WriteAsk> read_write_ask(json::Value const& value);
json::Read<CallAsk> read_call_ask(json::Value const& value);
json::Read<Remember> read_remember(json::Value const& value);
json::Read<SearchAsk> read_search_ask(json::Value const& value);
json::Read<Point> read_point(json::Value const& value);
// The reader that records holding a Point use (core/json/record.h).
inline json::Read<Point> read_json(json::Value const& value, std::type_identity<Point>) { return read_point(value); }

// The body's JSON form, and the body of a stream read from its JSON form.
json::Value to_json(FromDevice const& body);
json::Read<FromDevice> read_from_device(Stream stream, json::Value const& value);

}

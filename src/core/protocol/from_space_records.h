// protocol/from_space_records: the fields of the bodies a space sends, listed once for
// their JSON forms (core/json/record.h; the forms are described in from_space_json.h).
// Include it only where those forms are read or written.
#pragma once

#include "core/host_records.h"
#include "core/json/record_form.h"
#include "core/protocol/from_device_records.h"
#include "core/protocol/from_space_json.h"
#include "core/protocol/state_records.h"
#include "core/typing/wire_json.h"
#include "core/version_json.h"

namespace zorv_core::protocol {

ZORV_JSON_RECORD(Welcome, "struct Welcome", Null, (protocol, zorv, member, commit))
ZORV_JSON_RECORD(Landed, "struct Landed", Null, (commit, activity, look, apps, removed, own_layout, chat_reads_data))
ZORV_JSON_RECORD(People, "struct People", Null, (members))
namespace live_heard {
ZORV_JSON_RECORD(Presence, "struct Presence", Null, (member, app, state))
ZORV_JSON_RECORD(Gone, "struct Gone", Null, (member))
ZORV_JSON_RECORD(Channel, "struct Channel", Null, (from, app, topic, value))
ZORV_JSON_RECORD(Event, "struct Event", Null, (from, app, name, value))
ZORV_JSON_RECORD(Pointer, "struct Pointer", Null, (from, app, canvas, at))
ZORV_JSON_RECORD(Typing, "struct Typing", Null, (from, app, text, step))
}
ZORV_JSON_RECORD(SheetAsk, "struct SheetAsk", Null, (id, kind, words))

// The answers to requests.
ZORV_JSON_RECORD(Problem, "struct Problem", Null, (file, line, column, message))
namespace turn_answer {
// The choice's own form, for the records that hold one: its alternatives are in this namespace.
inline json::Read<TurnAnswer> read_json(json::Value const& value, std::type_identity<TurnAnswer>) { return read_turn_answer(value); }
inline json::Value to_json(TurnAnswer const& answer) { return protocol::to_json(answer); }
}
ZORV_JSON_RECORD(TurnNews, "struct TurnNews", Null, (id, answer))
namespace query_news {
ZORV_JSON_RECORD(Rows, "struct Rows", Null, (id, commit, rows))
ZORV_JSON_RECORD(Refused, "struct Refused", Null, (id, words))
ZORV_JSON_RECORD(Outdated, "struct Outdated", Null, (id, words))
}
namespace write_news {
ZORV_JSON_RECORD(Landed, "struct Landed", Null, (id, commit))
ZORV_JSON_RECORD(Refused, "struct Refused", Null, (id, words))
}
namespace called {
inline json::Read<Called> read_json(json::Value const& value, std::type_identity<Called>) { return read_called(value); }
inline json::Value to_json(Called const& outcome) { return protocol::to_json(outcome); }
}
ZORV_JSON_RECORD(Emitted, "struct Emitted", Null, (name, value))
ZORV_JSON_FORM(CallNews, (id, outcome, emitted), .name = "struct CallNews", .defaulted = "emitted")
ZORV_JSON_RECORD(Remembered, "struct Remembered", Null, (values))
ZORV_JSON_RECORD(SearchNews, "struct SearchNews", Null, (id, found))

}

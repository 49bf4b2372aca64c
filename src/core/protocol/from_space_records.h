// protocol/from_space_records: the fields of the "space", "live" and "sheet" bodies a space
// sends, listed once for their JSON forms (core/json/record.h; the forms are described in
// from_space_json.h). Include it only where those forms are read or written.
#pragma once

#include "core/host_records.h"
#include "core/json/record_form.h"
#include "core/protocol/from_device_json.h"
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

}

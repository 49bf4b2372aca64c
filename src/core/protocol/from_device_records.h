// protocol/from_device_records: the fields of the bodies a device sends, listed once for
// their JSON forms (core/json/record.h; the forms are described in from_device_json.h).
// Include it only where those forms are read or written.
#pragma once

#include "core/fault_json.h"
#include "core/host_records.h"
#include "core/json/record_form.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/state_records.h"
#include "core/typing/wire_json.h"
#include "core/version_json.h"

namespace zorv_core::protocol {

namespace space_ask {
// The name list fixes both the key order and the place of each value in the array form, so moving
// a name changes what an array is read as. A Hello without `applied` has three keys.
ZORV_JSON_RECORD(Hello, "struct Hello", Omitted, (protocol, zorv, member, applied))
ZORV_JSON_RECORD(ReportFault, "struct ReportFault", Null, (app, runtime, fault))
}
namespace live_sent {
// Presence, Channel, Event, Pointer and Typing also exist in live_heard, there with a `member` or
// `from` field; the namespace keeps these senderless forms apart.
ZORV_JSON_RECORD(Presence, "struct Presence", Null, (app, state))
ZORV_JSON_RECORD(Channel, "struct Channel", Null, (app, topic, value))
ZORV_JSON_RECORD(Event, "struct Event", Null, (app, name, value))
ZORV_JSON_RECORD(Pointer, "struct Pointer", Null, (app, canvas, at))
ZORV_JSON_RECORD(Typing, "struct Typing", Null, (app, text, ask))
}
namespace turn_ask {
ZORV_JSON_RECORD(Apply, "struct Apply", Omitted, (id, conversation, author, intent, apps))
ZORV_JSON_RECORD(Undo, "struct Undo", Null, (id, commit))
ZORV_JSON_RECORD(Redo, "struct Redo", Null, (id, commit))
}
namespace query_ask {
// A Drop holds nothing but the id its Subscribe went out with.
ZORV_JSON_RECORD(Subscribe, "struct Subscribe", Null, (id, query))
ZORV_JSON_RECORD(Drop, "struct Drop", Null, (id))
ZORV_JSON_RECORD(Once, "struct Once", Null, (id, read))
}
// The setting for absent fields holds for the whole record: a WriteAsk without `client` and
// `agent` is written with the three keys id, sent_at_ms and write.
ZORV_JSON_RECORD(SheetAnswer, "struct SheetAnswer", Null, (id, given))
ZORV_JSON_RECORD(OneOffRead, "struct OneOffRead", Omitted, (app, sql, values, client))
ZORV_JSON_RECORD(WriteAsk, "struct WriteAsk", Omitted, (id, sent_at_ms, write, client, agent))
ZORV_JSON_RECORD(CallAsk, "struct CallAsk", Omitted, (id, sent_at_ms, from, app, function, args, client, agent))
ZORV_JSON_RECORD(Remember, "struct Remember", Null, (app, key, value))
ZORV_JSON_RECORD(SearchAsk, "struct SearchAsk", Null, (id, words))

}

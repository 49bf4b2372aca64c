// data_writes: the bridge's writes of a running app (exec, insert, update, remove, batch). Each
// checks its arguments, takes the next request id, hands one host::Write to the data
// host with an answer callback, and returns the request id at once. The data host's
// answer arrives later, from any thread, as a Settle letter for that id in the app's
// mailbox, holding {"changes": n, "commit": id or null} or the host's message.
//
// A refused write sends nothing and takes no request id.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "runtime/answers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv_runtime::data_writes {

// What the writes of one app run share: the app, its data host, its mailbox and the
// request counter (the last id handed out; the first id is 1).
struct Writer {
    std::string app;
    std::shared_ptr<zorv_core::host::DataHost> data;
    answers::Mailbox mailbox;
    std::uint64_t last_request = 0;
};

using Arguments = std::vector<zorv_core::json::Value>;
using Answer = zorv_core::Result<zorv_core::json::Value, std::string>;

// exec(statement's fingerprint, values?, intent?): one write statement of the app
Answer exec(Writer& writer, Arguments const& arguments);
// insert(table, values, intent?)
Answer insert(Writer& writer, Arguments const& arguments);
// update(table, row id, values, intent?)
Answer update(Writer& writer, Arguments const& arguments);
// remove(table, row id, intent?)
Answer remove(Writer& writer, Arguments const& arguments);

// batch(planned writes, intent?): several writes as one commit; each planned write is
// {statement, values}, {insert, values}, {update, id, values} or {remove, id}
Answer batch(Writer& writer, Arguments const& arguments);

// The trimmed intent when it is a text with something in it, else `fallback`.
std::string intent_or(zorv_core::json::Value const* intent, std::string fallback);

}

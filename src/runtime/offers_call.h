// offers_call: the thread that runs one call of an app's offered function for another
// caller ("zorv-call-<id>", named for the offering app, 16 MiB stack). The answer goes
// through a slot shared with the caller that holds the callback: it is taken out under
// the slot's lock and called outside it, at most once. A caller that no longer wants
// the answer empties the slot, and the result is then dropped.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorv_runtime::offers_call {

using Answer = zorv_core::Result<zorv_core::json::Value, std::string>;
using Callback = std::function<void(Answer)>;
// Runs the offered function on an engine of its own: app, function, arguments.
using Provider = std::function<Answer(std::string const&, std::string const&, std::vector<zorv_core::json::Value>)>;

class AnswerSlot {
public:
    explicit AnswerSlot(Callback callback) : m_callback(std::move(callback)) {}
    // Takes the callback out; empty when it was taken already.
    Callback take();

private:
    std::mutex m_mutex;  // guards m_callback only
    Callback m_callback;
};

// Starts the call's thread; when it cannot start, the callback gets
// "<app> could not run <function>: <reason>". Gives the slot, which the caller may empty.
std::shared_ptr<AnswerSlot> call(std::string app, std::string function, std::vector<zorv_core::json::Value> arguments,
                                 Provider provider, Callback callback);

}

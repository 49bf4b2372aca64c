/*
 * Runs one offered function on a thread of its own and delivers its answer through the shared
 * slot. If the thread cannot start, the same slot delivers the error on the calling thread, before
 * call returns.
 */
#include "runtime/offers_call.h"

#include "runtime/thread.h"

#include <fmt/format.h>

namespace zorv_runtime::offers_call {

Callback AnswerSlot::take() {
    std::scoped_lock lock(m_mutex);
    // The exchange leaves the callback empty for certain, which a plain move would not promise, so
    // a second take finds nothing.
    return std::exchange(m_callback, nullptr);
}

std::shared_ptr<AnswerSlot> call(std::string app, std::string function, std::vector<zorv_core::json::Value> arguments,
                                 Provider provider, Callback callback) {
    auto slot = std::make_shared<AnswerSlot>(std::move(callback));
    auto name = thread::thread_name("call", app);
    auto started = thread::spawn(name, thread::app_thread_stack,
                                 [slot, app, function, arguments = std::move(arguments), provider = std::move(provider)] {
                                     auto answer = provider(app, function, arguments);
                                     if (auto deliver = slot->take())
                                         deliver(std::move(answer));
                                 });
    if (!started) {
        if (auto deliver = slot->take())
            deliver(tl::make_unexpected(fmt::format("{} could not run {}: {}", app, function, started.error().message())));
    }
    return slot;
}

}

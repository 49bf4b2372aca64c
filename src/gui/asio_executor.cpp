#include "gui/asio_executor.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cassert>
#include <optional>

namespace gui {

bool detail::UiDoor::post(std::function<void()>& work) {
    std::scoped_lock lock(m_mutex);
    if (!m_foreground)
        return false;
    m_foreground->post(std::move(work));
    return true;
}

void detail::UiDoor::shut() {
    std::scoped_lock lock(m_mutex);
    m_foreground = nullptr;
}

UiContext::~UiContext() {
    // The door shuts first: what the services' shutdown or another thread hands in from
    // now on is dropped. The services go while this object is whole, as Asio's own
    // contexts do.
    m_door->shut();
    shutdown();
    destroy();
}

void CoroutineTask::cancel() {
    // The signal stays alive in the coroutine's completion handler; emitting after the
    // coroutine ended reaches no one.
    if (auto signal = std::exchange(m_signal, nullptr))
        signal->emit(net::cancellation_type::terminal);
}

CoroutineTask spawn(UiContext& ui, net::awaitable<void> work) {
    auto signal = std::make_shared<net::cancellation_signal>();
    // NOTE: an exception ends the coroutine and is dropped here, cancellation included:
    // nothing a coroutine throws leaves the framework.
    net::co_spawn(ui.get_executor(), std::move(work),
                  net::bind_cancellation_slot(signal->slot(), [signal](std::exception_ptr) {}));
    return CoroutineTask(signal);
}

namespace {

using ErrorCode = boost::system::error_code;

// The state of one sleep: the handler runs once, from the timer or from cancellation.
template<class Handler>
struct Sleep {
    std::optional<Handler> handler;
    Task timer;
    void finish(ErrorCode ec) {
        if (!handler)
            return;
        auto h = std::move(*handler);
        handler.reset();
        timer.cancel();
        std::move(h)(ec);
    }
};

struct StartSleep {
    UiContext* ui;
    Duration duration;
    template<class Handler>
    void operator()(Handler handler) const {
        auto slot = net::get_associated_cancellation_slot(handler);
        auto sleep = std::make_shared<Sleep<Handler>>();
        sleep->handler.emplace(std::move(handler));
        sleep->timer = ui->foreground().timer(duration, [sleep] { sleep->finish({}); });
        if (slot.is_connected()) {
            // Cancellation comes while another call runs: the handler goes through the queue.
            auto* foreground = &ui->foreground();
            slot.assign([sleep, foreground](net::cancellation_type) {
                sleep->timer.cancel();
                foreground->post([sleep] { sleep->finish(net::error::operation_aborted); });
            });
        }
    }
};

}

net::awaitable<bool> sleep_for(Duration duration) {
    auto executor = co_await net::this_coro::executor;
    auto const* ui = executor.target<UiContext::executor_type>();
    assert(ui && "sleep_for runs in coroutines spawned on a UiContext");
    if (!ui)
        co_return false;
    auto* context = &ui->context();
    ErrorCode ec;
    auto token = net::redirect_error(net::use_awaitable, ec);
    co_await net::async_initiate<decltype(token), void(ErrorCode)>(StartSleep{context, duration}, token);
    co_return !ec;
}

}

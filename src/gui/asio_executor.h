// asio_executor: the UI thread's queue as a Boost.Asio executor, so coroutines
// (asio::awaitable), channels and other Asio objects run on the UI thread.
//
// A UiContext wraps the App's ForegroundExecutor: work given to its executor is posted to
// that queue and runs when the host pumps it (the GLib loop, or run_until_idle in tests),
// never inline. spawn() starts a coroutine there and returns a CoroutineTask: dropping it
// cancels the coroutine (terminal cancellation through its slot), detach() lets it run
// on. sleep_for() waits on the framework's clock, so a FixedClock drives coroutines in
// tests as it drives timers. Channels need nothing more: an
// asio::experimental::channel made with the UiContext's executor is awaited on the UI
// thread. Only files that run coroutines include this header (it brings in Boost.Asio).
// A coroutine's exceptions stay inside it: they end the coroutine, and nothing else.
// The UiContext must outlive its coroutines: end them (drop their tasks and pump the
// queue) before it goes. Work handed to one of its executors from any thread after it
// went (a task that ends after the window closed) is dropped: it never runs and reaches
// nothing of the context.
#pragma once

#include "gui/clock.h"
#include "gui/executor.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>

#include <functional>
#include <memory>
#include <mutex>

namespace gui {

namespace net = boost::asio;  // <boost/asio/...>

namespace detail {

// The UI queue as a context's executors reach it: open while the context lives, shut as
// it goes. Any thread may post.
class UiDoor {
public:
    explicit UiDoor(ForegroundExecutor& foreground) : m_foreground(&foreground) {}
    // Queues the work, or leaves it with the caller (false) once the door is shut.
    bool post(std::function<void()>& work);
    void shut();

private:
    std::mutex m_mutex;  // guards m_foreground
    ForegroundExecutor* m_foreground;
};

}

class UiContext : public net::execution_context {
public:
    class executor_type;
    explicit UiContext(ForegroundExecutor& foreground)
        : m_foreground(foreground), m_door(std::make_shared<detail::UiDoor>(foreground)) {}
    ~UiContext();
    ForegroundExecutor& foreground() { return m_foreground; }
    executor_type get_executor();

private:
    ForegroundExecutor& m_foreground;
    std::shared_ptr<detail::UiDoor> m_door;
};

class UiContext::executor_type {
public:
    executor_type(UiContext& context, std::shared_ptr<detail::UiDoor> door)
        : m_context(&context), m_door(std::move(door)) {}

    UiContext& query(net::execution::context_t) const noexcept { return *m_context; }
    UiContext& context() const noexcept { return *m_context; }
    static constexpr net::execution::blocking_t query(net::execution::blocking_t) noexcept {
        return net::execution::blocking.never;
    }
    executor_type require(net::execution::blocking_t::never_t) const noexcept { return *this; }

    // Asio's handlers are move-only and the queue keeps std::function: the work is held
    // by a shared pointer. Work the door refuses ends here, on the caller's thread.
    template<class F>
    void execute(F f) const {
        std::function<void()> work = [held = std::make_shared<F>(std::move(f))] { (*held)(); };
        (void)m_door->post(work);
    }

    bool operator==(executor_type const& o) const noexcept { return m_context == o.m_context; }
    bool operator!=(executor_type const& o) const noexcept { return m_context != o.m_context; }

private:
    UiContext* m_context;
    std::shared_ptr<detail::UiDoor> m_door;
};

inline UiContext::executor_type UiContext::get_executor() { return executor_type(*this, m_door); }

class CoroutineTask {
public:
    CoroutineTask() = default;
    explicit CoroutineTask(std::shared_ptr<net::cancellation_signal> signal) : m_signal(std::move(signal)) {}
    CoroutineTask(CoroutineTask&&) noexcept = default;
    CoroutineTask& operator=(CoroutineTask&& o) noexcept {
        cancel();
        m_signal = std::move(o.m_signal);
        return *this;
    }
    ~CoroutineTask() { cancel(); }
    void detach() { m_signal.reset(); }
    void cancel();

private:
    std::shared_ptr<net::cancellation_signal> m_signal;
};

// Starts `work` on the UI thread (at the next pump, not inline).
CoroutineTask spawn(UiContext& ui, net::awaitable<void> work);

// Waits `duration` on the framework's clock; false when the coroutine was cancelled.
net::awaitable<bool> sleep_for(Duration duration);

}

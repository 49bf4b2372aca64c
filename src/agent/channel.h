// channel: the unbounded message channel between the agent hub's thread and its callers.
//
// A Channel has any number of Senders and one Receiver. Sends never wait and may come from
// any thread; a send reports whether the receiver still exists. The channel closes for the
// receiver when the last Sender is gone, after the items already sent. The receiver waits
// with `wait()` (an Asio awaitable, cancellable) or `receive_for()` (blocking, for callers
// outside any executor); a wake-up may be spurious, so receivers poll again after it.
//
// A channel of `Unit` that is never sent on serves as the stop signal: it "fires" when its
// sender is dropped. A channel read once is the one-shot start reply.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace zorv_agent::channel {

namespace net = boost::asio;  // <boost/asio/...>

struct Unit {};

// What a poll of the receiver found.
struct Empty {};
struct Closed {};
template<class T>
using Polled = std::variant<T, Empty, Closed>;

namespace detail {

// One-slot doorbell: a ring while one is pending is merged into it.
using Bell = net::experimental::concurrent_channel<void(boost::system::error_code)>;

template<class T>
struct State {
    explicit State(net::any_io_executor executor) : bell(std::move(executor), 1) {}

    std::mutex mutex;  // guards items, senders, receiver
    std::condition_variable changed;
    std::deque<T> items;
    std::size_t senders = 1;
    bool receiver = true;
    Bell bell;

    void ring() {
        changed.notify_all();
        bell.try_send(boost::system::error_code{});
    }
};

}

template<class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::State<T>> state) : m_state(std::move(state)) {}
    Sender(Sender const& other) : m_state(other.m_state) {
        if (m_state) {
            std::scoped_lock lock(m_state->mutex);
            ++m_state->senders;
        }
    }
    Sender(Sender&& other) noexcept : m_state(std::move(other.m_state)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~Sender() { reset(); }

    // Puts the item in without waiting; false (and the item dropped) when no receiver is left.
    bool send(T item) const {
        if (!m_state)
            return false;
        {
            std::scoped_lock lock(m_state->mutex);
            if (!m_state->receiver)
                return false;
            m_state->items.push_back(std::move(item));
        }
        m_state->ring();
        return true;
    }

    bool is_open() const {
        if (!m_state)
            return false;
        std::scoped_lock lock(m_state->mutex);
        return m_state->receiver;
    }

    void reset() {
        if (!m_state)
            return;
        bool last = false;
        {
            std::scoped_lock lock(m_state->mutex);
            last = --m_state->senders == 0;
        }
        if (last)
            m_state->ring();
        m_state.reset();
    }

private:
    std::shared_ptr<detail::State<T>> m_state;
};

template<class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::State<T>> state) : m_state(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        close();
        m_state = std::move(other.m_state);
        return *this;
    }
    ~Receiver() { close(); }

    Polled<T> poll() {
        if (!m_state)
            return Closed{};
        std::scoped_lock lock(m_state->mutex);
        return take();
    }

    // Completes when an item or the close may have arrived (possibly spuriously).
    net::awaitable<void> wait() {
        if (!m_state || ready())
            co_return;
        boost::system::error_code ec;
        co_await m_state->bell.async_receive(net::redirect_error(net::use_awaitable, ec));
        // A cancelled receive (a select that another source won) leaves Boost 1.81's channel
        // refusing sends though its buffer is empty, so the ring of an item sent before the
        // next sleep would be lost and that sleep never woken. Its first state is put back:
        // nothing is buffered then (a ring was refused), and no one else waits on the bell.
        if (ec == net::experimental::error::channel_cancelled || ec == net::error::operation_aborted)
            m_state->bell.reset();
    }

    // The next item, or nothing once the channel is closed.
    net::awaitable<std::optional<T>> receive() {
        for (;;) {
            auto polled = poll();
            if (auto* item = std::get_if<T>(&polled))
                co_return std::move(*item);
            if (std::holds_alternative<Closed>(polled))
                co_return std::nullopt;
            co_await wait();
        }
    }

    // Blocking: the next item, Closed, or Empty when `limit` passed first.
    Polled<T> receive_for(std::chrono::milliseconds limit) {
        if (!m_state)
            return Closed{};
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait_for(lock, limit, [&] { return !m_state->items.empty() || m_state->senders == 0; });
        return take();
    }

    // Drops what is queued and refuses later sends.
    void close() {
        if (!m_state)
            return;
        std::deque<T> dropped;
        {
            std::scoped_lock lock(m_state->mutex);
            m_state->receiver = false;
            dropped.swap(m_state->items);
        }
        m_state.reset();
    }

    explicit operator bool() const { return m_state != nullptr; }

private:
    // With the lock held: the first item, Closed once every sender is gone, or Empty.
    Polled<T> take() {
        if (!m_state->items.empty()) {
            T item = std::move(m_state->items.front());
            m_state->items.pop_front();
            return item;
        }
        if (m_state->senders == 0)
            return Closed{};
        return Empty{};
    }

    bool ready() {
        std::scoped_lock lock(m_state->mutex);
        return !m_state->items.empty() || m_state->senders == 0;
    }

    std::shared_ptr<detail::State<T>> m_state;
};

// A channel whose receiver's wake-ups are kept by `executor` (any thread may send).
template<class T>
std::pair<Sender<T>, Receiver<T>> make(net::any_io_executor executor) {
    auto state = std::make_shared<detail::State<T>>(std::move(executor));
    return {Sender<T>(state), Receiver<T>(state)};
}

// Completes when the stop signal fires: a unit arrives or its sender drops.
inline net::awaitable<void> fired(Receiver<Unit>& stop) {
    while (std::holds_alternative<Empty>(stop.poll()))
        co_await stop.wait();
}

}

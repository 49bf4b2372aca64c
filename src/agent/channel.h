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
//
// This header names no Boost.Asio type, so that the headers that pass a channel's ends
// (the chat controller's, the live state's) read none of Asio: the receiver's doorbell is
// opaque here, and what awaits it (`wait()`, `receive()`, `fired`) and `make`, which needs
// an executor, are in channel_asio.h, for the units that run coroutines.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace zorv_agent::channel {

struct Unit {};

// What a poll of the receiver found.
struct Empty {};
struct Closed {};
template<class T>
using Polled = std::variant<T, Empty, Closed>;

namespace detail {

// The receiver's one-slot doorbell (channel_asio.h): a ring while one is pending is merged
// into it. ring() may be called from any thread.
struct Bell;
void ring(Bell& bell);

template<class T>
struct State {
    explicit State(std::shared_ptr<Bell> bell) : bell(std::move(bell)) {}

    std::mutex mutex;  // guards items, senders, receiver
    std::condition_variable changed;
    std::deque<T> items;
    std::size_t senders = 1;
    bool receiver = true;
    std::shared_ptr<Bell> const bell;

    void ring() {
        changed.notify_all();
        detail::ring(*bell);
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

    // Completes when an item or the close may have arrived (possibly spuriously): an Asio
    // awaitable, defined in channel_asio.h.
    auto wait();
    // The next item, or nothing once the channel is closed (channel_asio.h).
    auto receive();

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

    // Whether an item or the close is there to be polled.
    bool ready() const {
        std::scoped_lock lock(m_state->mutex);
        return !m_state->items.empty() || m_state->senders == 0;
    }
    detail::Bell& bell() const { return *m_state->bell; }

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

    std::shared_ptr<detail::State<T>> m_state;
};

}

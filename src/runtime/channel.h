// channel: an unbounded multi-producer channel between threads. Sending never blocks;
// it fails only when the receiver is gone. Receiving blocks until a message arrives or
// every sender is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace zorv_runtime::channel {

template<class T>
struct State {
    std::mutex mutex;  // guards everything below
    std::condition_variable arrived;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiving = true;
};

template<class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<State<T>> state) : m_state(std::move(state)) { adjust(+1); }
    Sender(Sender const& other) : m_state(other.m_state) { adjust(+1); }
    Sender(Sender&& other) noexcept : m_state(std::move(other.m_state)) {}
    Sender& operator=(Sender other) {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~Sender() { adjust(-1); }

    // False when the receiver is gone; the message is then dropped.
    bool send(T message) const {
        {
            std::scoped_lock lock(m_state->mutex);
            if (!m_state->receiving)
                return false;
            m_state->queue.push_back(std::move(message));
        }
        m_state->arrived.notify_one();
        return true;
    }

private:
    void adjust(int by) {
        if (!m_state)
            return;
        bool last = false;
        {
            std::scoped_lock lock(m_state->mutex);
            m_state->senders += static_cast<std::size_t>(by);
            last = m_state->senders == 0;
        }
        if (last)
            m_state->arrived.notify_all();
    }
    std::shared_ptr<State<T>> m_state;
};

template<class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<State<T>> state) : m_state(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    ~Receiver() {
        if (!m_state)
            return;
        std::scoped_lock lock(m_state->mutex);
        m_state->receiving = false;
        m_state->queue.clear();
    }

    // The next message, or nothing once the queue is empty and every sender is gone.
    std::optional<T> receive() {
        std::unique_lock lock(m_state->mutex);
        m_state->arrived.wait(lock, [&] { return !m_state->queue.empty() || m_state->senders == 0; });
        return pop();
    }
    // Waits at most `limit`: the message, or nothing when the time ran out or every sender
    // is gone (closed() tells which).
    template<class Rep, class Period>
    std::optional<T> receive_for(std::chrono::duration<Rep, Period> limit) {
        std::unique_lock lock(m_state->mutex);
        m_state->arrived.wait_for(lock, limit, [&] { return !m_state->queue.empty() || m_state->senders == 0; });
        return pop();
    }
    bool closed() const {
        std::scoped_lock lock(m_state->mutex);
        return m_state->queue.empty() && m_state->senders == 0;
    }
    std::optional<T> try_receive() {
        std::scoped_lock lock(m_state->mutex);
        return pop();
    }

private:
    std::optional<T> pop() {
        if (m_state->queue.empty())
            return std::nullopt;
        T message = std::move(m_state->queue.front());
        m_state->queue.pop_front();
        return message;
    }
    std::shared_ptr<State<T>> m_state;
};

template<class T>
std::pair<Sender<T>, Receiver<T>> make() {
    auto state = std::make_shared<State<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}

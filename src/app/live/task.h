// task: the result of a long operation of the live state, computed on the blocking pool.
//
// The operation copies what it needs on the UI thread and hands a function of those copies
// to `spawn`, which posts it on the pool's executor and returns at once. The caller either
// asks for the result to be posted to an executor of its own (`then`, the UI loop), or
// waits for it (`wait`, for callers outside any loop). Dropping the task before its work
// started keeps the work from running; work under way runs to its end and its result is
// dropped. Nothing runs under the task's lock.
//
// The executors are Pools (pool.h), so that this header reads none of Boost.Asio; a result
// is handed to the executor through a shared holder, as a posted function must be copyable.
#pragma once

#include "app/live/pool.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace zorv_mac::live {

namespace task_detail {
template<class T>
struct State {
    std::mutex mutex;  // guards everything below
    std::condition_variable done;
    std::optional<T> result;
    bool dropped = false;
    Pool where;
    std::function<void(T)> then;
};

// Posts `done` with `result` to `where`.
template<class T>
void hand_to(Pool const& where, std::function<void(T)> done, T result) {
    auto held = std::make_shared<T>(std::move(result));
    where.post([done = std::move(done), held] { done(std::move(*held)); });
}
}

template<class T>
class Task {
public:
    explicit Task(std::shared_ptr<task_detail::State<T>> state) : m_state(std::move(state)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(Task const&) = delete;
    Task& operator=(Task const&) = delete;
    ~Task() {
        if (!m_state)
            return;
        std::lock_guard lock(m_state->mutex);
        m_state->dropped = true;
    }

    // Posts `done` with the result to `where` once the work has ended (at once, when it
    // has). The task may be dropped afterwards without losing the result.
    void then(Pool where, std::function<void(T)> done) {
        auto state = std::exchange(m_state, nullptr);
        std::unique_lock lock(state->mutex);
        if (state->result) {
            auto result = std::move(*state->result);
            lock.unlock();
            task_detail::hand_to(where, std::move(done), std::move(result));
            return;
        }
        state->where = std::move(where);
        state->then = std::move(done);
    }

    // Blocks until the work has ended. The pool must be run by another thread (or have run).
    T wait() {
        std::unique_lock lock(m_state->mutex);
        m_state->done.wait(lock, [&] { return m_state->result.has_value(); });
        return std::move(*m_state->result);
    }

    bool ready() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->result.has_value();
    }

private:
    std::shared_ptr<task_detail::State<T>> m_state;
};

// The other end of a task whose result comes from a callback: set() gives it once.
template<class T>
class Promise {
public:
    explicit Promise(std::shared_ptr<task_detail::State<T>> state) : m_state(std::move(state)) {}

    bool dropped() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->dropped && !m_state->then;
    }

    void set(T result) const {
        std::unique_lock lock(m_state->mutex);
        if (m_state->then) {
            auto where = std::move(m_state->where);
            auto done = std::move(m_state->then);
            lock.unlock();
            task_detail::hand_to(where, std::move(done), std::move(result));
            return;
        }
        m_state->result = std::move(result);
        lock.unlock();
        m_state->done.notify_all();
    }

private:
    std::shared_ptr<task_detail::State<T>> m_state;
};

template<class T>
std::pair<Task<T>, Promise<T>> pending() {
    auto state = std::make_shared<task_detail::State<T>>();
    return {Task<T>(state), Promise<T>(state)};
}

// Runs `work` on the pool. The work must hold only its own copies and shared handles.
template<class F>
auto spawn(Pool const& pool, F work) -> Task<decltype(work())> {
    using T = decltype(work());
    auto [task, promise] = pending<T>();
    auto held = std::make_shared<F>(std::move(work));
    pool.post([promise = std::move(promise), held] {
        if (promise.dropped())
            return;
        promise.set((*held)());
    });
    return std::move(task);
}

// A task whose result is known already (a failure before the work could start).
template<class T>
Task<T> ready(T value) {
    auto state = std::make_shared<task_detail::State<T>>();
    state->result = std::move(value);
    return Task<T>(std::move(state));
}

}

// executor: the main-thread task queue with timers, and the background pool.
//
// Foreground work runs on the UI thread when the host pumps the queue (run_until_idle in
// tests, the GLib loop in the real host). Every spawned task and timer returns a Task;
// dropping the Task cancels the work if it has not run, and detach() lets it run on its
// own. Timers fire when the clock reaches their instant; a FixedClock only moves when the
// test advances it, so time in tests is exact. Background work runs a closure on the
// pool and posts its result back to the foreground queue; in deterministic mode (tests)
// the pool has no threads and the work runs when the foreground queue is pumped.
#pragma once

#include "gui/clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gui {

class Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& o) noexcept {
        cancel();
        m_alive = std::move(o.m_alive);
        return *this;
    }
    ~Task() { cancel(); }
    void detach() { m_alive.reset(); }
    void cancel() {
        if (m_alive)
            *m_alive = false;
        m_alive.reset();
    }
    bool is_pending() const { return m_alive && *m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

class ForegroundExecutor {
public:
    explicit ForegroundExecutor(ClockSource clock) : m_clock(std::move(clock)) {}

    Task spawn(std::function<void()> work);
    Task timer(Duration after, std::function<void()> work);
    // From any thread: queued for the UI thread; runs unless the Task was dropped.
    void post(std::function<void()> work);

    Instant now() const { return m_clock(); }
    // Runs queued work and due timers until nothing is ready; returns how many ran.
    std::size_t run_until_idle();
    // The instant of the next timer, when there is one (the host sleeps until then).
    std::optional<Instant> next_timer() const;
    // Called (on whichever thread queued the work) after spawn, timer and post, so a
    // real host can wake its loop; the headless host pumps by hand and sets none.
    void set_wake(std::function<void()> wake);

private:
    struct Job {
        std::shared_ptr<bool> alive;
        std::function<void()> work;
    };
    ClockSource m_clock;
    mutable std::mutex m_mutex;  // guards m_ready and m_timers: post() comes from any thread
    std::deque<Job> m_ready;
    std::multimap<Instant, Job> m_timers;
    std::function<void()> m_wake;  // set once before the loop starts, then only read
};

class BackgroundExecutor {
public:
    // threads == 0: deterministic; work runs from pump() on the calling thread.
    BackgroundExecutor(ForegroundExecutor& foreground, unsigned threads);
    ~BackgroundExecutor();
    BackgroundExecutor(BackgroundExecutor const&) = delete;
    BackgroundExecutor& operator=(BackgroundExecutor const&) = delete;

    // Runs work on the pool, then done(result) on the UI thread (unless the Task went).
    template<class R>
    Task spawn(std::function<R()> work, std::function<void(R)> done) {
        auto alive = std::make_shared<bool>(true);
        enqueue([this, alive, work = std::move(work), done = std::move(done)]() mutable {
            if (!*alive)
                return;
            auto shared = std::make_shared<R>(work());
            m_foreground.post([alive, shared, done = std::move(done)] {
                if (*alive)
                    done(std::move(*shared));
            });
        });
        return Task(alive);
    }
    // Runs queued work in deterministic mode; returns how many ran.
    std::size_t pump();

private:
    void enqueue(std::function<void()> work);
    void run_worker();

    ForegroundExecutor& m_foreground;
    std::mutex m_mutex;  // guards m_queue and m_stopping
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}

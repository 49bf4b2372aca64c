/*
 * Queues closures under a mutex and runs them with the lock released, so a closure may itself
 * queue more. Foreground jobs carry a shared flag that a Task clears to cancel and the pump checks
 * just before running. Background work waits in one queue, drained by worker threads or, when
 * there are none, by pump() on the caller's thread.
 */
#include "gui/executor.h"

namespace gui {

void ForegroundExecutor::set_wake(std::function<void()> wake) { m_wake = std::move(wake); }

Task ForegroundExecutor::spawn(std::function<void()> work) {
    auto alive = std::make_shared<bool>(true);
    {
        std::scoped_lock lock(m_mutex);
        m_ready.push_back({alive, std::move(work)});
    }
    // Called after the lock is released: a wake that calls next_timer() would otherwise block on
    // the same mutex.
    if (m_wake)
        m_wake();
    return Task(alive);
}

Task ForegroundExecutor::timer(Duration after, std::function<void()> work) {
    auto alive = std::make_shared<bool>(true);
    // A zero or negative delay is already due, so the next pump runs it ahead of the ready queue.
    auto at = m_clock() + after;
    {
        std::scoped_lock lock(m_mutex);
        m_timers.emplace(at, Job{alive, std::move(work)});
    }
    if (m_wake)
        m_wake();
    return Task(alive);
}

void ForegroundExecutor::post(std::function<void()> work) {
    {
        std::scoped_lock lock(m_mutex);
        // No Task shares this flag, so posted work cannot be cancelled.
        m_ready.push_back({std::make_shared<bool>(true), std::move(work)});
    }
    if (m_wake)
        m_wake();
}

// A cancelled timer stays in the map until it is due, so the instant may be one at which nothing
// runs.
std::optional<Instant> ForegroundExecutor::next_timer() const {
    std::scoped_lock lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first;
}

std::size_t ForegroundExecutor::run_until_idle() {
    std::size_t ran = 0;
    for (;;) {
        Job job;
        {
            std::scoped_lock lock(m_mutex);
            // Read again for each job, so a timer that falls due during one job runs before the
            // next ready one.
            auto now = m_clock();
            // Timers in instant order, each before the work queued after it was due.
            if (!m_timers.empty() && m_timers.begin()->first <= now) {
                job = std::move(m_timers.begin()->second);
                m_timers.erase(m_timers.begin());
            } else if (!m_ready.empty()) {
                job = std::move(m_ready.front());
                m_ready.pop_front();
            } else {
                return ran;
            }
        }
        if (*job.alive) {
            *job.alive = false;  // a Task reports it ran
            job.work();
            ++ran;
        }
    }
}

BackgroundExecutor::BackgroundExecutor(ForegroundExecutor& foreground, unsigned threads) : m_foreground(foreground) {
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run_worker(); });
}

// Workers empty the queue before they exit, and that work may still post to the foreground
// executor, which must outlive this one.
BackgroundExecutor::~BackgroundExecutor() {
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads)
        t.join();
}

void BackgroundExecutor::enqueue(std::function<void()> work) {
    {
        std::scoped_lock lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void BackgroundExecutor::run_worker() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping && m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
    }
}

std::size_t BackgroundExecutor::pump() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::scoped_lock lock(m_mutex);
            // With worker threads this returns 0 and leaves the queue to them.
            if (!m_threads.empty() || m_queue.empty())
                return ran;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
        ++ran;
    }
}

}

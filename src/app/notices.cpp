/*
 * Names notices and carries clicks on them from the thread that reports them to a receiver. A
 * click is pushed under the mutex, then one waiting receiver is notified, then the wake callback
 * runs. All receivers and callers share one queue, made on first use.
 */
#include "app/notices.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace zorv_mac::notices {

struct Clicks::Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Click> clicks;
    // Weak, so the queue does not keep the callback alive: once the handle is dropped, lock()
    // gives null and no call is made.
    std::weak_ptr<std::function<void()> const> wake;
};

namespace {

std::shared_ptr<Clicks::Queue> const& the_queue() {
    static auto const queue = std::make_shared<Clicks::Queue>();
    return queue;
}

std::atomic<std::uint64_t> posted{0};

}

std::string thread_of(Notice const& notice) { return notice.space + "/" + notice.app; }

std::string next_request_id(Notice const& notice) {
    return thread_of(notice) + "/" + std::to_string(posted.fetch_add(1, std::memory_order_relaxed));
}

std::optional<Click> click_of(std::string_view thread) {
    auto const slash = thread.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    // Meant for thread names, not request ids: "work/chat/7" would give the app "chat/7".
    return Click{std::string(thread.substr(0, slash)), std::string(thread.substr(slash + 1))};
}

std::optional<Click> Clicks::try_take() { return take(std::chrono::milliseconds(0)); }

std::optional<Click> Clicks::take(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_queue->mutex);
    if (!m_queue->ready.wait_for(lock, timeout, [&] { return !m_queue->clicks.empty(); }))
        return std::nullopt;
    auto click = std::move(m_queue->clicks.front());
    m_queue->clicks.pop_front();
    return click;
}

Clicks clicked() { return Clicks(the_queue()); }

void queue_click(Click click) {
    auto const& queue = the_queue();
    Waker wake;
    {
        std::lock_guard lock(queue->mutex);
        queue->clicks.push_back(std::move(click));
        // The strong copy keeps the callback alive through the call below. That call comes after
        // the lock is released, since draining the queue from it takes the same mutex.
        wake = queue->wake.lock();
    }
    queue->ready.notify_one();
    if (wake)
        (*wake)();
}

Waker wake_on_click(std::function<void()> wake) {
    auto held = std::make_shared<std::function<void()> const>(std::move(wake));
    auto const& queue = the_queue();
    std::lock_guard lock(queue->mutex);
    queue->wake = held;
    return held;
}

}

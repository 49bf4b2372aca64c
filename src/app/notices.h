// notices: notifications that apps ask the window to show, and the clicks on them that
// tell the window which app to open.
//
// A notice of one app is grouped under its thread name "<space>/<app>"; each posted notice
// gets its own id "<space>/<app>/<n>", n counting the notices of this run. Clicks go to
// one process-wide queue; every receiver shares it, so each click reaches one receiver.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zorv_mac::notices {

struct Notice {
    std::string space;
    std::string app;
    std::string title;
    std::string subtitle;
    std::optional<std::string> body;  // left unset when absent; an empty body is set as given
    bool operator==(Notice const&) const = default;
};

struct Click {
    std::string space;
    std::string app;
    bool operator==(Click const&) const = default;
};

// "<space>/<app>".
std::string thread_of(Notice const& notice);
// The thread name with the next number of this run: "<space>/<app>/<n>".
std::string next_request_id(Notice const& notice);
// A thread name split at its first "/" (the rest may hold more slashes); none without one.
std::optional<Click> click_of(std::string_view thread);

class Clicks {
public:
    // The oldest click not yet taken by any receiver.
    std::optional<Click> try_take();
    // The same, waiting up to `timeout` for one.
    std::optional<Click> take(std::chrono::milliseconds timeout);

    struct Queue;  // notices.cpp

private:
    friend Clicks clicked();
    explicit Clicks(std::shared_ptr<Queue> queue) : m_queue(std::move(queue)) {}
    std::shared_ptr<Queue> m_queue;
};

// A new receiver of the one queue.
Clicks clicked();
// Puts a click on the queue, from any thread.
void queue_click(Click click);

// Has `wake` called, on the queuing thread, after each click is queued, for as long as the
// returned handle is held (a newer handle takes over); the window drains the queue from it.
using Waker = std::shared_ptr<std::function<void()> const>;
Waker wake_on_click(std::function<void()> wake);

// Asking permission, posting notices and hearing clicks, as the window uses them.
class Notices {
public:
    virtual ~Notices() = default;
    // Whether the person allows notifications; answered through `done`, possibly later.
    virtual void request(std::function<void(bool)> done) = 0;
    // Shows the notice now; failures are silent.
    virtual void post(Notice const& notice) = 0;
    virtual Clicks clicks() { return clicked(); }
};

}

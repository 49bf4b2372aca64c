// service: the updater as the window uses it: its states on a channel, checks on
// demand, the automatic-check switch, restarting into a fetched update, and the
// release-notes list.
//
// A copy of the program that cannot replace itself (any copy installed by the system's
// package manager) sends Idle, then Unavailable, and closes the channel; the other
// operations do nothing there. The release-notes list is still fetched.
#pragma once

#include "app/feed.h"
#include "app/updating.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zorv_mac::updates {

// The receiving end of the states channel.
class States {
public:
    struct Queue {
        std::mutex mutex;
        std::deque<updating::Updating> states;
        bool closed = false;
    };
    explicit States(std::shared_ptr<Queue> queue) : m_queue(std::move(queue)) {}

    // The next state sent, or none when none waits.
    std::optional<updating::Updating> try_take();
    // No state waits and none will come.
    bool is_done() const;

private:
    std::shared_ptr<Queue> m_queue;
};

class Updates {
public:
    virtual ~Updates() = default;
    virtual States start(bool check_automatically) = 0;
    virtual void check_now() = 0;
    virtual void check_automatically(bool on) = 0;
    virtual void restart_to_update() = 0;
    // Fetches the release-notes list; blocks, so callers run it on the worker pool.
    virtual std::optional<feed::Published> published() = 0;
};

// The updater of a copy that cannot replace itself; the list is read from beside the feed
// (ZORV_UPDATE_FEED or the default address).
std::shared_ptr<Updates> fixed_copy_updates();

// GET the address (30 s for the whole call, TLS checked against the system's
// certificates) and read the body as the release-notes list; failures are logged as
// "tallowin couldn't read the list of its updates" and give nothing.
std::optional<feed::Published> read_published(std::string const& address);

}

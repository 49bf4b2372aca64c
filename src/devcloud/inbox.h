// inbox: what a room's connections said, waiting for the room's thread. Each connection
// has a queue of its own and the connections with something waiting take turns, one event
// each, so that one connection's burst (an app writing rows in a loop) holds another
// connection's frame back by at most one of its own; a connection's events keep the order
// they came in.
//
// Bounds: a connection whose queue holds more than `per_connection` bytes of text, or any
// connection while the whole inbox holds more than `total`, is paused: its reads wait
// until the room has taken enough (half of either bound) and resumes it. The bound of one
// connection is kept small, so that little of it waits here ahead of whatever its device
// sends next; the devices order their own frames fairly before they send them.
//
// Not thread-safe: the room guards it with its inbox lock.
#pragma once

#include "devcloud/state.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_devcloud::room {
class Outlet;
}

namespace zorv_devcloud::inbox {

struct Event {
    enum class Kind { Opened, Heard, Closed } kind;
    std::shared_ptr<room::Outlet> outlet;
    state::Signed who;  // Opened
    std::string text;   // Heard
};

struct Bounds {
    std::size_t per_connection = 256 * 1024;
    std::size_t total = 16 * 1024 * 1024;
};

class Inbox {
public:
    explicit Inbox(Bounds bounds = {}) : m_bounds(bounds) {}

    // Puts the event behind the connection's earlier ones. False when the connection is
    // to read nothing more until resumable() gives it back.
    [[nodiscard]] bool put(Event event);
    // The next event, in turn; none when nothing waits.
    std::optional<Event> take();
    // The paused connections that may read again, each given once.
    std::vector<std::shared_ptr<room::Outlet>> resumable();

    bool is_empty() const { return m_turns.empty(); }
    // How many connections have events waiting: one round of turns.
    std::size_t waiting() const { return m_turns.size(); }
    void clear();

private:
    struct Queue {
        std::shared_ptr<room::Outlet> outlet;
        std::deque<Event> events;
        std::size_t bytes = 0;
        bool paused = false;
    };

    Bounds m_bounds;
    std::map<room::Outlet const*, Queue> m_queues;  // connections with events waiting or paused
    std::deque<room::Outlet const*> m_turns;       // those with events, in the order of their turns
    std::vector<room::Outlet const*> m_paused;
    std::size_t m_bytes = 0;  // of every queue's texts
};

}

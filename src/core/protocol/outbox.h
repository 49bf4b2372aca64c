// protocol/outbox: what a device's link waits to write on its connection, in lanes. A
// lane is the app a body is about (its writes, reads, subscriptions, calls, kept values
// and live messages), or the space itself for the rest (greeting, look, turns, searches).
// The lanes with something waiting take turns, one body each, so that one app writing rows
// in a loop holds another app's write back by one of its own at most, however many it
// queued; each lane keeps the order its bodies came in.
//
// Ahead of every lane go the bodies put first (the greeting, and what a welcome sends
// again), in the order put: a new connection hears the waiting requests in their order
// before anything said since, so no app's requests pass its own earlier ones.
//
// Bodies are numbered when taken, so that every stream's seq rises in the order the
// frames go out. When nothing waits behind, a body goes out as soon as it is put, so the
// order differs from the order put only while a backlog waits for the connection.
#pragma once

#include "core/protocol/frame.h"
#include "core/protocol/numbering.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zorv_core::protocol {

// The lane of a body: its app, or "" for the space.
std::string lane_of(FromDevice const& body);

class Outbox {
public:
    void put(std::string lane, FromDevice body);
    void put_first(FromDevice body);
    // What goes next, numbered in that order and written as frames: while bodies put
    // first wait, some of them; else one turn of every lane with something waiting, at
    // most one body of each.
    std::vector<std::string> take_turns(Counters& counters);
    // Everything, turn after turn.
    std::vector<std::string> take_all(Counters& counters);
    void clear();
    bool is_empty() const { return m_first.empty() && m_turns.empty(); }

private:
    static constexpr std::size_t first_at_once = 16;

    std::deque<FromDevice> m_first;
    std::map<std::string, std::deque<FromDevice>> m_lanes;  // only lanes with bodies
    std::deque<std::string> m_turns;                        // those lanes, in the order of their turns
};

}

/*
 * Holds bodies in per-lane queues and turns them into numbered frame texts. lane_of() names the
 * lane, put() files a body under it, and take_turns() is where bodies leave, with take_all()
 * repeating it until nothing waits. The map and the queue of turns must agree: a lane stands in
 * m_turns exactly once while its deque holds bodies, and in neither otherwise.
 */
#include "core/protocol/outbox.h"

#include "core/overloaded.h"
#include "core/protocol/frame_json.h"

#include <algorithm>

namespace zorv_core::protocol {

std::string lane_of(FromDevice const& body) {
    return std::visit(
        Overloaded{
            [](LiveSent const& sent) {
                // Presence may name no app and then falls into the space's lane. The generic case
                // takes every other live message, so a new kind compiles here only if it has an
                // `app` or gets a case of its own.
                return std::visit(Overloaded{[](live_sent::Presence const& p) { return p.app.value_or(""); },
                                             [](live_sent::Away const&) { return std::string(); },
                                             [](auto const& said) { return said.app; }},
                                  sent);
            },
            [](QueryAsk const& ask) {
                return std::visit(Overloaded{[](query_ask::Subscribe const& s) { return s.query.app; },
                                             [](query_ask::Once const& once) { return once.read.app; },
                                             [](query_ask::Drop const&) { return std::string(); }},
                                  ask);
            },
            [](WriteAsk const& ask) { return ask.write.app; },
            // A call goes with the writes of the app that makes it.
            [](CallAsk const& ask) { return ask.from; },
            [](Remember const& value) { return value.app; },
            [](auto const&) { return std::string(); },
        },
        body);
}

void Outbox::put(std::string lane, FromDevice body) {
    // The key is copied here, so `lane` is still whole when it is moved into m_turns below.
    auto [found, made] = m_lanes.try_emplace(lane);
    // Empty means the entry was just made; a lane already waiting keeps its one place in the
    // turns.
    if (found->second.empty())
        m_turns.push_back(std::move(lane));
    found->second.push_back(std::move(body));
}

void Outbox::put_first(FromDevice body) { m_first.push_back(std::move(body)); }

std::vector<std::string> Outbox::take_turns(Counters& counters) {
    std::vector<std::string> texts;
    if (!m_first.empty()) {
        // With 20 bodies put first, one call gives 16 and the next 4; lanes get their turn only in
        // the call after that.
        for (auto n = std::min(m_first.size(), first_at_once); n > 0; --n) {
            texts.push_back(write_frame(counters, std::move(m_first.front())));
            m_first.pop_front();
        }
        return texts;
    }
    texts.reserve(m_turns.size());
    // The count is fixed before the loop, so a lane put back at the end waits for the next call.
    // With two bodies in lane a and one in b, the first call gives a, b and the second a.
    for (auto turns = m_turns.size(); turns > 0; --turns) {
        auto lane = std::move(m_turns.front());
        m_turns.pop_front();
        auto found = m_lanes.find(lane);
        texts.push_back(write_frame(counters, std::move(found->second.front())));
        found->second.pop_front();
        if (found->second.empty())
            m_lanes.erase(found);
        else
            m_turns.push_back(std::move(lane));
    }
    return texts;
}

std::vector<std::string> Outbox::take_all(Counters& counters) {
    std::vector<std::string> texts;
    // Each round takes at least one body while something waits, so the loop ends.
    while (!is_empty())
        for (auto& text : take_turns(counters))
            texts.push_back(std::move(text));
    return texts;
}

// All three go together: a turn left without its lane would make take_turns() use a missing map
// entry.
void Outbox::clear() {
    m_first.clear();
    m_lanes.clear();
    m_turns.clear();
}

}

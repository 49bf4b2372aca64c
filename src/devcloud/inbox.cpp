/*
 * Queues events per connection, keyed by outlet pointer, beside a deque of turns that holds a key
 * once while its queue has events. put() and take() keep both byte counts in step with the texts.
 * A drained queue stays in the map only while paused, so that resumable() still finds its outlet.
 */
#include "devcloud/inbox.h"

#include <algorithm>

namespace zorv_devcloud::inbox {

bool Inbox::put(Event event) {
    auto const key = event.outlet.get();
    auto [found, made] = m_queues.try_emplace(key);
    auto& queue = found->second;
    if (made)
        queue.outlet = event.outlet;
    if (queue.events.empty())
        m_turns.push_back(key);
    // Kind and size are read before the move below empties the event.
    auto const kind = event.kind;
    queue.bytes += event.text.size();
    m_bytes += event.text.size();
    queue.events.push_back(std::move(event));
    // The event is already queued when this answers false; Opened and Closed never pause.
    if (kind != Event::Kind::Heard || (queue.bytes <= m_bounds.per_connection && m_bytes <= m_bounds.total))
        return true;
    if (!queue.paused) {
        queue.paused = true;
        m_paused.push_back(key);
    }
    return false;
}

std::optional<Event> Inbox::take() {
    if (m_turns.empty())
        return std::nullopt;
    auto const key = m_turns.front();
    m_turns.pop_front();
    auto found = m_queues.find(key);
    auto& queue = found->second;
    auto event = std::move(queue.events.front());
    queue.events.pop_front();
    queue.bytes -= event.text.size();
    m_bytes -= event.text.size();
    // Rejoining at the back alternates connections: A1, A2, B1 come out as A1, B1, A2.
    if (!queue.events.empty())
        m_turns.push_back(key);
    else if (!queue.paused)
        m_queues.erase(found);
    return event;
}

std::vector<std::shared_ptr<room::Outlet>> Inbox::resumable() {
    std::vector<std::shared_ptr<room::Outlet>> resumed;
    if (m_paused.empty() || m_bytes > m_bounds.total / 2)
        return resumed;
    std::erase_if(m_paused, [&](room::Outlet const* key) {
        auto found = m_queues.find(key);
        auto& queue = found->second;
        if (queue.bytes > m_bounds.per_connection / 2)
            return false;
        queue.paused = false;
        resumed.push_back(queue.outlet);
        // take() left this drained queue for the pause, so it is dropped here.
        if (queue.events.empty())
            m_queues.erase(found);
        return true;
    });
    return resumed;
}

void Inbox::clear() {
    m_queues.clear();
    m_turns.clear();
    m_paused.clear();
    m_bytes = 0;
}

}

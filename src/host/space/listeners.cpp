/*
 * Holds a space's listeners for data changes, app events and live notes, and hands values to them.
 * Registering returns a Subscription with the listener's id and a weak hold on the space; ending
 * it takes the listener out again. The three lists have a mutex each but draw ids from one
 * counter. A data change takes a longer path: notify() first has the affected watchers answered,
 * then calls the data listeners.
 */
#include "host/space.h"

#include "host/space/inner.h"
#include "host/space/sources.h"
#include "host/space/watchers.h"

#include <algorithm>
#include <map>

namespace zorv_host::space {

namespace {

template<class Listener>
std::uint64_t add(Listeners& listeners, ListenerList<Listener>& list, Listener listener) {
    // One counter serves the three lists, so an id stands for one listener in one list.
    // Subscription::end() relies on this when it drops its id from all three.
    auto const id = listeners.next.fetch_add(1);
    std::scoped_lock lock(list.mutex);
    list.entries.emplace_back(id, std::move(listener));
    return id;
}

template<class Listener>
void drop(ListenerList<Listener>& list, std::uint64_t id) {
    std::scoped_lock lock(list.mutex);
    std::erase_if(list.entries, [id](auto const& entry) { return entry.first == id; });
}

template<class Listener, class Value>
void deliver(ListenerList<Listener>& list, Value const& value) {
    // Listeners are called from a copy, after the mutex is released, so a listener may itself
    // subscribe or end a subscription to the same list without deadlock. A listener dropped after
    // the copy was taken can still get this one value.
    std::vector<Listener> copied;
    {
        std::scoped_lock lock(list.mutex);
        for (auto const& entry : list.entries)
            copied.push_back(entry.second);
    }
    for (auto const& listener : copied)
        listener(value);
}

// An empty list on either side gives false: a watcher that read no tables is picked only when
// sources changed.
bool reads_any(Watcher& watcher, std::vector<std::string> const& tables) {
    std::scoped_lock lock(watcher.tables_mutex);
    return std::any_of(watcher.tables.begin(), watcher.tables.end(), [&](std::string const& table) {
        return std::find(tables.begin(), tables.end(), table) != tables.end();
    });
}

}

Subscription::Subscription(Subscription&& other) noexcept
    : m_space(std::move(other.m_space)), m_id(other.m_id) {
    other.m_space.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The subscription held so far must end before its id is overwritten, or its listener
        // would stay in the list with nothing left to drop it.
        end();
        m_space = std::move(other.m_space);
        m_id = other.m_id;
        other.m_space.reset();
    }
    return *this;
}

Subscription::~Subscription() { end(); }

void Subscription::end() {
    auto inner = m_space.lock();
    // Letting go before the check makes a second end() do nothing, as does one after the space is
    // gone.
    m_space.reset();
    if (!inner)
        return;
    drop(inner->listeners.data, m_id);
    drop(inner->listeners.events, m_id);
    drop(inner->listeners.live, m_id);
}

Subscription Space::subscribe(DataListener listener) const {
    return {m_inner, add(m_inner->listeners, m_inner->listeners.data, std::move(listener))};
}

Subscription Space::hear(EventListener listener) const {
    return {m_inner, add(m_inner->listeners, m_inner->listeners.events, std::move(listener))};
}

Subscription Space::hear_live(LiveListener listener) const {
    return {m_inner, add(m_inner->listeners, m_inner->listeners.live, std::move(listener))};
}

void Space::send(zorv_core::host::AppEvent const& event) const { deliver(m_inner->listeners.events, event); }

void Space::tell(live::LiveNote const& note) const { deliver(m_inner->listeners.live, note); }

void Space::notify(zorv_core::host::DataChange const& change) const {
    // Watchers are picked under the mutex but answered after it is released. The shared pointers
    // keep a picked watcher alive even if it is taken out of the list meanwhile.
    std::vector<std::shared_ptr<Watcher>> picked;
    {
        std::scoped_lock lock(m_inner->subscriptions.mutex);
        for (auto const& watcher : m_inner->subscriptions.watchers)
            if (change.sources_changed || reads_any(*watcher, change.tables))
                picked.push_back(watcher);
    }
    std::map<std::string, std::optional<std::uint64_t>> versions;  // found once per app in this call
    for (auto const& watcher : picked) {
        if (change.sources_changed) {
            auto found = versions.find(watcher->app);
            if (found == versions.end())
                found = versions.emplace(watcher->app, code_version(*this, watcher->app)).first;
            // With changed sources, a watcher that subscribed under code version 3 is skipped once
            // its app is at 4; one whose version still matches is answered.
            if (found->second != watcher->code_version)
                continue;  // the window reloads the app, which subscribes anew
        }
        answer(*this, *watcher);
    }
    deliver(m_inner->listeners.data, change);
}

}

/*
 * Runs on the connection's thread, between the conversation's coroutines and the protocol object
 * guarded by m_requests_lock. A connection takes its greeting first, then the writer calls
 * take_turns repeatedly while the reader passes each text message to heard, and closed ends the
 * round. In heard, the message is decoded and its waiters are picked under the lock, and then
 * space changes, callbacks and hearers are handled with the lock released. Space news also
 * compares the kept copy with the new one, so that replaced app states are remembered before the
 * copy is overwritten.
 */
#include "host/cloud/link.h"

#include "core/protocol/link.h"
#include "core/protocol/space_copy.h"
#include "host/cloud/link_session.h"

#include <algorithm>

// What the link thread hands the request state: the greeting of a new connection, what
// waits to be written, and every message the cloud sends, told to whoever waits for it.
namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;
using home::HomeReach;

// The texts returned here are written before the session gets its poke, so a nudge during the
// greeting wakes nothing; whatever was queued meanwhile goes out with the writer's first
// take_turns.
std::vector<std::string> Link::greet(Session& session) {
    std::scoped_lock lock(m_requests_lock);
    m_protocol->greet_as({session.member_id, session.member_name});
    m_protocol->opened();
    return m_protocol->take_outbox();
}

// An empty result sends the writer to sleep on its signal, so whoever queues something afterwards
// has to nudge the session.
std::vector<std::string> Link::take_turns() {
    std::scoped_lock lock(m_requests_lock);
    return m_protocol->take_turns();
}

void Link::closed() {
    std::scoped_lock lock(m_requests_lock);
    m_protocol->closed();
}

// Callbacks run after m_requests_lock is released, so one of them can call subscribe or write,
// which take that lock themselves.
void Link::heard(std::string_view text) {
    std::optional<protocol::Taken> taken;
    Waiters waiting;
    {
        std::scoped_lock lock(m_requests_lock);
        auto received = m_protocol->receive(text);
        if (!received || !*received)
            return;  // unreadable, repeated or not for anyone
        taken = std::move(**received);
        waiting = take_waiters(*taken);
    }
    auto const& body = taken->body;
    std::function<void()> newly_reached;
    if (auto const* news = std::get_if<protocol::SpaceNews>(&body))
        newly_reached = follow_space(*news);
    else if (std::holds_alternative<protocol::Remembered>(body))
        write_stored();
    else if (auto const* live = std::get_if<protocol::LiveHeard>(&body))
        tell_live(*live);
    if (auto const* turn = std::get_if<protocol::TurnNews>(&body))
        answered(*turn);
    // The std::get calls here and below can't throw: take_waiters fills a callback only when the
    // body holds the matching alternative.
    if (waiting.query)
        waiting.query(std::get<protocol::QueryNews>(body));
    if (waiting.wrote)
        waiting.wrote(std::get<protocol::WriteNews>(body));
    if (waiting.called)
        waiting.called(std::get<protocol::CallNews>(body));
    if (waiting.searched)
        waiting.searched(std::get<protocol::SearchNews>(body).found);
    tell_news(body);
    // Last on purpose: by now the kept copy is replaced and the message's own waiters and hearers
    // have run.
    if (newly_reached)
        newly_reached();
}

// The caller holds m_requests_lock. Callbacks that expect one answer are moved out and erased, so
// they fire at most once; an id nobody waits for leaves the result empty.
Link::Waiters Link::take_waiters(protocol::Taken const& taken) {
    Waiters waiting;
    auto const& body = taken.body;
    if (auto const* news = std::get_if<protocol::QueryNews>(&body)) {
        auto const id = std::visit([](auto const& n) { return n.id; }, *news);
        if (taken.asker == protocol::Asker::OneOffRead) {
            if (auto found = m_reads.find(id); found != m_reads.end()) {
                waiting.query = std::move(found->second);
                m_reads.erase(found);
            }
        } else if (auto found = m_queries.find(id); found != m_queries.end()) {
            // Copied, not moved: a subscription goes on hearing news until drop removes it.
            waiting.query = found->second;
            if (std::holds_alternative<protocol::query_news::Outdated>(*news))
                reload_when_current(m_query_apps[id]);
        }
    } else if (auto const* news = std::get_if<protocol::WriteNews>(&body)) {
        auto const& id = std::visit([](auto const& n) -> std::string const& { return n.id; }, *news);
        if (auto found = m_writes.find(id); found != m_writes.end()) {
            waiting.wrote = std::move(found->second);
            m_writes.erase(found);
        }
    } else if (auto const* news = std::get_if<protocol::CallNews>(&body)) {
        if (auto found = m_calls.find(news->id); found != m_calls.end()) {
            waiting.called = std::move(found->second);
            m_calls.erase(found);
        }
    } else if (auto const* news = std::get_if<protocol::SearchNews>(&body)) {
        if (auto found = m_searches.find(news->id); found != m_searches.end()) {
            waiting.searched = std::move(found->second);
            m_searches.erase(found);
        }
    }
    return waiting;
}

// Needs m_requests_lock held. If three queries of one app come back outdated at the same commit,
// the first records the commit and queues the app, and the other two return at the comparison.
void Link::reload_when_current(std::string const& app) {
    // Queries of old sources: the app reloads once the next snapshot brings its current
    // sources, once for each commit of the app.
    auto const commit = protocol::sources_commit(m_protocol->copy(), app);
    auto const opened = m_opened_at.find(app);
    if (opened != m_opened_at.end() && opened->second == commit)
        return;
    m_opened_at[app] = commit;
    // The commit can change again before a snapshot empties the list; the search keeps the app
    // from being queued, and later counted, twice.
    if (std::find(m_to_reload.begin(), m_to_reload.end(), app) == m_to_reload.end())
        m_to_reload.push_back(app);
}

std::function<void()> Link::follow_space(protocol::SpaceNews const& news) {
    protocol::Snapshot copy;
    {
        std::scoped_lock lock(m_requests_lock);
        copy = m_protocol->copy();
    }
    if (std::holds_alternative<protocol::Snapshot>(news)) {
        // Has to come before m_kept is overwritten below, since the comparison is between the old
        // kept copy and the new one.
        remember_earlier(replaced_by_snapshot(copy));
        std::scoped_lock lock(m_requests_lock);
        for (auto const& app : std::exchange(m_to_reload, {}))
            ++m_reloads[app];
    }
    if (auto const* landed = std::get_if<protocol::Landed>(&news))
        remember_earlier(replaced_by_landing(*landed));
    if (std::holds_alternative<protocol::Welcome>(news))
        return {};
    {
        std::scoped_lock lock(m_kept_lock);
        m_kept = std::move(copy);
    }
    std::function<void()> newly_reached;
    // Only a snapshot makes the space reached, and the callback is handed back only on that
    // change: a second snapshot while already reached returns an empty function.
    if (std::holds_alternative<protocol::Snapshot>(news) && reach() != HomeReach::Reached) {
        set_reach(HomeReach::Reached);
        std::scoped_lock lock(m_hearers_lock);
        newly_reached = m_on_reached;
    }
    keep_soon();  // written on the keeper's thread: the next frame is read at once
    return newly_reached;
}

// With A, B and C kept at commit 1 and a snapshot holding A at 1 and B at 2, the result is the old
// B and C, while m_last_removed gets only C.
std::vector<protocol::AppState> Link::replaced_by_snapshot(protocol::Snapshot const& copy) {
    // Kept apps the snapshot replaces by another version or no longer has, and a replaced
    // own layout, become earlier states.
    std::vector<protocol::AppState> replaced;
    std::scoped_lock lock(m_kept_lock);
    m_last_removed.clear();
    for (auto const& old : m_kept.apps) {
        bool const same = std::any_of(copy.apps.begin(), copy.apps.end(),
                                      [&](auto const& a) { return a.id == old.id && a.commit == old.commit; });
        if (!same)
            replaced.push_back(old);
        if (std::none_of(copy.apps.begin(), copy.apps.end(), [&](auto const& a) { return a.id == old.id; }))
            m_last_removed.push_back(old.id);
    }
    if (m_kept.own_layout && (!copy.own_layout || copy.own_layout->commit != m_kept.own_layout->commit))
        replaced.push_back(earlier_own(*m_kept.own_layout));
    return replaced;
}

// Compares whole app states, not just commits, and looks only at apps already kept, so an app that
// lands for the first time adds nothing.
std::vector<protocol::AppState> Link::replaced_by_landing(protocol::Landed const& landed) {
    std::vector<protocol::AppState> replaced;
    std::scoped_lock lock(m_kept_lock);
    for (auto const& old : m_kept.apps) {
        bool const changed =
            std::any_of(landed.apps.begin(), landed.apps.end(), [&](auto const& a) { return a.id == old.id && a != old; }) ||
            std::find(landed.removed.begin(), landed.removed.end(), old.id) != landed.removed.end();
        if (changed)
            replaced.push_back(old);
    }
    return replaced;
}

void Link::tell_live(protocol::LiveHeard const& live) const {
    // Calling copies outside the lock lets a hearer add or remove hearers; one removed just after
    // the copying still gets this message.
    std::vector<LiveHearer> hearers;
    {
        std::scoped_lock lock(m_hearers_lock);
        for (auto const& [id, hearer] : m_live_hearers)
            hearers.push_back(hearer);
    }
    for (auto const& hearer : hearers)
        hearer(live);
}

}

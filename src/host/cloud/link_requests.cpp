/*
 * Most requests follow one path: under m_requests_lock the protocol object takes the request and
 * the callback is stored under its id, then, with the lock released, the session is nudged so the
 * connection's writer fetches what waits. Answers come back through heard on the connection's
 * thread, which finds the callback by that id. Turns differ in that the asker blocks until the
 * answer or a time limit. Hearers of live messages and news are kept apart under m_hearers_lock
 * and stay until their remover is called.
 */
#include "host/cloud/link.h"

#include "core/overloaded.h"
#include "core/protocol/link.h"
#include "host/cloud/link_session.h"

// What the link asks of the cloud (looks, subscriptions, reads, writes, calls, kept values,
// searches, turns) and who hears what comes back.
namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;
using home::HomeReach;

// ---- requests -----------------------------------------------------------------------------

void Link::flush(Session& session) { session.nudge(); }

// Refuses the message when there is no session or no conversation. A false from the final nudge is
// different: the connection's poke was already gone, though the protocol had been given the
// message.
bool Link::say(protocol::FromDevice message) {
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = m_session;
    }
    if (!session)
        return false;
    {
        std::scoped_lock lock(m_requests_lock);
        if (!m_protocol->is_conversing())
            return false;
        std::visit(zorv_core::Overloaded{
                       [&](protocol::SpaceAsk ask) { m_protocol->tell(std::move(ask)); },
                       [&](protocol::LiveSent sent) { m_protocol->tell(std::move(sent)); },
                       [&](protocol::Remember value) { m_protocol->remember(std::move(value)); },
                       [](auto const&) {},
                   },
                   std::move(message));
    }
    return session->nudge();
}

// True means the look was handed to the protocol, whether or not a session was there to be nudged.
bool Link::say(Request request) {
    if (stopped() || reach() != HomeReach::Reached)
        return false;
    auto const& look = std::get<LookRequest>(request).look;
    {
        std::scoped_lock lock(m_requests_lock);
        m_outbox.push_back(request);
        m_protocol->tell(protocol::SpaceAsk(protocol::space_ask::Look{look}));
    }
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = m_session;
    }
    if (session)
        session->nudge();
    return true;
}

std::vector<Request> Link::outbox() const {
    std::scoped_lock lock(m_requests_lock);
    return m_outbox;
}

namespace {
// The pointer comes in by reference so that it is read only under the lock. The local copy keeps
// the session alive while f runs unlocked, even if the link lets go of it meanwhile.
template<class F>
auto with_session(std::mutex& lock, std::shared_ptr<Session> const& held, F&& f) {
    std::shared_ptr<Session> session;
    {
        std::scoped_lock guard(lock);
        session = held;
    }
    if (session)
        f(*session);
}
}

std::uint64_t Link::subscribe(protocol::Query query, QueryDone done) {
    std::uint64_t id = 0;
    {
        std::scoped_lock lock(m_requests_lock);
        // Copied before the query is moved away; take_waiters needs the app's name when the query
        // turns out to be outdated.
        auto app = query.app;
        id = m_protocol->subscribe(std::move(query));
        // Stored under the same lock that made the id, so an answer can't be looked up before its
        // callback is there.
        m_queries[id] = std::move(done);
        m_query_apps[id] = std::move(app);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    return id;
}

// A callback that heard has already copied can still run once after this returns.
void Link::drop(std::uint64_t subscription) {
    {
        std::scoped_lock lock(m_requests_lock);
        m_queries.erase(subscription);
        m_query_apps.erase(subscription);
        m_protocol->drop(subscription);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
}

// The callback runs at most once, since take_waiters erases it as it hands it over.
std::uint64_t Link::read_once(protocol::OneOffRead read, QueryDone done) {
    std::uint64_t id = 0;
    {
        std::scoped_lock lock(m_requests_lock);
        id = m_protocol->read_once(std::move(read));
        m_reads[id] = std::move(done);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    return id;
}

std::string Link::write(protocol::WriteAsk ask, WriteDone done) {
    std::string id;
    {
        std::scoped_lock lock(m_requests_lock);
        id = m_protocol->write(std::move(ask));
        m_writes[id] = std::move(done);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    return id;
}

std::string Link::call(protocol::CallAsk ask, CallDone done) {
    std::string id;
    {
        std::scoped_lock lock(m_requests_lock);
        id = m_protocol->call(std::move(ask));
        m_calls[id] = std::move(done);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    return id;
}

void Link::remember(protocol::Remember value) {
    {
        std::scoped_lock lock(m_requests_lock);
        m_protocol->remember(std::move(value));
    }
    write_stored();
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
}

std::vector<protocol::Remember> Link::kept_values() const {
    std::scoped_lock lock(m_requests_lock);
    return m_protocol->kept();
}

std::optional<zorv_core::json::Value> Link::recall(std::string const& app, std::string const& key) const {
    std::scoped_lock lock(m_requests_lock);
    return m_protocol->recall(app, key);
}

// The link must be owned by a shared_ptr, or shared_from_this throws. While unreached, done runs
// at once on the caller's thread with an error; otherwise it runs later on the connection's
// thread.
void Link::search(std::string const& text, SearchDone done) const {
    auto self = std::const_pointer_cast<Link>(shared_from_this());
    if (reach() != HomeReach::Reached) {
        done(tl::make_unexpected(note().value_or(unreached_text())));
        return;
    }
    {
        std::scoped_lock lock(self->m_requests_lock);
        auto const id = self->m_protocol->search(text);
        self->m_searches[id] = std::move(done);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
}

// Live messages are dropped while no connection converses: the next beat makes them good.
void Link::tell_live(protocol::LiveSent sent) { (void)say(protocol::FromDevice(std::move(sent))); }

// One asker's wait for its turn's answer; the link thread only fills it and wakes it.
struct Link::TurnWait {
    std::mutex lock;
    std::condition_variable came;
    std::optional<protocol::TurnAnswer> answer;
};

// Blocks the calling thread for up to limit. It must not be called from a callback that heard
// runs: that thread is the one that brings the answer, so the wait would last the whole limit.
std::optional<protocol::TurnAnswer> Link::ask(protocol::TurnAsk ask, std::chrono::milliseconds limit) {
    if (reach() != HomeReach::Reached)
        return std::nullopt;
    auto const id = protocol::id_of(ask);
    // Shared because answered may have taken the pointer out of m_turns just as the limit passes;
    // it then still fills a living object.
    auto wait = std::make_shared<TurnWait>();
    {
        std::scoped_lock lock(m_requests_lock);
        m_turns[id] = wait;
        m_protocol->turn(std::move(ask));
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    std::optional<protocol::TurnAnswer> answer;
    {
        std::unique_lock guard(wait->lock);
        // The predicate covers an answer that came before the wait began, as well as spurious
        // wake-ups. On a timeout the answer stays empty and the caller gets nullopt.
        wait->came.wait_for(guard, limit, [&] { return wait->answer.has_value(); });
        answer = std::move(wait->answer);
    }
    {
        std::scoped_lock lock(m_requests_lock);
        // After a timeout this makes a late answer find nobody; after an answer the entry is
        // already gone and the erase does nothing.
        m_turns.erase(id);
        m_protocol->give_up_turn(id);
    }
    return answer;
}

void Link::answered(protocol::TurnNews const& news) {
    std::shared_ptr<TurnWait> wait;
    {
        std::scoped_lock lock(m_requests_lock);
        auto found = m_turns.find(news.id);
        if (found == m_turns.end())
            return;  // nobody waits for it any more
        wait = std::move(found->second);
        m_turns.erase(found);
    }
    {
        // Setting the answer under the wait's lock keeps the asker from missing the wake-up
        // between checking the predicate and falling asleep.
        std::scoped_lock guard(wait->lock);
        wait->answer = news.answer;
    }
    wait->came.notify_all();
}

// The returned function removes the hearer. It holds the link weakly, so it doesn't prolong the
// link's life, does nothing once the link is gone, and can be called twice.
std::function<void()> Link::listen(LiveHearer hearer) {
    std::uint64_t id = 0;
    {
        std::scoped_lock lock(m_hearers_lock);
        id = m_next_hearer++;
        m_live_hearers[id] = std::move(hearer);
    }
    std::weak_ptr<Link> weak = weak_from_this();
    return [weak, id] {
        if (auto link = weak.lock()) {
            std::scoped_lock lock(link->m_hearers_lock);
            link->m_live_hearers.erase(id);
        }
    };
}

std::function<void()> Link::hear_news(NewsHearer hearer) {
    std::uint64_t id = 0;
    {
        std::scoped_lock lock(m_hearers_lock);
        // The counter is shared with listen, so an id is never used in both maps: if listen took
        // 5, this takes 6.
        id = m_next_hearer++;
        m_news_hearers[id] = std::move(hearer);
    }
    std::weak_ptr<Link> weak = weak_from_this();
    return [weak, id] {
        if (auto link = weak.lock()) {
            std::scoped_lock lock(link->m_hearers_lock);
            link->m_news_hearers.erase(id);
        }
    };
}

// Called for each message heard accepts, after its own waiters; hearers run on copies, outside the
// lock, as in tell_live.
void Link::tell_news(protocol::FromSpace const& body) const {
    std::vector<NewsHearer> hearers;
    {
        std::scoped_lock lock(m_hearers_lock);
        for (auto const& [id, hearer] : m_news_hearers)
            hearers.push_back(hearer);
    }
    for (auto const& hearer : hearers)
        hearer(body);
}

std::uint64_t Link::reloads(std::string const& app) const {
    std::scoped_lock lock(m_requests_lock);
    auto const found = m_reloads.find(app);
    return found == m_reloads.end() ? 0 : found->second;
}

// Raises the same counter as a snapshot does for outdated apps: one of each takes an app from 0 to
// 2.
void Link::count_reload(std::string const& app) {
    std::scoped_lock lock(m_requests_lock);
    ++m_reloads[app];
}

}

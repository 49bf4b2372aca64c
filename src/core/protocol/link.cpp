/*
 * Keeps a device's side of the conversation with a space across connections that come and go. A
 * request goes into a waiting list and, while the link converses, also into the outbox. opened()
 * queues the hello; the Welcome that receive() takes in starts the conversing and has
 * send_waiting() queue what still waits. Frames that pass the check for repeats update the copy of
 * the space or take the answered request off its list. Remembered values lie in two layers, the
 * space's set and the unanswered ones over it.
 */
#include "core/protocol/link.h"

#include "core/overloaded.h"
#include "core/protocol/frame_json.h"
#include "core/protocol/space_copy.h"

#include <algorithm>
#include <cassert>

namespace zorv_core::protocol {

namespace {

// The result tells take() whether an answer belongs to a request of this link: a second answer to
// the same id finds nothing and counts as Asker::None.
template<class Waiting, class Id>
bool forget(Waiting& waiting, Id const& id) {
    auto found = std::find_if(waiting.begin(), waiting.end(), [&](auto const& ask) { return ask.id == id; });
    if (found == waiting.end())
        return false;
    waiting.erase(found);
    return true;
}

template<class Ask, class Id>
bool is_waiting(std::vector<Ask> const& waiting, Id const& id) {
    return std::any_of(waiting.begin(), waiting.end(), [&](Ask const& ask) { return ask.id == id; });
}

using ValueKey = std::pair<std::string, std::string>;

// Where the first value of each app and key is.
std::map<ValueKey, std::size_t> positions_of(std::vector<Remember> const& values) {
    std::map<ValueKey, std::size_t> at;
    // emplace leaves an existing entry alone: for a/x, b/y, a/x the map holds a/x at 0 and b/y at
    // 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        at.emplace(ValueKey{values[i].app, values[i].key}, i);
    return at;
}

// Puts `value` in place of the one kept under its app and key, or at the end.
void keep(std::vector<Remember>& values, std::map<ValueKey, std::size_t>& at, Remember value) {
    // The size is the new value's index only because push_back follows at once. A known key keeps
    // its index, so its value changes in place.
    auto [found, added] = at.emplace(ValueKey{value.app, value.key}, values.size());
    if (added)
        values.push_back(std::move(value));
    else
        values[found->second] = std::move(value);
}

std::uint64_t id_of(QueryNews const& news) {
    return std::visit([](auto const& n) { return n.id; }, news);
}

}

Link::Link(LinkSetup setup) : m_setup(std::move(setup)) {}

// Counters and highest seqs start over with each connection, while m_applied, the waiting lists
// and the request counter stay. The hello carries m_applied.
void Link::opened() {
    m_state = State::Greeting;
    m_sent = Counters{};
    m_highest = Highest{};
    m_outbox.clear();
    m_outbox.put_first(SpaceAsk(space_ask::Hello{1, m_setup.zorv, m_setup.member, m_applied}));
}

// Requests cleared from the outbox are still in their waiting lists and go out after the next
// welcome; live messages are in no list and are lost.
void Link::closed() {
    m_state = State::Closed;
    m_outbox.clear();
}

std::vector<std::string> Link::take_outbox() { return m_outbox.take_all(m_sent); }

std::vector<std::string> Link::take_turns() { return m_outbox.take_turns(m_sent); }

void Link::send(FromDevice body) {
    // The lane is worked out in its own statement because the next one moves the body away.
    auto lane = lane_of(body);
    m_outbox.put(std::move(lane), std::move(body));
}

std::string Link::next_id(std::string_view kind) {
    // With prefix `p` and the counter at 4, a write gets `write-p-5`. Numeric ids come from the
    // same counter, so a subscription made next gets 6.
    return std::string(kind) + "-" + m_setup.prefix + "-" + std::to_string(++m_requests);
}

// ---- requests -----------------------------------------------------------------------------

std::uint64_t Link::subscribe(Query query) {
    query_ask::Subscribe ask{++m_requests, std::move(query)};
    // The list gets a copy before the ask may be moved into the outbox, which is why the id is
    // returned from the list. The other requests follow the same pattern.
    m_subscriptions.push_back(ask);
    if (is_conversing())
        send(QueryAsk(std::move(ask)));
    return m_subscriptions.back().id;
}

void Link::drop(std::uint64_t subscription) {
    auto const found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                    [&](query_ask::Subscribe const& ask) { return ask.id == subscription; });
    if (found == m_subscriptions.end())
        return;
    // The drop goes in the lane of its subscription, never ahead of it.
    auto lane = found->query.app;
    // Erasing invalidates `found`, so the lane is copied first. Without a conversation the erasure
    // is enough, since the subscription is not sent again.
    m_subscriptions.erase(found);
    if (is_conversing())
        m_outbox.put(std::move(lane), QueryAsk(query_ask::Drop{subscription}));
}

std::uint64_t Link::read_once(OneOffRead read) {
    query_ask::Once ask{++m_requests, std::move(read)};
    m_reads.push_back(ask);
    if (is_conversing())
        send(QueryAsk(std::move(ask)));
    return m_reads.back().id;
}

std::string Link::write(WriteAsk ask) {
    ask.id = next_id("write");
    m_writes.push_back(ask);
    if (is_conversing())
        send(std::move(ask));
    return m_writes.back().id;
}

std::string Link::call(CallAsk ask) {
    ask.id = next_id("call");
    m_calls.push_back(ask);
    if (is_conversing())
        send(std::move(ask));
    return m_calls.back().id;
}

std::uint64_t Link::search(std::string words) {
    SearchAsk ask{++m_requests, std::move(words)};
    m_searches.push_back(ask);
    if (is_conversing())
        send(std::move(ask));
    return m_searches.back().id;
}

void Link::turn(TurnAsk ask) {
    m_turns.push_back(ask);
    if (is_conversing())
        send(std::move(ask));
}

// Only ends the waiting: a turn already queued still goes out, and its answer then comes back as
// Asker::None.
void Link::give_up_turn(std::string const& id) {
    std::erase_if(m_turns, [&](TurnAsk const& ask) { return id_of(ask) == id; });
}

// ---- messages without answers -------------------------------------------------------------

void Link::remember(Remember value) {
    // Kept even while closed. A newer value under the same app and key replaces the waiting one,
    // so only the latest is sent after a welcome.
    keep(m_unanswered, m_unanswered_at, value);
    if (is_conversing())
        send(std::move(value));
}

void Link::tell(SpaceAsk ask) {
    assert(!std::holds_alternative<space_ask::Hello>(ask) && "only opened() sends the hello");
    if (std::holds_alternative<space_ask::Hello>(ask))
        return;
    // Outside a conversation just the latest look is held for the next welcome; other asks are
    // dropped.
    if (auto* look = std::get_if<space_ask::Look>(&ask); look && !is_conversing()) {
        m_look = std::move(look->look);
        return;
    }
    if (is_conversing())
        send(std::move(ask));
}

void Link::tell(LiveSent sent) {
    if (is_conversing())
        send(std::move(sent));
}

// Entries are copied and stay listed until answered, so a request can go out again, under the same
// id, on a later connection.
void Link::send_waiting() {
    for (auto const& value : m_unanswered)
        m_outbox.put_first(value);
    // The exchange empties m_look, so a held look goes out once.
    if (m_look)
        m_outbox.put_first(SpaceAsk(space_ask::Look{*std::exchange(m_look, std::nullopt)}));
    for (auto const& ask : m_subscriptions)
        m_outbox.put_first(QueryAsk(ask));
    for (auto const& ask : m_reads)
        m_outbox.put_first(QueryAsk(ask));
    for (auto const& ask : m_writes)
        m_outbox.put_first(ask);
    for (auto const& ask : m_calls)
        m_outbox.put_first(ask);
    for (auto const& ask : m_searches)
        m_outbox.put_first(ask);
    for (auto const& ask : m_turns)
        m_outbox.put_first(ask);
}

// ---- what the link keeps ------------------------------------------------------------------

std::vector<Remember> Link::kept() const {
    // Works on copies: with a/x kept as 1 and unanswered as 2, the result has 2 in the place of
    // the 1, and the members are unchanged.
    auto values = m_kept;
    auto at = m_kept_at;
    for (auto const& value : m_unanswered)
        keep(values, at, value);
    return values;
}

std::optional<json::Value> Link::recall(std::string const& app, std::string const& key) const {
    ValueKey const wanted{app, key};
    if (auto found = m_unanswered_at.find(wanted); found != m_unanswered_at.end())
        return m_unanswered[found->second].value;
    if (auto found = m_kept_at.find(wanted); found != m_kept_at.end())
        return m_kept[found->second].value;
    return std::nullopt;
}

void Link::restore_kept(std::vector<Remember> values) {
    m_kept = std::move(values);
    m_kept_at = positions_of(m_kept);
}

void Link::restore_unanswered(std::vector<Remember> values) {
    m_unanswered = std::move(values);
    m_unanswered_at = positions_of(m_unanswered);
}

// ---- taking in ----------------------------------------------------------------------------

json::Read<std::optional<Taken>> Link::receive(std::string_view text) {
    auto frame = ZORV_TRY(read_space_frame(text));
    // An empty optional is a successful read with nothing to hand on, unlike the error returned
    // for unreadable text.
    if (m_state == State::Closed || !is_new(frame))
        return std::optional<Taken>{};
    return take(std::move(frame.body));
}

// The "space" seq is the link's and outlives connections; "sheet" is not checked. The
// first welcome of a connection is new whatever its seq (see the header).
bool Link::is_new(SpaceFrame const& frame) {
    auto const stream = stream_of(frame.body);
    if (stream == Stream::Sheet)
        return true;
    if (stream != Stream::Space)
        return m_highest.take(stream, frame.seq);
    bool const welcome = m_state == State::Greeting && std::holds_alternative<SpaceNews>(frame.body) &&
                         std::holds_alternative<Welcome>(std::get<SpaceNews>(frame.body));
    // With m_applied at 7, seq 7 is dropped and 8 or 10 is taken. A first welcome with seq 3
    // passes and sets m_applied back to 3.
    if (m_applied && frame.seq <= *m_applied && !welcome)
        return false;
    m_applied = frame.seq;
    return true;
}

std::optional<Taken> Link::take(FromSpace body) {
    Asker asker = Asker::None;
    if (auto const* news = std::get_if<SpaceNews>(&body)) {
        apply(m_copy, *news);
        if (std::holds_alternative<Welcome>(*news)) {
            m_state = State::Conversing;
            send_waiting();
        }
    }
    // The visitors see the body by const reference, so it is still whole when it is moved into
    // Taken below.
    std::visit(Overloaded{
        [&](SheetAsk const&) {},
        [&](QueryNews const& news) { asker = answered(news); },
        [&](WriteNews const& news) {
            auto const& id = std::visit([](auto const& n) -> std::string const& { return n.id; }, news);
            asker = forget(m_writes, id) ? Asker::Write : Asker::None;
        },
        [&](CallNews const& news) { asker = forget(m_calls, news.id) ? Asker::Call : Asker::None; },
        [&](TurnNews const& news) { asker = std::erase_if(m_turns, [&](TurnAsk const& t) { return id_of(t) == news.id; }) ? Asker::Turn : Asker::None; },
        [&](SearchNews const& news) { asker = forget(m_searches, news.id) ? Asker::Search : Asker::None; },
        [&](Remembered const& remembered) { took_remembered(remembered); },
        [](auto const&) {}}, body);
    if (std::holds_alternative<SheetAsk>(body))
        return std::nullopt;
    return Taken{std::move(body), asker};
}

// A one-off read that waits takes the answer first, else the subscription of that id.
Asker Link::answered(QueryNews const& news) {
    auto const id = id_of(news);
    if (forget(m_reads, id))
        return Asker::OneOffRead;
    // Only looked up, not removed: a subscription goes on receiving results until drop().
    if (!is_waiting(m_subscriptions, id))
        return Asker::None;
    if (std::holds_alternative<query_news::Outdated>(news))
        took_outdated(id);
    return Asker::Subscription;
}

// Sends "open" once for each app and commit of that app's sources.
void Link::took_outdated(std::uint64_t subscription) {
    // Not checked against end(), as answered() has just found the subscription in the list.
    auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                              [&](query_ask::Subscribe const& s) { return s.id == subscription; });
    auto reopen = std::pair{found->query.app, sources_commit(m_copy, found->query.app)};
    // Two outdated queries of one app at the same sources commit cause one Open; a new commit
    // allows another. Returning before the push leaves the pair unmarked when nothing was sent.
    if (!is_conversing() || std::find(m_reopened.begin(), m_reopened.end(), reopen) != m_reopened.end())
        return;
    m_reopened.push_back(std::move(reopen));
    send(SpaceAsk(space_ask::Open{}));
}

// The space's set replaces the kept one; a value remembered here stays laid over it
// until a Remembered holds it, so a set that crossed it on the way does not erase it.
void Link::took_remembered(Remembered remembered) {
    // Holds pointers into remembered.values, so the set may be moved away only at the end. A
    // multimap, because one app and key can occur more than once.
    std::multimap<ValueKey, json::Value const*> held;
    for (auto const& value : remembered.values)
        held.emplace(ValueKey{value.app, value.key}, &value.value);
    // An unanswered a/x of 2 stays when the set has a/x as 1, and goes once the set has it as 2.
    std::erase_if(m_unanswered, [&](Remember const& value) {
        auto [first, last] = held.equal_range(ValueKey{value.app, value.key});
        return std::any_of(first, last, [&](auto const& entry) { return *entry.second == value.value; });
    });
    // Erasing shifts the later values, so the old positions no longer hold.
    m_unanswered_at = positions_of(m_unanswered);
    restore_kept(std::move(remembered.values));
}

}

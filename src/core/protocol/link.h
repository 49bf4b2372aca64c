// protocol/link: a device's side of the conversation with one cloud space, without the
// connection itself. The cloud client owns the WebSocket; it tells the link when a
// connection opens and closes, hands it every text message it reads, and sends the
// texts the link puts in its outbox, in order.
//
// States of a connection, moved by opened(), receive() and closed():
// - Closed: nothing is sent. Requests wait; kept values and a new look are queued.
// - Greeting: opened() put the hello in the outbox; until the welcome comes, new
//   requests, kept values and looks wait to go with the welcome.
// - Conversing: a welcome came; frames flow both ways.
// Outside Conversing, messages that wait for no answer (live messages, fault reports,
// settings) are dropped.
//
// What belongs to the link and outlives connections: the highest "space" seq taken in
// (sent as `applied` in every hello), the requests that wait for answers, the one
// counter that numbers request ids, the kept values and the copy of the space's state
// (protocol/space_copy.h). What belongs to one
// connection: the sending counters and the highest seq taken in on the other streams.
//
// Whenever a welcome is taken in, the link sends, in this order and ahead of anything said
// after it: every kept value not yet
// answered by a Remembered that holds it (the latest value per app and key), the look
// set while no connection was open, then every waiting request: subscriptions, one-off
// reads, writes, calls, searches, turns, each kind in the order made. Requests keep
// their ids, so an answer to the first sending and to the repeat are the same answer.
//
// Every QueryAsk id (subscriptions and one-off reads alike) comes from the link's one
// request counter, so that two askers on the "query" stream never share an id. Write and
// call ids are "write-" or "call-", the link's prefix, "-" and a number of that counter.
//
// The "space" seq of a welcome is taken in even when it is not above the kept one, once
// per connection: a space that lost its numbering (a cloud that started again without
// it) counts afresh, and the device follows it rather than wait for ever.
//
// Not thread-safe: the cloud client calls it under its own lock.
#pragma once

#include "core/json/read.h"
#include "core/protocol/frame.h"
#include "core/protocol/numbering.h"
#include "core/protocol/outbox.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_core::protocol {

struct LinkSetup {
    // 16 lowercase hexadecimal digits, fresh for every link: the middle of write and call
    // ids, so that the ids of one space's writes stay apart across openings, runs and
    // computers (the space keeps every write id it answered).
    std::string prefix;
    Version zorv;       // the program's own version
    Who member;         // the signed-in person
};

// Who waited for a body the space sent.
enum class Asker { None, Subscription, OneOffRead, Write, Call, Turn, Search };

// A body taken in, and the request it answered (which then stops waiting, unless it is
// a subscription).
struct Taken {
    FromSpace body;
    Asker asker = Asker::None;
};

class Link {
public:
    explicit Link(LinkSetup setup);

    // ---- the connection ----
    // The person the next hello names (the sign-in may change between connections).
    void greet_as(Who member) { m_setup.member = std::move(member); }
    // A connection opened: counters start afresh and the hello goes out.
    void opened();
    // The connection closed: its unsent frames are gone; requests keep waiting.
    void closed();
    bool is_conversing() const { return m_state == State::Conversing; }

    // The texts to send, in order; taking them empties the outbox. The bodies waiting
    // take turns by app (protocol/outbox.h): take_turns() gives one turn of each app, for
    // a connection that writes a turn at a time, so that what is said while a backlog
    // waits goes out after at most one more body of every other app.
    std::vector<std::string> take_outbox();
    std::vector<std::string> take_turns();

    // One text message from the space. An unreadable one is an error (the connection
    // stays open); a repeated or out-of-order frame, or a sheet question, gives nothing.
    json::Read<std::optional<Taken>> receive(std::string_view text);

    // ---- requests that wait for answers (their ids) ----
    std::uint64_t subscribe(Query query);
    void drop(std::uint64_t subscription);
    std::uint64_t read_once(OneOffRead read);
    // The ask's id is made here; the one given is replaced.
    std::string write(WriteAsk ask);
    std::string call(CallAsk ask);
    std::uint64_t search(std::string words);
    // A turn keeps the id its asker gave it.
    void turn(TurnAsk ask);
    // The asker stopped waiting (a turn gets 60 s).
    void give_up_turn(std::string const& id);

    // ---- messages that wait for no answer ----
    // Kept at once in kept(); sent now, or after the next welcome.
    void remember(Remember value);
    // A look is sent now, or after the next welcome; the other asks are dropped while
    // no connection converses. A hello is refused: only opened() sends it.
    void tell(SpaceAsk ask);
    // Dropped while no connection converses.
    void tell(LiveSent sent);

    // ---- what the link keeps ----
    // The highest "space" seq taken in, none before the first.
    std::optional<std::uint64_t> applied() const { return m_applied; }
    // The person's kept values: the space's last Remembered with the values not yet
    // answered laid over it, keyed by app and key.
    std::vector<Remember> kept() const;
    // The value kept() holds for one app and key, found without copying the others.
    std::optional<json::Value> recall(std::string const& app, std::string const& key) const;
    // The kept values read back from the space's folder when the link is made.
    void restore_kept(std::vector<Remember> values);
    // The values remembered here that no Remembered has answered yet: kept with the
    // others, so that they are sent again after a restart.
    std::vector<Remember> const& unanswered() const { return m_unanswered; }
    void restore_unanswered(std::vector<Remember> values);
    // The device's copy of the space's state, updated from "space" news.
    Snapshot const& copy() const { return m_copy; }
    // The copy read back from the space's folder when the link is made.
    void restore_copy(Snapshot copy) { m_copy = std::move(copy); }

private:
    enum class State { Closed, Greeting, Conversing };

    std::string next_id(std::string_view kind);
    void send(FromDevice body);
    void send_waiting();
    bool is_new(SpaceFrame const& frame);
    std::optional<Taken> take(FromSpace body);
    Asker answered(QueryNews const& news);
    void took_remembered(Remembered remembered);
    void took_outdated(std::uint64_t subscription);

    LinkSetup m_setup;
    State m_state = State::Closed;
    Counters m_sent;                        // of the open connection
    Highest m_highest;                      // of the open connection, "space" aside
    std::optional<std::uint64_t> m_applied; // the kept "space" seq
    Outbox m_outbox;                        // of the open connection
    std::uint64_t m_requests = 0;           // the last request id made

    std::vector<query_ask::Subscribe> m_subscriptions;
    // Answers come mostly in the order asked: the oldest is taken off the front at once.
    std::deque<query_ask::Once> m_reads;
    std::deque<WriteAsk> m_writes;
    std::deque<CallAsk> m_calls;
    std::deque<SearchAsk> m_searches;
    std::deque<TurnAsk> m_turns;

    // Values by app and key, each found through its index (the first of a pair), so that
    // thousands of them are kept, laid over and recalled without a scan for each.
    using ValueKey = std::pair<std::string, std::string>;
    std::vector<Remember> m_kept;            // as the space last said
    std::map<ValueKey, std::size_t> m_kept_at;
    std::vector<Remember> m_unanswered;      // remembered here, not yet in a Remembered
    std::map<ValueKey, std::size_t> m_unanswered_at;
    std::optional<SpaceLook> m_look;         // set while no connection conversed
    Snapshot m_copy;                         // the device's copy of the space's state
    // The apps, with the commit of their sources, for which an outdated subscription
    // already sent "open".
    std::vector<std::pair<std::string, std::optional<std::uint64_t>>> m_reopened;
};

}

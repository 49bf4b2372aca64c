// room: one cloud space as the service holds it: its real store (one SQLite file), the
// connections of its members' devices, and the answers to every frame they send.
//
// The "space" stream of each device session is numbered across its connections, and across
// starts of the service too: the room keeps in `space-seq`, beside the store, a number above
// every "space" seq it has sent, raised in blocks before a frame would pass it. A session
// new to this start counts on from the kept number, so a device's `applied` from before a
// restart or a crash is always below what it hears next.
//
// One lock guards a room; frames are handled under it, one at a time, so that the answers
// and the news of one space keep one order. The store's watcher turns every commit into
// `landed` news for every connection and every change of people into `people`, whoever
// made it (a frame, an HTTP route); it takes the same (recursive) lock.
//
// What the connections say reaches the room on the sockets' thread and waits in the
// room's inbox (devcloud/inbox.h) for its own thread ("zorv-dcloud-rm"), so that the work
// of one space never holds the frames of another. That thread takes a connection's frames
// in the order they came, the connections taking turns, and answers a hello (its welcome
// and snapshot) once nothing else waits or once every waiting connection had its turn
// since the last greeting: a crowd of devices greeting at once, as after a restart, never
// delays the frames of those already conversing by more than one greeting, and a device
// that greets while another bursts is still welcomed soon. Until its greeting is answered a
// connection hears no news and its later frames wait with it; the snapshot it gets is
// made then, so it holds whatever landed meanwhile. The app states of the snapshot are
// kept between greetings and made again for the apps a commit or a change of roles
// touched, so that a greeting costs the same however long the space's history is.
#pragma once

#include "core/protocol/frame.h"
#include "core/protocol/from_device.h"
#include "core/protocol/space_end.h"
#include "core/result.h"
#include "data/store/sqlite_store.h"
#include "devcloud/inbox.h"
#include "devcloud/state.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}
namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_devcloud::room {

namespace protocol = zorv_core::protocol;

// The sending side of one WebSocket connection; callable from any thread. News (all but
// the frames that answer a hello) is what a connection may be dropped for when its peer
// reads too slowly to take it.
class Outlet {
public:
    virtual ~Outlet();
    virtual void send(std::string text, bool news = true) = 0;
    virtual void close(std::uint16_t code) = 0;
    // The room has room for this connection's frames again (see Room::heard).
    virtual void resume() = 0;
};

struct Setup {
    std::filesystem::path folder;  // the space's own folder
    std::string id;
    state::State* state = nullptr;
    std::shared_ptr<zorv_check::syntax::Frontend> frontend;  // for turns; none refuses them
    // Runs the offered functions of calls; none answers each call with a refusal.
    std::shared_ptr<zorv_runtime::compile::CompileService> compiler;
    zorv_core::version::Version service_version;
    zorv_core::version::Version minimum_version;  // hellos below it are closed with 4426
    std::function<std::int64_t()> now_ms;
};

// What a test may do to the frames a room sends (never reachable over the network).
struct Faults {
    bool repeat_next = false;  // the next frame goes out twice
    bool swap_next = false;    // the next two frames to one connection go out in swapped order
    bool hold = false;         // frames wait until the hold is released, then go in order
};

// Answers a call of an offered function instead of the runtime.
using CallHook = std::function<protocol::CallNews(protocol::CallAsk const& ask, std::string const& member)>;

class Room : public std::enable_shared_from_this<Room> {
public:
    static zorv_core::Result<std::shared_ptr<Room>> open(Setup setup);
    ~Room();
    // Ends the room's thread and lets its connections go, writing what waits to be kept;
    // before the sockets end, so that nothing is sent to them after.
    void stop();

    std::shared_ptr<zorv_data::store::SqliteStore> const& store() const { return m_store; }
    std::string const& id() const { return m_setup.id; }

    // The owner joins a new space.
    zorv_core::Result<void> made_by(state::Account const& owner);
    // Joins (or brings back) a member; the connections hear the new member list.
    zorv_core::Result<void> join(state::Account const& account);
    // The member leaves (or is removed): their connections close, the others hear it.
    zorv_core::Result<void> leave(std::string const& member);
    // A body for every greeted connection.
    void tell_all(protocol::FromSpace const& body);

    // A connection of `who` opened; its frames follow through heard(), and closed() ends
    // it. Each only puts the event in the room's inbox; callable from any thread. When the
    // connection's share of the inbox is full, heard() says false, and the connection
    // reads nothing more until the room calls its resume().
    void opened(std::shared_ptr<Outlet> outlet, state::Signed who);
    [[nodiscard]] bool heard(std::shared_ptr<Outlet> const& outlet, std::string text);
    void closed(std::shared_ptr<Outlet> const& outlet);
    // Closes every connection with `code` (a removed space, a removed member).
    void close_all(std::optional<std::string> member, std::uint16_t code);

    // The whole state as `member` sees it.
    protocol::Snapshot snapshot(std::string const& member);
    std::vector<protocol::MemberState> people();
    // Whether the account is a member now.
    bool is_member(std::string const& account);

    std::size_t connections() const;

    // For tests.
    void set_faults(Faults faults);
    void set_call_hook(CallHook hook);

private:
    struct Connection {
        std::shared_ptr<Outlet> outlet;
        state::Signed who;
        zorv_core::host::Member member;
        bool greeted = false;
        bool greeting = false;  // its hello waits for its answer
        std::vector<std::string> waiting;  // frames that came after that hello, in order
        std::vector<std::pair<std::uint64_t, zorv_core::host::Query>> subscriptions;
        std::optional<std::string> swapped;  // a frame waiting to go after the next
        std::vector<std::pair<std::string, bool>> held;  // with whether each is news
    };

    using Event = inbox::Event;

    explicit Room(Setup setup) : m_setup(std::move(setup)) {}
    bool post(Event event);  // false: the inbox is full and the connection paused
    void work();
    void take(Event event);
    void greet(std::shared_ptr<Outlet> const& outlet);
    void keep_last_seen();
    Connection* find(Outlet const* outlet);
    // The states of the apps as every member sees them, made when missing.
    std::map<std::string, protocol::AppState> const& app_states();
    // The app's state now, its steps and maker too; none when its sources can't be read.
    std::optional<protocol::AppState> state_now(std::string const& app, zorv_data::roles::Roles const* roles);
    std::optional<std::uint64_t> newest_commit();
    protocol::SpaceEnd& end_of(Connection const& connection);
    protocol::SpaceEnd& end_of(std::string const& session);
    void reserve_space_seq(std::uint64_t above);
    void send(Connection& connection, protocol::FromSpace body, bool news = true);
    void to_all(protocol::FromSpace const& body, Outlet const* except = nullptr);
    void changed(zorv_data::store::Changed const& changed);
    void answer(Connection& connection, protocol::DeviceFrame frame);
    void hello(Connection& connection, protocol::space_ask::Hello const& hello);
    void heard_text(Connection& connection, std::string_view text);
    void live(Connection& connection, protocol::LiveSent const& sent);
    void write(Connection& connection, protocol::WriteAsk const& ask);
    void query(Connection& connection, protocol::QueryAsk const& ask);
    void turn(Connection& connection, protocol::TurnAsk const& ask);
    void call(Connection& connection, protocol::CallAsk const& ask);
    void keep_fault(std::string const& member, protocol::space_ask::ReportFault const& fault);
    void rerun_queries(Connection& connection);
    void rows_of(Connection& connection, std::uint64_t id, zorv_core::host::Query const& query);
    void once(Connection& connection, protocol::query_ask::Once const& once);
    void typed(zorv_data::store::Envelope const& envelope);
    void out(Connection& connection, std::string text, bool news);
    std::vector<protocol::Remember> stored_of(std::string const& member);
    void keep_stored(std::string const& member, protocol::Remember value);
    // Writes chat.json and then takes the setting; false (the failure logged) keeps the old.
    bool keep_chat_setting(bool allowed);
    // Writes one last-seen time; a failure is logged (nobody waits for it).
    void keep_seen(std::string const& member, std::int64_t at);

    Setup m_setup;
    std::shared_ptr<zorv_data::store::SqliteStore> m_store;
    zorv_data::store::Watch m_watch;
    zorv_data::store::StopListening m_stop_listening;
    Faults m_faults;
    CallHook m_call_hook;
    bool m_chat_reads_data = true;
    mutable std::recursive_mutex m_mutex;
    std::vector<Connection> m_connections;
    // The numbering of the "space" stream of each device (its session), lasting across
    // its connections.
    std::map<std::string, protocol::SpaceEnd> m_ends;
    std::uint64_t m_space_from = 0;      // where sessions new to this start count on from
    std::uint64_t m_space_reserved = 0;  // the kept number: every "space" seq sent is below it
    std::optional<std::map<std::string, protocol::AppState>> m_apps;  // by id; own layouts too
    std::map<std::string, std::int64_t> m_seen;  // last-seen times not yet written, by member
    std::chrono::steady_clock::time_point m_seen_kept;  // when they were last written
    bool m_people_due = false;  // arrivals not yet told to the others

    std::mutex m_inbox_mutex;  // guards the inbox and the greetings
    std::condition_variable m_inbox_ready;
    inbox::Inbox m_inbox;
    std::deque<std::shared_ptr<Outlet>> m_greetings;  // hellos taken, waiting for their answer
    bool m_stopping = false;
    std::thread m_worker;
};

// The record of an activity entry of a commit.
protocol::Activity activity_of(zorv_data::store::Change const& change);

}

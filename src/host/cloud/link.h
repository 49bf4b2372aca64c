// link: a cloud space's link to tallowin cloud. It holds the space's cloud state as this
// computer last heard it (kept in cloud.json, with the person's kept values and those not
// yet answered in stored.json), owns the space's WebSocket connection on a thread of its
// own, "zorv-cloud-<space id>", that reconnects by itself, and carries the space's
// requests and live messages.
//
// Any thread hands messages to the link; the link thread alone writes to the socket. The
// request state (protocol/link.h) numbers every frame per stream and connection, drops
// repeated frames, and sends again after each welcome every value not yet answered, a
// look set meanwhile, the subscriptions, one-off reads, writes, calls, searches and turns
// under their old ids. Back-off between attempts: 250 ms, doubling, at most 2 s, and
// back to 250 ms only after a connection that the cloud ended with a close frame or that
// conversed longer than the longest wait, never after one that ended on a frame breaking
// the WebSocket protocol. A handshake answered 401, 403 or 410 and a close with code 4426
// end the thread until the next join.
//
// Locks: each field has its own, held only to copy or change it; callbacks, listeners
// and file writes run after the locks are let go. The request lock may be held while
// the session's outgoing lock is taken, never the other way.
#pragma once

#include "core/host.h"
#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "core/protocol/state.h"
#include "core/version.h"
#include "host/cloud/access.h"
#include "host/home.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace zorv_core::protocol {
class Link;
struct Taken;
}
namespace zorv_host::space {
class Space;
}

namespace zorv_host::cloud {

// A request of this device for the cloud: a new look of the space.
struct LookRequest {
    zorv_core::protocol::SpaceLook look;
    bool operator==(LookRequest const&) const = default;
};
using Request = std::variant<LookRequest>;

using Files = std::map<std::string, std::string>;
using SearchDone = std::function<void(zorv_core::Result<std::vector<zorv_core::host::FoundRow>, std::string>)>;
using QueryDone = std::function<void(zorv_core::protocol::QueryNews const&)>;
using WriteDone = std::function<void(zorv_core::protocol::WriteNews const&)>;
using CallDone = std::function<void(zorv_core::protocol::CallNews const&)>;
using LiveHearer = std::function<void(zorv_core::protocol::LiveHeard const&)>;
using NewsHearer = std::function<void(zorv_core::protocol::FromSpace const&)>;

// The version of this program, which every hello gives the cloud.
zorv_core::version::Version running_version();

// Where the link connects, made from a cloud address.
struct Target {
    bool secure = false;
    std::string host;  // as the address writes it, port kept
    std::string port;  // ":443" or ":80" filled in when the address has none
    std::string name;  // the host without its port, for TLS
};
std::optional<Target> target_of(std::string_view address);
// Linux keeps 15 bytes of a thread's name, so the system sees the distinctive part first:
// the space id's first 9 bytes, then "-cloud".
std::string system_thread_name(std::string_view space_id);
// The same for the thread that writes the kept state: the first 9 bytes, then "-kept".
std::string kept_thread_name(std::string_view space_id);
// "/spaces/<cloud id>/connect", the id escaped as one segment.
std::string connect_path(std::string_view cloud_id);

// The back-off after `tries` failed attempts in a row (0 for the first wait).
std::chrono::milliseconds back_off(unsigned tries);
inline constexpr std::chrono::milliseconds longest_back_off{2000};

// The person's replaced own layout as an earlier state: id "default-layout@", the
// manifest its app.json holds (or one with the id "default-layout" only).
zorv_core::protocol::AppState earlier_own(zorv_core::protocol::OwnLayout const& own);

// The sentence the person is told for a reach, none for Reached and Connecting.
std::optional<std::string> note_of(home::HomeReach reach);

struct Session;
class KeptWriter;

class Link : public std::enable_shared_from_this<Link> {
public:
    // The link of a cloud space, its state read from cloud.json and stored.json; nothing
    // for any other home. Nothing is sent before join().
    static std::shared_ptr<Link> of(std::filesystem::path folder, home::Home const& home);
    ~Link();

    std::string const& cloud_id() const { return m_cloud_id; }
    std::string const& thread_name() const { return m_thread_name; }

    // ---- the connection ----
    // Starts (or keeps) the connection for the current address and sign-in.
    void join(std::string const& space_id, std::shared_ptr<CloudAccess> const& access);
    void join(space::Space const& space, std::shared_ptr<CloudAccess> const& access);
    // Stops the current session; the reach stays as it is.
    void stop();
    bool stopped() const;
    // The address and token of the session when the space is reached.
    std::optional<std::pair<std::string, std::string>> reached() const;

    home::HomeReach reach() const;
    void set_reach(home::HomeReach reach);
    std::optional<std::string> note() const;
    // Sets the reach; a change is told to the subscriptions (the note in place of rows)
    // and the news hearers.
    void fall_back(home::HomeReach reach);

    // ---- the kept state ----
    zorv_core::protocol::Snapshot snapshot() const;
    // Replaces the kept snapshot and has cloud.json written.
    void keep(zorv_core::protocol::Snapshot snapshot);
    // cloud.json and stored.json are written on a thread of the link's own, never on the
    // link thread between two frames, and cloud.json at most four times a second: this
    // waits until they hold every change made so far. stop() waits so too.
    void settle_kept();
    std::optional<zorv_core::protocol::SpaceLook> look() const;
    // Puts the look into the kept copy at once, before the cloud confirms it.
    void expect_look(zorv_core::protocol::SpaceLook look);
    // Puts the person's own member record into the kept copy at once, when the space was
    // made, moved or joined here, so that their role reads right before the cloud sends its
    // members; a record already kept for that member stays as it is.
    void expect_member(zorv_core::protocol::MemberState member);
    std::optional<zorv_core::protocol::AppState> app(std::string const& id) const;
    std::vector<std::string> app_ids() const;
    // This member's own layout in the kept copy; one without files counts as none.
    std::optional<zorv_core::protocol::OwnLayout> own_layout() const;
    // The files of one version of an app, nothing when the copy has no such version.
    std::optional<Files> sources_at(std::string const& app, std::uint64_t version) const;
    // Versions of apps that news replaced, oldest first, at most 16 per app.
    std::vector<zorv_core::protocol::AppState> earlier() const;
    void remember_earlier(std::vector<zorv_core::protocol::AppState> states);
    std::optional<std::uint64_t> applied() const;
    // The ids of the kept apps the last snapshot no longer had.
    std::vector<std::string> removed_by_last_snapshot() const;

    // ---- requests ----
    // Hands a message to the open connection; false (and dropped) when there is none.
    bool say(zorv_core::protocol::FromDevice message);
    // Queues a look for the cloud; false when the link is stopped or not reached.
    bool say(Request request);
    std::vector<Request> outbox() const;
    std::uint64_t subscribe(zorv_core::protocol::Query query, QueryDone done);
    void drop(std::uint64_t subscription);
    std::uint64_t read_once(zorv_core::protocol::OneOffRead read, QueryDone done);
    std::string write(zorv_core::protocol::WriteAsk ask, WriteDone done);
    // A call of an app's offered function, its id made here; it waits (and is sent again
    // after each welcome under that id) until the cloud answers it.
    std::string call(zorv_core::protocol::CallAsk ask, CallDone done);
    // Kept at once (and in stored.json), sent now or after the next welcome.
    void remember(zorv_core::protocol::Remember value);
    std::vector<zorv_core::protocol::Remember> kept_values() const;
    // The value kept_values() holds for one app and key.
    std::optional<zorv_core::json::Value> recall(std::string const& app, std::string const& key) const;
    // Calls `done` once; with no session to ask, with the link's note.
    void search(std::string const& text, SearchDone done) const;
    void tell_live(zorv_core::protocol::LiveSent sent);
    // Hands a turn to the cloud and waits for its answer, at most `limit`; none at once when
    // the space isn't reached, and none when no answer came in time (a late one is
    // dropped). A turn still waiting is sent again after each welcome under its id.
    std::optional<zorv_core::protocol::TurnAnswer> ask(zorv_core::protocol::TurnAsk ask,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(60));

    // ---- hearing ----
    // Every live message heard; the stopper removes the hearer.
    std::function<void()> listen(LiveHearer hearer);
    // Every body heard, after the link handled it; and every change of reach (with a
    // refused query of id 0 carrying the note). For the space host and the tests.
    std::function<void()> hear_news(NewsHearer hearer);

    // The kept files being fetched: begin is false when a download of the hash runs.
    bool begin_fetching(std::string const& hash);
    void end_fetching(std::string const& hash);

    // Called on the link thread when a snapshot makes the space reached after it was not
    // (the person's presence goes out at once); replaces the one before.
    void on_reached(std::function<void()> reached);

    // How many times the cloud asked the app to reload.
    std::uint64_t reloads(std::string const& app) const;
    void count_reload(std::string const& app);

    std::optional<std::string> member_id() const;
    void set_member_id(std::optional<std::string> member);
    zorv_core::host::HeldRoles held_roles() const;
    void set_held_roles(zorv_core::host::HeldRoles roles);

    // ---- the link thread's side ----
    void run(std::shared_ptr<Session> session);
    // A connection opened: the hello and anything it carries, to be written first.
    std::vector<std::string> greet(Session& session);
    // One turn of what waits to be written: a body of each app at most (protocol/outbox.h).
    std::vector<std::string> take_turns();
    void closed();
    // Takes one text message from the cloud.
    void heard(std::string_view text);

private:
    Link(std::filesystem::path folder, std::string cloud_id);
    void flush(Session& session);
    // Hands a copy of the kept state to the writer of cloud.json.
    void keep_soon();
    void write_stored() const;
    void tell_news(zorv_core::protocol::FromSpace const& body) const;
    void answered(zorv_core::protocol::TurnNews const& news);
    // What heard() does with one piece of news, step by step.
    struct Waiters {
        QueryDone query;
        WriteDone wrote;
        CallDone called;
        SearchDone searched;
    };
    // The callbacks that wait for this news, taken from the waiting ones (under m_requests_lock).
    Waiters take_waiters(zorv_core::protocol::Taken const& taken);
    void reload_when_current(std::string const& app);  // under m_requests_lock
    // The kept copy follows the space; answers what to call when this news first reaches it.
    std::function<void()> follow_space(zorv_core::protocol::SpaceNews const& news);
    // The kept states a new copy replaces (a snapshot also notes the apps it no longer has).
    std::vector<zorv_core::protocol::AppState> replaced_by_snapshot(zorv_core::protocol::Snapshot const& copy);
    std::vector<zorv_core::protocol::AppState> replaced_by_landing(zorv_core::protocol::Landed const& landed);
    void tell_live(zorv_core::protocol::LiveHeard const& live) const;

    std::filesystem::path const m_folder;
    std::string const m_cloud_id;
    std::string m_thread_name;

    mutable std::mutex m_requests_lock;  // guards the request state and the callbacks
    std::unique_ptr<zorv_core::protocol::Link> m_protocol;
    mutable std::uint64_t m_stored_changes = 0;  // numbers the copies of the kept values handed to m_keeper
    std::map<std::uint64_t, QueryDone> m_queries;
    std::map<std::uint64_t, QueryDone> m_reads;
    std::map<std::string, WriteDone> m_writes;
    std::map<std::string, CallDone> m_calls;
    std::map<std::uint64_t, SearchDone> m_searches;
    struct TurnWait;
    std::map<std::string, std::shared_ptr<TurnWait>> m_turns;
    std::vector<Request> m_outbox;
    std::map<std::string, std::uint64_t> m_reloads;
    std::map<std::uint64_t, std::string> m_query_apps;                    // subscription → its app
    std::map<std::string, std::optional<std::uint64_t>> m_opened_at;      // app → its commit when asked to open anew
    std::vector<std::string> m_to_reload;                                 // counted at the next snapshot

    mutable std::mutex m_kept_lock;  // before m_earlier_lock
    zorv_core::protocol::Snapshot m_kept;
    std::uint64_t m_kept_changes = 0;  // numbers the copies handed to m_keeper
    std::vector<std::string> m_last_removed;
    mutable std::mutex m_earlier_lock;
    std::vector<zorv_core::protocol::AppState> m_earlier;

    mutable std::mutex m_session_lock;
    std::shared_ptr<Session> m_session;
    bool m_stopped = false;

    mutable std::mutex m_reach_lock;
    home::HomeReach m_reach = home::HomeReach::Connecting;
    std::optional<std::string> m_member_override;
    bool m_member_overridden = false;
    std::optional<zorv_core::host::HeldRoles> m_roles_override;

    mutable std::mutex m_hearers_lock;
    std::uint64_t m_next_hearer = 0;
    std::map<std::uint64_t, LiveHearer> m_live_hearers;
    std::map<std::uint64_t, NewsHearer> m_news_hearers;
    std::function<void()> m_on_reached;

    std::mutex m_fetching_lock;  // guards m_fetching
    std::set<std::string> m_fetching;

    std::unique_ptr<KeptWriter> m_keeper;  // writes cloud.json and stored.json; dropped first, it writes what waits
};

// "tallowin cloud can't be reached right now. What's kept there shows again once it's back."
std::string unreached_text();

}

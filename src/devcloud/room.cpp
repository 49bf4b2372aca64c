/*
 * Runs one shared space on a worker thread of its own. Opened, heard and closed connections are
 * queued by post(), and work() takes them in turn: take() routes a frame to its handler, and the
 * answer leaves through send(), which numbers it per session. Commits come back from the store's
 * watcher into changed(), which tells the greeted connections and reruns their live queries.
 * m_inbox_mutex guards the queue and the waiting greetings, m_mutex the connections and caches;
 * where both are held, m_mutex is taken first. open() must finish before events are posted, and
 * stop() ends the worker before the rest is cleared.
 */
#include "devcloud/room.h"

#include "check/syntax.h"
#include "check/turn.h"
#include "check/turn/take_back.h"
#include "core/typing/wire_json.h"
#include "devcloud/calls.h"
#include "data/sql/plan.h"
#include "core/app_json.h"
#include "core/author.h"
#include "core/atomic_file.h"
#include "core/json/read.h"
#include "core/log.h"
#include "core/overloaded.h"
#include "core/protocol/frame_json.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/from_space_json.h"
#include "core/whole_file.h"
#include "data/audit/log.h"
#include "data/history/undo_history.h"
#include "data/store/history_reads.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

namespace zorv_devcloud::room {

namespace store = zorv_data::store;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

Outlet::~Outlet() = default;

namespace {

// Carries a store error over to the common Error type by its text, for use with map_error.
Error general(zorv_data::DataError const& error) { return Error::failed(error.to_string()); }

// Whether the chat agent may read the rows, as the space last said; none before.
std::optional<bool> read_chat_setting(std::filesystem::path const& folder) {
    auto const text = zorv_core::whole_file::read(folder / "chat.json");
    if (!text)
        return std::nullopt;
    // Each step down passes a null on, so damaged JSON, a missing key and a value that is no
    // boolean (say "yes" in quotes) all end as nullopt, and open() then leaves the room's default
    // setting alone.
    auto parsed = json::parse(*text);
    auto const* object = parsed && parsed->object() ? parsed->object() : nullptr;
    auto const* value = object ? object->find("chat_reads_data") : nullptr;
    auto const* flag = value ? std::get_if<bool>(&value->data) : nullptr;
    return flag ? std::optional<bool>(*flag) : std::nullopt;
}

// The author text of a member's own writes and turns: member "ana" becomes "person:ana".
std::string person(std::string const& member) { return "person:" + member; }

// An app's state as the protocol carries it: its current sources and who may change and use it.
protocol::AppState app_state(std::string const& app, store::Versioned<zorv_data::history::Files> const& sources,
                             zorv_data::roles::Roles const* roles) {
    protocol::AppState state;
    state.id = app;
    state.sources.files = sources.value;
    state.commit = sources.at;
    // Sources that give no manifest still make a state; its manifest is then left as constructed.
    if (auto manifest = zorv_check::turn::manifest_of(sources.value))
        state.manifest = *manifest;
    // roles is null when the store could not give them. The app is still described, with its
    // changers and users left empty.
    if (roles) {
        state.changers = roles->changers_of(app);
        state.users = roles->users_of(app);
    }
    return state;
}

// The app's last turn to undo and last undo to redo, as the person's undo buttons take them.
void add_steps(protocol::AppState& state, store::SqliteStore& store) {
    auto const lister = store::lister_of(store);
    // Folds both ways of having no step into nullopt: a lookup that failed and one that found
    // nothing. The lambda is generic so that it serves the undo and the redo lookup alike.
    auto const step_of = [](auto const& found) -> std::optional<protocol::StepBack> {
        if (!found || !*found)
            return std::nullopt;
        return protocol::StepBack{(*found)->change.id, (*found)->intent};
    };
    state.undo = step_of(zorv_data::history::last_turn(lister, state.id));
    state.redo = step_of(zorv_data::history::last_undo(lister, state.id));
}

// Who made the app: the member behind the first commit that recorded its sources, by the
// commit's member or else its person author. Devices show it on the app's card.
std::optional<std::string> maker_of(store::SqliteStore& store, std::string const& app) {
    // newest_first stays unset here, unlike in newest_commit(), so the limit of 1 picks the
    // earliest Apply commit of the app instead of the latest.
    store::ChangeQuery first;
    first.sources_of = app;
    first.kinds = {store::CommitKind::Apply};
    first.limit = 1;
    auto const changes = store.changes(first);
    if (!changes || changes->empty())
        return std::nullopt;
    auto const& change = changes->front();
    if (change.member)
        return change.member;
    // Reached for a commit that names no member. An author that can't be read, or one that is no
    // person, leaves the app without a maker.
    if (auto author = zorv_core::author::read(change.author))
        if (auto const* person = std::get_if<zorv_core::author::Person>(&*author))
            return person->member;
    return std::nullopt;
}

// The kept number above every "space" seq the room sent; 0 when there is none yet. A file
// that can't be read counts as none: the devices follow a numbering that starts again.
std::uint64_t read_space_reserved(std::filesystem::path const& folder) {
    std::ifstream in(folder / "space-seq", std::ios::binary);
    std::uint64_t kept = 0;
    // Extraction fails alike for an absent file, an empty one and one that doesn't start with a
    // number; the newline after the number is not read.
    if (!(in >> kept))
        return 0;
    return kept;
}

// How far one raise of the kept number reaches: one write of the file per so many frames.
constexpr std::uint64_t space_seq_block = 4096;

// Folds eight random bytes into one number, the first byte ending up highest. The loop variable is
// unsigned, so a byte of 0x80 or more can't sign-extend over the bits already gathered.
zorv_data::catalog::TableId fresh_table_id() {
    auto const bytes = state::random_bytes(8);
    std::uint64_t bits = 0;
    for (unsigned char c : bytes)
        bits = bits << 8 | c;
    // Keeps the low 60 bits, and the next line lifts 0 to 1, so an id lies between 1 and 2^60 - 1.
    // Uniqueness rests on chance alone: nothing here compares the id with those in use.
    bits &= 0x0FFF'FFFF'FFFF'FFFFull;
    return {bits <= 1 ? 1 : bits};
}

}

// The short form of a commit for the activity list, used both by snapshot() for the recent past
// and by changed() for a commit that has just landed.
protocol::Activity activity_of(store::Change const& change) {
    protocol::Activity entry;
    entry.commit = change.id;
    entry.author = change.author;
    entry.intent = change.intent;
    entry.at_ms = change.at;
    entry.apps = change.apps;
    entry.undone = change.undone_by.has_value();
    entry.conversation = change.conversation;
    return entry;
}

// Builds the room in a fixed order: folder, store, the two store callbacks, the kept settings, and
// the worker last, so that the thread starts on a room that is fully set up. A failure on the way
// returns the error, and the half-made room goes with its last pointer.
Result<std::shared_ptr<Room>> Room::open(Setup setup) {
    std::error_code ec;
    std::filesystem::create_directories(setup.folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("make " + setup.folder.string()));
    // The room has to be owned by a shared_ptr before the callbacks are made, because they hold
    // weak pointers to it.
    std::shared_ptr<Room> room(new Room(std::move(setup)));
    room->m_store = ZORV_TRY(store::SqliteStore::open_path((room->m_setup.folder / "space.sqlite").string(),
                                                           room->m_setup.id)
                                 .map_error(general));
    // The callbacks hold the room weakly. A shared pointer kept inside the store, which the room
    // itself holds, would be a cycle and the room would never be destroyed.
    std::weak_ptr<Room> weak = room;
    room->m_watch = room->m_store->watch([weak](store::Changed const& changed) {
        if (auto held = weak.lock())
            held->changed(changed);
    });
    // The typing sessions of the store merge the asks; their steps go to every connection.
    room->m_stop_listening = ZORV_TRY(room->m_store->live()
                                          ->listen([weak](store::Envelope const& envelope) {
                                              if (auto held = weak.lock())
                                                  held->typed(envelope);
                                          })
                                          .map_error(general));
    if (auto kept = read_chat_setting(room->m_setup.folder))
        room->m_chat_reads_data = *kept;
    // The kept number is read before it is raised. If the file says 4096, the sessions of this run
    // number on from 4096 and the next line moves the file to 8192, so another restart begins
    // above what this run may send.
    room->m_space_from = read_space_reserved(room->m_setup.folder);
    room->reserve_space_seq(room->m_space_from);
    // The thread gets a plain pointer, so it does not keep the room alive; stop() ends it before
    // the room's members go.
    room->m_worker = std::thread([held = room.get()] {
        // Linux takes thread names of at most 15 characters and refuses a longer one; this one has
        // 14.
        pthread_setname_np(pthread_self(), "zorv-dcloud-rm");
        held->work();
    });
    return room;
}

// Ends the worker first, then the typing callback. Should stop() have been called before, its
// second run finds no thread to join and nothing left to write.
Room::~Room() {
    stop();
    m_stop_listening();
}

// Shuts down in three steps: raise the flag, end the worker, then write and clear what is left.
// The join comes before m_mutex is taken because the worker may need that mutex to finish its
// round. Events still queued are dropped unhandled.
void Room::stop() {
    {
        // The flag changes under the mutex the worker waits with. Set without it, the flag could
        // turn true between the worker's check and its sleep, and the wake-up would be missed
        // until the timeout.
        std::scoped_lock lock(m_inbox_mutex);
        m_stopping = true;
    }
    m_inbox_ready.notify_all();
    if (m_worker.joinable()) {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();  // the room's last holder let go on its own thread, which ends now
        else
            m_worker.join();
    }
    // Last-seen times that were still waiting in memory are all written now, without the pacing of
    // keep_last_seen(). The exchange empties the map, so a second stop() doesn't write them again.
    std::scoped_lock lock(m_mutex);
    for (auto const& [member, at] : std::exchange(m_seen, {}))
        keep_seen(member, at);
    m_connections.clear();
    // Taken while m_mutex is held, the same order as in hello(). Taking them the other way round
    // anywhere could deadlock.
    std::scoped_lock inbox(m_inbox_mutex);
    m_inbox.clear();
    m_greetings.clear();
}

// Queues an event for the worker and returns whether the caller may go on reading from its
// connection. After a false, work() calls resume() on the outlet once the inbox names it as
// resumable. A stopping room drops the event and answers true.
bool Room::post(Event event) {
    bool reading = true;
    {
        std::scoped_lock lock(m_inbox_mutex);
        if (m_stopping)
            return true;
        reading = m_inbox.put(std::move(event));
    }
    // Woken after the lock is released, so the worker doesn't wake just to wait for the mutex.
    m_inbox_ready.notify_one();
    return reading;
}

void Room::opened(std::shared_ptr<Outlet> outlet, state::Signed who) {
    post({Event::Kind::Opened, std::move(outlet), std::move(who), {}});
}

// The only one of the three entry points that passes on post()'s answer, since frames are what a
// connection can send too many of.
bool Room::heard(std::shared_ptr<Outlet> const& outlet, std::string text) {
    return post({Event::Kind::Heard, outlet, {}, std::move(text)});
}

void Room::closed(std::shared_ptr<Outlet> const& outlet) { post({Event::Kind::Closed, outlet, {}, {}}); }

// The room's thread: the events in turn, a waiting greeting between two rounds of turns;
// the arrivals told at once when nothing waits, else twice a second at most; the
// last-seen times written only when nothing waits.
void Room::work() {
    // The time of the last People frame sent from this loop; the arrivals are spaced by it.
    auto told = std::chrono::steady_clock::now();
    std::size_t taken = 0;  // events taken since the last greeting
    while (true) {
        std::unique_lock lock(m_inbox_mutex);
        // The timeout lets the loop come round about four times a second without an event, which
        // is when a due People frame and the waiting last-seen times get their chance.
        m_inbox_ready.wait_for(lock, std::chrono::milliseconds(250), [&] {
            return m_stopping || !m_inbox.is_empty() || !m_greetings.empty();
        });
        if (m_stopping)
            return;
        std::shared_ptr<Outlet> greeting;
        std::optional<Event> event;
        // A greeting goes at once when no events wait, and otherwise after as many events as
        // waiting() now says. If that stays at 3, three events are taken between two greetings, so
        // neither a crowd of arrivals nor a stream of frames can hold up the other.
        if (!m_greetings.empty() && (m_inbox.is_empty() || taken >= m_inbox.waiting())) {
            greeting = std::move(m_greetings.front());
            m_greetings.pop_front();
            taken = 0;
        } else {
            event = m_inbox.take();
            taken += event ? 1 : 0;
        }
        // Asked after the take and under the same lock, since taking an event is what makes room
        // for an outlet that was told to pause.
        auto const resumed = m_inbox.resumable();
        // Judged before this round's greeting or event is handled, so work that the handling adds
        // shows in the next round.
        bool const idle = m_inbox.is_empty() && m_greetings.empty();
        lock.unlock();
        // Called with the inbox unlocked: an outlet that reads on at once comes back through
        // post(), which takes that mutex.
        for (auto const& outlet : resumed)
            outlet->resume();
        if (greeting)
            greet(greeting);
        if (event)
            take(std::move(*event));
        auto const now = std::chrono::steady_clock::now();
        // Arrivals that come close together share one frame. Under load, ten people greeted within
        // 300 ms set m_people_due ten times, and the list goes out once. The clock restarts only
        // when a list was really sent.
        if (idle || now - told >= std::chrono::milliseconds(500)) {
            std::scoped_lock room_lock(m_mutex);
            if (std::exchange(m_people_due, false)) {
                told = now;
                to_all(protocol::FromSpace(protocol::SpaceNews(protocol::People{people()})));
            }
            if (idle)
                keep_last_seen();
        }
    }
}

// Writes one waiting last-seen time, at most one each 20 ms while nothing else waits:
// each is a synced write, and they only say roughly when someone was last here (the
// member list shows the newest meanwhile).
void Room::keep_last_seen() {
    auto const now = std::chrono::steady_clock::now();
    // The 20 ms are a floor. With an empty inbox work() comes by about every 250 ms, so eight
    // waiting times take around two seconds to be written.
    if (m_seen.empty() || now - m_seen_kept < std::chrono::milliseconds(20))
        return;
    m_seen_kept = now;
    auto const first = m_seen.begin();
    keep_seen(first->first, first->second);
    // Erased whether or not the write succeeded: a failed one is logged by keep_seen() and not
    // tried again, so it can't block the members behind it.
    m_seen.erase(first);
}

void Room::keep_seen(std::string const& member, std::int64_t at) {
    if (auto kept = m_store->record_last_seen(member, at); !kept)
        zorv_core::log::failed("the time member " + member + " was last seen was not kept", kept.error().to_string());
}

// Handles one event under m_mutex. Opened and Heard return from inside the switch; Closed leaves
// it and is handled below.
void Room::take(Event event) {
    std::scoped_lock lock(m_mutex);
    switch (event.kind) {
    case Event::Kind::Opened: {
        Connection connection;
        connection.outlet = std::move(event.outlet);
        // The account gives a first version of the member. A record in the store replaces it, so
        // the others see the member as the space has kept them, even if they left earlier.
        connection.member = zorv_core::host::Member::make(event.who.account.id, event.who.account.name);
        if (auto members = m_store->members())
            for (auto const& record : *members)
                if (record.member.id == event.who.account.id)
                    connection.member = record.member;
        connection.who = std::move(event.who);
        // The session's end is told of the new connection before the connection joins the list,
        // and so before a frame can be numbered for it.
        end_of(connection.who.session).opened();
        m_connections.push_back(std::move(connection));
        return;
    }
    case Event::Kind::Heard:
        // A frame whose connection has meanwhile been erased finds nothing and is dropped.
        if (auto* connection = find(event.outlet.get()))
            heard_text(*connection, event.text);
        return;
    case Event::Kind::Closed:
        break;
    }
    auto found = std::find_if(m_connections.begin(), m_connections.end(),
                              [&](Connection const& c) { return c.outlet == event.outlet; });
    if (found == m_connections.end())
        return;
    // Copied, because the erase below destroys the connection they come from.
    auto const member = found->member;
    bool const greeted = found->greeted;
    m_connections.erase(found);
    // The others were never told of a connection that was not greeted, so there is nothing to take
    // back.
    if (!greeted)
        return;
    // Set before the People list below is built, so that the list already shows this moment. The
    // write to the store waits for keep_last_seen().
    m_seen[member.id] = m_setup.now_ms();
    // Someone with two devices open is not gone when one closes: the others hear of it when the
    // member's last connection ends.
    bool const still_here = std::any_of(m_connections.begin(), m_connections.end(),
                                        [&](Connection const& c) { return c.member.id == member.id; });
    if (!still_here) {
        to_all(protocol::FromSpace(protocol::LiveHeard(protocol::live_heard::Gone{member})));
        to_all(protocol::FromSpace(protocol::SpaceNews(protocol::People{people()})));
    }
}

void Room::heard_text(Connection& connection, std::string_view text) {
    // Between the hello and its greeting the frames are kept as text, in order. greet() plays them
    // back, so no answer overtakes the welcome and the snapshot.
    if (connection.greeting) {
        connection.waiting.emplace_back(text);
        return;
    }
    auto frame = protocol::read_device_frame(text);
    if (!frame)
        return;  // an unreadable frame is dropped; the connection stays
    answer(connection, std::move(*frame));
}

// Sets the disturbances that out() applies to outgoing frames. When hold is lifted, the held
// frames go out here, still under m_mutex, so no newer frame can slip in before them. They go
// straight to the outlet and are not held, swapped or repeated a second time.
void Room::set_faults(Faults faults) {
    std::scoped_lock lock(m_mutex);
    bool const released = m_faults.hold && !faults.hold;
    m_faults = faults;
    if (!released)
        return;
    for (auto& connection : m_connections)
        for (auto& [text, news] : std::exchange(connection.held, {}))
            connection.outlet->send(std::move(text), news);
}

// While a hook is set, call() takes its answers from it and starts no function. It runs with
// m_mutex held, so it must not wait for another thread that needs the room.
void Room::set_call_hook(CallHook hook) {
    std::scoped_lock lock(m_mutex);
    m_call_hook = std::move(hook);
}

// Records the member first and tells the list after, so that the list sent already has them in it.
Result<void> Room::join(state::Account const& account) {
    ZORV_TRY(m_store->record_member(zorv_core::host::Member::make(account.id, account.name), m_setup.now_ms())
                 .map_error(general));
    tell_all(protocol::FromSpace(protocol::SpaceNews(protocol::People{people()})));
    return {};
}

Result<void> Room::leave(std::string const& member) {
    ZORV_TRY(m_store->record_departure(member, m_setup.now_ms()).map_error(general));
    // The connections are asked to close but stay in m_connections until their Closed events
    // arrive. The departure is already recorded, so the list told next no longer has the member.
    close_all(member, 1000);
    tell_all(protocol::FromSpace(protocol::SpaceNews(protocol::People{people()})));
    return {};
}

void Room::tell_all(protocol::FromSpace const& body) {
    std::scoped_lock lock(m_mutex);
    to_all(body);
}

Result<void> Room::made_by(state::Account const& owner) {
    // Joining and becoming owner are two separate steps: if the second fails, the account stays on
    // the list as a member and the error is returned.
    ZORV_TRY(join(owner));
    ZORV_TRY(m_store->change_roles(zorv_data::roles::change::SpaceRole{owner.id, zorv_data::roles::SpaceRole::Owner})
                 .map_error(general));
    return {};
}

bool Room::is_member(std::string const& account) {
    auto members = m_store->members();
    // When the list can't be read the answer is no, so a store failure shuts people out instead of
    // letting them in.
    if (!members)
        return false;
    return std::any_of(members->begin(), members->end(), [&](zorv_data::members::MemberRecord const& record) {
        return record.member.id == account && !record.left_at;
    });
}

std::size_t Room::connections() const {
    std::scoped_lock lock(m_mutex);
    return m_connections.size();
}

// Joins three sources: the store's records, the roles, and what the room knows of who is
// connected. If records or roles can't be read the list comes back empty. Members who left are not
// in it.
std::vector<protocol::MemberState> Room::people() {
    std::vector<protocol::MemberState> people;
    auto members = m_store->members();
    auto roles = m_store->roles();
    if (!members || !roles)
        return people;
    // Callers such as work() and take() already hold m_mutex here, so it has to be a mutex that
    // its own thread may lock again.
    std::scoped_lock lock(m_mutex);
    for (auto const& record : *members) {
        if (record.left_at)
            continue;
        protocol::MemberState state;
        state.member = record.member;
        state.joined_at_ms = record.joined_at;
        state.last_seen_at_ms = record.last_seen_at;
        // The store lags behind m_seen, so the later of the two counts: with 1000 stored and 5000
        // in memory, 5000 is shown.
        if (auto seen = m_seen.find(record.member.id); seen != m_seen.end())
            state.last_seen_at_ms = std::max(state.last_seen_at_ms, seen->second);
        // A connection that has not been greeted doesn't count as being here.
        state.here = std::any_of(m_connections.begin(), m_connections.end(), [&](Connection const& c) {
            return c.greeted && c.member.id == record.member.id;
        });
        state.role = roles->role_of(record.member.id);
        state.roles = roles->held_by(record.member.id);
        people.push_back(std::move(state));
    }
    return people;
}

// The whole state as one member may have it, sent at the greeting and when a device asks to open
// anew.
protocol::Snapshot Room::snapshot(std::string const& member) {
    protocol::Snapshot snapshot;
    store::ChangeQuery newest;
    newest.newest_first = true;
    newest.limit = 20;
    newest.seen_by = member;
    if (auto changes = m_store->changes(newest)) {
        // The filter comes after the limit: of the 20 newest commits, those not made by someone
        // are left out, so the list may be shorter than 20.
        for (auto const& change : *changes)
            if (change.made_by_someone())
                snapshot.activity.push_back(activity_of(change));
    }
    snapshot.commit = newest_commit();
    if (auto entry = m_setup.state->space(m_setup.id))
        snapshot.look = protocol::SpaceLook{entry->name, entry->letter, entry->color};
    for (auto const& [app, state] : app_states()) {
        // Own layouts are kept as apps of the store but belong to one person. The member's own
        // goes into its separate field; those of others are skipped, so no one is sent another's
        // layout.
        if (zorv_core::app::is_own_layout(app)) {
            if (app == zorv_core::app::own_layout_of(member))
                snapshot.own_layout = protocol::OwnLayout{state.sources, state.commit, std::nullopt, state.undo, state.redo};
            continue;
        }
        snapshot.apps.push_back(state);
    }
    snapshot.members = people();
    snapshot.chat_reads_data = m_chat_reads_data;
    return snapshot;
}

// Reads one app afresh from the store, past the cache. Nullopt means that its sources could not be
// had; an app whose file set is empty still gets a state, which changed() tells apart.
std::optional<protocol::AppState> Room::state_now(std::string const& app, zorv_data::roles::Roles const* roles) {
    auto sources = m_store->sources(app);
    if (!sources)
        return std::nullopt;
    auto state = app_state(app, *sources, roles);
    add_steps(state, *m_store);
    state.made_by = maker_of(*m_store, app);
    return state;
}

// The app states, built on first use and then kept in m_apps. changed() updates or drops them, so
// the reference must not be held beyond the caller's own work under m_mutex.
std::map<std::string, protocol::AppState> const& Room::app_states() {
    if (m_apps)
        return *m_apps;
    std::map<std::string, protocol::AppState> states;
    auto roles = m_store->roles();
    if (auto apps = m_store->apps())
        for (auto const& app : *apps)
            if (auto state = state_now(app, roles ? &*roles : nullptr))
                states.emplace(app, std::move(*state));
    m_apps = std::move(states);
    return *m_apps;
}

// Nullopt both for a space without commits and for a store that could not be read.
std::optional<std::uint64_t> Room::newest_commit() {
    store::ChangeQuery last;
    last.newest_first = true;
    last.limit = 1;
    if (auto changes = m_store->changes(last); changes && !changes->empty())
        return changes->front().id;
    return std::nullopt;
}

// The pointer leads into m_connections and must not be kept over a change of that list, which is
// why greet() and the thread in call() look it up again by outlet.
Room::Connection* Room::find(Outlet const* outlet) {
    for (auto& connection : m_connections)
        if (connection.outlet.get() == outlet)
            return &connection;
    return nullptr;
}

protocol::SpaceEnd& Room::end_of(Connection const& connection) { return end_of(connection.who.session); }

// The numbering belongs to the session, not to the connection. Nothing is erased from m_ends when
// a connection closes, so a session that comes back gets the same SpaceEnd; a session new to this
// run starts at m_space_from, above the numbers of earlier runs.
protocol::SpaceEnd& Room::end_of(std::string const& session) {
    auto [end, made] = m_ends.try_emplace(session);
    if (made)
        end->second.continue_space_from(m_space_from);
    return end->second;
}

// Keeps a number above `above` before any frame is numbered past it. A failed write is
// tried again at the next frame; the frame still goes out.
void Room::reserve_space_seq(std::uint64_t above) {
    // With 4096 reserved, numbers up to 4095 need no write, and 4096 itself raises the file to
    // 8192. Thus the file is written about once per block, not once per frame.
    if (above < m_space_reserved)
        return;
    auto const reserved = above + space_seq_block;
    // Written atomically because a cut-off number would read back as a smaller one: 8192 could
    // become 81, and a restart would give out numbers already used.
    if (zorv_core::atomic_file::write(m_setup.folder / "space-seq", std::to_string(reserved) + "\n"))
        m_space_reserved = reserved;
}

void Room::send(Connection& connection, protocol::FromSpace body, bool news) {
    auto& end = end_of(connection);
    // Covers the number the next line is about to give. In the other order, a crash between the
    // two could leave a frame sent with a number above the kept one.
    reserve_space_seq(end.space_seq() + 1);
    out(connection, end.send(std::move(body)), news);
}

// The last stop before the outlet, where the faults set by set_faults() take effect. Hold goes
// before swap, and swap before repeat. The frames are already numbered here, so a device sees
// gaps, wrong order and doubles by their numbers.
void Room::out(Connection& connection, std::string text, bool news) {
    if (m_faults.hold) {
        connection.held.emplace_back(std::move(text), news);
        return;
    }
    // Holds one frame back until the next one has gone: frames 5 and 6 arrive as 6, 5.
    if (m_faults.swap_next && !connection.swapped) {
        connection.swapped = std::move(text);
        return;
    }
    // Tests the connection's own kept frame, not the flag. The flag is shared by the room and
    // falls with the first finished swap, while another connection that still holds a frame back
    // must get it out too.
    if (connection.swapped) {
        m_faults.swap_next = false;
        connection.outlet->send(text, news);
        connection.outlet->send(*std::exchange(connection.swapped, std::nullopt), news);
        return;
    }
    // A single shot for the whole room: the next frame to get this far, on whichever connection,
    // is sent twice.
    if (std::exchange(m_faults.repeat_next, false))
        connection.outlet->send(text, news);
    connection.outlet->send(std::move(text), news);
}

// Sends a body to the greeted connections, numbered anew for each since the sessions count
// separately. Those still waiting for their greeting are left out: the snapshot they get is built
// later and holds the news. The caller holds m_mutex.
void Room::to_all(protocol::FromSpace const& body, Outlet const* except) {
    for (auto& connection : m_connections)
        if (connection.greeted && connection.outlet.get() != except)
            send(connection, body);
}

// Without a member, every connection is closed.
void Room::close_all(std::optional<std::string> member, std::uint16_t code) {
    std::scoped_lock lock(m_mutex);
    for (auto& connection : m_connections)
        if (!member || connection.member.id == *member)
            connection.outlet->close(code);
}

void Room::answer(Connection& connection, protocol::DeviceFrame frame) {
    auto& body = frame.body;
    // The hello is looked for first, as it is the one frame accepted from a connection that has
    // not been greeted.
    if (auto const* ask = std::get_if<protocol::SpaceAsk>(&body)) {
        if (auto const* hello_ask = std::get_if<protocol::space_ask::Hello>(ask)) {
            hello(connection, *hello_ask);
            return;
        }
    }
    if (!connection.greeted)
        return;  // nothing before the hello
    std::visit(zorv_core::Overloaded{
                   [&](protocol::SpaceAsk const& ask) {
                       if (auto const* look = std::get_if<protocol::space_ask::Look>(&ask)) {
                           // The look is kept first and then told to everyone, the asker included,
                           // who learns from this frame that it landed.
                           m_setup.state->set_look(m_setup.id, look->look.name, look->look.letter, look->look.color);
                           protocol::Landed landed;
                           if (auto newest = newest_commit())
                               landed.commit = *newest;
                           landed.look = look->look;
                           to_all(protocol::FromSpace(protocol::SpaceNews(landed)));
                       }
                       if (auto const* chat = std::get_if<protocol::space_ask::ChatReadsData>(&ask)) {
                           // A setting the space could not keep is not told as landed: the
                           // devices keep the setting they had.
                           if (!keep_chat_setting(chat->allowed))
                               return;
                           protocol::Landed landed;
                           if (auto newest = newest_commit())
                               landed.commit = *newest;
                           landed.chat_reads_data = chat->allowed;
                           to_all(protocol::FromSpace(protocol::SpaceNews(landed)));
                       }
                       // A device whose query of old sources was answered outdated asks to
                       // open anew: it gets the whole state again, with the current sources.
                       if (std::holds_alternative<protocol::space_ask::Open>(ask))
                           send(connection, protocol::SpaceNews(snapshot(connection.member.id)));
                       if (std::holds_alternative<protocol::space_ask::Close>(ask))
                           connection.outlet->close(1000);
                       if (auto const* fault = std::get_if<protocol::space_ask::ReportFault>(&ask))
                           keep_fault(connection.member.id, *fault);
                   },
                   [&](protocol::LiveSent const& sent) { live(connection, sent); },
                   [&](protocol::SheetAnswer const&) {},
                   [&](protocol::TurnAsk const& ask) { turn(connection, ask); },
                   [&](protocol::QueryAsk const& ask) { query(connection, ask); },
                   [&](protocol::WriteAsk const& ask) { write(connection, ask); },
                   [&](protocol::CallAsk const& ask) { call(connection, ask); },
                   [&](protocol::Remember const& value) {
                       // The answer holds what is kept: a value that could not be written is
                       // not in it, so the device keeps it as unanswered and sends it again.
                       keep_stored(connection.member.id, value);
                       send(connection, protocol::Remembered{stored_of(connection.member.id)});
                   },
                   [&](protocol::SearchAsk const& ask) {
                       // A search that fails is answered like one without matches, so the asker
                       // gets an answer under its id either way.
                       protocol::SearchNews news{ask.id, {}};
                       if (auto found = m_store->search(ask.words, connection.member.id))
                           news.found = std::move(*found);
                       send(connection, std::move(news));
                   },
               },
               body);
}

// Checks the version and queues the greeting instead of giving it here: a greeting builds a whole
// snapshot, and work() spreads such work between the other connections' events.
void Room::hello(Connection& connection, protocol::space_ask::Hello const& hello) {
    if (hello.protocol != 1 || hello.zorv < m_setup.minimum_version) {
        connection.outlet->close(4426);
        return;
    }
    // Covers both a hello that is still queued and one already answered, so a repeated hello
    // changes nothing.
    if (connection.greeted || connection.greeting)
        return;  // one greeting a connection
    connection.greeting = true;
    {
        // The inbox mutex is taken inside m_mutex here. work() lets go of it before taking
        // m_mutex, so the two orders never cross.
        std::scoped_lock lock(m_inbox_mutex);
        m_greetings.push_back(connection.outlet);
    }
    m_inbox_ready.notify_one();
}

// Answers a hello taken before: the welcome, the snapshot as of now and the kept values;
// then the frames that came after the hello, in order.
void Room::greet(std::shared_ptr<Outlet> const& outlet) {
    std::scoped_lock lock(m_mutex);
    // The connection may have closed while its greeting waited in the queue.
    auto* connection = find(outlet.get());
    if (!connection || !connection->greeting)
        return;
    auto const now = m_setup.now_ms();
    // A member already on record needs no write: their last-seen time waits in memory.
    bool recorded = false;
    if (auto members = m_store->members())
        for (auto const& record : *members)
            if (record.member.id == connection->member.id && !record.left_at && record.member == connection->member)
                recorded = true;
    if (!recorded)
        if (auto kept = m_store->record_member(connection->member, now); !kept)
            zorv_core::log::failed("member " + connection->member.id + " was not put on the space's list",
                                   kept.error().to_string());
    m_seen[connection->member.id] = now;
    // Asked before this connection is marked as greeted; afterwards it would find itself and no
    // arrival would ever be told.
    bool const was_here = std::any_of(m_connections.begin(), m_connections.end(), [&](Connection const& c) {
        return c.greeted && c.member.id == connection->member.id;
    });
    connection->greeting = false;
    // Set before the snapshot is made, so that its member list already shows this person as here.
    connection->greeted = true;
    auto snapshot = this->snapshot(connection->member.id);
    // The greeting is no news: a big snapshot goes out whole, however slowly it is read.
    send(*connection, protocol::SpaceNews(
                          protocol::Welcome{1, m_setup.service_version, connection->member, snapshot.commit}), false);
    send(*connection, protocol::SpaceNews(std::move(snapshot)), false);
    send(*connection, protocol::Remembered{stored_of(connection->member.id)}, false);
    // Only noted here. work() sends the list to everyone, together with other arrivals of the same
    // moment.
    if (!was_here)
        m_people_due = true;
    // The list is taken out of the connection before the loop. With greeting now false,
    // heard_text() answers these frames at once instead of queueing them again.
    for (auto& text : std::exchange(connection->waiting, {})) {
        // A frame may end the connection (a second hello of an old program, a close).
        connection = find(outlet.get());
        if (!connection)
            return;
        heard_text(*connection, text);
    }
}

// Passes a passing sign of presence on to the others without storing it, except for typing, which
// the store merges. The sender is taken from the connection, so a frame can't speak for someone
// else.
void Room::live(Connection& connection, protocol::LiveSent const& sent) {
    namespace heard = protocol::live_heard;
    namespace said = protocol::live_sent;
    auto const from = connection.member;
    auto relayed = std::visit(
        zorv_core::Overloaded{
            [&](said::Presence const& p) -> std::optional<protocol::LiveHeard> { return heard::Presence{from, p.app, p.state}; },
            [&](said::Away const&) -> std::optional<protocol::LiveHeard> { return heard::Gone{from}; },
            [&](said::Channel const& c) -> std::optional<protocol::LiveHeard> {
                return heard::Channel{from, c.app, c.topic, c.value};
            },
            [&](said::Event const& e) -> std::optional<protocol::LiveHeard> { return heard::Event{from, e.app, e.name, e.value}; },
            [&](said::Pointer const& p) -> std::optional<protocol::LiveHeard> {
                return heard::Pointer{from, p.app, p.canvas, p.at};
            },
            [&](said::Typing const& typing) -> std::optional<protocol::LiveHeard> {
                // The store's session merges the ask; its steps reach everyone through typed().
                if (auto typed = m_store->type_into(from.id, typing.app, typing.text, typing.ask); !typed)
                    zorv_core::log::failed("the typing of member " + from.id + " was not taken", typed.error().to_string());
                return std::nullopt;
            },
        },
        sent);
    // Leaves out the sending connection alone; the same person's other devices do get the frame.
    if (relayed)
        to_all(protocol::FromSpace(std::move(*relayed)), connection.outlet.get());
}

// Hears the store's live messages and passes on those that are readable typing steps. Unlike the
// frames relayed by live(), they go to the typist too, whose device needs the merged order.
void Room::typed(store::Envelope const& envelope) {
    if (envelope.kind != store::LiveKind::TypingStep)
        return;
    auto step = zorv_core::typing::read_typing_step(envelope.value);
    if (!step)
        return;
    std::scoped_lock lock(m_mutex);
    // A connected member is shown as their connection has them. When none matches, the sender
    // stays as the envelope gives it.
    auto from = envelope.from;
    for (auto const& connection : m_connections)
        if (connection.member.id == from.id)
            from = connection.member;
    to_all(protocol::FromSpace(protocol::LiveHeard(protocol::live_heard::Typing{from, envelope.app, envelope.topic, *step})));
}

void Room::write(Connection& connection, protocol::WriteAsk const& ask) {
    // A write made for an outside client or the chat agent is theirs.
    auto const by = ask.client  ? zorv_core::author::text(zorv_core::author::Mcp{*ask.client})
                    : ask.agent ? zorv_core::author::text(zorv_core::author::Agent{*ask.agent})
                                : person(connection.member.id);
    auto stamp = store::Stamp::make(by, ask.write.intent)
                     .asked_by_member(connection.member.id)
                     .for_write(ask.id);
    auto written = m_store->write_edits(stamp, ask.write.app, ask.write.edits);
    if (!written) {
        send(connection, protocol::WriteNews(protocol::write_news::Refused{ask.id, written.error().to_string()}));
        return;
    }
    // Tells the asker that this write landed, under the ask's own id. The other connections learn
    // of the commit through changed().
    send(connection, protocol::WriteNews(protocol::write_news::Landed{
                         ask.id, zorv_core::host::Commit{written->commit, written->rows}}));
}

void Room::keep_fault(std::string const& member, protocol::space_ask::ReportFault const& fault) {
    // faults.json: every report of the space's apps, oldest first, with who sent it.
    auto const path = m_setup.folder / "faults.json";
    // Starts empty: an absent file, or one that holds no JSON array, begins a new list. The file
    // is then written whole with the new report at its end.
    json::Array reports;
    if (auto const bytes = zorv_core::whole_file::read(path)) {
        if (auto kept = json::parse(*bytes); kept && kept->array())
            reports = *kept->array();
    }
    reports.push_back(json::Object()
                          .add("member", member)
                          .add("at_ms", m_setup.now_ms())
                          .add("report", protocol::to_json(protocol::SpaceAsk(fault))));
    (void)zorv_core::atomic_file::write(path, json::pretty(reports));  // a report lost here is only a report
}

void Room::call(Connection& connection, protocol::CallAsk const& ask) {
    if (m_call_hook) {
        send(connection, m_call_hook(ask, connection.member.id));
        return;
    }
    // What the function needs is gathered into run while m_mutex is held, so that its thread need
    // not read the room's state while running.
    calls::Call run;
    run.store = m_store;
    run.compiler = m_setup.compiler;
    run.member = connection.member;
    run.now_ms = m_setup.now_ms;
    // For an app the room doesn't know, and for an own layout, run.sources stays unset. The
    // sources are copied, so a turn that lands meanwhile doesn't change a running call.
    if (auto const found = app_states().find(ask.app);
        found != app_states().end() && !zorv_core::app::is_own_layout(ask.app))
        run.sources = std::map<std::string, std::string>(found->second.sources.files.begin(),
                                                         found->second.sources.files.end());
    // The function runs off the room's lock: its writes land through the store's watcher,
    // which takes the lock to tell every connection.
    try {
        // The shared pointer keeps the room alive until the function has answered, which a
        // detached thread needs as nobody joins it. The connection is remembered by its outlet and
        // looked up again afterwards, because it may have closed.
        std::thread([self = shared_from_this(), outlet = connection.outlet, run = std::move(run), ask] {
            auto news = calls::run(run, ask);
            std::scoped_lock lock(self->m_mutex);
            if (auto* asker = self->find(outlet.get()))
                self->send(*asker, std::move(news));  // a connection gone meanwhile hears it again after its resend
        }).detach();
    } catch (std::system_error const&) {
        // std::thread throws system_error when the system can't give another thread. The asker
        // then gets an answer under its id instead of waiting.
        send(connection, protocol::CallNews{ask.id, protocol::called::Threw{"the function could not start"}, {}});
    }
}

// Answers one query with its rows, for a new subscription as well as for a rerun. The plan is
// asked for just to learn whether it exists: an outdated query tells the device to open anew,
// while a refused one carries the store's reason.
void Room::rows_of(Connection& connection, std::uint64_t id, zorv_core::host::Query const& query) {
    // A fingerprint no template of the app's current sources has was made from old sources.
    if (auto plan = m_store->plan(query.app, query.fingerprint); !plan) {
        send(connection, protocol::QueryNews(protocol::query_news::Outdated{
                             id, "The app's sources changed since this query was made."}));
        return;
    }
    auto rows = m_store->read_query(query, connection.member.id);
    if (!rows) {
        send(connection, protocol::QueryNews(protocol::query_news::Refused{id, rows.error().to_string()}));
        return;
    }
    auto const commit = newest_commit();
    send(connection, protocol::QueryNews(protocol::query_news::Rows{id, commit, std::move(rows->rows)}));
}

void Room::query(Connection& connection, protocol::QueryAsk const& ask) {
    std::visit(zorv_core::Overloaded{
                   [&](protocol::query_ask::Subscribe const& subscribe) {
                       // An id used again replaces the earlier query, so a device that resends a
                       // subscription is not answered twice per commit.
                       std::erase_if(connection.subscriptions, [&](auto const& s) { return s.first == subscribe.id; });
                       // Kept before the first answer and whatever that answer is. A query refused
                       // now is tried again when rerun_queries() next runs.
                       connection.subscriptions.emplace_back(subscribe.id, subscribe.query);
                       rows_of(connection, subscribe.id, subscribe.query);
                   },
                   [&](protocol::query_ask::Drop const& drop) {
                       std::erase_if(connection.subscriptions, [&](auto const& s) { return s.first == drop.id; });
                   },
                   [&](protocol::query_ask::Once const& read) { once(connection, read); },
               },
               ask);
}

// A single read that carries its SQL as text. It is not kept among the subscriptions, so later
// commits don't run it again, and it has no fingerprint to go out of date.
void Room::once(Connection& connection, protocol::query_ask::Once const& once) {
    auto rows = m_store->read_once(once.read.app, zorv_data::sql::Template::from_sql(once.read.sql), once.read.values,
                                   connection.member.id);
    if (!rows) {
        send(connection, protocol::QueryNews(protocol::query_news::Refused{once.id, rows.error().to_string()}));
        return;
    }
    auto const commit = newest_commit();
    send(connection, protocol::QueryNews(protocol::query_news::Rows{once.id, commit, std::move(rows->rows)}));
}

// Takes a turn on an app's sources: an undo or redo goes to take_back(), an Apply through the
// checks of apply_turn(). The asker gets the outcome under the ask's id; the others hear of a
// landed turn through changed().
void Room::turn(Connection& connection, protocol::TurnAsk const& ask) {
    auto const& id = protocol::id_of(ask);
    auto const* apply = std::get_if<protocol::turn_ask::Apply>(&ask);
    if (!apply) {
        auto const* undo = std::get_if<protocol::turn_ask::Undo>(&ask);
        auto const* redo = std::get_if<protocol::turn_ask::Redo>(&ask);
        // Whatever is no Apply must be an Undo or a Redo: with undo null, redo is dereferenced
        // unchecked. A further kind of TurnAsk has to be handled above this line.
        zorv_check::turn::TakeBack request{connection.member.id, id, undo ? undo->commit : redo->commit, redo != nullptr};
        auto answered = zorv_check::turn::take_back(*m_store, request);
        if (!answered) {
            send(connection, protocol::TurnNews{id, protocol::turn_answer::Refused{answered.error().to_string()}});
            return;
        }
        send(connection, protocol::TurnNews{id, std::move(*answered)});
        return;
    }
    // The checks need the frontend. Without one an Apply is refused, while undo and redo above
    // still work.
    if (!m_setup.frontend) {
        send(connection, protocol::TurnNews{id, protocol::turn_answer::Refused{
                                                    "This local cloud was started without the turn checks."}});
        return;
    }
    zorv_check::turn::Gate gate{*m_setup.frontend, *m_store, connection.member.id, [] { return fresh_table_id(); }};
    // Copied because the ask is const and the author is set here: the member of the connection
    // counts, whatever the device wrote into the turn.
    auto turn = *apply;
    turn.author = person(connection.member.id);
    auto answered = zorv_check::turn::apply_turn(gate, std::move(turn));
    if (!answered) {
        send(connection, protocol::TurnNews{id, protocol::turn_answer::Refused{answered.error().to_string()}});
        return;
    }
    send(connection, protocol::TurnNews{id, std::move(*answered)});
}

// Called by the store's watcher after a change, from whichever thread made it, hence the lock. A
// commit is told as one Landed frame, a change of members or roles as a People frame, and the live
// queries are run again after either.
void Room::changed(store::Changed const& changed) {
    std::scoped_lock lock(m_mutex);
    if (changed.change) {
        protocol::Landed landed;
        landed.commit = *changed.change;
        store::ChangeQuery query;
        // Asks for the one commit itself: for commit 42, the first one after 41.
        query.after = *changed.change - 1;
        query.limit = 1;
        auto changes = m_store->changes(query);
        bool const found = changes && !changes->empty();
        if (found && changes->front().made_by_someone())
            landed.activity = activity_of(changes->front());
        // A turn or an undo may change the steps of any app it touched; the kept states are
        // made again when next asked. A write changes no app's state.
        if (!found || changes->front().kind != store::CommitKind::Write)
            m_apps.reset();
        auto roles = m_store->roles();
        for (auto const& app : changed.apps) {
            auto state = state_now(app, roles ? &*roles : nullptr);
            // An app counts as removed when its sources can't be had or hold no file.
            bool const gone = !state || state->sources.files.empty();
            // The cache is touched only if it is still there. After the reset above it stays empty
            // and app_states() builds it anew.
            if (m_apps && gone)
                m_apps->erase(app);
            else if (m_apps)
                m_apps->insert_or_assign(app, *state);
            // Own layouts are private to their member, so they are kept out of the frame that goes
            // to everyone.
            if (!state || zorv_core::app::is_own_layout(app))
                continue;
            if (gone)
                landed.removed.push_back(app);
            else
                landed.apps.push_back(std::move(*state));
        }
        // Goes out before the queries are rerun, so a device has the new sources by the time it
        // gets the rows, or the word that its query is outdated.
        to_all(protocol::FromSpace(protocol::SpaceNews(landed)));
        for (auto& connection : m_connections)
            rerun_queries(connection);
    }
    if (changed.members) {
        // Who may change and use each app are the roles' to say; and a member whose role
        // changed may no longer see (or may now see) what their live queries show.
        if (m_apps) {
            // Just the two lists are refreshed, since roles don't touch sources or steps. If the
            // roles can't be read, the whole cache is dropped so that no old rights are shown.
            if (auto roles = m_store->roles()) {
                for (auto& [app, state] : *m_apps) {
                    state.changers = roles->changers_of(app);
                    state.users = roles->users_of(app);
                }
            } else {
                m_apps.reset();
            }
        }
        to_all(protocol::FromSpace(protocol::SpaceNews(protocol::People{people()})));
        // With a commit in the same change, the queries were already run again above.
        if (!changed.change)
            for (auto& connection : m_connections)
                rerun_queries(connection);
    }
}

// Runs each kept query of the connection again, whichever app the change was in. Rows are sent
// even if they are the same as before.
void Room::rerun_queries(Connection& connection) {
    if (!connection.greeted)
        return;
    for (auto const& [id, query] : connection.subscriptions)
        rows_of(connection, id, query);
}

// What the room keeps for one member in stored.json, an object with a list per member id. A
// missing or damaged file, or a member not in it, gives an empty list, and an entry that can't be
// read is passed over.
std::vector<protocol::Remember> Room::stored_of(std::string const& member) {
    std::vector<protocol::Remember> values;
    auto const text = zorv_core::whole_file::read(m_setup.folder / "stored.json");
    if (!text)
        return values;
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->object())
        return values;
    auto const* list = parsed->object()->find(member);
    if (!list || !list->array())
        return values;
    for (auto const& item : *list->array())
        if (auto value = protocol::read_remember(item))
            values.push_back(std::move(*value));
    return values;
}

void Room::keep_stored(std::string const& member, protocol::Remember value) {
    // The file holds every member's values: writing over one that is there but damaged or
    // unreadable would lose them all. It stays as it is for a person to look at, and this
    // value is not kept, so the device keeps it as unanswered.
    auto const file = m_setup.folder / "stored.json";
    auto const refuse = [&](std::string const& why) {
        zorv_core::log::failed("a value kept by member " + member + " was not kept", file.string() + why);
    };
    json::Object all;
    auto const text = zorv_core::whole_file::read(file);
    // A file that isn't there yet is the normal start: the first value makes it. Other read errors
    // are refused.
    if (!text && !text.error().absent())
        return refuse(" can't be read: " + text.error().reason());
    if (text) {
        auto parsed = json::parse(*text);
        if (!parsed || !parsed->object())
            return refuse(" can't be read as kept values");
        all = *parsed->object();
    }
    auto values = stored_of(member);
    // A value is known by its app and key together; a newer one takes the old one's place in the
    // list, so there is one per pair.
    auto found = std::find_if(values.begin(), values.end(),
                              [&](protocol::Remember const& kept) { return kept.app == value.app && kept.key == value.key; });
    if (found == values.end())
        values.push_back(std::move(value));
    else
        *found = std::move(value);
    json::Array list;
    for (auto const& kept : values)
        list.push_back(protocol::to_json(kept));
    json::Object out;
    bool placed = false;
    // The file is built anew in its old order, with this member's list swapped in and the others
    // copied as they were. With members ana and ben, a value of ben's leaves ana's entry
    // untouched; a new member cai is added at the end.
    for (auto& item : all.members) {
        if (item.key == member) {
            out.add(item.key, json::Value(list));
            placed = true;
        } else {
            out.add(item.key, item.value);
        }
    }
    if (!placed)
        out.add(member, std::move(list));
    if (auto written = zorv_core::atomic_file::write(m_setup.folder / "stored.json", json::pretty(out)); !written)
        zorv_core::log::failed("a value kept by member " + member + " was not kept", written.error().to_string());
}

// Changes the setting in memory only after the file is written, so a snapshot can't show a choice
// that a restart would lose. False tells the caller to announce nothing.
bool Room::keep_chat_setting(bool allowed) {
    auto written = zorv_core::atomic_file::write(m_setup.folder / "chat.json",
                                                 json::pretty(json::Object().add("chat_reads_data", allowed)));
    if (!written) {
        zorv_core::log::failed("the space's chat setting was not changed", written.error().to_string());
        return false;
    }
    m_chat_reads_data = allowed;
    return true;
}

}

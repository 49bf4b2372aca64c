/*
 * Loads a cloud space's state from disk into two places, the copy that readers ask (m_kept,
 * m_earlier) and the request state (m_protocol), and has later changes written back. A change is
 * made under its field's lock, the lock is let go, and then keep_soon() or write_stored() gives
 * numbered work to the writer, whose thread makes the JSON. Since the constructor reads nothing,
 * of() makes the link and fills it; join() then puts a Session into m_session and starts a
 * detached thread on it, and stop() takes the session out and waits for the files. The reach is
 * held apart from the session, so reached() answers only when both agree.
 */
#include "host/cloud/link.h"

#include "core/app.h"
#include "core/app_json.h"
#include "core/json.h"
#include "core/program_version.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/link.h"
#include "core/protocol/state_json.h"
#include "core/whole_file.h"
#include "host/cloud/address.h"
#include "host/cloud/kept_writer.h"
#include "host/cloud/link_session.h"
#include "host/system.h"
#include "host/space.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <thread>

// The link's kept state, its reach and its sessions; link_requests.cpp carries what is asked
// of the cloud, link_news.cpp takes in what it sends, link_connection.cpp runs the
// connection thread.
namespace zorv_host::cloud {

namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
using home::HomeReach;

namespace {

// Counted per app id, so an app that changes often pushes out only its own earlier versions.
constexpr std::size_t earlier_per_app = 16;

json::Read<std::vector<protocol::Remember>> read_remembers(json::Value const& value) {
    return json::read_array(value, protocol::read_remember);
}

json::Array remembers_json(std::vector<protocol::Remember> const& values) {
    json::Array array;
    for (auto const& value : values)
        array.push_back(protocol::to_json(value));
    return array;
}

}

zorv_core::version::Version running_version() { return zorv_core::version::program(); }

// ---- pure pieces --------------------------------------------------------------------------

std::optional<Target> target_of(std::string_view address) {
    Target target;
    if (address.starts_with("https://"))
        target.secure = true;
    else if (!address.starts_with("http://"))
        return std::nullopt;
    target.host = std::string(host_of(address));
    if (target.host.empty())
        return std::nullopt;
    // The last colon starts a port only when it comes after the closing bracket of an IPv6 host.
    // In "[::1]:8443" the bracket is at 4 and the colon at 5, so the port is 8443; in "[::1]" the
    // colon at 2 belongs to the address and the scheme's port is used.
    auto const close = target.host.rfind(']');
    auto const colon = target.host.rfind(':');
    bool const has_port = colon != std::string::npos && (close == std::string::npos || colon > close);
    if (has_port) {
        target.name = target.host.substr(0, colon);
        target.port = target.host.substr(colon + 1);
    } else {
        target.name = target.host;
        target.port = target.secure ? "443" : "80";
    }
    // Only the name loses its brackets, "[::1]" becoming "::1"; target.host keeps them as the
    // address wrote them.
    if (target.name.starts_with('[') && target.name.ends_with(']'))
        target.name = target.name.substr(1, target.name.size() - 2);
    return target;
}

// 9 bytes and the 6 of "-cloud" make exactly the 15 that Linux allows; a longer suffix needs a
// shorter piece of the id.
std::string system_thread_name(std::string_view space_id) {
    return std::string(space_id.substr(0, 9)) + "-cloud";
}

std::string kept_thread_name(std::string_view space_id) { return std::string(space_id.substr(0, 9)) + "-kept"; }

std::string connect_path(std::string_view cloud_id) { return "/spaces/" + segment(cloud_id) + "/connect"; }

// Tries 0, 1, 2 and 3 give 250, 500, 1000 and 2000 ms. The shift is capped at 3, so a long row of
// failures can't shift past the width of the number.
std::chrono::milliseconds back_off(unsigned tries) {
    auto const wait = std::chrono::milliseconds(250) * (1u << std::min(tries, 3u));
    return std::min(wait, longest_back_off);
}

// Whether there is a note also steers fall_back(): a reach without one sends no refusal to the
// subscriptions.
std::optional<std::string> note_of(HomeReach reach) {
    std::string const cloud = service_name;
    switch (reach) {
    case HomeReach::Reached:
    case HomeReach::Connecting: return std::nullopt;
    case HomeReach::CutOff: return unreached_text();
    case HomeReach::SignedOut:
        return "This computer isn't signed in to " + cloud + ". What's kept there shows again once you sign in.";
    case HomeReach::NotAMember: return "The account signed in on this computer isn't a member of this space any more.";
    case HomeReach::Gone: return cloud + " doesn't have this space any more.";
    case HomeReach::TooOld: return "This space needs a newer tallowin than this computer has. Update tallowin to open it again.";
    }
    return std::nullopt;
}

// The "@" keeps the person's own layout apart from the app of the same name, so the two never
// share an id in the list of earlier versions. A missing or unreadable app.json isn't an error:
// the manifest then keeps only the id set here.
protocol::AppState earlier_own(protocol::OwnLayout const& own) {
    protocol::AppState state;
    state.id = std::string(zorv_core::app::layout_app) + "@";
    state.manifest.id = std::string(zorv_core::app::layout_app);
    if (auto const found = own.sources.files.find("app.json"); found != own.sources.files.end())
        if (auto manifest = json::read_text(found->second, zorv_core::app::read_manifest))
            state.manifest = std::move(*manifest);
    state.sources = own.sources;
    state.commit = own.commit;
    state.undo = own.undo;
    state.redo = own.redo;
    return state;
}

namespace {

// 16 hexadecimal digits of fresh bits, new for every link.
std::string fresh_prefix() {
    // 16 digits and the closing zero byte; %016llx pads small numbers with zeros, so the prefix
    // has the same length each time.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(system::fresh_bits()));
    return digits;
}

}

std::string unreached_text() {
    return std::string(service_name) + " can't be reached right now. What's kept there shows again once it's back.";
}

// ---- making and keeping -------------------------------------------------------------------

Link::Link(std::filesystem::path folder, std::string cloud_id)
    : m_folder(std::move(folder)), m_cloud_id(std::move(cloud_id)),
      m_protocol(std::make_unique<protocol::Link>(protocol::LinkSetup{fresh_prefix(), zorv_core::version::program(), {}})),
      m_keeper(std::make_unique<KeptWriter>(kept_thread_name(m_folder.filename().string()))) {}

// The link thread holds a shared_ptr to the link while it runs, so this runs only after run() has
// returned, possibly on that very thread.
Link::~Link() { stop(); }

std::shared_ptr<Link> Link::of(std::filesystem::path folder, home::Home const& home) {
    auto const* cloud = std::get_if<home::Cloud>(&home);
    if (!cloud)
        return nullptr;
    // The constructor is private, so std::make_shared can't reach it. The link must be owned by a
    // shared_ptr because join() calls shared_from_this().
    auto link = std::shared_ptr<Link>(new Link(folder, cloud->id));
    link->m_thread_name = "zorv-cloud-" + folder.filename().string();
    // A missing or damaged file gives the empty kept state; the next news rewrites it.
    if (auto text = zorv_core::whole_file::read(folder / "cloud.json")) {
        // Both fields must be readable for either to count, so the snapshot and its earlier
        // versions are taken together or not at all. No lock is needed in this method, as no other
        // thread has the link yet.
        auto kept = json::read_text(*text, [](json::Value const& v) -> json::Read<std::pair<protocol::Snapshot, std::vector<protocol::AppState>>> {
            auto fields = ZORV_TRY(json::Fields::of(v, "struct KeptFile"));
            auto snapshot = ZORV_TRY(fields.required("snapshot", protocol::read_snapshot));
            auto earlier = ZORV_TRY(fields.required("earlier", [](json::Value const& a) { return json::read_array(a, protocol::read_app_state); }));
            return std::pair{std::move(snapshot), std::move(earlier)};
        });
        if (kept) {
            // Copied here and moved two lines down: the readers' copy and the request state each
            // need a snapshot of their own.
            link->m_kept = kept->first;
            link->m_earlier = std::move(kept->second);
            link->m_protocol->restore_copy(std::move(kept->first));
        }
    }
    if (auto text = zorv_core::whole_file::read(folder / "stored.json")) {
        auto stored = json::read_text(*text, [](json::Value const& v) -> json::Read<std::pair<std::vector<protocol::Remember>, std::vector<protocol::Remember>>> {
            auto fields = ZORV_TRY(json::Fields::of(v, "struct Stored"));
            auto values = ZORV_TRY(fields.required("values", read_remembers));
            // A stored.json without "unsent" is still good and means that nothing waits for an
            // answer.
            auto unsent = ZORV_TRY(fields.or_default("unsent", read_remembers, std::vector<protocol::Remember>{}));
            return std::pair{std::move(values), std::move(unsent)};
        });
        if (stored) {
            link->m_protocol->restore_kept(std::move(stored->first));
            link->m_protocol->restore_unanswered(std::move(stored->second));
        }
    }
    return link;
}

namespace {

// cloud.json keeps what the device shows while the cloud is away; each frame of news
// changes it. Written at most four times a second, it never syncs the disk once a frame
// beside the cloud's own synced writes, and a crash loses at most the news of the last
// quarter second, which the next snapshot brings back.
constexpr std::chrono::milliseconds kept_state_pace{250};

}

// Takes both state locks itself, so a caller must have let go of them first; the mutexes aren't
// recursive.
void Link::keep_soon() {
    protocol::Snapshot snapshot;
    std::vector<protocol::AppState> earlier;
    std::uint64_t number = 0;
    {
        // Both copies and the number are taken under one hold of the locks, so a higher number
        // always means a later state. If one thread takes 7 and another 8, and 8 is handed over
        // first, the writer can drop 7 without losing anything.
        std::scoped_lock lock(m_kept_lock, m_earlier_lock);
        snapshot = m_kept;
        earlier = m_earlier;
        number = ++m_kept_changes;
    }
    // The lambda owns its copies and touches no member, so the JSON is made on the writer's thread
    // without holding up anyone who wants the locks.
    m_keeper->put(m_folder / "cloud.json", number, [snapshot = std::move(snapshot), earlier = std::move(earlier)] {
        json::Array states;
        for (auto const& state : earlier)
            states.push_back(protocol::to_json(state));
        return json::compact(json::Object{}.add("snapshot", protocol::to_json(snapshot)).add("earlier", std::move(states)));
    }, kept_state_pace);
}

// Don't call this, or stop(), while holding m_requests_lock: a waiting write of stored.json needs
// that lock to copy the values, and the two would wait for each other forever.
void Link::settle_kept() { m_keeper->settle(); }

// Change m_protocol first and call this after letting go of m_requests_lock. The text is read at
// writing time, so a file may hold values newer than its number; that does no harm, as the newer
// change brings a higher number and a write of its own. No pace is given, so the write isn't held
// back.
void Link::write_stored() const {
    std::uint64_t number = 0;
    {
        std::scoped_lock lock(m_requests_lock);
        number = ++m_stored_changes;
    }
    // The values are copied when the file is written, not at each change: a burst of
    // remembered values costs one copy of them all, not one each. The keeper is dropped
    // before the request state, so the link outlives every write it makes.
    m_keeper->put(m_folder / "stored.json", number, [this] {
        std::vector<protocol::Remember> values;
        std::vector<protocol::Remember> unsent;
        {
            std::scoped_lock lock(m_requests_lock);
            values = m_protocol->kept();
            unsent = m_protocol->unanswered();
        }
        return json::compact(json::Object{}.add("values", remembers_json(values)).add("unsent", remembers_json(unsent)));
    });
}

protocol::Snapshot Link::snapshot() const {
    std::scoped_lock lock(m_kept_lock);
    return m_kept;
}

// The request state gets its copy first, since the second step moves the snapshot away. The two
// locks are taken one after the other, never together, so for a moment readers may still see the
// old snapshot.
void Link::keep(protocol::Snapshot snapshot) {
    {
        std::scoped_lock lock(m_requests_lock);
        m_protocol->restore_copy(snapshot);
    }
    {
        std::scoped_lock lock(m_kept_lock);
        m_kept = std::move(snapshot);
    }
    keep_soon();
}

std::optional<protocol::SpaceLook> Link::look() const {
    std::scoped_lock lock(m_kept_lock);
    return m_kept.look;
}

// Only the readers' copy and cloud.json get the look here; telling the cloud is a separate
// request.
void Link::expect_look(protocol::SpaceLook look) {
    {
        std::scoped_lock lock(m_kept_lock);
        m_kept.look = std::move(look);
    }
    keep_soon();
}

void Link::expect_member(protocol::MemberState member) {
    {
        std::scoped_lock lock(m_kept_lock);
        auto const& members = m_kept.members;
        // Returning here also skips the write, as nothing changed.
        if (std::any_of(members.begin(), members.end(), [&](auto const& kept) { return kept.member.id == member.member.id; }))
            return;
        m_kept.members.push_back(std::move(member));
    }
    keep_soon();
}

std::optional<protocol::AppState> Link::app(std::string const& id) const {
    std::scoped_lock lock(m_kept_lock);
    for (auto const& app : m_kept.apps)
        if (app.id == id)
            return app;
    return std::nullopt;
}

std::vector<std::string> Link::app_ids() const {
    std::scoped_lock lock(m_kept_lock);
    std::vector<std::string> ids;
    for (auto const& app : m_kept.apps)
        ids.push_back(app.id);
    return ids;
}

// The empty case is filtered here rather than in the kept copy, so snapshot() can still show a
// layout without files.
std::optional<protocol::OwnLayout> Link::own_layout() const {
    std::scoped_lock lock(m_kept_lock);
    if (!m_kept.own_layout || m_kept.own_layout->sources.files.empty())
        return std::nullopt;
    return m_kept.own_layout;
}

// The current version is tried first, then the replaced ones. Both the id and the commit must
// match; a near version is never given instead.
std::optional<Files> Link::sources_at(std::string const& app, std::uint64_t version) const {
    {
        std::scoped_lock lock(m_kept_lock);
        for (auto const& state : m_kept.apps)
            if (state.id == app && state.commit == version)
                return Files(state.sources.files.begin(), state.sources.files.end());
    }
    std::scoped_lock lock(m_earlier_lock);
    for (auto const& state : m_earlier)
        if (state.id == app && state.commit == version)
            return Files(state.sources.files.begin(), state.sources.files.end());
    return std::nullopt;
}

std::vector<protocol::AppState> Link::earlier() const {
    std::scoped_lock lock(m_earlier_lock);
    return m_earlier;
}

// Changes only the list in memory; cloud.json gets it with the next keep_soon(). A version already
// in the list keeps its place, and one that comes twice in `states` is added once, because each is
// checked against the list as it grows.
void Link::remember_earlier(std::vector<protocol::AppState> states) {
    std::scoped_lock lock(m_earlier_lock);
    for (auto& state : states) {
        bool const known = std::any_of(m_earlier.begin(), m_earlier.end(), [&](protocol::AppState const& e) {
            return e.id == state.id && e.commit == state.commit;
        });
        if (known)
            continue;
        // Copied before the move below, which may leave state.id empty while the trimming still
        // needs it.
        auto const id = state.id;
        m_earlier.push_back(std::move(state));
        // New versions go to the end, so the first match is the oldest: with 16 versions of an app
        // kept, a 17th removes the first of that app and leaves the other apps' entries alone.
        while (std::count_if(m_earlier.begin(), m_earlier.end(), [&](auto const& e) { return e.id == id; }) >
               static_cast<std::ptrdiff_t>(earlier_per_app)) {
            m_earlier.erase(std::find_if(m_earlier.begin(), m_earlier.end(), [&](auto const& e) { return e.id == id; }));
        }
    }
}

std::vector<std::string> Link::removed_by_last_snapshot() const {
    std::scoped_lock lock(m_kept_lock);
    return m_last_removed;
}

std::optional<std::uint64_t> Link::applied() const {
    std::scoped_lock lock(m_requests_lock);
    return m_protocol->applied();
}

// ---- reach --------------------------------------------------------------------------------

HomeReach Link::reach() const {
    std::scoped_lock lock(m_reach_lock);
    return m_reach;
}

// Tells nobody, unlike fall_back(); use that one when subscriptions and news hearers must learn of
// the change.
void Link::set_reach(HomeReach reach) {
    std::scoped_lock lock(m_reach_lock);
    m_reach = reach;
}

std::optional<std::string> Link::note() const { return note_of(reach()); }

// The check and the change share one hold of the lock, so two threads falling back to the same
// reach tell it once.
void Link::fall_back(HomeReach reach) {
    {
        std::scoped_lock lock(m_reach_lock);
        if (m_reach == reach)
            return;
        m_reach = reach;
    }
    auto const note = note_of(reach);
    if (note) {
        std::vector<std::pair<std::uint64_t, QueryDone>> subscriptions;
        {
            std::scoped_lock lock(m_requests_lock);
            // Copied so that the callbacks run without the lock and may call the link again. The
            // subscriptions stay registered, and one dropped after this copy can still get this
            // refusal.
            subscriptions.assign(m_queries.begin(), m_queries.end());
        }
        for (auto const& [id, done] : subscriptions)
            done(protocol::QueryNews(protocol::query_news::Refused{id, *note}));
    }
    // Id 0 stands for no subscription; hearers get it for every change of reach, with an empty
    // text when the reach has no note.
    tell_news(protocol::QueryNews(protocol::query_news::Refused{0, note.value_or("")}));
}

// The address and token come from the same Session, so they belong together even when join()
// replaces the session meanwhile; the shared_ptr keeps the old one alive until they are copied.
std::optional<std::pair<std::string, std::string>> Link::reached() const {
    if (reach() != HomeReach::Reached)
        return std::nullopt;
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = m_session;
    }
    if (!session || session->is_stopped())
        return std::nullopt;
    return std::pair{session->address, session->token};
}

std::optional<std::string> Link::member_id() const {
    {
        std::scoped_lock lock(m_reach_lock);
        // The flag is separate from the value because an override may itself be empty: after
        // set_member_id(std::nullopt) the answer is "no member", whatever the session says.
        if (m_member_overridden)
            return m_member_override;
    }
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = m_session;
    }
    if (!session || session->is_stopped())
        return std::nullopt;
    return session->member_id;
}

void Link::set_member_id(std::optional<std::string> member) {
    std::scoped_lock lock(m_reach_lock);
    m_member_override = std::move(member);
    m_member_overridden = true;
}

zorv_core::host::HeldRoles Link::held_roles() const {
    {
        std::scoped_lock lock(m_reach_lock);
        if (m_roles_override)
            return *m_roles_override;
    }
    zorv_core::host::HeldRoles held;
    // Asked after m_reach_lock is let go, because member_id() takes that lock itself.
    auto const member = member_id();
    if (!member)
        return held;
    std::scoped_lock lock(m_kept_lock);
    for (auto const& state : m_kept.members) {
        if (state.member.id != *member)
            continue;
        held.role = state.role;
        auto roles = state.roles;
        // Sorted first because std::unique removes only neighbours; a role listed twice then comes
        // out once. A member missing from the kept copy gets the empty roles.
        std::sort(roles.begin(), roles.end());
        roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
        held.roles = std::move(roles);
        break;
    }
    return held;
}

void Link::set_held_roles(zorv_core::host::HeldRoles roles) {
    std::scoped_lock lock(m_reach_lock);
    m_roles_override = std::move(roles);
}

// ---- joining and stopping -----------------------------------------------------------------

void Link::join(space::Space const& space, std::shared_ptr<CloudAccess> const& access) { join(space.id(), access); }

// Holds m_session_lock to the end, so two joins at once can't both start a connection. It uses
// set_reach() and not fall_back(), whose callbacks would wait forever on this lock if they asked
// for reached().
void Link::join(std::string const& space_id, std::shared_ptr<CloudAccess> const& access) {
    auto const address = access ? access->address() : std::nullopt;
    auto const sign_in = access ? access->session() : std::nullopt;
    std::scoped_lock lock(m_session_lock);
    m_stopped = false;
    if (m_session) {
        // A running session for the same address and token is kept, so joining again is cheap. A
        // changed token, a changed address or a missing sign-in ends the old session before
        // anything else is decided.
        if (!m_session->is_stopped() && address && *address == m_session->address && sign_in &&
            sign_in->token == m_session->token)
            return;
        auto old = std::exchange(m_session, nullptr);
        old->stop();
    }
    if (!address) {
        set_reach(HomeReach::CutOff);
        return;
    }
    if (!sign_in) {
        set_reach(access->waiting() ? HomeReach::Connecting : HomeReach::SignedOut);
        return;
    }
    set_reach(HomeReach::Connecting);
    // Filled in completely before the thread starts, so run() finds the address, token and member
    // without a lock.
    auto session = std::make_shared<Session>();
    session->address = *address;
    session->token = sign_in->token;
    session->member_id = sign_in->account.id;
    session->member_name = sign_in->account.name;
    session->trust = access->trust();
    m_session = session;
    // The name must begin with the 11 bytes of "zorv-cloud-", since the thread cuts them off with
    // substr(11), which throws on a shorter string.
    if (m_thread_name.empty() || m_thread_name == "zorv-cloud-")
        m_thread_name = "zorv-cloud-" + space_id;
    // The thread is detached and nobody waits for it; this reference keeps the link alive until
    // run() returns.
    auto self = shared_from_this();
    try {
        std::thread thread([self, session] {
            pthread_setname_np(pthread_self(), system_thread_name(self->m_thread_name.substr(11)).c_str());
            self->run(session);
        });
        thread.detach();
    } catch (std::system_error const&) {
        // No thread: the reach stays Connecting until the next join.
    }
}

// The session is taken out under the lock but stopped outside it. A second call finds no session
// and only waits for the files. It doesn't wait for the link thread, which may still be finishing
// run().
void Link::stop() {
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = std::exchange(m_session, nullptr);
        m_stopped = true;
    }
    if (session)
        session->stop();
    m_keeper->settle();
}

bool Link::stopped() const {
    std::scoped_lock lock(m_session_lock);
    return m_stopped;
}

// The caller that gets true must call end_fetching() however the download ends; otherwise every
// later fetch of that hash is turned away.
bool Link::begin_fetching(std::string const& hash) {
    std::scoped_lock lock(m_fetching_lock);
    return m_fetching.insert(hash).second;
}

void Link::end_fetching(std::string const& hash) {
    std::scoped_lock lock(m_fetching_lock);
    m_fetching.erase(hash);
}

void Link::on_reached(std::function<void()> reached) {
    std::scoped_lock lock(m_hearers_lock);
    m_on_reached = std::move(reached);
}

}

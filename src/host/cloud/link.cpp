#include "host/cloud/link.h"

#include "core/app.h"
#include "core/app_json.h"
#include "core/atomic_file.h"
#include "core/files.h"
#include "core/json.h"
#include "core/overloaded.h"
#include "core/program_version.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/link.h"
#include "core/protocol/space_copy.h"
#include "core/protocol/state_json.h"
#include "host/cloud/address.h"
#include "host/system.h"
#include "host/space.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace zorv_host::cloud {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
using tcp = asio::ip::tcp;
using home::HomeReach;

namespace {

constexpr auto tuple = asio::as_tuple(asio::use_awaitable);
constexpr std::uint16_t too_old_code = 4426;
constexpr std::size_t earlier_per_app = 16;

std::string carrier_bearer(std::string const& token) { return "Bearer " + token; }


std::optional<std::string> read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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


// One connection attempt and its conversations, from a join to a stop.
struct Session {
    std::string address;
    std::string token;
    std::string member_id;
    std::string member_name;
    Trust trust;

    std::mutex stopped_lock;  // guards stopped
    std::condition_variable wake;
    bool stopped = false;

    // Snapshots taken in on this session's connections: a connection that took one in
    // counts as a good one for the back-off.
    std::atomic<std::uint64_t> snapshots{0};

    std::mutex outgoing_lock;  // guards poke and cut
    std::function<void()> poke;  // present while a connection is open: write what waits
    std::function<void()> cut;   // closes the open connection

    bool is_stopped() {
        std::scoped_lock lock(stopped_lock);
        return stopped;
    }
    void stop() {
        {
            std::scoped_lock lock(stopped_lock);
            stopped = true;
        }
        wake.notify_all();
        std::function<void()> cutting;
        {
            std::scoped_lock lock(outgoing_lock);
            poke = nullptr;
            cutting = std::exchange(cut, nullptr);
        }
        if (cutting)
            cutting();
    }
    bool nudge() {
        std::function<void()> poking;
        {
            std::scoped_lock lock(outgoing_lock);
            poking = poke;
        }
        if (!poking)
            return false;
        poking();
        return true;
    }
};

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
    if (target.name.starts_with('[') && target.name.ends_with(']'))
        target.name = target.name.substr(1, target.name.size() - 2);
    return target;
}

std::string system_thread_name(std::string_view space_id) {
    return std::string(space_id.substr(0, 9)) + "-cloud";
}

std::string connect_path(std::string_view cloud_id) { return "/spaces/" + segment(cloud_id) + "/connect"; }

std::chrono::milliseconds back_off(unsigned tries) {
    auto const wait = std::chrono::milliseconds(250) * (1u << std::min(tries, 3u));
    return std::min(wait, std::chrono::milliseconds(2000));
}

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
      m_protocol(std::make_unique<protocol::Link>(protocol::LinkSetup{fresh_prefix(), zorv_core::version::program(), {}})) {}

Link::~Link() { stop(); }

std::shared_ptr<Link> Link::of(std::filesystem::path folder, home::Home const& home) {
    auto const* cloud = std::get_if<home::Cloud>(&home);
    if (!cloud)
        return nullptr;
    auto link = std::shared_ptr<Link>(new Link(folder, cloud->id));
    link->m_thread_name = "zorv-cloud-" + folder.filename().string();
    // A missing or damaged file gives the empty kept state; the next news rewrites it.
    if (auto text = read_file(folder / "cloud.json")) {
        auto kept = json::read_text(*text, [](json::Value const& v) -> json::Read<std::pair<protocol::Snapshot, std::vector<protocol::AppState>>> {
            auto fields = ZORV_TRY(json::Fields::of(v, "struct KeptFile"));
            auto snapshot = ZORV_TRY(fields.required("snapshot", protocol::read_snapshot));
            auto earlier = ZORV_TRY(fields.required("earlier", [](json::Value const& a) { return json::read_array(a, protocol::read_app_state); }));
            return std::pair{std::move(snapshot), std::move(earlier)};
        });
        if (kept) {
            link->m_kept = kept->first;
            link->m_earlier = std::move(kept->second);
            link->m_protocol->restore_copy(std::move(kept->first));
        }
    }
    if (auto text = read_file(folder / "stored.json")) {
        auto stored = json::read_text(*text, [](json::Value const& v) -> json::Read<std::pair<std::vector<protocol::Remember>, std::vector<protocol::Remember>>> {
            auto fields = ZORV_TRY(json::Fields::of(v, "struct Stored"));
            auto values = ZORV_TRY(fields.required("values", read_remembers));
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

zorv_core::Result<void> Link::keep_file() const {
    protocol::Snapshot snapshot;
    std::vector<protocol::AppState> earlier;
    {
        std::scoped_lock lock(m_kept_lock, m_earlier_lock);
        snapshot = m_kept;
        earlier = m_earlier;
    }
    json::Array states;
    for (auto const& state : earlier)
        states.push_back(protocol::to_json(state));
    auto const text = json::compact(json::Object{}.add("snapshot", protocol::to_json(snapshot)).add("earlier", std::move(states)));
    return zorv_core::atomic_file::write(m_folder / "cloud.json", text);
}

void Link::write_stored() const {
    std::vector<protocol::Remember> values;
    std::vector<protocol::Remember> unsent;
    {
        std::scoped_lock lock(m_requests_lock);
        values = m_protocol->kept();
        unsent = m_protocol->unanswered();
    }
    auto const text = json::compact(json::Object{}.add("values", remembers_json(values)).add("unsent", remembers_json(unsent)));
    (void)zorv_core::atomic_file::write(m_folder / "stored.json", text);  // the values in memory stay right; the next change writes again
}

protocol::Snapshot Link::snapshot() const {
    std::scoped_lock lock(m_kept_lock);
    return m_kept;
}

void Link::keep(protocol::Snapshot snapshot) {
    {
        std::scoped_lock lock(m_requests_lock);
        m_protocol->restore_copy(snapshot);
    }
    {
        std::scoped_lock lock(m_kept_lock);
        m_kept = std::move(snapshot);
    }
    (void)keep_file();  // a failed write leaves the state in memory right; the next keep tries again
}

std::optional<protocol::SpaceLook> Link::look() const {
    std::scoped_lock lock(m_kept_lock);
    return m_kept.look;
}

void Link::expect_look(protocol::SpaceLook look) {
    {
        std::scoped_lock lock(m_kept_lock);
        m_kept.look = std::move(look);
    }
    (void)keep_file();  // as in keep()
}

void Link::expect_member(protocol::MemberState member) {
    {
        std::scoped_lock lock(m_kept_lock);
        auto const& members = m_kept.members;
        if (std::any_of(members.begin(), members.end(), [&](auto const& kept) { return kept.member.id == member.member.id; }))
            return;
        m_kept.members.push_back(std::move(member));
    }
    (void)keep_file();  // as in keep()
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

std::optional<protocol::OwnLayout> Link::own_layout() const {
    std::scoped_lock lock(m_kept_lock);
    if (!m_kept.own_layout || m_kept.own_layout->sources.files.empty())
        return std::nullopt;
    return m_kept.own_layout;
}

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

void Link::remember_earlier(std::vector<protocol::AppState> states) {
    std::scoped_lock lock(m_earlier_lock);
    for (auto& state : states) {
        bool const known = std::any_of(m_earlier.begin(), m_earlier.end(), [&](protocol::AppState const& e) {
            return e.id == state.id && e.commit == state.commit;
        });
        if (known)
            continue;
        auto const id = state.id;
        m_earlier.push_back(std::move(state));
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

void Link::set_reach(HomeReach reach) {
    std::scoped_lock lock(m_reach_lock);
    m_reach = reach;
}

std::optional<std::string> Link::note() const { return note_of(reach()); }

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
            subscriptions.assign(m_queries.begin(), m_queries.end());
        }
        for (auto const& [id, done] : subscriptions)
            done(protocol::QueryNews(protocol::query_news::Refused{id, *note}));
    }
    tell_news(protocol::QueryNews(protocol::query_news::Refused{0, note.value_or("")}));
}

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

// ---- requests -----------------------------------------------------------------------------

void Link::flush(Session& session) { session.nudge(); }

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
        auto app = query.app;
        id = m_protocol->subscribe(std::move(query));
        m_queries[id] = std::move(done);
        m_query_apps[id] = std::move(app);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
    return id;
}

void Link::drop(std::uint64_t subscription) {
    {
        std::scoped_lock lock(m_requests_lock);
        m_queries.erase(subscription);
        m_query_apps.erase(subscription);
        m_protocol->drop(subscription);
    }
    with_session(m_session_lock, m_session, [](Session& s) { s.nudge(); });
}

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

void Link::tell_live(protocol::LiveSent sent) { (void)say(protocol::FromDevice(std::move(sent))); }

// One asker's wait for its turn's answer; the link thread only fills it and wakes it.
struct Link::TurnWait {
    std::mutex lock;
    std::condition_variable came;
    std::optional<protocol::TurnAnswer> answer;
};

std::optional<protocol::TurnAnswer> Link::ask(protocol::TurnAsk ask, std::chrono::milliseconds limit) {
    if (reach() != HomeReach::Reached)
        return std::nullopt;
    auto const id = protocol::id_of(ask);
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
        wait->came.wait_for(guard, limit, [&] { return wait->answer.has_value(); });
        answer = std::move(wait->answer);
    }
    {
        std::scoped_lock lock(m_requests_lock);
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
        std::scoped_lock guard(wait->lock);
        wait->answer = news.answer;
    }
    wait->came.notify_all();
}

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

void Link::count_reload(std::string const& app) {
    std::scoped_lock lock(m_requests_lock);
    ++m_reloads[app];
}

std::optional<std::string> Link::member_id() const {
    {
        std::scoped_lock lock(m_reach_lock);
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
    auto const member = member_id();
    if (!member)
        return held;
    std::scoped_lock lock(m_kept_lock);
    for (auto const& state : m_kept.members) {
        if (state.member.id != *member)
            continue;
        held.role = state.role;
        auto roles = state.roles;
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

void Link::join(std::string const& space_id, std::shared_ptr<CloudAccess> const& access) {
    auto const address = access ? access->address() : std::nullopt;
    auto const sign_in = access ? access->session() : std::nullopt;
    std::scoped_lock lock(m_session_lock);
    m_stopped = false;
    if (m_session) {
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
    auto session = std::make_shared<Session>();
    session->address = *address;
    session->token = sign_in->token;
    session->member_id = sign_in->account.id;
    session->member_name = sign_in->account.name;
    session->trust = access->trust();
    m_session = session;
    if (m_thread_name.empty() || m_thread_name == "zorv-cloud-")
        m_thread_name = "zorv-cloud-" + space_id;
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

void Link::stop() {
    std::shared_ptr<Session> session;
    {
        std::scoped_lock lock(m_session_lock);
        session = std::exchange(m_session, nullptr);
        m_stopped = true;
    }
    if (session)
        session->stop();
}

bool Link::stopped() const {
    std::scoped_lock lock(m_session_lock);
    return m_stopped;
}

// ---- the connection thread ----------------------------------------------------------------

namespace {

enum class Ending { Failed, Refused, Conversed, TooOld };

struct Outcome {
    Ending ending = Ending::Failed;
    HomeReach refused = HomeReach::CutOff;
    std::chrono::steady_clock::duration lived{};  // from the handshake to the end of the conversation
};

// A conversation that lived this long counts as a good connection even without a snapshot.
constexpr auto settled_after = std::chrono::seconds(10);

bool valid_token(std::string const& token) {
    return std::none_of(token.begin(), token.end(), [](char c) {
        auto const u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

asio::ssl::context& tls_context(Trust const& trust) {
    // The system's store is loaded from its files, never from paths in the environment.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<asio::ssl::context>> contexts;
    std::scoped_lock guard(lock);
    auto const key = trust.authority ? trust.authority->string() : std::string();
    auto& context = contexts[key];
    if (!context) {
        context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        boost::system::error_code ec;
        if (trust.authority) {
            context->load_verify_file(*trust.authority, ec);
        } else {
            context->load_verify_file("/etc/ssl/certs/ca-certificates.crt", ec);
            context->add_verify_path("/etc/ssl/certs", ec);
        }
        context->set_verify_mode(asio::ssl::verify_peer);
    }
    return *context;
}

// Lets other threads reach the connection's executor only while it exists.
struct Door {
    std::mutex lock;
    asio::io_context* context = nullptr;
    std::function<void()> on_poke;  // run on the executor
    std::function<void()> on_cut;

    void post(bool cut) {
        std::scoped_lock guard(lock);
        if (context)
            asio::post(*context, [this, cut] {
                auto& act = cut ? on_cut : on_poke;
                if (act)
                    act();
            });
    }
};

template<class Ws>
asio::awaitable<void> upgrade_and_converse(Ws& ws, Link& link, Session& session, Target const& target,
                                           std::shared_ptr<Door> door, Outcome& outcome) {
    using namespace asio::experimental::awaitable_operators;
    auto executor = co_await asio::this_coro::executor;
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(15));
    auto const token = session.token;
    ws.set_option(websocket::stream_base::decorator(
        [token](websocket::request_type& request) { request.set(http::field::authorization, carrier_bearer(token)); }));
    websocket::response_type response;
    auto [handshake] = co_await ws.async_handshake(response, target.host, connect_path(link.cloud_id()), tuple);
    if (handshake) {
        switch (response.result_int()) {
        case 401: outcome = {Ending::Refused, HomeReach::SignedOut}; break;
        case 403: outcome = {Ending::Refused, HomeReach::NotAMember}; break;
        case 410: outcome = {Ending::Refused, HomeReach::Gone}; break;
        default: break;
        }
        co_return;
    }
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(15);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.text(true);
    outcome.ending = Ending::Conversed;
    auto const since = std::chrono::steady_clock::now();
    struct Lived {
        Outcome& outcome;
        std::chrono::steady_clock::time_point since;
        ~Lived() { outcome.lived = std::chrono::steady_clock::now() - since; }
    } lived{outcome, since};

    for (auto const& text : link.greet(session)) {
        auto [wrote, n] = co_await ws.async_write(asio::buffer(text), tuple);
        (void)n;
        if (wrote) {
            link.closed();
            co_return;
        }
    }

    asio::steady_timer signal(executor, asio::steady_timer::time_point::max());
    bool too_old = false;
    door->on_poke = [&signal] { signal.cancel(); };
    door->on_cut = [&ws] {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).cancel();
    };
    {
        std::scoped_lock lock(session.outgoing_lock);
        std::weak_ptr<Door> weak = door;
        session.poke = [weak] {
            if (auto d = weak.lock())
                d->post(false);
        };
        session.cut = [weak] {
            if (auto d = weak.lock())
                d->post(true);
        };
    }
    // A stop that came before the door opened still ends the conversation.
    if (session.is_stopped())
        door->on_cut();

    auto writing = [&]() -> asio::awaitable<void> {
        co_await asio::this_coro::throw_if_cancelled(false);
        for (;;) {
            auto texts = link.take_outbox();
            for (auto const& text : texts) {
                auto [wrote, n] = co_await ws.async_write(asio::buffer(text), tuple);
                (void)n;
                if (wrote)
                    co_return;
            }
            if (!texts.empty())
                continue;
            signal.expires_at(asio::steady_timer::time_point::max());
            auto [waited] = co_await signal.async_wait(tuple);
            (void)waited;
            auto const state = co_await asio::this_coro::cancellation_state;
            if (state.cancelled() != asio::cancellation_type::none)
                co_return;
        }
    };
    auto reading = [&]() -> asio::awaitable<void> {
        co_await asio::this_coro::throw_if_cancelled(false);
        beast::flat_buffer buffer;
        for (;;) {
            auto [read, n] = co_await ws.async_read(buffer, tuple);
            (void)n;
            if (read) {
                too_old = read == websocket::error::closed && ws.reason().code == too_old_code;
                co_return;
            }
            if (ws.got_text())
                link.heard(beast::buffers_to_string(buffer.data()), session);
            buffer.consume(buffer.size());
            signal.cancel();  // what the news made waits to be written
        }
    };
    co_await (reading() || writing());

    {
        std::scoped_lock lock(session.outgoing_lock);
        session.poke = nullptr;
        session.cut = nullptr;
    }
    door->on_poke = nullptr;
    door->on_cut = nullptr;
    link.closed();
    if (too_old)
        outcome.ending = Ending::TooOld;
}

asio::awaitable<void> connect_and_converse(Link& link, Session& session, Target target, std::shared_ptr<Door> door,
                                           Outcome& outcome) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto [resolving, results] = co_await resolver.async_resolve(target.name, target.port, tuple);
    if (resolving)
        co_return;
    beast::tcp_stream stream(executor);
    bool connected = false;
    for (auto const& entry : results) {
        stream.expires_after(std::chrono::seconds(5));
        auto [connecting] = co_await stream.async_connect(entry.endpoint(), tuple);
        if (!connecting) {
            connected = true;
            break;
        }
        boost::system::error_code ignored;
        stream.socket().close(ignored);
    }
    if (!connected)
        co_return;
    boost::system::error_code delay;
    stream.socket().set_option(tcp::no_delay(true), delay);
    if (delay)
        co_return;
    if (!target.secure) {
        websocket::stream<beast::tcp_stream> ws(std::move(stream));
        co_await upgrade_and_converse(ws, link, session, target, door, outcome);
        co_return;
    }
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(std::move(stream), tls_context(session.trust));
    auto& tls = ws.next_layer();
    if (!SSL_set_tlsext_host_name(tls.native_handle(), target.name.c_str()))
        co_return;
    tls.set_verify_callback(asio::ssl::host_name_verification(target.name));
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(15));
    auto [shaking] = co_await tls.async_handshake(asio::ssl::stream_base::client, tuple);
    if (shaking)
        co_return;
    co_await upgrade_and_converse(ws, link, session, target, door, outcome);
}

Outcome attempt(Link& link, Session& session) {
    Outcome outcome;
    auto const target = target_of(session.address);
    if (!target || !valid_token(session.token))
        return outcome;
    asio::io_context context(1);
    auto door = std::make_shared<Door>();
    door->context = &context;
    asio::co_spawn(context, connect_and_converse(link, session, *target, door, outcome), asio::detached);
    context.run();
    std::scoped_lock guard(door->lock);
    door->context = nullptr;
    return outcome;
}

}

std::vector<std::string> Link::greet(Session& session) {
    std::scoped_lock lock(m_requests_lock);
    m_protocol->greet_as({session.member_id, session.member_name});
    m_protocol->opened();
    return m_protocol->take_outbox();
}

std::vector<std::string> Link::take_outbox() {
    std::scoped_lock lock(m_requests_lock);
    return m_protocol->take_outbox();
}

void Link::closed() {
    std::scoped_lock lock(m_requests_lock);
    m_protocol->closed();
}

void Link::run(std::shared_ptr<Session> session) {
    unsigned tries = 0;
    while (!session->is_stopped()) {
        auto const snapshots = session->snapshots.load();
        auto const outcome = attempt(*this, *session);
        if (session->is_stopped())
            return;
        if (outcome.ending == Ending::Refused) {
            fall_back(outcome.refused);
            return;
        }
        if (outcome.ending == Ending::TooOld) {
            fall_back(HomeReach::TooOld);
            return;
        }
        // The back-off starts again only after a connection that did some good: one that
        // took in a snapshot or lived a while. A cloud that takes the handshake and then
        // breaks every connection at once is tried no faster than one that can't be reached.
        if (outcome.ending == Ending::Conversed &&
            (session->snapshots.load() != snapshots || outcome.lived >= settled_after))
            tries = 0;
        fall_back(HomeReach::CutOff);
        std::unique_lock lock(session->stopped_lock);
        if (session->wake.wait_for(lock, back_off(tries), [&] { return session->stopped; }))
            return;
        ++tries;
    }
}

void Link::heard(std::string_view text, Session& session) {
    std::optional<protocol::Taken> taken;
    QueryDone query;
    WriteDone wrote;
    CallDone called;
    SearchDone searched;
    {
        std::scoped_lock lock(m_requests_lock);
        auto received = m_protocol->receive(text);
        if (!received || !*received)
            return;  // unreadable, repeated or not for anyone
        taken = std::move(**received);
        auto const& body = taken->body;
        if (auto const* news = std::get_if<protocol::QueryNews>(&body)) {
            auto const id = std::visit([](auto const& n) { return n.id; }, *news);
            if (taken->asker == protocol::Asker::OneOffRead) {
                if (auto found = m_reads.find(id); found != m_reads.end()) {
                    query = std::move(found->second);
                    m_reads.erase(found);
                }
            } else if (auto found = m_queries.find(id); found != m_queries.end()) {
                query = found->second;
                // Queries of old sources: the app reloads once the next snapshot brings
                // its current sources, once for each commit of the app.
                if (std::holds_alternative<protocol::query_news::Outdated>(*news)) {
                    auto const& app = m_query_apps[id];
                    auto const commit = protocol::sources_commit(m_protocol->copy(), app);
                    auto const opened = m_opened_at.find(app);
                    if (opened == m_opened_at.end() || opened->second != commit) {
                        m_opened_at[app] = commit;
                        if (std::find(m_to_reload.begin(), m_to_reload.end(), app) == m_to_reload.end())
                            m_to_reload.push_back(app);
                    }
                }
            }
        } else if (auto const* news = std::get_if<protocol::WriteNews>(&body)) {
            auto const& id = std::visit([](auto const& n) -> std::string const& { return n.id; }, *news);
            if (auto found = m_writes.find(id); found != m_writes.end()) {
                wrote = std::move(found->second);
                m_writes.erase(found);
            }
        } else if (auto const* news = std::get_if<protocol::CallNews>(&body)) {
            if (auto found = m_calls.find(news->id); found != m_calls.end()) {
                called = std::move(found->second);
                m_calls.erase(found);
            }
        } else if (auto const* news = std::get_if<protocol::SearchNews>(&body)) {
            if (auto found = m_searches.find(news->id); found != m_searches.end()) {
                searched = std::move(found->second);
                m_searches.erase(found);
            }
        }
    }
    auto const& body = taken->body;
    std::function<void()> newly_reached;
    if (auto const* news = std::get_if<protocol::SpaceNews>(&body)) {
        protocol::Snapshot copy;
        {
            std::scoped_lock lock(m_requests_lock);
            copy = m_protocol->copy();
        }
        if (std::holds_alternative<protocol::Snapshot>(*news)) {
            // Kept apps the snapshot replaces by another version or no longer has, and a
            // replaced own layout, become earlier states.
            std::vector<protocol::AppState> replaced;
            {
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
            }
            remember_earlier(std::move(replaced));
            std::scoped_lock lock(m_requests_lock);
            for (auto const& app : std::exchange(m_to_reload, {}))
                ++m_reloads[app];
        }
        if (auto const* landed = std::get_if<protocol::Landed>(news)) {
            std::vector<protocol::AppState> replaced;
            {
                std::scoped_lock lock(m_kept_lock);
                for (auto const& old : m_kept.apps) {
                    bool const changed = std::any_of(landed->apps.begin(), landed->apps.end(),
                                                     [&](auto const& a) { return a.id == old.id && a != old; }) ||
                                         std::find(landed->removed.begin(), landed->removed.end(), old.id) !=
                                             landed->removed.end();
                    if (changed)
                        replaced.push_back(old);
                }
            }
            remember_earlier(std::move(replaced));
        }
        if (!std::holds_alternative<protocol::Welcome>(*news)) {
            {
                std::scoped_lock lock(m_kept_lock);
                m_kept = std::move(copy);
            }
            if (std::holds_alternative<protocol::Snapshot>(*news))
                ++session.snapshots;
            if (std::holds_alternative<protocol::Snapshot>(*news) && reach() != HomeReach::Reached) {
                set_reach(HomeReach::Reached);
                std::scoped_lock lock(m_hearers_lock);
                newly_reached = m_on_reached;
            }
            (void)keep_file();  // a failed write leaves the state in memory right; the next news writes again
        }
    } else if (std::holds_alternative<protocol::Remembered>(body)) {
        write_stored();
    } else if (auto const* live = std::get_if<protocol::LiveHeard>(&body)) {
        std::vector<LiveHearer> hearers;
        {
            std::scoped_lock lock(m_hearers_lock);
            for (auto const& [id, hearer] : m_live_hearers)
                hearers.push_back(hearer);
        }
        for (auto const& hearer : hearers)
            hearer(*live);
    }
    if (auto const* turn = std::get_if<protocol::TurnNews>(&body))
        answered(*turn);
    if (query)
        query(std::get<protocol::QueryNews>(body));
    if (wrote)
        wrote(std::get<protocol::WriteNews>(body));
    if (called)
        called(std::get<protocol::CallNews>(body));
    if (searched)
        searched(std::get<protocol::SearchNews>(body).found);
    tell_news(body);
    if (newly_reached)
        newly_reached();
}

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

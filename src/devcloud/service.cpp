/*
 * Starts and ends the cloud service and answers its requests: it holds the HTTP server, the live
 * connections and a table of the open space rooms. admit() refuses a request or sets the limit of
 * its body, answer() passes it to route() by its path, and upgrade() hands a connection to the
 * sockets together with its room. room() opens rooms on demand, and a sweeper thread in
 * let_idle_rooms_go() ends the unused ones; both mark a space in m_busy meanwhile, so that its
 * store is not held by two rooms. m_mutex guards that table and the switches that tests set.
 */
#include "devcloud/service.h"

#include "check/syntax.h"
#include "core/log.h"
#include "core/whole_file.h"
#include "data/members.h"
#include "data/sqlite/file.h"
#include "devcloud/cloud.h"
#include "devcloud/sockets.h"
#include "devcloud/tls.h"
#include "runtime/compile/service.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace zorv_devcloud {

Control::~Control() = default;
Service::~Service() = default;

namespace cloud {

namespace roles = zorv_data::roles;
namespace audit = zorv_data::audit;
using zorv_core::Error;

// Skips the first character, taken to be the leading slash, and keeps empty segments: "/spaces/s1"
// gives {"spaces", "s1"}, "/spaces/" gives {"spaces", ""} and "/" gives {""}. Only an empty path
// gives no segments, so path.empty() in the callers does not catch "/".
std::vector<std::string> segments_of(std::string const& path) {
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        auto const slash = path.find('/', start);
        auto const end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// Exactly 64 lowercase hex digits; uppercase ones are refused, so one hash has one spelling.
bool is_hash(std::string_view text) {
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// None when the body is not an object, the key is absent or its value is not a string; an empty
// string is still returned as a value.
std::optional<std::string> text_of(json::Value const& body, std::string_view key) {
    auto const* object = body.object();
    auto const* value = object ? object->find(key) : nullptr;
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

// A missing email or picture is written as null, so a reader finds all four keys in any case.
json::Value known(state::Account const& account, std::optional<std::string> picture) {
    return json::Object()
        .add("id", account.id)
        .add("name", account.name)
        .add("email", json::or_null(account.email))
        .add("picture", json::or_null(picture));
}

json::Value listed(state::SpaceEntry const& space) {
    return json::Object()
        .add("id", space.id)
        .add("name", space.name)
        .add("letter", space.letter)
        .add("color", space.color);
}

Response bad(std::string_view words) { return Response::text(400, words); }
// An error of json_body() passes through as it is; JSON of another kind, such as an array, gets
// the same 400 here, so callers may use object() on a success without a check.
Result<json::Value, Response> object_body(Request const& request) {
    constexpr std::string_view refusal = "The body is not a JSON object.";
    auto body = json_body(request, refusal);
    if (body && !body->object())
        return tl::make_unexpected(bad(refusal));
    return body;
}
Response not_found() { return Response::text(404, "There is nothing at this address."); }
Response signed_out() { return Response::text(401, "Sign in first."); }
// What the store refuses, and a conflict, is answered as the caller's error (400); any other
// failure is the service's own (500).
Response refused_by_store(zorv_data::DataError const& error) {
    return Response::text(error.refusal() || std::holds_alternative<zorv_data::DataError::Conflict>(error.kind) ? 400 : 500,
                          error.to_string());
}

audit::Asker asker_of(state::Signed const& who) {
    return audit::Asker{audit::Who{who.account.id, who.account.name}, who.device};
}

// A failure is only logged: what the event tells of has its answer either way, and the activity
// merely lacks the entry.
void record(room::Room& room, state::Signed const& who, audit::Audited what) {
    if (auto recorded = room.store()->record(asker_of(who), what); !recorded)
        zorv_core::log::failed("an event was not put in the space's activity", recorded.error().to_string());
}

// Someone not among the room's people is named by their id, so the record never lacks a name.
audit::Who who_of(room::Room& room, std::string const& member) {
    for (auto const& state : room.people())
        if (state.member.id == member)
            return {member, state.member.name};
    return {member, member};
}

Response not_your_role() { return Response::text(403, "Your role in this space does not allow this."); }

namespace {

// The live connections of all accounts together: what the descriptor limit leaves beside
// a share kept for requests, greetings and the spaces' stores (a TLS connection holds
// three descriptors).
std::size_t live_connections_allowed(bool tls) {
    // With 4096 descriptors 512 are kept back and 3584 are left: 1194 connections with TLS, 3584
    // without. With 1024 or fewer half is left, so the two rules meet at 512. An unlimited process
    // counts as 1048576, 1024 stands when the limit can't be read, and the result is never below
    // 4.
    rlimit limit{};
    std::size_t descriptors = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        descriptors = limit.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20 : static_cast<std::size_t>(limit.rlim_cur);
    auto const left = descriptors > 1024 ? descriptors - 512 : descriptors / 2;
    return std::max<std::size_t>(left / (tls ? 3 : 1), 4);
}

std::int64_t system_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Lets the syntax frontend run its functions on the same compile service that the rooms use for
// calls. Sharing the ownership keeps that service alive as long as a frontend needs it.
class CheckEngine : public zorv_check::syntax::Engine {
public:
    explicit CheckEngine(std::shared_ptr<zorv_runtime::compile::CompileService> service) : m_service(std::move(service)) {}
    Result<json::Value, std::string> call(std::string function, std::vector<json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

}

Cloud::Cloud(Options options) : m_options(std::move(options)) {
    // Filled in once here, so that rooms get a clock they can call without checking for an empty
    // function.
    if (!m_options.now_ms)
        m_options.now_ms = system_now_ms;
}

// Also runs after a start() that failed part way, when there may be no sweeper, server or sockets
// yet; hence the joinable() test and the resets, which do nothing on an empty pointer.
Cloud::~Cloud() {
    hold_answers(false);  // a held answer would keep its connection's thread
    {
        // Released again before the join: the sweeper needs this mutex to see m_ending and leave
        // its loop.
        std::scoped_lock lock(m_mutex);
        m_ending = true;
    }
    m_sweep.notify_all();
    if (m_sweeper.joinable())
        m_sweeper.join();
    m_server.reset();   // no request reaches the rooms any more
    {
        std::scoped_lock lock(m_mutex);
        // stop() ends the room's thread while m_mutex is held, so nothing that thread runs may
        // wait for this mutex.
        for (auto& [_, open] : m_rooms)
            open.room->stop();  // nor does any room send a frame
    }
    m_sockets.reset();
}

// Gives the open room of a space or opens it. The mutex is let go while the store opens, so that a
// slow one does not stop requests for other spaces; the caller must therefore not hold it.
Result<std::shared_ptr<room::Room>> Cloud::room(std::string const& id) {
    std::unique_lock lock(m_mutex);
    // Waits while another thread opens or ends this space's room. After an opening the waiter
    // finds the room in the table; after a failed opening or an ending it finds none and opens the
    // room itself.
    m_rooms_changed.wait(lock, [&] { return !m_busy.contains(id); });
    auto const now = std::chrono::steady_clock::now();
    if (auto found = m_rooms.find(id); found != m_rooms.end()) {
        found->second.used = now;
        return found->second.room;
    }
    room::Setup setup;
    setup.folder = m_options.state / "spaces" / id;
    setup.id = id;
    setup.state = m_state.get();
    setup.frontend = m_frontend;
    setup.compiler = m_compiler;
    setup.service_version = {0, 1, 0};
    setup.minimum_version = m_options.minimum;
    setup.now_ms = m_options.now_ms;
    m_busy.insert(id);
    lock.unlock();
    auto opened = room::Room::open(std::move(setup));
    lock.lock();
    // Taken out before the result is looked at, so that a failed opening does not leave later
    // requests for this space waiting forever.
    m_busy.erase(id);
    m_rooms_changed.notify_all();
    if (!opened)
        return tl::make_unexpected(std::move(opened).error());
    // The hook and the faults are kept by space id and set before the room enters the table: a
    // room opened again after an idle end has them too, and nobody finds it without them.
    if (auto hook = m_call_hooks.find(id); hook != m_call_hooks.end())
        (*opened)->set_call_hook(hook->second);
    if (auto faults = m_faults.find(id); faults != m_faults.end())
        (*opened)->set_faults(faults->second);
    m_rooms[id] = {*opened, now};
    return *opened;
}

// Asks the room when it is open, else reads the members straight from the store's file, so that a
// mere question does not open a room. A missing file or a failed read counts as "not a member".
bool Cloud::is_member_of(std::string const& space, std::string const& account) {
    {
        std::scoped_lock lock(m_mutex);
        if (auto found = m_rooms.find(space); found != m_rooms.end())
            return found->second.room->is_member(account);
    }
    auto const path = m_options.state / "spaces" / space / "space.sqlite";
    std::error_code ec;
    if (!fs::exists(path, ec))
        return false;
    auto file = zorv_data::sqlite::SqliteFile::open(path.string());
    if (!file)
        return false;
    auto records = zorv_data::members::members(*file);
    if (!records)
        return false;
    return std::any_of(records->begin(), records->end(), [&](zorv_data::members::MemberRecord const& record) {
        // The record of a member who left stays in the store with left_at set, so finding the id
        // alone is not enough.
        return record.member.id == account && !record.left_at;
    });
}

void Cloud::let_idle_rooms_go() {
    auto const idle = m_options.room_idle;
    // A quarter of the idle time, within 10 ms and 1 s: an idle time of 2 s is checked each 500
    // ms, one of a minute each second, and one of 20 ms each 10 ms.
    auto const tick = std::clamp<std::chrono::milliseconds>(idle / 4, std::chrono::milliseconds(10),
                                                            std::chrono::milliseconds(1000));
    std::unique_lock lock(m_mutex);
    // The wait says false when the tick ran out, which is the time to sweep, and true once
    // m_ending is set, which ends the thread.
    while (!m_sweep.wait_for(lock, tick, [&] { return m_ending; })) {
        auto const now = std::chrono::steady_clock::now();
        std::vector<std::pair<std::string, std::shared_ptr<room::Room>>> going;
        for (auto at = m_rooms.begin(); at != m_rooms.end();) {
            auto& [room, used] = at->second;
            // Only the table holds it: no connection, no request under way, and none can
            // take it without this lock.
            if (room.use_count() > 1 || room->connections() > 0) {
                // A room in use has its time set anew at each sweep, so its idle time counts from
                // the last sweep that saw it used, not from the request that took it.
                used = now;
                ++at;
            } else if (now - used >= idle) {
                // Marked busy under the same lock that takes it from the table; otherwise room()
                // could find neither and open the store a second time while the old room still
                // writes.
                m_busy.insert(at->first);
                going.emplace_back(at->first, std::move(room));
                at = m_rooms.erase(at);
            } else {
                ++at;
            }
        }
        if (going.empty())
            continue;
        // A room ends off the lock (it writes what waits to be kept); a request for its
        // space waits until it has, then opens it again.
        lock.unlock();
        for (auto& [space, room] : going) {
            room->stop();
            room.reset();
        }
        lock.lock();
        // Only now, with the old rooms stopped and released, may the requests waiting in room() go
        // on.
        for (auto const& [space, _] : going)
            m_busy.erase(space);
        m_rooms_changed.notify_all();
    }
}

Result<void> Cloud::start() {
    m_state = ZORV_TRY(state::State::open(m_options.state));
    if (m_options.turns) {
        // Without turns both pointers stay empty, and the rooms refuse turns and calls.
        m_compiler = zorv_runtime::compile::CompileService::start({});
        m_frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<CheckEngine>(m_compiler));
    }
    sockets::Limits limits;
    limits.hello_time = m_options.hello_time;
    limits.silence_time = m_options.silence_time;
    limits.per_account = m_options.connections_per_account;
    limits.most = live_connections_allowed(m_options.certificate.has_value());
    m_sockets = std::make_unique<sockets::Sockets>(limits);
    // The callbacks may run as soon as the server listens, so the state, the compiler and the
    // sockets they lead to are made before it.
    http::Setup setup;
    setup.address = m_options.address;
    setup.port = m_options.port;
    setup.admit = [this](Request const& request) { return admit(request); };
    setup.handler = [this](Request const& request) { return answer(request); };
    setup.upgrade = [this](Request const& request, int descriptor) { return upgrade(request, descriptor); };
    if (m_options.certificate || m_options.key) {
        // One of the two alone is an error, so that a half-made setup does not quietly serve
        // without TLS.
        if (!m_options.certificate || !m_options.key)
            return tl::make_unexpected(Error::failed("TLS needs both a certificate and its key"));
        setup.tls = ZORV_TRY(tls::Context::load({*m_options.certificate, *m_options.key}));
    }
    m_port = m_options.port;  // 0 until the system has chosen one
    m_server = ZORV_TRY(http::Server::listen(std::move(setup)));
    m_port = m_server->port();
    m_sweeper = std::thread([this] {
        pthread_setname_np(pthread_self(), "zorv-dcloud-idle");
        let_idle_rooms_go();
    });
    return {};
}

void Cloud::cut_connections() { m_sockets->cut_all(); }

void Cloud::remove_space(std::string const& space) {
    auto entry = m_state->space(space);
    if (!entry)
        return;
    // Marked before the connections close, so that a device which connects again at once gets the
    // 410 of member_room().
    m_state->set_removed(space);
    if (auto held = room(space))
        (*held)->close_all(std::nullopt, 1000);
}

Response Cloud::answer(Request const& request) {
    auto response = route(request);
    std::unique_lock lock(m_mutex);
    // Waits after route() has run: while answers are held, the request's work is already done and
    // only its answer is late.
    m_released.wait(lock, [&] { return !m_hold_answers; });
    // Keep lets one answer through and stores a copy; Give then sends that copy in place of the
    // next request's own answer. With requests A and B, both hear the answer to A, though B was
    // carried out too.
    if (m_repeat == Repeat::Keep) {
        m_repeat = Repeat::Give;
        m_repeated = response;
    } else if (m_repeat == Repeat::Give) {
        m_repeat = Repeat::No;
        response = std::move(*std::exchange(m_repeated, std::nullopt));
    }
    if (m_cut_body && response.file) {
        // Cutting works on bytes in memory; a test's file is small.
        std::string bytes(response.file_size, '\0');
        if (::pread(response.file->get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())) {
            response.body = std::move(bytes);
            response.file.reset();
        }
    }
    // The switch stays on until a response with a body comes, so an empty one, such as a 204, does
    // not use it up.
    if (m_cut_body && !response.body.empty()) {
        m_cut_body = false;
        response.cut = true;
    }
    return response;
}

// The id is checked before room() makes it part of a folder path, and a removed space is answered
// before its store would be opened. While the caller holds the returned pointer, the sweeper
// leaves the room alone.
std::variant<std::shared_ptr<room::Room>, Response> Cloud::member_room(std::string const& id, state::Signed const& who) {
    if (!state::is_safe_id(id))
        return not_found();
    auto entry = m_state->space(id);
    if (!entry)
        return not_found();
    if (entry->removed)
        return Response::text(410, "This space was removed.");
    auto held = room(id);
    if (!held)
        return Response::text(500, held.error().to_string());
    if (!(*held)->is_member(who.account.id))
        return Response::text(403, "You are not a member of this space.");
    return *held;
}

std::optional<Response> Cloud::upgrade(Request const& request, int descriptor) {
    {
        std::scoped_lock lock(m_mutex);
        // The exchange empties the switch, so one upgrade is refused and the next goes its usual
        // way.
        if (m_refuse_upgrade)
            return Response::text(*std::exchange(m_refuse_upgrade, std::nullopt), "Refused for the test.");
    }
    auto const path = segments_of(request.path);
    if (path.size() != 3 || path[0] != "spaces" || path[2] != "connect")
        return not_found();
    auto who = caller(request);
    if (!who)
        return signed_out();
    auto found = member_room(path[1], *who);
    if (auto const* refused = std::get_if<Response>(&found))
        return *refused;
    return m_sockets->take(descriptor, m_options.address == "::1", request,
                           std::get<std::shared_ptr<room::Room>>(found), *who);
}

// Gives either a refusal or the largest body the request may carry. The open addresses must
// include those that route() answers before it asks for the caller, or they would be refused here
// with 401.
http::Admitted Cloud::admit(Request const& request) {
    auto const path = segments_of(request.path);
    // Signing in and the few addresses anyone may read carry small bodies at most.
    bool const open = !path.empty() && (path[0] == "sign-in" || (path[0] == "accounts" && request.method == "GET") ||
                                        (path[0] == "dev" && path.size() == 3 && path[1] == "support" &&
                                         request.method == "GET"));
    if (path.empty() || open)
        return {std::nullopt, small_limit};
    auto who = caller(request);
    if (!who)
        return {signed_out(), 0};
    if (path[0] == "spaces" && path.size() >= 2) {
        auto found = member_room(path[1], *who);
        if (auto const* refused = std::get_if<Response>(&found))
            return {*refused, 0};
    }
    // Bodies of bytes have limits of their own (parts, files, conversations); every other
    // body is JSON of at most 10 MiB.
    if (request.method == "PUT" && path.size() >= 3) {
        // The kind is the segment before the last: PUT "/spaces/s1/files/f1" gives "files" and so
        // file_limit. The same path with another method falls to json_limit.
        auto const& kind = path[path.size() - 2];
        if (kind == "parts")
            return {std::nullopt, part_limit};
        if (kind == "files")
            return {std::nullopt, file_limit};
        if (kind == "conversations")
            return {std::nullopt, conversation_limit};
    }
    return {std::nullopt, json_limit};
}

Response Cloud::route(Request const& request) {
    auto const path = segments_of(request.path);
    auto const& method = request.method;
    if (path.empty())
        return not_found();
    if (path[0] == "sign-in")
        return sign_in(request, path);
    // An account's picture, when a test gave one.
    if (path.size() == 3 && path[0] == "accounts" && path[2] == "picture" && method == "GET") {
        std::scoped_lock lock(m_mutex);
        auto found = m_pictures.find(path[1]);
        if (found == m_pictures.end())
            return not_found();
        return Response{200, "image/png", found->second, {}};
    }
    // A support copy is fetched by its reference alone; a caller that names itself must be
    // the account that sent it.
    if (path.size() == 3 && path[0] == "dev" && path[1] == "support" && method == "GET") {
        auto const reference = path[2];
        if (!state::is_safe_id(reference))
            return not_found();
        std::string sender;
        {
            std::scoped_lock lock(m_mutex);
            auto found = m_support.find(reference);
            if (found == m_support.end())
                return not_found();
            // Copied out so that the mutex is not held while the caller is looked up and the file
            // is read.
            sender = found->second;
        }
        if (request.header("authorization")) {
            auto who = caller(request);
            if (!who)
                return signed_out();
            if (who->account.id != sender)
                return Response::text(403, "This copy was sent by another account.");
        }
        auto bytes = zorv_core::whole_file::read(m_options.state / "support" / (reference + ".snapshot"));
        if (!bytes)
            return not_found();
        return Response{200, "application/octet-stream", std::move(*bytes), {}};
    }
    auto who = caller(request);
    if (!who)
        return signed_out();
    if (path[0] == "session" && path.size() == 1) {
        if (method == "GET")
            return Response::json(200, json::Object()
                                           .add("account", known(who->account, picture_of(who->account.id)))
                                           .add("device", who->device));
        if (method == "DELETE") {
            auto const* field = request.header("authorization");
            // The session ends before its connections close, so a device cannot connect again with
            // it in between; `who` was read earlier and still names the session to close.
            m_state->end_session(std::string_view(*field).substr(7));
            // Its live connections end with it, as a removed member's do.
            m_sockets->close_session(who->session, 1000);
            return Response::empty(204);
        }
        return Response::text(405, "Use GET or DELETE.");
    }
    if (path[0] == "spaces")
        return spaces(request, *who, path);
    if (path[0] == "invitations")
        return invitations(request, *who, path);
    if (path[0] == "mcp")
        return mcp(request, *who, path);
    if (path.size() == 3 && path[0] == "dev" && path[1] == "mcp" && path[2] == "clients" && method == "POST")
        return make_mcp_client(request, *who);
    if (path[0] == "arrivals")
        return arrivals(request, *who, path);
    if (path[0] == "support")
        return support(request, *who, path);
    return not_found();
}

}

zorv_core::Result<std::unique_ptr<Service>> Service::start(Options options) {
    auto cloud = std::make_unique<cloud::Cloud>(std::move(options));
    // On a failure this returns early and the destructor of the cloud takes down whatever was
    // already started.
    ZORV_TRY(cloud->start());
    return std::unique_ptr<Service>(std::move(cloud));
}

}

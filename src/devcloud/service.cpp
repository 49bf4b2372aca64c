#include "devcloud/service.h"

#include "devcloud/data_routes.h"

#include "check/syntax.h"
#include "check/turn/take_back.h"
#include "core/atomic_file.h"
#include "core/author.h"
#include "core/json/read.h"
#include "core/protocol/state_json.h"
#include "core/roles_json.h"
#include "core/sha256.h"
#include "core/white_space.h"
#include "data/audit/log.h"
#include "data/snapshot/snapshot.h"
#include "data/sqlite/file.h"
#include "data/store/restore.h"
#include "devcloud/http.h"
#include "devcloud/room.h"
#include "devcloud/sockets.h"
#include "devcloud/state.h"
#include "devcloud/tls.h"
#include "runtime/compile/service.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace zorv_devcloud {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
namespace roles = zorv_data::roles;
using http::Request;
using http::Response;
using zorv_core::Error;
using zorv_core::Result;

Control::~Control() = default;
Service::~Service() = default;

namespace {

inline constexpr std::size_t mib = 1024 * 1024;
inline constexpr std::size_t json_limit = 10 * mib;
inline constexpr std::size_t part_limit = 8 * mib;
inline constexpr std::size_t file_limit = 25 * mib;
inline constexpr std::size_t conversation_limit = 16 * mib;
inline constexpr std::size_t small_limit = 64 * 1024;
inline constexpr std::int64_t support_kept_ms = 30LL * 24 * 3600 * 1000;

std::int64_t system_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The segments of a path between its slashes.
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

bool is_hash(std::string_view text) {
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> text_of(json::Value const& body, std::string_view key) {
    auto const* object = body.object();
    auto const* value = object ? object->find(key) : nullptr;
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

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
Response not_found() { return Response::text(404, "There is nothing at this address."); }
Response signed_out() { return Response::text(401, "Sign in first."); }
// A store's refusal (a bad name, a rule of the roles) is the request's fault; anything
// else is the service's.
Response refused_by_store(zorv_data::DataError const& error) {
    return Response::text(error.refusal() || std::holds_alternative<zorv_data::DataError::Conflict>(error.kind) ? 400 : 500,
                          error.to_string());
}

namespace audit = zorv_data::audit;

audit::Asker asker_of(state::Signed const& who) {
    return audit::Asker{audit::Who{who.account.id, who.account.name}, who.device};
}

// An entry of the space's activity log; a log that can't be written loses the entry only.
void record(room::Room& room, state::Signed const& who, audit::Audited what) {
    (void)room.store()->record(asker_of(who), what);
}

audit::Who who_of(room::Room& room, std::string const& member) {
    for (auto const& state : room.people())
        if (state.member.id == member)
            return {member, state.member.name};
    return {member, member};
}

Response not_your_role() { return Response::text(403, "Your role in this space does not allow this."); }

class CheckEngine : public zorv_check::syntax::Engine {
public:
    explicit CheckEngine(std::shared_ptr<zorv_runtime::compile::CompileService> service) : m_service(std::move(service)) {}
    Result<json::Value, std::string> call(std::string function, std::vector<json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// An upload under way: its parts as they came.
struct Upload {
    std::string account;
    std::string token;  // the upload id
    std::map<std::uint16_t, std::string> parts;
    fs::path files;  // where its kept files wait
    std::int64_t touched_ms = 0;  // when it began or last took a part
};

// An upload that takes no part for this long is dropped with its parts and files, and all
// unfinished uploads together hold at most so many bytes.
inline constexpr std::int64_t upload_life_ms = 30 * 60 * 1000;
inline constexpr std::size_t uploads_limit = 512 * mib;

class Cloud final : public Service, public Control {
public:
    explicit Cloud(Options options) : m_options(std::move(options)) {
        if (!m_options.now_ms)
            m_options.now_ms = system_now_ms;
    }
    ~Cloud() override {
        hold_answers(false);  // a held answer would keep its connection's thread
        m_server.reset();   // no request reaches the rooms any more
        m_sockets.reset();  // nor any frame
    }

    Result<void> start() {
        m_state = ZORV_TRY(state::State::open(m_options.state));
        if (m_options.turns) {
            m_compiler = zorv_runtime::compile::CompileService::start({});
            m_frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<CheckEngine>(m_compiler));
        }
        m_sockets = std::make_unique<sockets::Sockets>();
        http::Setup setup;
        setup.address = m_options.address;
        setup.port = m_options.port;
        setup.admit = [this](Request const& request) { return admit(request); };
        setup.handler = [this](Request const& request) { return answer(request); };
        setup.upgrade = [this](Request const& request, int descriptor) { return upgrade(request, descriptor); };
        if (m_options.certificate || m_options.key) {
            if (!m_options.certificate || !m_options.key)
                return tl::make_unexpected(Error::failed("TLS needs both a certificate and its key"));
            setup.tls = ZORV_TRY(tls::Context::load({*m_options.certificate, *m_options.key}));
        }
        m_server = ZORV_TRY(http::Server::listen(std::move(setup)));
        return {};
    }

    std::uint16_t port() const override { return m_server->port(); }
    std::string address() const override {
        auto const& host = m_server->address();
        bool const six = host.find(':') != std::string::npos;
        // A test certificate names "localhost"; ::1 is written as it is either way.
        if (m_options.certificate)
            return "https://" + (six ? "[" + host + "]" : std::string("localhost")) + ":" + std::to_string(port());
        return "http://" + (six ? "[" + host + "]" : host) + ":" + std::to_string(port());
    }
    Control& control() override { return *this; }

    // ---- Control ----
    void refuse_next_upgrade(std::uint16_t status) override {
        std::scoped_lock lock(m_mutex);
        m_refuse_upgrade = status;
    }
    void close_connections(std::string const& space, std::uint16_t code) override {
        if (auto held = room(space))
            (*held)->close_all(std::nullopt, code);
    }
    void cut_connections() override { m_sockets->cut_all(); }
    void change_next_file() override {
        std::scoped_lock lock(m_mutex);
        m_change_file = true;
    }
    void cut_next_body() override {
        std::scoped_lock lock(m_mutex);
        m_cut_body = true;
    }
    void hold_answers(bool held) override {
        {
            std::scoped_lock lock(m_mutex);
            m_hold_answers = held;
        }
        m_released.notify_all();
    }
    void repeat_next_answer() override {
        std::scoped_lock lock(m_mutex);
        m_repeat = Repeat::Keep;
    }
    void set_picture(std::string const& account, std::string bytes) override {
        std::scoped_lock lock(m_mutex);
        m_pictures[account] = std::move(bytes);
    }
    void remove_space(std::string const& space) override;
    void repeat_next_frame(std::string const& space) override {
        change_faults(space, [](room::Faults& faults) { faults.repeat_next = true; });
    }
    void swap_next_frames(std::string const& space) override {
        change_faults(space, [](room::Faults& faults) { faults.swap_next = true; });
    }
    void hold_frames(std::string const& space, bool held) override {
        change_faults(space, [held](room::Faults& faults) { faults.hold = held; });
    }
    void ask_sheet(std::string const& space, protocol::SheetAsk ask) override {
        if (auto held = room(space))
            (*held)->tell_all(protocol::FromSpace(std::move(ask)));
    }
    void answer_calls(std::string const& space, CallHook hook) override {
        if (auto held = room(space))
            (*held)->set_call_hook(std::move(hook));
    }
    void allow_mcp_client(std::string const& account, json::Value record) override {
        state::McpClient client;
        client.id = text_of(record, "id").value_or("");
        client.account = account;
        auto const* object = record.object();
        auto const* version = object ? object->find("version") : nullptr;
        auto const* number = version ? std::get_if<std::uint64_t>(&version->data) : nullptr;
        client.version = number ? *number : 1;
        client.record = std::move(record);
        m_state->put_mcp_client(std::move(client));
    }
    std::optional<std::string> account_named(std::string const& name) override { return m_state->account_id_named(name); }
    std::shared_ptr<zorv_data::store::SqliteStore> store_of(std::string const& space) override {
        auto held = room(space);
        return held ? (*held)->store() : nullptr;
    }

private:
    template<class F>
    void change_faults(std::string const& space, F&& change) {
        auto held = room(space);
        if (!held)
            return;
        std::scoped_lock lock(m_mutex);
        auto& faults = m_faults[space];
        change(faults);
        (*held)->set_faults(faults);
        faults.repeat_next = faults.swap_next = false;  // once only
    }
    Response answer(Request const& request);
    Response route(Request const& request);
    std::optional<Response> upgrade(Request const& request, int descriptor);

    std::optional<state::Signed> caller(Request const& request) const {
        auto const* field = request.header("authorization");
        if (!field || field->rfind("Bearer ", 0) != 0)
            return std::nullopt;
        return m_state->session(std::string_view(*field).substr(7));
    }
    std::optional<std::string> picture_of(std::string const& account) {
        std::scoped_lock lock(m_mutex);
        if (!m_pictures.count(account))
            return std::nullopt;
        return address() + "/accounts/" + account + "/picture";
    }
    Result<std::shared_ptr<room::Room>> room(std::string const& id) {
        std::scoped_lock lock(m_mutex);
        if (auto found = m_rooms.find(id); found != m_rooms.end())
            return found->second;
        room::Setup setup;
        setup.folder = m_options.state / "spaces" / id;
        setup.id = id;
        setup.state = m_state.get();
        setup.frontend = m_frontend;
        setup.compiler = m_compiler;
        setup.service_version = {0, 1, 0};
        setup.minimum_version = m_options.minimum;
        setup.now_ms = m_options.now_ms;
        auto opened = ZORV_TRY(room::Room::open(std::move(setup)));
        m_rooms[id] = opened;
        return opened;
    }
    // The space of the path for a member of it: the room, or the answer refusing.
    std::variant<std::shared_ptr<room::Room>, Response> member_room(std::string const& id, state::Signed const& who);
    Response started(std::pair<std::string, state::Signed> const& signed_in) {
        auto const& [token, who] = signed_in;
        return Response::json(200, json::Object()
                                       .add("token", token)
                                       .add("account", known(who.account, picture_of(who.account.id)))
                                       .add("device", who.device));
    }

    // Whether the request may send its body, and how long a one, from its head alone.
    http::Admitted admit(Request const& request);
    // Routes, by area.
    Response sign_in(Request const& request, std::vector<std::string> const& path);
    Response spaces(Request const& request, state::Signed const& who, std::vector<std::string> const& path);
    Response members(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& room,
                     std::vector<std::string> const& path);
    Response invitations(Request const& request, state::Signed const& who, std::vector<std::string> const& path);
    Response space_invitations(Request const& request, state::Signed const& who,
                               std::shared_ptr<room::Room> const& room, std::vector<std::string> const& path);
    Response mcp(Request const& request, state::Signed const& who, std::vector<std::string> const& path);
    Response conversations(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& room,
                           std::vector<std::string> const& path);
    Response files(Request const& request, fs::path const& folder, std::string const& hash);
    Response arrivals(Request const& request, state::Signed const& who, std::vector<std::string> const& path);
    Response support(Request const& request, state::Signed const& who, std::vector<std::string> const& path);
    Response support_of_space(state::Signed const& who, std::shared_ptr<room::Room> const& room);
    Response departure(std::shared_ptr<room::Room> const& room);
    Response undo_client_change(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& room);
    // An outside MCP client the account allows, as a device of this computer makes one.
    Response make_mcp_client(Request const& request, state::Signed const& who);
    Response part(Request const& request, state::Signed const& who, std::string const& id, std::string const& number);
    // A new upload of the account under `id` (its kept files wait in `files`, if any):
    // the upload token.
    std::string begin_upload(std::string const& id, state::Signed const& who, fs::path files);
    void forget_stale_uploads();  // under m_mutex
    Result<std::string> joined_parts(Request const& request, state::Signed const& who, std::string const& id,
                                     json::Value const& body);
    Response sent_to_support(std::string const& account, std::string const& bytes);

    Options m_options;
    std::unique_ptr<state::State> m_state;
    std::shared_ptr<zorv_runtime::compile::CompileService> m_compiler;
    std::shared_ptr<zorv_check::syntax::Frontend> m_frontend;
    std::unique_ptr<sockets::Sockets> m_sockets;
    std::unique_ptr<http::Server> m_server;

    std::mutex m_mutex;  // guards what follows
    std::map<std::string, std::shared_ptr<room::Room>> m_rooms;
    std::map<std::string, Upload> m_uploads;     // arrivals and support uploads by id
    std::map<std::string, std::string> m_support;  // reference to the sending account
    std::map<std::string, std::string> m_pictures;
    std::map<std::string, room::Faults> m_faults;
    std::optional<std::uint16_t> m_refuse_upgrade;
    bool m_change_file = false;
    bool m_cut_body = false;
    bool m_hold_answers = false;
    std::condition_variable m_released;  // with m_mutex, when answers are no longer held
    enum class Repeat { No, Keep, Give } m_repeat = Repeat::No;
    std::optional<Response> m_repeated;
};

void Cloud::remove_space(std::string const& space) {
    auto entry = m_state->space(space);
    if (!entry)
        return;
    m_state->set_removed(space);
    if (auto held = room(space))
        (*held)->close_all(std::nullopt, 1000);
}

Response Cloud::answer(Request const& request) {
    auto response = route(request);
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [&] { return !m_hold_answers; });
    if (m_repeat == Repeat::Keep) {
        m_repeat = Repeat::Give;
        m_repeated = response;
    } else if (m_repeat == Repeat::Give) {
        m_repeat = Repeat::No;
        response = std::move(*std::exchange(m_repeated, std::nullopt));
    }
    if (m_cut_body && !response.body.empty()) {
        m_cut_body = false;
        response.cut = true;
    }
    return response;
}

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
    m_sockets->take(descriptor, m_server->address() == "::1", request, std::get<std::shared_ptr<room::Room>>(found),
                    *who);
    return std::nullopt;
}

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
            sender = found->second;
        }
        if (request.header("authorization")) {
            auto who = caller(request);
            if (!who)
                return signed_out();
            if (who->account.id != sender)
                return Response::text(403, "This copy was sent by another account.");
        }
        auto bytes = read_file(m_options.state / "support" / (reference + ".snapshot"));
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
            m_state->end_session(std::string_view(*field).substr(7));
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

// ---- sign-in ------------------------------------------------------------------------------

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

bool is_challenge(std::string_view text) {
    return text.size() == 43 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

Response Cloud::sign_in(Request const& request, std::vector<std::string> const& path) {
    if (path.size() != 2)
        return not_found();
    if (path[1] == "google" && request.method == "GET") {
        auto const challenge = request.query_value("challenge");
        if (!challenge || !is_challenge(*challenge))
            return bad("The sign-in needs a challenge of 43 base64url characters.");
        auto const name = request.query_value("name").value_or("Someone");
        auto email = request.query_value("email");
        if (email && email->empty())
            email.reset();
        if (!email)
            email = "someone@example.com";
        auto const code = m_state->begin_web_sign_in(*challenge, name, email, m_options.now_ms());
        auto const link = "tallowin://signed-in?code=" + code;
        return Response::html(
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>tallowin cloud on this computer</title></head>"
            "<body style=\"font-family:sans-serif;max-width:32em;margin:4em auto\">"
            "<h1>Sign in to the local cloud</h1>"
            "<p>You sign in as <b>" + escaped(name) + "</b> (" + escaped(*email) + ").</p>"
            "<p><a href=\"" + escaped(link) + "\" style=\"display:inline-block;padding:.6em 1.2em;background:#2563eb;"
            "color:#fff;border-radius:6px;text-decoration:none\">Continue to tallowin</a></p>"
            "<form method=\"get\" action=\"/sign-in/google\"><input type=\"hidden\" name=\"challenge\" value=\"" +
            escaped(*challenge) + "\"><p>Another name: <input name=\"name\"> e-mail: <input name=\"email\"> "
            "<button>Use these</button></p></form></body></html>");
    }
    if (request.method != "POST")
        return not_found();
    auto body = json::parse(request.body);
    if (!body || !body->object())
        return bad("The body is not a JSON object.");
    auto const device = text_of(*body, "device").value_or("");
    if (path[1] == "dev") {
        auto const name = text_of(*body, "name");
        if (!name || zorv_core::white_space::trimmed(*name).empty())
            return bad("A name is needed to sign in.");
        auto signed_in = m_state->sign_in_by_name(std::string(zorv_core::white_space::trimmed(*name)), device);
        if (!signed_in)
            return bad(signed_in.error().to_string());
        return started(*signed_in);
    }
    if (path[1] == "finish") {
        auto const code = text_of(*body, "code");
        auto const verifier = text_of(*body, "verifier");
        if (!code || !verifier)
            return bad("The sign-in needs a code and a verifier.");
        auto signed_in = m_state->finish_web_sign_in(*code, *verifier, device, m_options.now_ms());
        if (!signed_in)
            return bad("This sign-in can't be finished: the code is unknown or used, or the verifier does not match.");
        return started(*signed_in);
    }
    return not_found();
}

// ---- spaces -------------------------------------------------------------------------------

Response Cloud::spaces(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    auto const& method = request.method;
    if (path.size() == 1) {
        if (method == "GET") {
            json::Array list;
            for (auto const& space : m_state->spaces()) {
                if (space.removed)
                    continue;
                auto held = room(space.id);
                if (held && (*held)->is_member(who.account.id))
                    list.push_back(listed(space));
            }
            return Response::json(200, std::move(list));
        }
        if (method == "POST") {
            auto body = json::parse(request.body);
            if (!body || !body->object())
                return bad("The body is not a JSON object.");
            auto const name = text_of(*body, "name");
            auto const letter = text_of(*body, "letter");
            auto const color = text_of(*body, "color");
            if (!name || !letter || !color)
                return bad("A new space needs a name, a letter and a colour.");
            auto const entry = m_state->make_space(who.account.id, *name, *letter, *color);
            auto held = room(entry.id);
            if (!held)
                return Response::text(500, held.error().to_string());
            if (auto made = (*held)->made_by(who.account); !made)
                return Response::text(500, made.error().to_string());
            (void)(*held)->store()->record_made(asker_of(who));
            return Response::json(200, listed(entry));
        }
        return Response::text(405, "Use GET or POST.");
    }
    auto found = member_room(path[1], who);
    if (auto const* refused = std::get_if<Response>(&found))
        return *refused;
    auto const& held = std::get<std::shared_ptr<room::Room>>(found);
    auto const folder = m_options.state / "spaces" / path[1];
    if (path.size() >= 3 && path[2] == "members")
        return members(request, who, held, path);
    if (path.size() >= 3 && path[2] == "invitations")
        return space_invitations(request, who, held, path);
    if (path.size() >= 3 && path[2] == "conversations")
        return conversations(request, who, held, path);
    auto roles = held->store()->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    bool const admin = role == roles::SpaceRole::Owner || role == roles::SpaceRole::Admin;
    if (path.size() == 3 && path[2] == "owner" && method == "PUT") {
        if (role != roles::SpaceRole::Owner)
            return not_your_role();
        auto body = json::parse(request.body);
        auto const account = body ? text_of(*body, "account") : std::nullopt;
        if (!account)
            return bad("Name the account that becomes the owner.");
        if (!held->is_member(*account))
            return Response::text(404, "That account is not a member of this space.");
        auto const changed = held->store()->change_roles(roles::change::SpaceRole{*account, roles::SpaceRole::Owner})
                                 .and_then([&] {
                                     return held->store()->change_roles(
                                         roles::change::SpaceRole{who.account.id, roles::SpaceRole::Admin});
                                 });
        if (!changed)
            return Response::text(500, changed.error().to_string());
        m_state->set_owner(path[1], *account);
        record(*held, who, audit::event::OwnerHandedOn{who_of(*held, *account)});
        return Response::empty(204);
    }
    if (path.size() == 5 && path[2] == "apps" && method == "PUT" && (path[4] == "users" || path[4] == "changers")) {
        if (!admin)
            return not_your_role();
        if (!zorv_core::app::is_app_id(path[3]))
            return not_found();
        auto body = json::parse(request.body);
        auto const* object = body ? body->object() : nullptr;
        json::Value const* value = object ? object->find(path[4]) : nullptr;
        if (!value)
            return bad("The body names no " + path[4] + ".");
        roles::RoleChange change;
        if (path[4] == "users") {
            auto users = zorv_core::roles::read_app_users(*value);
            if (!users)
                return bad(users.error().to_string());
            change = roles::change::Users{path[3], zorv_core::roles::settled(*users)};
        } else {
            auto changers = zorv_core::roles::read_app_changers_json(*value);
            if (!changers)
                return bad(changers.error().to_string());
            change = roles::change::Changers{path[3], *changers};
            record(*held, who, audit::event::ChangersChosen{path[3], *changers});
        }
        if (auto changed = held->store()->change_roles(change); !changed)
            return refused_by_store(changed.error());
        return Response::empty(204);
    }
    if (path.size() == 3 && path[2] == "activity-log" && method == "GET") {
        if (!admin)
            return not_your_role();
        auto log = held->store()->activity_log();
        if (!log)
            return Response::text(500, log.error().to_string());
        json::Array list;
        for (auto const& entry : *log)
            list.push_back(zorv_data::audit::to_json(entry));
        return Response::json(200, std::move(list));
    }
    if (path.size() == 4 && path[2] == "files") {
        if (!is_hash(path[3]))
            return not_found();
        return files(request, folder / "files", path[3]);
    }
    if (path.size() == 3 && path[2] == "departures" && method == "POST")
        return departure(held);
    if (path.size() == 3 && path[2] == "support" && method == "POST")
        return support_of_space(who, held);
    if (path.size() == 4 && path[2] == "mcp" && path[3] == "undo" && method == "POST")
        return undo_client_change(request, who, held);
    if (path.size() >= 3 && (path[2] == "exports" || path[2] == "imports"))
        if (auto answered = data_routes::answer(request, {path.begin() + 2, path.end()}, *held->store(), asker_of(who), admin))
            return *answered;
    return not_found();
}

Response Cloud::members(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held,
                        std::vector<std::string> const& path) {
    auto const& method = request.method;
    auto store = held->store();
    auto roles = store->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    bool const admin = role == roles::SpaceRole::Owner || role == roles::SpaceRole::Admin;
    if (path.size() == 3 && method == "GET") {
        json::Array list;
        for (auto const& member : held->people())
            list.push_back(json::Object()
                               .add("id", member.member.id)
                               .add("name", member.member.name)
                               .add("role", zorv_core::roles::to_json(member.role))
                               .add("joined_at", static_cast<std::uint64_t>(std::max<std::int64_t>(0, member.joined_at_ms))));
        return Response::json(200, std::move(list));
    }
    if (path.size() < 4 || !state::is_safe_id(path[3]))
        return not_found();
    auto const& member = path[3];
    if (path.size() == 4 && method == "DELETE") {
        if (member != who.account.id && !admin)
            return Response::text(403, "Only the owner and admins remove other members.");
        if (!held->is_member(member))
            return not_found();
        if (roles->role_of(member) == roles::SpaceRole::Owner)
            return Response::text(409, "The owner stays; hand the space on first.");
        auto const gone = who_of(*held, member);
        if (auto left = held->leave(member); !left)
            return Response::text(500, left.error().to_string());
        if (member == who.account.id)
            record(*held, who, audit::event::Left{});
        else
            record(*held, who, audit::event::Removed{gone});
        return Response::empty(204);
    }
    if (!admin)
        return not_your_role();
    if (!held->is_member(member))
        return not_found();
    if (path.size() == 5 && path[4] == "role" && method == "PUT") {
        auto body = json::parse(request.body);
        auto const* object = body ? body->object() : nullptr;
        auto const* value = object ? object->find("role") : nullptr;
        auto given = value ? zorv_core::roles::read_space_role_json(*value)
                           : json::Read<roles::SpaceRole>(tl::make_unexpected(json::ReadError{"no role", {}}));
        if (!given)
            return bad("The body names no role.");
        if (*given == roles::SpaceRole::Owner || roles->role_of(member) == roles::SpaceRole::Owner)
            return Response::text(409, "The owner is changed by handing the space on.");
        auto const from = roles->role_of(member);
        if (auto changed = store->change_roles(roles::change::SpaceRole{member, *given}); !changed)
            return refused_by_store(changed.error());
        record(*held, who, audit::event::RoleChanged{who_of(*held, member), from, *given});
        return Response::empty(204);
    }
    if (path.size() == 6 && path[4] == "roles" && (method == "PUT" || method == "DELETE")) {
        auto const& name = path[5];
        if (name.empty() || name.size() > 64)
            return bad("That is no role name.");
        roles::RoleChange change = name == roles::every_app_role
                                       ? roles::RoleChange(roles::change::EveryAppRole{member, method == "PUT"})
                                       : roles::RoleChange(roles::change::AppRole{member, name, method == "PUT"});
        if (auto changed = store->change_roles(change); !changed)
            return refused_by_store(changed.error());
        if (method == "PUT")
            record(*held, who, audit::event::AppRoleGiven{who_of(*held, member), name});
        else
            record(*held, who, audit::event::AppRoleTaken{who_of(*held, member), name});
        return Response::empty(204);
    }
    return not_found();
}

// ---- invitations --------------------------------------------------------------------------

json::Value invitation_json(state::Invitation const& invitation, std::string const& address) {
    return json::Object()
        .add("id", invitation.id)
        .add("code", invitation.code)
        .add("link", address + "/join/" + invitation.code)
        .add("expires_at", static_cast<std::uint64_t>(std::max<std::int64_t>(0, invitation.expires_at_ms)))
        .add("whom", invitation.whom)
        .add("role", invitation.role)
        .add("domain", json::or_null(invitation.domain));
}

Response Cloud::space_invitations(Request const& request, state::Signed const& who,
                                  std::shared_ptr<room::Room> const& held, std::vector<std::string> const& path) {
    auto roles = held->store()->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    if (role != roles::SpaceRole::Owner && role != roles::SpaceRole::Admin)
        return not_your_role();
    auto const& space = path[1];
    auto const now = m_options.now_ms();
    if (path.size() == 3 && request.method == "GET") {
        json::Array list;
        for (auto const& invitation : m_state->invitations()) {
            if (invitation.space != space || !invitation.open || invitation.expires_at_ms <= now)
                continue;
            // The invite sheet shows who made it: the maker's name, the id only when the
            // account is gone.
            auto const maker = m_state->account(invitation.made_by);
            list.push_back(json::Object()
                               .add("id", invitation.id)
                               .add("made_by", maker ? maker->name : invitation.made_by)
                               .add("expires_at", static_cast<std::uint64_t>(invitation.expires_at_ms))
                               .add("whom", invitation.whom)
                               .add("role", invitation.role)
                               .add("domain", json::or_null(invitation.domain))
                               .add("uses", invitation.uses)
                               .add("waits_for", json::strings(invitation.waits_for)));
        }
        return Response::json(200, std::move(list));
    }
    if (path.size() == 3 && request.method == "POST") {
        auto body = json::parse(request.body);
        if (!body || !body->object())
            return bad("The body is not a JSON object.");
        auto const whom = text_of(*body, "whom").value_or("");
        auto const role_text = text_of(*body, "role").value_or("");
        auto const* days = body->object()->find("days");
        auto const* count = days ? std::get_if<std::uint64_t>(&days->data) : nullptr;
        if ((whom != "one" && whom != "anyone") || !count || *count > 3650 ||
            !zorv_core::roles::read_space_role_json(json::Value(role_text)))
            return bad("An invitation needs whom (one or anyone), days and a role.");
        if (role_text == "owner")
            return bad("Nobody is invited as the owner.");
        state::Invitation invitation;
        invitation.space = space;
        invitation.whom = whom;
        invitation.role = role_text;
        invitation.domain = text_of(*body, "domain");
        invitation.made_by = who.account.id;
        invitation.expires_at_ms = now + static_cast<std::int64_t>(*count) * 24 * 3600 * 1000;
        auto const made = m_state->invite(std::move(invitation));
        record(*held, who, audit::event::InvitationMade{whom == "one" ? audit::Whom::One : audit::Whom::Anyone,
                                                         *zorv_core::roles::read_space_role_json(json::Value(made.role)),
                                                         made.domain, made.expires_at_ms});
        return Response::json(200, invitation_json(made, address()));
    }
    if (path.size() == 4 && request.method == "DELETE") {
        for (auto const& invitation : m_state->invitations())
            if (invitation.id == path[3] && invitation.space == space && invitation.open &&
                m_state->close_invitation(path[3])) {
                auto const maker = m_state->account(invitation.made_by);
                record(*held, who, audit::event::InvitationTakenBack{
                                       {invitation.made_by, maker ? maker->name : invitation.made_by},
                                       invitation.whom == "one" ? audit::Whom::One : audit::Whom::Anyone,
                                       *zorv_core::roles::read_space_role_json(json::Value(invitation.role)),
                                       invitation.domain});
                return Response::empty(204);
            }
        return Response::text(404, "That invitation is not open.");
    }
    return not_found();
}

Response Cloud::invitations(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    auto const now = m_options.now_ms();
    auto found_json = [&](state::Invitation const& invitation) {
        auto space = m_state->space(invitation.space);
        auto inviter = m_state->account(invitation.made_by);
        return json::Object()
            .add("space", space ? listed(*space) : json::Value(nullptr))
            .add("invitation", invitation.id)
            .add("inviter", inviter ? inviter->name : std::string())
            .add("role", invitation.role)
            .add("domain", json::or_null(invitation.domain));
    };
    auto fits = [&](state::Invitation const& invitation) {
        if (!invitation.domain)
            return true;
        auto const& email = who.account.email;
        auto const at = email ? email->rfind('@') : std::string::npos;
        return at != std::string::npos && email->substr(at + 1) == *invitation.domain;
    };
    auto usable = [&](state::Invitation const& invitation) {
        auto space = m_state->space(invitation.space);
        return invitation.open && invitation.expires_at_ms > now && space && !space->removed;
    };
    if (path.size() == 2 && path[1] == "waiting" && request.method == "GET") {
        json::Array list;
        for (auto const& invitation : m_state->invitations())
            if (usable(invitation) && fits(invitation) &&
                std::count(invitation.waits_for.begin(), invitation.waits_for.end(), who.account.id))
                list.push_back(found_json(invitation));
        return Response::json(200, std::move(list));
    }
    if (path.size() != 2 || request.method != "POST" || (path[1] != "find" && path[1] != "accept"))
        return not_found();
    auto body = json::parse(request.body);
    if (!body || !body->object())
        return bad("The body is not a JSON object.");
    std::optional<state::Invitation> invitation;
    auto const code = text_of(*body, "code");
    auto const space_id = text_of(*body, "space");
    auto const invitation_id = text_of(*body, "invitation");
    if (code)
        invitation = m_state->invitation_with_code(*code);
    else
        for (auto const& kept : m_state->invitations())
            if (invitation_id && kept.id == *invitation_id && space_id && kept.space == *space_id)
                invitation = kept;
    if (!invitation || !usable(*invitation))
        return Response::text(404, "That invitation is not open.");
    if (!fits(*invitation)) {
        if (path[1] == "find")
            return Response::json(403, json::Object().add("domain", json::or_null(invitation->domain)));
        return Response::text(403, "This invitation is for another e-mail domain.");
    }
    if (path[1] == "find") {
        m_state->waits_for(invitation->id, who.account.id);
        return Response::json(200, found_json(*invitation));
    }
    auto held = room(invitation->space);
    if (!held)
        return Response::text(500, held.error().to_string());
    if (!(*held)->is_member(who.account.id)) {
        if (auto joined = (*held)->join(who.account); !joined)
            return Response::text(500, joined.error().to_string());
        auto const role = zorv_core::roles::read_space_role_json(json::Value(invitation->role));
        if (role && *role != roles::SpaceRole::Member)
            (void)(*held)->store()->change_roles(roles::change::SpaceRole{who.account.id, *role});
        m_state->used(invitation->id, who.account.id);
        auto const inviter = m_state->account(invitation->made_by);
        record(**held, who, audit::event::Joined{{invitation->made_by, inviter ? inviter->name : invitation->made_by},
                                                  role ? *role : roles::SpaceRole::Member});
    }
    return Response::json(200, listed(*m_state->space(invitation->space)));
}

// ---- MCP clients --------------------------------------------------------------------------

Response Cloud::mcp(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 2 && path[1] == "clients" && request.method == "GET") {
        json::Array list;
        for (auto const& client : m_state->mcp_clients(who.account.id))
            list.push_back(client.record);
        return Response::json(200, std::move(list));
    }
    if (path.size() != 3 || path[1] != "clients" || !state::is_safe_id(path[2]))
        return not_found();
    auto kept = m_state->mcp_client(who.account.id, path[2]);
    if (!kept)
        return not_found();
    if (request.method == "DELETE") {
        m_state->drop_mcp_client(who.account.id, path[2]);
        return Response::empty(204);
    }
    if (request.method != "PUT")
        return not_found();
    auto body = json::parse(request.body);
    auto const* object = body ? body->object() : nullptr;
    auto const* version = object ? object->find("version") : nullptr;
    auto const* number = version ? std::get_if<std::uint64_t>(&version->data) : nullptr;
    if (!number)
        return bad("The change names no version.");
    if (*number != kept->version)
        return Response::text(409, "These settings were changed elsewhere.");
    json::Object record;
    auto const* old = kept->record.object();
    for (auto const& member : old ? old->members : std::vector<json::Member>{}) {
        if (member.key == "version")
            record.add("version", kept->version + 1);
        else if (member.key == "spaces" && object->find("spaces"))
            record.add("spaces", *object->find("spaces"));
        else if (member.key == "writes" && object->find("writes"))
            record.add("writes", *object->find("writes"));
        else
            record.add(member.key, member.value);
    }
    kept->record = std::move(record);
    kept->version += 1;
    m_state->put_mcp_client(*kept);
    return Response::json(200, kept->record);
}

Response Cloud::make_mcp_client(Request const& request, state::Signed const& who) {
    auto body = json::parse(request.body);
    auto const* object = body ? body->object() : nullptr;
    auto const client_id = body ? text_of(*body, "client_id") : std::nullopt;
    auto const name = body ? text_of(*body, "name") : std::nullopt;
    if (!object || !client_id || !name || client_id->empty())
        return bad("A client names its client_id and its name.");
    auto const* spaces = object->find("spaces");
    auto const* writes = object->find("writes");
    auto const writing = writes && std::holds_alternative<bool>(writes->data) && std::get<bool>(writes->data);
    auto const id = state::new_id("c");
    json::Object record;
    record.add("id", id)
        .add("client_id", *client_id)
        .add("name", *name)
        .add("slug", text_of(*body, "slug").value_or(*client_id))
        .add("spaces", spaces && spaces->array() ? *spaces : json::Value(json::Array{}))
        .add("writes", writing)
        .add("allows_writes", true)
        .add("token_writes", writing)
        .add("version", std::uint64_t{1})
        .add("created_at", static_cast<std::uint64_t>(m_options.now_ms()))
        .add("last_used_at", nullptr)
        .add("changes", json::Array{})
        .add("changes_unavailable", false);
    allow_mcp_client(who.account.id, record);
    return Response::json(200, std::move(record));
}

// Takes back one change an outside client of the account made in the space, as the person.
Response Cloud::undo_client_change(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held) {
    auto body = json::parse(request.body);
    auto const* object = body ? body->object() : nullptr;
    auto const* commit = object ? object->find("commit") : nullptr;
    auto const* number = commit ? std::get_if<std::uint64_t>(&commit->data) : nullptr;
    if (!number)
        return bad("The undo names no commit.");
    auto const refused = [](std::string words) { return Response::json(403, json::Object().add("refused", std::move(words))); };
    zorv_data::store::ChangeQuery query;
    query.after = *number - 1;
    query.limit = 1;
    auto changes = held->store()->changes(query);
    if (!changes || changes->empty() || changes->front().id != *number)
        return refused("That change isn't in this space.");
    // The author names the client directly, or as the asker of an app's function.
    std::optional<std::string> client;
    if (auto author = zorv_core::author::read(changes->front().author)) {
        if (auto const* mcp = std::get_if<zorv_core::author::Mcp>(&*author))
            client = mcp->client;
        else if (auto const* app = std::get_if<zorv_core::author::App>(&*author); app && app->asker)
            if (auto const* asker = std::get_if<zorv_core::author::asker::Mcp>(&*app->asker))
                client = asker->client;
    }
    auto const allowed = m_state->mcp_clients(who.account.id);
    bool const yours = client && std::any_of(allowed.begin(), allowed.end(), [&](state::McpClient const& c) {
        return c.id == *client || text_of(c.record, "client_id") == *client;
    });
    if (!yours)
        return refused("Only a change one of your outside clients made is taken back here.");
    zorv_check::turn::TakeBack take{who.account.id, state::new_id("undo"), *number, false};
    auto answered = zorv_check::turn::take_back(*held->store(), take);
    if (!answered)
        return refused(answered.error().to_string());
    if (auto const* no = std::get_if<protocol::turn_answer::Refused>(&*answered))
        return refused(no->words);
    if (!std::holds_alternative<protocol::turn_answer::Landed>(*answered))
        return refused("That change can't be taken back now.");
    return Response::json(200, json::Object());
}

// ---- conversations and files --------------------------------------------------------------

// A member's conversations are kept for that account alone, each file carrying the record's
// own `updated_ms` as its modification time, so that a listing compares like with like.
Response Cloud::conversations(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held,
                              std::vector<std::string> const& path) {
    if (!state::is_safe_id(who.account.id))
        return not_found();
    auto const folder = m_options.state / "spaces" / held->id() / "conversations" / who.account.id;
    if (path.size() == 3 && request.method == "GET") {
        json::Array list;
        std::error_code ec;
        for (auto const& entry : fs::directory_iterator(folder, ec)) {
            auto const name = entry.path().filename().string();
            if (name.size() < 6 || name.substr(name.size() - 5) != ".json")
                continue;
            auto const time = fs::last_write_time(entry.path(), ec);
            auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::file_clock::to_sys(time).time_since_epoch())
                                .count();
            list.push_back(protocol::to_json(
                protocol::KeptConversation{name.substr(0, name.size() - 5), static_cast<std::uint64_t>(std::max<std::int64_t>(0, ms))}));
        }
        return Response::json(200, std::move(list));
    }
    if (path.size() != 4 || !state::is_safe_id(path[3]))
        return not_found();
    auto const file = folder / (path[3] + ".json");
    if (request.method == "GET") {
        auto bytes = read_file(file);
        if (!bytes)
            return not_found();
        return Response{200, "application/json; charset=utf-8", std::move(*bytes), {}};
    }
    if (request.method == "PUT") {
        auto const record = json::parse(request.body);
        if (!record)
            return bad("The conversation is not JSON.");
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (auto written = zorv_core::atomic_file::write(file, request.body, {0600}); !written)
            return Response::text(500, written.error().to_string());
        auto const* object = record->object();
        auto const* updated = object ? object->find("updated_ms") : nullptr;
        if (auto const* ms = updated ? std::get_if<std::uint64_t>(&updated->data) : nullptr)
            fs::last_write_time(file,
                                std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::milliseconds>(
                                    std::chrono::milliseconds(static_cast<std::int64_t>(*ms)))),
                                ec);
        return Response::empty(204);
    }
    if (request.method == "DELETE") {
        std::error_code ec;
        fs::remove(file, ec);
        return Response::empty(204);
    }
    return not_found();
}

Response Cloud::files(Request const& request, fs::path const& folder, std::string const& hash) {
    auto const file = folder / hash.substr(0, 2) / hash;
    if (request.method == "GET") {
        auto bytes = read_file(file);
        if (!bytes)
            return not_found();
        std::scoped_lock lock(m_mutex);
        if (std::exchange(m_change_file, false))
            bytes->push_back('!');
        return Response{200, "application/octet-stream", std::move(*bytes), {}};
    }
    if (request.method != "PUT")
        return not_found();
    auto const made = zorv_core::files::Hash::of_content(request.body);
    if (made.text() != hash)
        return bad("The bytes do not hash to the file's name.");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (auto written = zorv_core::atomic_file::write(file, request.body); !written)
        return Response::text(500, written.error().to_string());
    return Response::json(200, protocol::to_json(protocol::KeptFile{made, request.body.size()}));
}

// ---- bulk transfers -----------------------------------------------------------------------

Response Cloud::part(Request const& request, state::Signed const& who, std::string const& id, std::string const& number) {
    if (request.method != "PUT")
        return not_found();
    auto const n = zorv_core::http_head::decimal(number);
    if (!n || *n == 0 || *n > 10000)
        return bad("Parts are numbered from 1.");
    std::scoped_lock lock(m_mutex);
    forget_stale_uploads();
    auto found = m_uploads.find(id);
    if (found == m_uploads.end() || found->second.account != who.account.id ||
        request.query_value("upload") != found->second.token)
        return not_found();
    auto& parts = found->second.parts;
    auto const key = static_cast<std::uint16_t>(*n);
    std::size_t held = request.body.size();
    for (auto const& [_, upload] : m_uploads)
        for (auto const& [number, bytes] : upload.parts)
            held += &upload == &found->second && number == key ? 0 : bytes.size();
    if (held > uploads_limit)
        return Response::text(503, "The cloud holds too many unfinished uploads; try again later.");
    parts[key] = request.body;
    found->second.touched_ms = m_options.now_ms();
    auto const etag = zorv_core::sha256::hex(zorv_core::sha256::of(request.body)).substr(0, 32);
    return Response::json(200, json::Object().add("part", *n).add("etag", etag));
}

std::string Cloud::begin_upload(std::string const& id, state::Signed const& who, fs::path files) {
    Upload upload{who.account.id, state::new_id("u"), {}, std::move(files), m_options.now_ms()};
    auto token = upload.token;
    std::scoped_lock lock(m_mutex);
    forget_stale_uploads();
    m_uploads[id] = std::move(upload);
    return token;
}

void Cloud::forget_stale_uploads() {
    auto const now = m_options.now_ms();
    std::erase_if(m_uploads, [&](auto const& entry) {
        auto const& upload = entry.second;
        if (now - upload.touched_ms < upload_life_ms)
            return false;
        std::error_code ec;
        if (!upload.files.empty())
            fs::remove_all(upload.files.parent_path(), ec);
        return true;
    });
}

// The uploaded parts that the finishing body lists, joined in order; the upload ends.
Result<std::string> Cloud::joined_parts(Request const& request, state::Signed const& who, std::string const& id,
                                        json::Value const& body) {
    Upload upload;
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_uploads.find(id);
        if (found == m_uploads.end() || found->second.account != who.account.id ||
            request.query_value("upload") != found->second.token)
            return tl::make_unexpected(Error::failed("no such upload"));
        upload = std::move(found->second);
        m_uploads.erase(found);
    }
    auto const* object = body.object();
    auto const* parts = object ? object->find("parts") : nullptr;
    if (!parts || !parts->array())
        return tl::make_unexpected(Error::failed("the body lists no parts"));
    std::string bytes;
    std::uint64_t expected = 1;
    for (auto const& item : *parts->array()) {
        auto const* receipt = item.object();
        auto const* number = receipt ? receipt->find("part") : nullptr;
        auto const* n = number ? std::get_if<std::uint64_t>(&number->data) : nullptr;
        if (!n || *n != expected || !upload.parts.count(static_cast<std::uint16_t>(*n)))
            return tl::make_unexpected(Error::failed("the parts are not the uploaded ones in order"));
        bytes += upload.parts[static_cast<std::uint16_t>(*n)];
        ++expected;
    }
    return bytes;
}

Response Cloud::arrivals(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 1 && request.method == "POST") {
        auto const id = state::new_id("r");
        auto const token = begin_upload(id, who, m_options.state / "arrivals" / id / "files");
        return Response::json(200, json::Object().add("id", id).add("upload", token));
    }
    if (path.size() < 2 || !state::is_safe_id(path[1]))
        return not_found();
    auto const& id = path[1];
    if (path.size() == 4 && path[2] == "parts")
        return part(request, who, id, path[3]);
    if (path.size() == 4 && path[2] == "files") {
        if (!is_hash(path[3]))
            return not_found();
        {
            std::scoped_lock lock(m_mutex);
            auto found = m_uploads.find(id);
            if (found == m_uploads.end() || found->second.account != who.account.id)
                return not_found();
        }
        return files(request, m_options.state / "arrivals" / id / "files", path[3]);
    }
    if (path.size() != 2 || request.method != "POST")
        return not_found();
    auto body = json::parse(request.body);
    if (!body || !body->object())
        return bad("The body is not a JSON object.");
    auto const* look_value = body->object()->find("look");
    auto look = look_value ? protocol::read_space_look(*look_value) : json::Read<protocol::SpaceLook>(tl::make_unexpected(json::ReadError{"no look", {}}));
    auto const mover = text_of(*body, "mover");
    if (!look || !mover)
        return bad("An arrival names its look and its mover.");
    auto bytes = joined_parts(request, who, id, *body);
    if (!bytes)
        return bad(bytes.error().to_string());
    // The snapshot becomes the store of a new space whose owner is the caller.
    auto const entry = m_state->make_space(who.account.id, look->name, look->letter, look->color);
    auto const folder = m_options.state / "spaces" / entry.id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto restored = zorv_data::sqlite::SqliteFile::open((folder / "space.sqlite").string())
                        .and_then([](zorv_data::sqlite::SqliteFile file) { return zorv_data::store::restore(std::move(file)); })
                        .and_then([&](zorv_data::store::Restoring restoring) {
                            return restoring.take(*bytes).and_then([&] {
                                return std::move(restoring).finish_for(
                                    zorv_data::history::Mover{*mover, who.account.id});
                            });
                        });
    if (!restored) {
        m_state->set_removed(entry.id);
        return bad("The snapshot can't be restored: " + restored.error().to_string());
    }
    auto owned = (*restored)->record_member(zorv_core::host::Member::make(who.account.id, who.account.name), m_options.now_ms())
                     .and_then([&] {
                         return (*restored)->change_roles(roles::change::SpaceRole{who.account.id, roles::SpaceRole::Owner});
                     });
    restored->reset();  // the room opens the file itself
    if (!owned)
        return Response::text(500, owned.error().to_string());
    // The kept files that came with it.
    fs::rename(m_options.state / "arrivals" / id / "files", folder / "files", ec);
    fs::remove_all(m_options.state / "arrivals" / id, ec);
    return Response::json(200, json::Object().add("id", entry.id));
}

Response Cloud::departure(std::shared_ptr<room::Room> const& held) {
    protocol::Structure structure;
    if (auto entry = m_state->space(held->id()))
        structure.look = protocol::SpaceLook{entry->name, entry->letter, entry->color};
    auto apps = held->store()->apps();
    if (!apps)
        return Response::text(500, apps.error().to_string());
    for (auto const& app : *apps) {
        auto sources = held->store()->sources(app);
        if (!sources)
            continue;
        protocol::TurnApp turn_app;
        turn_app.id = app;
        turn_app.made_from = sources->at;
        turn_app.sources.files = sources->value;
        structure.apps.push_back(std::move(turn_app));
    }
    return Response::json(200, protocol::to_json(structure));
}

Response Cloud::sent_to_support(std::string const& account, std::string const& bytes) {
    auto const reference = state::new_id("");
    auto const folder = m_options.state / "support";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (auto written = zorv_core::atomic_file::write(folder / (reference + ".snapshot"), bytes, {0600}); !written)
        return Response::text(500, written.error().to_string());
    {
        std::scoped_lock lock(m_mutex);
        m_support[reference] = account;
    }
    return Response::json(200, json::Object().add("reference", reference).add("until_ms", m_options.now_ms() + support_kept_ms));
}

Response Cloud::support_of_space(state::Signed const& who, std::shared_ptr<room::Room> const& held) {
    auto snapshot = held->store()->snapshot();
    if (!snapshot)
        return Response::text(500, snapshot.error().to_string());
    std::string bytes;
    while (true) {
        auto chunk = snapshot->next();
        if (!chunk)
            return Response::text(500, chunk.error().to_string());
        if (!*chunk)
            break;
        bytes += **chunk;
    }
    (void)held->store()->record_sent_to_support(who.account.id);
    return sent_to_support(who.account.id, bytes);
}

Response Cloud::support(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    if (path.size() == 1 && request.method == "POST") {
        auto const reference = state::new_id("");
        auto const token = begin_upload(reference, who, {});
        return Response::json(200, json::Object().add("reference", reference).add("upload", token));
    }
    if (path.size() < 2 || !state::is_safe_id(path[1]))
        return not_found();
    if (path.size() == 4 && path[2] == "parts")
        return part(request, who, path[1], path[3]);
    if (path.size() != 2 || request.method != "POST")
        return not_found();
    auto body = json::parse(request.body);
    if (!body)
        return bad("The body is not JSON.");
    auto bytes = joined_parts(request, who, path[1], *body);
    if (!bytes)
        return bad(bytes.error().to_string());
    return sent_to_support(who.account.id, *bytes);
}

}

Result<std::unique_ptr<Service>> Service::start(Options options) {
    auto cloud = std::make_unique<Cloud>(std::move(options));
    ZORV_TRY(cloud->start());
    return std::unique_ptr<Service>(std::move(cloud));
}

}

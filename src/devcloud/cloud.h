// cloud: the local cloud service's one object, both its Service and its Control, shared
// by the units that answer its routes: service.cpp (starting, the Control, the routing
// and what every route uses), cloud_accounts.cpp (signing in, outside MCP clients),
// cloud_spaces.cpp (spaces, their members and roles), cloud_invitations.cpp and
// cloud_transfers.cpp (conversations, kept files, arrivals, departures, support copies).
// Only the service's own sources include it.
#pragma once

#include "data/audit/log.h"
#include "devcloud/http.h"
#include "devcloud/room.h"
#include "devcloud/service.h"
#include "devcloud/state.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}
namespace zorv_runtime::compile {
class CompileService;
}
namespace zorv_devcloud::sockets {
class Sockets;
}

namespace zorv_devcloud::cloud {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
using http::Request;
using http::Response;
using zorv_core::Result;

inline constexpr std::size_t mib = 1024 * 1024;
inline constexpr std::size_t json_limit = 10 * mib;
inline constexpr std::size_t part_limit = 8 * mib;
inline constexpr std::size_t file_limit = 25 * mib;
inline constexpr std::size_t conversation_limit = 16 * mib;
inline constexpr std::size_t small_limit = 64 * 1024;
inline constexpr std::int64_t support_kept_ms = 30LL * 24 * 3600 * 1000;

// The segments of a path between its slashes.
std::vector<std::string> segments_of(std::string const& path);
bool is_hash(std::string_view text);
// The text at `key` of a JSON object; none for anything else.
std::optional<std::string> text_of(zorv_core::json::Value const& body, std::string_view key);
// An account as others see it, and a space as its list shows it.
zorv_core::json::Value known(state::Account const& account, std::optional<std::string> picture);
zorv_core::json::Value listed(state::SpaceEntry const& space);

Response bad(std::string_view words);
// A body that must be a JSON object: anything else is answered 400 (see json_body).
Result<zorv_core::json::Value, Response> object_body(Request const& request);
Response not_found();
Response signed_out();
Response not_your_role();
// A store's refusal (a bad name, a rule of the roles) is the request's fault; anything
// else is the service's.
Response refused_by_store(zorv_data::DataError const& error);

zorv_data::audit::Asker asker_of(state::Signed const& who);
// An entry of the space's activity log; a log that can't be written loses the entry only.
void record(room::Room& room, state::Signed const& who, zorv_data::audit::Audited what);
// The member as the activity log names them: their name, or their id when they are gone.
zorv_data::audit::Who who_of(room::Room& room, std::string const& member);

// An upload under way: its parts as they came.
struct Upload {
    std::string account;
    std::string token;  // the upload id
    std::map<std::uint16_t, std::string> parts;
    fs::path files;  // where its kept files wait
    std::int64_t touched_ms = 0;  // when it began or last took a part
};

// An upload that takes no part for this long is dropped with its parts and files.
inline constexpr std::int64_t upload_life_ms = 30 * 60 * 1000;

class Cloud final : public Service, public Control {
public:
    explicit Cloud(Options options);
    ~Cloud() override;

    Result<void> start();

    std::uint16_t port() const override { return m_port.load(); }
    std::string address() const override {
        auto const& host = m_options.address;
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
    void cut_connections() override;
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
        auto held = room(space);
        if (!held)
            return;
        std::scoped_lock lock(m_mutex);
        m_call_hooks[space] = hook;  // for the room when it opens again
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
    // The space's room, opened when it is not open.
    Result<std::shared_ptr<room::Room>> room(std::string const& id);
    // Whether the account is a member of the space now, from its room when it is open and
    // else from its file, which opens no room.
    bool is_member_of(std::string const& space, std::string const& account);
    // The sweeper's thread: lets go of the rooms nobody used for `room_idle`.
    void let_idle_rooms_go();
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
    Response spaces_of(state::Signed const& who);
    Response new_space(Request const& request, state::Signed const& who);
    Response hand_on_ownership(Request const& request, state::Signed const& who, room::Room& held,
                               std::string const& space);
    // Who may use (`kind` "users") or change ("changers") one app of the space.
    Response choose_app_people(Request const& request, state::Signed const& who, room::Room& held,
                               std::string const& app, std::string const& kind);
    Response activity_log(room::Room& held);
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
    void forget_upload(Upload const& upload);  // its kept files; the caller drops it
    Result<std::string> joined_parts(Request const& request, state::Signed const& who, std::string const& id,
                                     json::Value const& body);
    Response sent_to_support(std::string const& account, std::string const& bytes);

    Options m_options;
    std::unique_ptr<state::State> m_state;
    std::shared_ptr<zorv_runtime::compile::CompileService> m_compiler;
    std::shared_ptr<zorv_check::syntax::Frontend> m_frontend;
    std::unique_ptr<sockets::Sockets> m_sockets;
    // Set once listening, while the server's threads already run: they read the port kept
    // beside it, never the pointer.
    std::unique_ptr<http::Server> m_server;
    std::atomic<std::uint16_t> m_port{0};

    std::mutex m_mutex;  // guards what follows
    // The open rooms, with when each was last asked for or held by someone. A room nobody
    // holds for `room_idle` is let go: its thread ends and its store closes.
    struct Open {
        std::shared_ptr<room::Room> room;
        std::chrono::steady_clock::time_point used;
    };
    std::map<std::string, Open> m_rooms;
    // The spaces whose room is being opened or let go, off the lock (a large store takes a
    // while to check): a request for one of them waits for it, the others go on.
    std::set<std::string> m_busy;
    std::condition_variable m_rooms_changed;  // with m_mutex, when a space is no longer busy
    std::map<std::string, CallHook> m_call_hooks;
    bool m_ending = false;
    std::condition_variable m_sweep;  // with m_mutex, wakes the sweeper to end
    std::thread m_sweeper;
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

}

// service: the local cloud service, `tallowin-devcloud`: the peer of every request the
// cloud client makes, for the tests, for `bash scripts/run` and for trying sharing on one
// computer. It is never installed and holds nothing of a real service's care: one folder
// of state, one SQLite store per cloud space, everything on loopback.
//
// A test starts it in process on port 0 with a state folder of its own and reaches its
// Control, which the network never reaches.
#pragma once

#include "core/json.h"
#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "core/result.h"
#include "core/version.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_data::store {
class SqliteStore;
}

namespace zorv_devcloud {

struct Options {
    std::filesystem::path state;          // the state folder, made when missing
    std::string address = "127.0.0.1";    // or "::1"; nothing else is accepted
    std::uint16_t port = 0;               // 0: the system chooses
    zorv_core::version::Version minimum;  // a hello of an older program is closed with 4426
    bool turns = true;                    // start the compile service that checks turns and runs offered functions
    std::function<std::int64_t()> now_ms; // the clock; the system's when empty
    // A space's WebSocket that sends no hello within `hello_time` of its handshake, or
    // nothing at all for `silence_time`, is let go; one account holds at most
    // `connections_per_account` of them at once.
    std::chrono::milliseconds hello_time{5000};
    std::chrono::milliseconds silence_time{20000};
    std::size_t connections_per_account = 256;
    // A space's room (its thread, its store) that no connection or request holds for this
    // long is let go, and opened again when one needs it.
    std::chrono::milliseconds room_idle{60000};
    // The bytes of unfinished uploads one account may hold, and all accounts together: a
    // part that would pass the second drops the uploads of other accounts that have waited
    // longest for their next part.
    std::size_t uploads_per_account = 128 * 1024 * 1024;
    std::size_t uploads_total = 512 * 1024 * 1024;
    // A test key and certificate: the service then speaks https and wss only.
    std::optional<std::filesystem::path> certificate;
    std::optional<std::filesystem::path> key;
};

// What a test may do to the service, never reachable over the network.
class Control {
public:
    virtual ~Control();
    // The next WebSocket upgrade is answered with this status instead.
    virtual void refuse_next_upgrade(std::uint16_t status) = 0;
    // Every connection of the space is closed with the code.
    virtual void close_connections(std::string const& space, std::uint16_t code) = 0;
    // Every connection is cut without a close frame.
    virtual void cut_connections() = 0;
    // The next answer to a file download carries other bytes than the file's.
    virtual void change_next_file() = 0;
    // The next HTTP answer's body is cut after half its bytes and the connection closed.
    virtual void cut_next_body() = 0;
    // While held, every HTTP answer waits (the request has taken effect) until released.
    virtual void hold_answers(bool held) = 0;
    // The next HTTP answer is given again, in place of its own, to the request after it.
    virtual void repeat_next_answer() = 0;
    // The account's picture, served at an address of its own from now on.
    virtual void set_picture(std::string const& account, std::string bytes) = 0;
    // Marks the space removed: connections close and every request about it answers 410.
    virtual void remove_space(std::string const& space) = 0;
    // The next frame the space sends goes out twice; the next two go out in swapped
    // order; frames wait while held and go in order when released.
    virtual void repeat_next_frame(std::string const& space) = 0;
    virtual void swap_next_frames(std::string const& space) = 0;
    virtual void hold_frames(std::string const& space, bool held) = 0;
    // A question for the person goes to every connection of the space (the "sheet"
    // stream is scripted only).
    virtual void ask_sheet(std::string const& space, zorv_core::protocol::SheetAsk ask) = 0;
    // Calls of offered functions in the space are answered by the hook.
    using CallHook = std::function<zorv_core::protocol::CallNews(zorv_core::protocol::CallAsk const& ask,
                                                                 std::string const& member)>;
    virtual void answer_calls(std::string const& space, CallHook hook) = 0;
    // An outside MCP client the account allowed, as GET /mcp/clients lists it; its "id" and
    // "version" (a number) are read from the record.
    virtual void allow_mcp_client(std::string const& account, zorv_core::json::Value record) = 0;
    // The account's id by its name, for tests that signed in by name.
    virtual std::optional<std::string> account_named(std::string const& name) = 0;
    // The store of a cloud space, for writes in process beside those over a connection;
    // null for an unknown space.
    virtual std::shared_ptr<zorv_data::store::SqliteStore> store_of(std::string const& space) = 0;
};

class Service {
public:
    static zorv_core::Result<std::unique_ptr<Service>> start(Options options);
    virtual ~Service();

    virtual std::uint16_t port() const = 0;
    // "http://127.0.0.1:<port>" (or "http://[::1]:<port>"); with TLS
    // "https://localhost:<port>" (or "https://[::1]:<port>").
    virtual std::string address() const = 0;
    virtual Control& control() = 0;
};

}

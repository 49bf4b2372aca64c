// protocol/from_device: the bodies of the frames a device sends to a cloud space, one
// record per stream. The device writes them and the space reads them.
//
// JSON forms: protocol/from_device_json.h.
#pragma once

#include "core/json.h"
#include "core/protocol/carried.h"
#include "core/protocol/stream.h"
#include "core/typing/wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_core::protocol {

// ---- "space" ------------------------------------------------------------------------------

namespace space_ask {
// The greeting, always the first frame of a connection. `applied` is the highest "space"
// seq the device has taken in, absent while it has taken in none.
struct Hello {
    std::uint32_t protocol = 1;
    Version zorv;
    Who member;
    std::optional<std::uint64_t> applied;
    bool operator==(Hello const&) const = default;
};
// Sent when a live query subscription is answered outdated.
struct Open {
    bool operator==(Open const&) const = default;
};
struct Close {
    bool operator==(Close const&) const = default;
};
// The person set the space's name, letter and colour.
struct Look {
    SpaceLook look;
    bool operator==(Look const&) const = default;
};
// A fault report of an app: `app` is the commit holding the app sources that ran.
struct ReportFault {
    std::optional<std::uint64_t> app;
    Version runtime;
    protocol::Fault fault;
    bool operator==(ReportFault const&) const = default;
};
// Whether the chat agent may read the space's rows.
struct ChatReadsData {
    bool allowed = true;
    bool operator==(ChatReadsData const&) const = default;
};
}

using SpaceAsk = std::variant<space_ask::Hello, space_ask::Open, space_ask::Close, space_ask::Look,
                              space_ask::ReportFault, space_ask::ChatReadsData>;

// ---- "live" -------------------------------------------------------------------------------

// Canvas coordinates of a pointer.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(Point const&) const = default;
};

namespace live_sent {
// The person's presence as app `app` shares it; no app for a presence no app shares.
struct Presence {
    std::optional<std::string> app;
    json::Value state;
    bool operator==(Presence const&) const = default;
};
struct Away {
    bool operator==(Away const&) const = default;
};
struct Channel {
    std::string app;
    std::string topic;
    json::Value value;
    bool operator==(Channel const&) const = default;
};
struct Event {
    std::string app;
    std::string name;
    json::Value value;
    bool operator==(Event const&) const = default;
};
struct Pointer {
    std::string app;
    std::string canvas;
    std::optional<Point> at;
    bool operator==(Pointer const&) const = default;
};
struct Typing {
    std::string app;
    std::string text;
    typing::TypingAsk ask;
    bool operator==(Typing const&) const = default;
};
}

using LiveSent = std::variant<live_sent::Presence, live_sent::Away, live_sent::Channel, live_sent::Event,
                              live_sent::Pointer, live_sent::Typing>;

// ---- "sheet" ------------------------------------------------------------------------------

// The person's answer to a SheetAsk. A device of this system never sends it.
struct SheetAnswer {
    std::string id;
    bool given = false;
    bool operator==(SheetAnswer const&) const = default;
};

// ---- "turn" -------------------------------------------------------------------------------

namespace turn_ask {
struct Apply {
    std::string id;
    std::optional<std::string> conversation;
    std::string author;
    std::string intent;
    std::vector<TurnApp> apps;
    bool operator==(Apply const&) const = default;
};
struct Undo {
    std::string id;
    std::uint64_t commit = 0;
    bool operator==(Undo const&) const = default;
};
struct Redo {
    std::string id;
    std::uint64_t commit = 0;
    bool operator==(Redo const&) const = default;
};
}

using TurnAsk = std::variant<turn_ask::Apply, turn_ask::Undo, turn_ask::Redo>;

std::string const& id_of(TurnAsk const& ask);

// ---- "query" ------------------------------------------------------------------------------

// A read outside any app's compiled templates, as outside clients ask for them.
struct OneOffRead {
    std::string app;
    std::string sql;
    std::vector<json::Value> values;
    std::optional<std::string> client;
    bool operator==(OneOffRead const&) const = default;
};

namespace query_ask {
struct Subscribe {
    std::uint64_t id = 0;
    protocol::Query query;
    bool operator==(Subscribe const&) const = default;
};
struct Drop {
    std::uint64_t id = 0;
    bool operator==(Drop const&) const = default;
};
struct Once {
    std::uint64_t id = 0;
    OneOffRead read;
    bool operator==(Once const&) const = default;
};
}

using QueryAsk = std::variant<query_ask::Subscribe, query_ask::Drop, query_ask::Once>;

// ---- "write", "call", "stored", "search" --------------------------------------------------

struct WriteAsk {
    std::string id;
    std::int64_t sent_at_ms = 0;
    protocol::Write write;
    std::optional<std::string> client;  // the outside MCP client it is made for
    std::optional<std::string> agent;   // the coding agent it is made for
    bool operator==(WriteAsk const&) const = default;
};

// A call of app `app`'s offered function `function`, made by app `from`.
struct CallAsk {
    std::string id;
    std::int64_t sent_at_ms = 0;
    std::string from;
    std::string app;
    std::string function;
    std::vector<json::Value> args;
    std::optional<std::string> client;
    std::optional<std::string> agent;
    bool operator==(CallAsk const&) const = default;
};

// One value kept for an app and the person.
struct Remember {
    std::string app;
    std::string key;
    json::Value value;
    bool operator==(Remember const&) const = default;
};

struct SearchAsk {
    std::uint64_t id = 0;
    std::string words;
    bool operator==(SearchAsk const&) const = default;
};

// ---- the body -----------------------------------------------------------------------------

// One alternative per stream, in the order of Stream.
using FromDevice = std::variant<SpaceAsk, LiveSent, SheetAnswer, TurnAsk, QueryAsk, WriteAsk, CallAsk, Remember, SearchAsk>;

inline Stream stream_of(FromDevice const& body) { return static_cast<Stream>(body.index()); }

}

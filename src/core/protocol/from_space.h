// protocol/from_space: the bodies of the frames a cloud space sends to a device, one
// record per stream. The space writes them; the device reads them and hands them on.
//
// JSON forms: protocol/from_space_json.h.
#pragma once

#include "core/json.h"
#include "core/protocol/carried.h"
#include "core/protocol/from_device.h"
#include "core/protocol/stream.h"
#include "core/typing/wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_core::protocol {

// ---- "space" ------------------------------------------------------------------------------

// The space's answer to the greeting.
struct Welcome {
    std::uint32_t protocol = 1;
    Version zorv;
    protocol::Member member;
    std::optional<std::uint64_t> commit;  // the space's newest commit, absent when it has none
    bool operator==(Welcome const&) const = default;
};

// What one commit changed in the space's state.
struct Landed {
    std::uint64_t commit = 0;
    std::optional<protocol::Activity> activity;
    std::optional<SpaceLook> look;
    std::vector<AppState> apps;        // every app whose state changed, whole
    std::vector<std::string> removed;  // ids of apps that were removed
    std::optional<OwnLayout> own_layout;
    std::optional<bool> chat_reads_data;
    bool operator==(Landed const&) const = default;
};

// The whole member list of the space.
struct People {
    std::vector<MemberState> members;
    bool operator==(People const&) const = default;
};

using SpaceNews = std::variant<Welcome, Snapshot, Landed, People>;

// ---- "live" -------------------------------------------------------------------------------

// What other members' devices sent as LiveSent, with the sender added.
namespace live_heard {
struct Presence {
    protocol::Member member;
    std::optional<std::string> app;
    json::Value state;
    bool operator==(Presence const&) const = default;
};
// The member left.
struct Gone {
    protocol::Member member;
    bool operator==(Gone const&) const = default;
};
struct Channel {
    protocol::Member from;
    std::string app;
    std::string topic;
    json::Value value;
    bool operator==(Channel const&) const = default;
};
struct Event {
    protocol::Member from;
    std::string app;
    std::string name;
    json::Value value;
    bool operator==(Event const&) const = default;
};
struct Pointer {
    protocol::Member from;
    std::string app;
    std::string canvas;
    std::optional<Point> at;
    bool operator==(Pointer const&) const = default;
};
struct Typing {
    protocol::Member from;
    std::string app;
    std::string text;
    typing::TypingStep step;
    bool operator==(Typing const&) const = default;
};
}

using LiveHeard = std::variant<live_heard::Presence, live_heard::Gone, live_heard::Channel, live_heard::Event,
                               live_heard::Pointer, live_heard::Typing>;

// ---- "sheet" ------------------------------------------------------------------------------

enum class SheetKind { Approval, Permission };

// A question the space asks the person; `words` is the question as shown. A device of
// this system reads it and drops it without answering.
struct SheetAsk {
    std::string id;
    SheetKind kind = SheetKind::Approval;
    std::string words;
    bool operator==(SheetAsk const&) const = default;
};

// ---- "turn" -------------------------------------------------------------------------------

// One problem the space's checks found in an app's files.
struct Problem {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::string message;
    bool operator==(Problem const&) const = default;
};

namespace turn_answer {
// The turn became this commit.
struct Landed {
    protocol::Commit commit;
    bool operator==(Landed const&) const = default;
};
// The space's checks found problems; nothing was applied.
struct Problems {
    std::vector<Problem> problems;
    bool operator==(Problems const&) const = default;
};
// Not applied: the texts name what changed in the space meanwhile.
struct Moved {
    std::vector<std::string> changes;
    bool operator==(Moved const&) const = default;
};
// Refused; the text says why, for the person.
struct Refused {
    std::string words;
    bool operator==(Refused const&) const = default;
};
}

using TurnAnswer = std::variant<turn_answer::Landed, turn_answer::Problems, turn_answer::Moved, turn_answer::Refused>;

// The diagnostic text of an answer, for reports of an answer a caller did not expect:
// the variant's name and its content in parentheses, as `Moved(["tasks"])`.
std::string diagnostic(TurnAnswer const& answer);

struct TurnNews {
    std::string id;
    TurnAnswer answer;
    bool operator==(TurnNews const&) const = default;
};

// ---- "query" ------------------------------------------------------------------------------

namespace query_news {
// The current result of query `id`, as of commit `commit`.
struct Rows {
    std::uint64_t id = 0;
    std::optional<std::uint64_t> commit;
    std::vector<json::Object> rows;  // one object per row, keyed by column name
    bool operator==(Rows const&) const = default;
};
// The query can't be answered.
struct Refused {
    std::uint64_t id = 0;
    std::string words;
    bool operator==(Refused const&) const = default;
};
// The query no longer fits the space.
struct Outdated {
    std::uint64_t id = 0;
    std::string words;
    bool operator==(Outdated const&) const = default;
};
}

using QueryNews = std::variant<query_news::Rows, query_news::Refused, query_news::Outdated>;

// ---- "write", "call" ----------------------------------------------------------------------

namespace write_news {
struct Landed {
    std::string id;
    protocol::Commit commit;
    bool operator==(Landed const&) const = default;
};
struct Refused {
    std::string id;
    std::string words;
    bool operator==(Refused const&) const = default;
};
}

using WriteNews = std::variant<write_news::Landed, write_news::Refused>;

namespace called {
// The function's result.
struct Returned {
    json::Value value;
    bool operator==(Returned const&) const = default;
};
// The function's error message.
struct Threw {
    std::string message;
    bool operator==(Threw const&) const = default;
};
}

using Called = std::variant<called::Returned, called::Threw>;

// An app event the called function emitted.
struct Emitted {
    std::string name;
    json::Value value;
    bool operator==(Emitted const&) const = default;
};

struct CallNews {
    std::string id;
    Called outcome;
    std::vector<Emitted> emitted;  // in order; empty when missing
    bool operator==(CallNews const&) const = default;
};

// ---- "stored", "search" -------------------------------------------------------------------

// The person's whole set of kept values in the space.
struct Remembered {
    std::vector<Remember> values;
    bool operator==(Remembered const&) const = default;
};

struct SearchNews {
    std::uint64_t id = 0;
    std::vector<FoundRow> found;
    bool operator==(SearchNews const&) const = default;
};

// ---- the body -----------------------------------------------------------------------------

// One alternative per stream, in the order of Stream.
using FromSpace = std::variant<SpaceNews, LiveHeard, SheetAsk, TurnNews, QueryNews, WriteNews, CallNews, Remembered, SearchNews>;

inline Stream stream_of(FromSpace const& body) { return static_cast<Stream>(body.index()); }

}

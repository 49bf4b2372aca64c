// The "space", "live" and "sheet" bodies a space sends, and the body as a whole. The
// answers to requests are in answers_json.cpp.
#include "core/protocol/from_space_json.h"

#include "core/json/record.h"
#include "core/json_tagged.h"
#include "core/overloaded.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/from_space_records.h"
#include "core/protocol/record_json.h"

#include <array>
#include <string_view>

namespace zorv_core::protocol {

using json::Read;
using json::read_record;
using json::Value;
using json::write_record;

namespace {

using Names = std::string_view const;

// Each name stands at the index of its alternative in SpaceNews, which read_space_news() switches
// on. The writer spells the same names out, so a rename has to touch both.
constexpr std::array<Names, 4> space_news_names{"welcome", "snapshot", "landed", "people"};
constexpr std::array<Names, 6> live_heard_names{"presence", "gone", "channel", "event", "pointer", "typing"};
// Used in both directions by enum value: Approval is 0 and `approval`, Permission is 1 and
// `permission`.
constexpr std::array<Names, 2> sheet_kind_names{"approval", "permission"};

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(Welcome const& welcome) { return write_record(welcome); }
// Absent parts stay visible as null: a Landed with nothing but commit 7 has `commit` 7, empty
// arrays for `apps` and `removed`, and null for the other four keys.
Value to_json(Landed const& landed) { return write_record(landed); }
Value to_json(People const& people) { return write_record(people); }

// The lambdas cover each alternative by type with no catch-all, so a new alternative does not
// compile until it gets a name here. An empty People becomes {"people":{"members":[]}}.
Value to_json(SpaceNews const& news) {
    return std::visit(Overloaded{
        [](Welcome const& welcome) { return json_tagged::write("welcome", to_json(welcome)); },
        [](Snapshot const& snapshot) { return json_tagged::write("snapshot", to_json(snapshot)); },
        [](Landed const& landed) { return json_tagged::write("landed", to_json(landed)); },
        [](People const& people) { return json_tagged::write("people", to_json(people)); }}, news);
}

Value to_json(LiveHeard const& heard) {
    return std::visit(Overloaded{
        [](live_heard::Presence const& p) { return json_tagged::write("presence", write_record(p)); },
        [](live_heard::Gone const& g) { return json_tagged::write("gone", write_record(g)); },
        [](live_heard::Channel const& c) { return json_tagged::write("channel", write_record(c)); },
        [](live_heard::Event const& e) { return json_tagged::write("event", write_record(e)); },
        [](live_heard::Pointer const& p) { return json_tagged::write("pointer", write_record(p)); },
        [](live_heard::Typing const& t) { return json_tagged::write("typing", write_record(t)); }}, heard);
}

// The kind indexes the array unchecked, so it has to be one of the two enumerators.
Value to_json(SheetKind kind) { return Value(sheet_kind_names[static_cast<std::size_t>(kind)]); }

Value to_json(SheetAsk const& ask) { return write_record(ask); }

// Writes the record alone, without naming its stream; read_from_space() therefore needs the stream
// from its caller.
Value to_json(FromSpace const& body) {
    return std::visit([](auto const& record) { return to_json(record); }, body);
}

// ---- readers ------------------------------------------------------------------------------




Read<SpaceNews> read_space_news(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum SpaceNews", space_news_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    // The default is index 3, `people`. A name added to the array needs its own case, or its
    // content would be read as a People.
    switch (tag.index) {
    case 0: return as<SpaceNews>(read_record<Welcome>)(content);
    case 1: return SpaceNews(std::in_place_index<1>, ZORV_TRY(read_snapshot(content)));
    case 2: return as<SpaceNews>(read_record<Landed>)(content);
    default: return as<SpaceNews>(read_record<People>)(content);
    }
}

Read<LiveHeard> read_live_heard(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum LiveHeard", live_heard_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    // The cases follow live_heard_names, and the default is index 5, `typing`.
    switch (tag.index) {
    case 0: return as<LiveHeard>(read_record<live_heard::Presence>)(content);
    case 1: return as<LiveHeard>(read_record<live_heard::Gone>)(content);
    case 2:
        return as<LiveHeard>(read_record<live_heard::Channel>)(content);
    case 3:
        return as<LiveHeard>(read_record<live_heard::Event>)(content);
    case 4: return as<LiveHeard>(read_record<live_heard::Pointer>)(content);
    default: return as<LiveHeard>(read_record<live_heard::Typing>)(content);
    }
}

Read<SheetKind> read_sheet_kind(Value const& value) {
    auto index = ZORV_TRY(json::read_variant(value, sheet_kind_names));
    return static_cast<SheetKind>(index);
}

Read<SheetAsk> read_sheet_ask(Value const& value) { return read_record<SheetAsk>(value); }

// The stream picks the reader by position: index 2 reaches read_sheet_ask(), and SheetAsk is
// alternative 2 of FromSpace. The readers, the alternatives and the enumerators of Stream have to
// keep one order.
Read<FromSpace> read_from_space(Stream stream, Value const& value) {
    // The alternatives are in the order of the streams.
    return read_alternative<FromSpace>(
        static_cast<std::size_t>(stream), value, read_space_news, read_live_heard, read_sheet_ask, read_turn_news,
        read_query_news, read_write_news, read_call_news, read_remembered, read_search_news);
}

}

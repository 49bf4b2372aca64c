/*
 * Writes and reads the bodies a device sends, one pair of functions for each record or choice. On
 * the way out, to_json of FromDevice dispatches on the alternative held; on the way in,
 * read_from_device dispatches on the stream, which the caller must already know since a body does
 * not name it. Choices inside a stream are told apart by a tag, whose place in a name table
 * selects the record to read.
 */
#include "core/protocol/from_device_json.h"

#include "core/json/record.h"
#include "core/protocol/from_device_records.h"
#include "core/json_tagged.h"
#include "core/overloaded.h"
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

// The places are the case numbers of read_space_ask: "fault" is place 4 and is read as
// ReportFault. The writer spells the tags out itself, so a changed name has to change there too,
// and a changed order has to change the cases.
constexpr std::array<Names, 6> space_ask_names{"hello", "open", "close", "look", "fault", "chat_reads_data"};
constexpr std::array<Names, 6> live_sent_names{"presence", "away", "channel", "event", "pointer", "typing"};
constexpr std::array<Names, 3> turn_ask_names{"apply", "undo", "redo"};
constexpr std::array<Names, 3> query_ask_names{"subscribe", "drop", "once"};

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(SpaceAsk const& ask) {
    // Open and Close hold nothing, so each is written as its bare name; the others put their
    // content under the tag. Look and ChatReadsData put their single field there directly, without
    // a record around it.
    return std::visit(Overloaded{
        [](space_ask::Hello const& hello) { return json_tagged::write("hello", write_record(hello)); },
        [](space_ask::Open const&) { return Value("open"); },
        [](space_ask::Close const&) { return Value("close"); },
        [](space_ask::Look const& look) { return json_tagged::write("look", to_json(look.look)); },
        [](space_ask::ReportFault const& report) { return json_tagged::write("fault", write_record(report)); },
        [](space_ask::ChatReadsData const& setting) { return json_tagged::write("chat_reads_data", setting.allowed); }}, ask);
}

// Written as a pair in the order x, y, with no keys: Point{1.5, 2.5} becomes [1.5,2.5]. read_point
// relies on that order.
Value to_json(Point const& point) { return json::Array{point.x, point.y}; }

Value to_json(LiveSent const& sent) {
    return std::visit(Overloaded{
        [](live_sent::Presence const& p) { return json_tagged::write("presence", write_record(p)); },
        [](live_sent::Away const&) { return Value("away"); },
        [](live_sent::Channel const& c) { return json_tagged::write("channel", write_record(c)); },
        [](live_sent::Event const& e) { return json_tagged::write("event", write_record(e)); },
        [](live_sent::Pointer const& p) { return json_tagged::write("pointer", write_record(p)); },
        [](live_sent::Typing const& t) { return json_tagged::write("typing", write_record(t)); }}, sent);
}

Value to_json(SheetAnswer const& answer) { return write_record(answer); }

Value to_json(TurnAsk const& ask) {
    return std::visit(Overloaded{
        [](turn_ask::Apply const& apply) { return json_tagged::write("apply", write_record(apply)); },
        [](turn_ask::Undo const& undo) { return json_tagged::write("undo", write_record(undo)); },
        [](turn_ask::Redo const& redo) { return json_tagged::write("redo", write_record(redo)); }}, ask);
}

Value to_json(OneOffRead const& read) { return write_record(read); }

Value to_json(QueryAsk const& ask) {
    return std::visit(Overloaded{
        [](query_ask::Subscribe const& s) { return json_tagged::write("subscribe", write_record(s)); },
        [](query_ask::Drop const& d) { return json_tagged::write("drop", write_record(d)); },
        [](query_ask::Once const& o) { return json_tagged::write("once", write_record(o)); }}, ask);
}

Value to_json(WriteAsk const& ask) { return write_record(ask); }
Value to_json(CallAsk const& ask) { return write_record(ask); }
Value to_json(Remember const& remember) { return write_record(remember); }
Value to_json(SearchAsk const& ask) { return write_record(ask); }

// Overload resolution picks the writer for the alternative held, so a new alternative needs its
// own to_json. The stream is not part of the result; the frame writer adds it.
Value to_json(FromDevice const& body) {
    return std::visit([](auto const& record) { return to_json(record); }, body);
}

// ---- readers ------------------------------------------------------------------------------

Read<SpaceAsk> read_space_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum SpaceAsk", space_ask_names));
    // The two asks without content are settled first, since the step after this switch requires
    // content.
    switch (tag.index) {
    case 1: ZORV_TRY(json_tagged::no_content(tag)); return space_ask::Open{};
    case 2: ZORV_TRY(json_tagged::no_content(tag)); return space_ask::Close{};
    default: break;
    }
    // Only places 0, 3, 4 and 5 get this far.
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    // as<SpaceAsk> adapts the reader of one alternative so that its result is the whole variant.
    case 0: return as<SpaceAsk>(read_record<space_ask::Hello>)(content);
    case 3: return space_ask::Look{ZORV_TRY(read_space_look(content))};
    case 4: return as<SpaceAsk>(read_record<space_ask::ReportFault>)(content);
    // Place 5, "chat_reads_data", whose content is a bare boolean, as the writer makes it.
    default: return space_ask::ChatReadsData{ZORV_TRY(json::read_bool(content))};
    }
}

Read<Point> read_point(Value const& value) {
    auto const* pair = value.array();
    if (!pair)
        return make_unexpected(json::invalid_type(value, "a tuple of size 2"));
    // The length is checked before the elements are indexed. An array of three numbers fails with
    // an error naming the length 3; extra numbers are not ignored.
    if (pair->size() != 2)
        return make_unexpected(json::ReadError{json::message::invalid_length(pair->size(), "a tuple of size 2"), value.end});
    return Point{ZORV_TRY(json::read_f64((*pair)[0])), ZORV_TRY(json::read_f64((*pair)[1]))};
}

Read<LiveSent> read_live_sent(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum LiveSent", live_sent_names));
    // "away" is the one live body without content, so it returns before content is required.
    if (tag.index == 1) {
        ZORV_TRY(json_tagged::no_content(tag));
        return live_sent::Away{};
    }
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    // Place 1 is already handled, which leaves "typing", place 5, to the default.
    switch (tag.index) {
    case 0: return as<LiveSent>(read_record<live_sent::Presence>)(content);
    case 2: return as<LiveSent>(read_record<live_sent::Channel>)(content);
    case 3: return as<LiveSent>(read_record<live_sent::Event>)(content);
    case 4: return as<LiveSent>(read_record<live_sent::Pointer>)(content);
    default: return as<LiveSent>(read_record<live_sent::Typing>)(content);
    }
}

Read<SheetAnswer> read_sheet_answer(Value const& value) { return read_record<SheetAnswer>(value); }

Read<TurnAsk> read_turn_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum TurnAsk", turn_ask_names));
    // Every turn ask has content, so it can be required before the switch. Undo and Redo have the
    // same fields, and only the tag tells them apart.
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<TurnAsk>(read_record<turn_ask::Apply>)(content);
    case 1: return as<TurnAsk>(read_record<turn_ask::Undo>)(content);
    default: return as<TurnAsk>(read_record<turn_ask::Redo>)(content);
    }
}

Read<OneOffRead> read_one_off_read(Value const& value) { return read_record<OneOffRead>(value); }

Read<QueryAsk> read_query_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum QueryAsk", query_ask_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    // The cases follow query_ask_names, with "once" as the default. A drop has just an id but is
    // still read as a record.
    switch (tag.index) {
    case 0: return as<QueryAsk>(read_record<query_ask::Subscribe>)(content);
    case 1: return as<QueryAsk>(read_record<query_ask::Drop>)(content);
    default: return as<QueryAsk>(read_record<query_ask::Once>)(content);
    }
}

Read<WriteAsk> read_write_ask(Value const& value) { return read_record<WriteAsk>(value); }

Read<CallAsk> read_call_ask(Value const& value) { return read_record<CallAsk>(value); }

Read<Remember> read_remember(Value const& value) { return read_record<Remember>(value); }

Read<SearchAsk> read_search_ask(Value const& value) { return read_record<SearchAsk>(value); }

// This reverses stream_of, which casts the variant's index to a Stream. The readers must stand in
// that same order: read_turn_ask is at place 3 because TurnAsk is alternative 3. A new stream
// needs the same place in Stream, in FromDevice and in this list.
Read<FromDevice> read_from_device(Stream stream, Value const& value) {
    // The alternatives are in the order of the streams.
    return read_alternative<FromDevice>(
        static_cast<std::size_t>(stream), value, read_space_ask, read_live_sent, read_sheet_answer, read_turn_ask,
        read_query_ask, read_write_ask, read_call_ask, read_remember, read_search_ask);
}

// Works without cases because each alternative has an `id`. The lambda's return type is spelled
// out so that a reference comes back; a deduced type would be a copy, and the returned reference
// would dangle. The result lives only as long as `ask`.
std::string const& id_of(TurnAsk const& ask) {
    return std::visit([](auto const& step) -> std::string const& { return step.id; }, ask);
}

}

// The "space", "live" and "sheet" bodies a space sends, and the body as a whole. The
// answers to requests are in answers_json.cpp.
#include "core/protocol/from_space_json.h"

#include "core/overloaded.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/record_json.h"
#include "core/json_tagged.h"

#include <array>
#include <string_view>

namespace zorv_core::protocol {

using json::Fields;
using json::Read;
using json::Value;

namespace {

using Names = std::string_view const;

constexpr std::array<Names, 4> space_news_names{"welcome", "snapshot", "landed", "people"};
constexpr std::array<Names, 6> live_heard_names{"presence", "gone", "channel", "event", "pointer", "typing"};
constexpr std::array<Names, 2> sheet_kind_names{"approval", "permission"};

constexpr std::array<Names, 4> welcome_order{"protocol", "zorv", "member", "commit"};
constexpr std::array<Names, 7> landed_order{"commit", "activity", "look", "apps", "removed", "own_layout", "chat_reads_data"};
constexpr std::array<Names, 1> people_order{"members"};
constexpr std::array<Names, 3> presence_order{"member", "app", "state"};
constexpr std::array<Names, 1> gone_order{"member"};
constexpr std::array<Names, 4> channel_order{"from", "app", "topic", "value"};
constexpr std::array<Names, 4> event_order{"from", "app", "name", "value"};
constexpr std::array<Names, 4> pointer_order{"from", "app", "canvas", "at"};
constexpr std::array<Names, 4> typing_order{"from", "app", "text", "step"};
constexpr std::array<Names, 3> sheet_ask_order{"id", "kind", "words"};

template<class T>
Value nullable_json(std::optional<T> const& value) {
    return value ? to_json(*value) : Value(nullptr);
}

Value landed_json(Landed const& landed) {
    json::Object object;
    object.add("commit", landed.commit).add("activity", nullable_json(landed.activity)).add("look", nullable_json(landed.look));
    object.add("apps", list(landed.apps, [](AppState const& app) { return to_json(app); }));
    object.add("removed", list(landed.removed, [](std::string const& id) { return Value(id); }));
    object.add("own_layout", nullable_json(landed.own_layout)).add("chat_reads_data", or_null(landed.chat_reads_data));
    return object;
}

// ---- live ---------------------------------------------------------------------------------

Read<live_heard::Presence> read_heard_presence(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Presence", presence_order));
    live_heard::Presence presence;
    presence.member = ZORV_TRY(fields.required("member", read_member));
    presence.app = ZORV_TRY(fields.optional("app", json::read_string));
    presence.state = ZORV_TRY(fields.required("state", json::read_any));
    return presence;
}

Read<live_heard::Gone> read_heard_gone(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Gone", gone_order));
    return live_heard::Gone{ZORV_TRY(fields.required("member", read_member))};
}

// Channel and Event: a sender, an app, a name and a value.
template<class Heard, auto Name>
Read<Heard> read_named_value(Value const& value, std::string_view record, std::span<std::string_view const> order) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, record, order));
    Heard heard;
    heard.from = ZORV_TRY(fields.required("from", read_member));
    heard.app = ZORV_TRY(fields.required("app", json::read_string));
    heard.*Name = ZORV_TRY(fields.required(order[2], json::read_string));
    heard.value = ZORV_TRY(fields.required("value", json::read_any));
    return heard;
}

Read<live_heard::Pointer> read_heard_pointer(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Pointer", pointer_order));
    live_heard::Pointer pointer;
    pointer.from = ZORV_TRY(fields.required("from", read_member));
    pointer.app = ZORV_TRY(fields.required("app", json::read_string));
    pointer.canvas = ZORV_TRY(fields.required("canvas", json::read_string));
    pointer.at = ZORV_TRY(fields.optional("at", read_point));
    return pointer;
}

Read<live_heard::Typing> read_heard_typing(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Typing", typing_order));
    live_heard::Typing heard;
    heard.from = ZORV_TRY(fields.required("from", read_member));
    heard.app = ZORV_TRY(fields.required("app", json::read_string));
    heard.text = ZORV_TRY(fields.required("text", json::read_string));
    heard.step = ZORV_TRY(fields.required("step", typing::read_typing_step));
    return heard;
}

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(Welcome const& welcome) {
    return json::Object{}
        .add("protocol", welcome.protocol)
        .add("zorv", to_json(welcome.zorv))
        .add("member", to_json(welcome.member))
        .add("commit", or_null(welcome.commit));
}

Value to_json(Landed const& landed) { return landed_json(landed); }

Value to_json(People const& people) {
    return json::Object{}.add("members", list(people.members, [](MemberState const& m) { return to_json(m); }));
}

Value to_json(SpaceNews const& news) {
    return std::visit(Overloaded{
        [](Welcome const& welcome) { return json_tagged::write("welcome", to_json(welcome)); },
        [](Snapshot const& snapshot) { return json_tagged::write("snapshot", to_json(snapshot)); },
        [](Landed const& landed) { return json_tagged::write("landed", to_json(landed)); },
        [](People const& people) { return json_tagged::write("people", to_json(people)); }}, news);
}

Value to_json(LiveHeard const& heard) {
    return std::visit(Overloaded{
        [](live_heard::Presence const& p) {
            return json_tagged::write("presence", json::Object{}.add("member", to_json(p.member)).add("app", or_null(p.app)).add("state", p.state));
        },
        [](live_heard::Gone const& g) { return json_tagged::write("gone", json::Object{}.add("member", to_json(g.member))); },
        [](live_heard::Channel const& c) {
            return json_tagged::write("channel", json::Object{}.add("from", to_json(c.from)).add("app", c.app).add("topic", c.topic).add("value", c.value));
        },
        [](live_heard::Event const& e) {
            return json_tagged::write("event", json::Object{}.add("from", to_json(e.from)).add("app", e.app).add("name", e.name).add("value", e.value));
        },
        [](live_heard::Pointer const& p) {
            return json_tagged::write("pointer", json::Object{}.add("from", to_json(p.from)).add("app", p.app).add("canvas", p.canvas).add("at", nullable_json(p.at)));
        },
        [](live_heard::Typing const& t) {
            return json_tagged::write("typing", json::Object{}.add("from", to_json(t.from)).add("app", t.app).add("text", t.text).add("step", typing::to_json(t.step)));
        }}, heard);
}

Value to_json(SheetKind kind) { return Value(sheet_kind_names[static_cast<std::size_t>(kind)]); }

Value to_json(SheetAsk const& ask) {
    return json::Object{}.add("id", ask.id).add("kind", to_json(ask.kind)).add("words", ask.words);
}

Value to_json(FromSpace const& body) {
    return std::visit([](auto const& record) { return to_json(record); }, body);
}

// ---- readers ------------------------------------------------------------------------------

Read<Welcome> read_welcome(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Welcome", welcome_order));
    Welcome welcome;
    welcome.protocol = ZORV_TRY(fields.required("protocol", json::read_u32));
    welcome.zorv = ZORV_TRY(fields.required("zorv", read_version));
    welcome.member = ZORV_TRY(fields.required("member", read_member));
    welcome.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    return welcome;
}

Read<Landed> read_landed(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Landed", landed_order));
    Landed landed;
    landed.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    landed.activity = ZORV_TRY(fields.optional("activity", read_activity));
    landed.look = ZORV_TRY(fields.optional("look", read_space_look));
    landed.apps = ZORV_TRY(fields.required("apps", list_reader(read_app_state)));
    landed.removed = ZORV_TRY(fields.required("removed", list_reader(json::read_string)));
    landed.own_layout = ZORV_TRY(fields.optional("own_layout", read_own_layout));
    landed.chat_reads_data = ZORV_TRY(fields.optional("chat_reads_data", json::read_bool));
    return landed;
}

Read<People> read_people(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct People", people_order));
    return People{ZORV_TRY(fields.required("members", list_reader(read_member_state)))};
}

Read<SpaceNews> read_space_news(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum SpaceNews", space_news_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<SpaceNews>(read_welcome)(content);
    case 1: return SpaceNews(std::in_place_index<1>, ZORV_TRY(read_snapshot(content)));
    case 2: return as<SpaceNews>(read_landed)(content);
    default: return as<SpaceNews>(read_people)(content);
    }
}

Read<LiveHeard> read_live_heard(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum LiveHeard", live_heard_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<LiveHeard>(read_heard_presence)(content);
    case 1: return as<LiveHeard>(read_heard_gone)(content);
    case 2:
        return LiveHeard(ZORV_TRY((read_named_value<live_heard::Channel, &live_heard::Channel::topic>(content, "struct Channel", channel_order))));
    case 3:
        return LiveHeard(ZORV_TRY((read_named_value<live_heard::Event, &live_heard::Event::name>(content, "struct Event", event_order))));
    case 4: return as<LiveHeard>(read_heard_pointer)(content);
    default: return as<LiveHeard>(read_heard_typing)(content);
    }
}

Read<SheetKind> read_sheet_kind(Value const& value) {
    auto index = ZORV_TRY(json::read_variant(value, sheet_kind_names));
    return static_cast<SheetKind>(index);
}

Read<SheetAsk> read_sheet_ask(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct SheetAsk", sheet_ask_order));
    SheetAsk ask;
    ask.id = ZORV_TRY(fields.required("id", json::read_string));
    ask.kind = ZORV_TRY(fields.required("kind", read_sheet_kind));
    ask.words = ZORV_TRY(fields.required("words", json::read_string));
    return ask;
}

Read<FromSpace> read_from_space(Stream stream, Value const& value) {
    // The alternatives are in the order of the streams.
    return read_alternative<FromSpace>(
        static_cast<std::size_t>(stream), value, read_space_news, read_live_heard, read_sheet_ask, read_turn_news,
        read_query_news, read_write_news, read_call_news, read_remembered, read_search_news);
}

}

#include "core/protocol/from_device_json.h"

#include "core/overloaded.h"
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

constexpr std::array<Names, 6> space_ask_names{"hello", "open", "close", "look", "fault", "chat_reads_data"};
constexpr std::array<Names, 6> live_sent_names{"presence", "away", "channel", "event", "pointer", "typing"};
constexpr std::array<Names, 3> turn_ask_names{"apply", "undo", "redo"};
constexpr std::array<Names, 3> query_ask_names{"subscribe", "drop", "once"};

constexpr std::array<Names, 4> hello_order{"protocol", "zorv", "member", "applied"};
constexpr std::array<Names, 3> fault_order{"app", "runtime", "fault"};
constexpr std::array<Names, 2> presence_order{"app", "state"};
constexpr std::array<Names, 3> channel_order{"app", "topic", "value"};
constexpr std::array<Names, 3> event_order{"app", "name", "value"};
constexpr std::array<Names, 3> pointer_order{"app", "canvas", "at"};
constexpr std::array<Names, 3> typing_order{"app", "text", "ask"};
constexpr std::array<Names, 2> sheet_answer_order{"id", "given"};
constexpr std::array<Names, 5> apply_order{"id", "conversation", "author", "intent", "apps"};
constexpr std::array<Names, 2> take_back_order{"id", "commit"};
constexpr std::array<Names, 2> subscribe_order{"id", "query"};
constexpr std::array<Names, 1> drop_order{"id"};
constexpr std::array<Names, 2> once_order{"id", "read"};
constexpr std::array<Names, 4> one_off_read_order{"app", "sql", "values", "client"};
constexpr std::array<Names, 5> write_ask_order{"id", "sent_at_ms", "write", "client", "agent"};
constexpr std::array<Names, 8> call_ask_order{"id", "sent_at_ms", "from", "app", "function", "args", "client", "agent"};
constexpr std::array<Names, 3> remember_order{"app", "key", "value"};
constexpr std::array<Names, 2> search_ask_order{"id", "words"};

auto const any_list = list_reader(json::read_any);
auto const string_reader = json::read_string;

Value any_values(std::vector<Value> const& values) { return Value(json::Array(values.begin(), values.end())); }

// ---- space --------------------------------------------------------------------------------

Value hello_json(space_ask::Hello const& hello) {
    json::Object object;
    object.add("protocol", hello.protocol).add("zorv", to_json(hello.zorv)).add("member", to_json(hello.member));
    add_present(object, "applied", hello.applied);
    return object;
}

Read<space_ask::Hello> read_hello(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Hello", hello_order));
    space_ask::Hello hello;
    hello.protocol = ZORV_TRY(fields.required("protocol", json::read_u32));
    hello.zorv = ZORV_TRY(fields.required("zorv", read_version));
    hello.member = ZORV_TRY(fields.required("member", read_who));
    hello.applied = ZORV_TRY(fields.optional("applied", json::read_u64));
    return hello;
}

Read<space_ask::ReportFault> read_report_fault(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct ReportFault", fault_order));
    space_ask::ReportFault report;
    report.app = ZORV_TRY(fields.optional("app", json::read_u64));
    report.runtime = ZORV_TRY(fields.required("runtime", read_version));
    report.fault = ZORV_TRY(fields.required("fault", read_fault));
    return report;
}

// ---- live ---------------------------------------------------------------------------------

Read<live_sent::Presence> read_sent_presence(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Presence", presence_order));
    live_sent::Presence presence;
    presence.app = ZORV_TRY(fields.optional("app", string_reader));
    presence.state = ZORV_TRY(fields.required("state", json::read_any));
    return presence;
}

Read<live_sent::Channel> read_sent_channel(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Channel", channel_order));
    live_sent::Channel channel;
    channel.app = ZORV_TRY(fields.required("app", string_reader));
    channel.topic = ZORV_TRY(fields.required("topic", string_reader));
    channel.value = ZORV_TRY(fields.required("value", json::read_any));
    return channel;
}

Read<live_sent::Event> read_sent_event(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Event", event_order));
    live_sent::Event event;
    event.app = ZORV_TRY(fields.required("app", string_reader));
    event.name = ZORV_TRY(fields.required("name", string_reader));
    event.value = ZORV_TRY(fields.required("value", json::read_any));
    return event;
}

Read<live_sent::Pointer> read_sent_pointer(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Pointer", pointer_order));
    live_sent::Pointer pointer;
    pointer.app = ZORV_TRY(fields.required("app", string_reader));
    pointer.canvas = ZORV_TRY(fields.required("canvas", string_reader));
    pointer.at = ZORV_TRY(fields.optional("at", read_point));
    return pointer;
}

Read<live_sent::Typing> read_sent_typing(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Typing", typing_order));
    live_sent::Typing sent;
    sent.app = ZORV_TRY(fields.required("app", string_reader));
    sent.text = ZORV_TRY(fields.required("text", string_reader));
    sent.ask = ZORV_TRY(fields.required("ask", typing::read_typing_ask));
    return sent;
}

// ---- turn ---------------------------------------------------------------------------------

Read<turn_ask::Apply> read_apply(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Apply", apply_order));
    turn_ask::Apply apply;
    apply.id = ZORV_TRY(fields.required("id", string_reader));
    apply.conversation = ZORV_TRY(fields.optional("conversation", string_reader));
    apply.author = ZORV_TRY(fields.required("author", string_reader));
    apply.intent = ZORV_TRY(fields.required("intent", string_reader));
    apply.apps = ZORV_TRY(fields.required("apps", list_reader(read_turn_app)));
    return apply;
}

// Undo and Redo share their fields.
template<class Step>
Read<Step> read_take_back(Value const& value, std::string_view record) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, record, take_back_order));
    Step step;
    step.id = ZORV_TRY(fields.required("id", string_reader));
    step.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    return step;
}

template<class Step>
Value take_back_json(Step const& step) {
    return json::Object{}.add("id", step.id).add("commit", step.commit);
}

// ---- query --------------------------------------------------------------------------------

Read<query_ask::Subscribe> read_subscribe(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Subscribe", subscribe_order));
    query_ask::Subscribe subscribe;
    subscribe.id = ZORV_TRY(fields.required("id", json::read_u64));
    subscribe.query = ZORV_TRY(fields.required("query", read_query));
    return subscribe;
}

Read<query_ask::Drop> read_drop(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Drop", drop_order));
    return query_ask::Drop{ZORV_TRY(fields.required("id", json::read_u64))};
}

Read<query_ask::Once> read_once(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Once", once_order));
    query_ask::Once once;
    once.id = ZORV_TRY(fields.required("id", json::read_u64));
    once.read = ZORV_TRY(fields.required("read", read_one_off_read));
    return once;
}

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(SpaceAsk const& ask) {
    return std::visit(Overloaded{
        [](space_ask::Hello const& hello) { return json_tagged::write("hello", hello_json(hello)); },
        [](space_ask::Open const&) { return Value("open"); },
        [](space_ask::Close const&) { return Value("close"); },
        [](space_ask::Look const& look) { return json_tagged::write("look", to_json(look.look)); },
        [](space_ask::ReportFault const& report) {
            return json_tagged::write("fault", json::Object{}
                .add("app", or_null(report.app)).add("runtime", to_json(report.runtime)).add("fault", to_json(report.fault)));
        },
        [](space_ask::ChatReadsData const& setting) { return json_tagged::write("chat_reads_data", setting.allowed); }}, ask);
}

Value to_json(Point const& point) { return json::Array{point.x, point.y}; }

Value to_json(LiveSent const& sent) {
    return std::visit(Overloaded{
        [](live_sent::Presence const& p) {
            return json_tagged::write("presence", json::Object{}.add("app", or_null(p.app)).add("state", p.state));
        },
        [](live_sent::Away const&) { return Value("away"); },
        [](live_sent::Channel const& c) {
            return json_tagged::write("channel", json::Object{}.add("app", c.app).add("topic", c.topic).add("value", c.value));
        },
        [](live_sent::Event const& e) {
            return json_tagged::write("event", json::Object{}.add("app", e.app).add("name", e.name).add("value", e.value));
        },
        [](live_sent::Pointer const& p) {
            auto at = p.at ? to_json(*p.at) : Value(nullptr);
            return json_tagged::write("pointer", json::Object{}.add("app", p.app).add("canvas", p.canvas).add("at", std::move(at)));
        },
        [](live_sent::Typing const& t) {
            return json_tagged::write("typing", json::Object{}.add("app", t.app).add("text", t.text).add("ask", typing::to_json(t.ask)));
        }}, sent);
}

Value to_json(SheetAnswer const& answer) { return json::Object{}.add("id", answer.id).add("given", answer.given); }

Value to_json(TurnAsk const& ask) {
    return std::visit(Overloaded{
        [](turn_ask::Apply const& apply) {
            json::Object object;
            object.add("id", apply.id);
            add_present(object, "conversation", apply.conversation);
            object.add("author", apply.author).add("intent", apply.intent);
            object.add("apps", list(apply.apps, [](TurnApp const& app) { return to_json(app); }));
            return json_tagged::write("apply", std::move(object));
        },
        [](turn_ask::Undo const& undo) { return json_tagged::write("undo", take_back_json(undo)); },
        [](turn_ask::Redo const& redo) { return json_tagged::write("redo", take_back_json(redo)); }}, ask);
}

Value to_json(OneOffRead const& read) {
    json::Object object;
    object.add("app", read.app).add("sql", read.sql).add("values", any_values(read.values));
    add_present(object, "client", read.client);
    return object;
}

Value to_json(QueryAsk const& ask) {
    return std::visit(Overloaded{
        [](query_ask::Subscribe const& s) {
            return json_tagged::write("subscribe", json::Object{}.add("id", s.id).add("query", to_json(s.query)));
        },
        [](query_ask::Drop const& d) { return json_tagged::write("drop", json::Object{}.add("id", d.id)); },
        [](query_ask::Once const& o) {
            return json_tagged::write("once", json::Object{}.add("id", o.id).add("read", to_json(o.read)));
        }}, ask);
}

Value to_json(WriteAsk const& ask) {
    json::Object object;
    object.add("id", ask.id).add("sent_at_ms", ask.sent_at_ms).add("write", to_json(ask.write));
    add_present(object, "client", ask.client);
    add_present(object, "agent", ask.agent);
    return object;
}

Value to_json(CallAsk const& ask) {
    json::Object object;
    object.add("id", ask.id).add("sent_at_ms", ask.sent_at_ms).add("from", ask.from).add("app", ask.app);
    object.add("function", ask.function).add("args", any_values(ask.args));
    add_present(object, "client", ask.client);
    add_present(object, "agent", ask.agent);
    return object;
}

Value to_json(Remember const& remember) {
    return json::Object{}.add("app", remember.app).add("key", remember.key).add("value", remember.value);
}

Value to_json(SearchAsk const& ask) { return json::Object{}.add("id", ask.id).add("words", ask.words); }

Value to_json(FromDevice const& body) {
    return std::visit([](auto const& record) { return to_json(record); }, body);
}

// ---- readers ------------------------------------------------------------------------------

Read<SpaceAsk> read_space_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum SpaceAsk", space_ask_names));
    switch (tag.index) {
    case 1: ZORV_TRY(json_tagged::no_content(tag)); return space_ask::Open{};
    case 2: ZORV_TRY(json_tagged::no_content(tag)); return space_ask::Close{};
    default: break;
    }
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<SpaceAsk>(read_hello)(content);
    case 3: return space_ask::Look{ZORV_TRY(read_space_look(content))};
    case 4: return as<SpaceAsk>(read_report_fault)(content);
    default: return space_ask::ChatReadsData{ZORV_TRY(json::read_bool(content))};
    }
}

Read<Point> read_point(Value const& value) {
    auto const* pair = value.array();
    if (!pair)
        return make_unexpected(json::invalid_type(value, "a tuple of size 2"));
    if (pair->size() != 2)
        return make_unexpected(json::ReadError{json::message::invalid_length(pair->size(), "a tuple of size 2"), value.end});
    return Point{ZORV_TRY(json::read_f64((*pair)[0])), ZORV_TRY(json::read_f64((*pair)[1]))};
}

Read<LiveSent> read_live_sent(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum LiveSent", live_sent_names));
    if (tag.index == 1) {
        ZORV_TRY(json_tagged::no_content(tag));
        return live_sent::Away{};
    }
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<LiveSent>(read_sent_presence)(content);
    case 2: return as<LiveSent>(read_sent_channel)(content);
    case 3: return as<LiveSent>(read_sent_event)(content);
    case 4: return as<LiveSent>(read_sent_pointer)(content);
    default: return as<LiveSent>(read_sent_typing)(content);
    }
}

Read<SheetAnswer> read_sheet_answer(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct SheetAnswer", sheet_answer_order));
    SheetAnswer answer;
    answer.id = ZORV_TRY(fields.required("id", string_reader));
    answer.given = ZORV_TRY(fields.required("given", json::read_bool));
    return answer;
}

Read<TurnAsk> read_turn_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum TurnAsk", turn_ask_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<TurnAsk>(read_apply)(content);
    case 1: return TurnAsk(ZORV_TRY(read_take_back<turn_ask::Undo>(content, "struct Undo")));
    default: return TurnAsk(ZORV_TRY(read_take_back<turn_ask::Redo>(content, "struct Redo")));
    }
}

Read<OneOffRead> read_one_off_read(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct OneOffRead", one_off_read_order));
    OneOffRead read;
    read.app = ZORV_TRY(fields.required("app", string_reader));
    read.sql = ZORV_TRY(fields.required("sql", string_reader));
    read.values = ZORV_TRY(fields.required("values", any_list));
    read.client = ZORV_TRY(fields.optional("client", string_reader));
    return read;
}

Read<QueryAsk> read_query_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum QueryAsk", query_ask_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<QueryAsk>(read_subscribe)(content);
    case 1: return as<QueryAsk>(read_drop)(content);
    default: return as<QueryAsk>(read_once)(content);
    }
}

Read<WriteAsk> read_write_ask(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct WriteAsk", write_ask_order));
    WriteAsk ask;
    ask.id = ZORV_TRY(fields.required("id", string_reader));
    ask.sent_at_ms = ZORV_TRY(fields.required("sent_at_ms", json::read_i64));
    ask.write = ZORV_TRY(fields.required("write", read_write));
    ask.client = ZORV_TRY(fields.optional("client", string_reader));
    ask.agent = ZORV_TRY(fields.optional("agent", string_reader));
    return ask;
}

Read<CallAsk> read_call_ask(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct CallAsk", call_ask_order));
    CallAsk ask;
    ask.id = ZORV_TRY(fields.required("id", string_reader));
    ask.sent_at_ms = ZORV_TRY(fields.required("sent_at_ms", json::read_i64));
    ask.from = ZORV_TRY(fields.required("from", string_reader));
    ask.app = ZORV_TRY(fields.required("app", string_reader));
    ask.function = ZORV_TRY(fields.required("function", string_reader));
    ask.args = ZORV_TRY(fields.required("args", any_list));
    ask.client = ZORV_TRY(fields.optional("client", string_reader));
    ask.agent = ZORV_TRY(fields.optional("agent", string_reader));
    return ask;
}

Read<Remember> read_remember(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Remember", remember_order));
    Remember remember;
    remember.app = ZORV_TRY(fields.required("app", string_reader));
    remember.key = ZORV_TRY(fields.required("key", string_reader));
    remember.value = ZORV_TRY(fields.required("value", json::read_any));
    return remember;
}

Read<SearchAsk> read_search_ask(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct SearchAsk", search_ask_order));
    SearchAsk ask;
    ask.id = ZORV_TRY(fields.required("id", json::read_u64));
    ask.words = ZORV_TRY(fields.required("words", string_reader));
    return ask;
}

Read<FromDevice> read_from_device(Stream stream, Value const& value) {
    // The alternatives are in the order of the streams.
    return read_alternative<FromDevice>(
        static_cast<std::size_t>(stream), value, read_space_ask, read_live_sent, read_sheet_answer, read_turn_ask,
        read_query_ask, read_write_ask, read_call_ask, read_remember, read_search_ask);
}

std::string const& id_of(TurnAsk const& ask) {
    return std::visit([](auto const& step) -> std::string const& { return step.id; }, ask);
}

}

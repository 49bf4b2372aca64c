/*
 * Checks the JSON texts of the bodies that a device and the space send each other, in both
 * directions. The writing tests hand a table of bodies and exact texts to one shared helper, which
 * writes each body, reads the text back under the body's stream and gives the finished batch to a
 * python check. The other tests cover texts that read correctly though they differ from the
 * written form, and texts that must be refused with certain words. Small builders supply values
 * that several tables share, and the expected texts repeat those values by hand, so the two have
 * to change together.
 */
#include "core/protocol/from_device_json.h"
#include "core/protocol/from_space_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

// Takes value() without a test, so the text must stay one that from_str accepts. The subscribe
// case spells the same 32 hex digits again in its expected JSON.
Fingerprint fingerprint() { return Fingerprint::from_str("00112233445566778899aabbccddeeff").value(); }

// The same person as who(), with a colour added. The space's bodies carry this fuller record,
// while a device's hello carries only id and name.
Member ann() { return Member{"m1", "Ann", "blue"}; }
// Must match ann() field by field and in this key order, since it is pasted into expected texts
// that are compared character for character. The cases wrap it in std::string because a string
// literal and a string_view cannot be joined with +.
constexpr std::string_view ann_json = R"({"id":"m1","name":"Ann","color":"blue"})";

Who who() { return Who{"m1", "Ann"}; }
SpaceLook look() { return SpaceLook{"Home", "H", "#2160E8"}; }
// Written as one string, "0.0.4", not as three numbers.
Version zorv() { return Version{0, 0, 4}; }

// One insert with one column. Its edit is written with a "kind" key beside the table and values,
// unlike the bodies, whose variant name is the key around the content.
host::Write write_of_one_row() {
    return host::Write{"notes", {host::Insert{"tasks", json::Object{}.add("title", "milk")}}, "Add a row to tasks"};
}

// Returned as the wider TypingAsk, so the variant's name is written around it:
// {"join":{"by":"m1"}}.
typing::TypingAsk join() { return typing::Join{"m1"}; }

// Body is FromDevice or FromSpace, so one table can mix bodies of different streams.
template<class Body>
struct BodyCase {
    Body body;
    // Serves twice: as the exact text the writer must give and as the input for the reader. It
    // owns its characters because some cases build it by joining pieces.
    std::string json;
};

// Each body is written exactly as shown and reads back equal; python3 reads every text alike.
template<class Body, class Read>
void check_forms(std::vector<BodyCase<Body>> const& cases, Read read, std::string_view name) {
    std::vector<std::string> texts;
    for (auto const& c : cases) {
        // The cases have no names, so a failure inside the loop is reported with the JSON text of
        // its case.
        SCOPED_TRACE(c.json);
        auto const text = json::compact(to_json(c.body));
        // Compared as text, not as parsed values, so a changed key order, an added space or -2 in
        // place of -2.0 fails. The check does not stop the loop, so reading is still tried after a
        // mismatch.
        EXPECT_EQ(text, c.json);
        // The body's text does not name its stream, so the stream is taken from the body itself
        // and passed along. Reading starts from the expected text, so a wrong writer cannot hide a
        // wrong reader.
        auto back = read(stream_of(c.body), json::parse(c.json).value());
        // Must come before *back is used, as there is no body to look at after a failed read. A
        // failure returns from the helper at once, which also skips the remaining cases and the
        // python check.
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, c.body);
        // Keeps what the writer gave, not the expected text, so python is shown the real output.
        texts.push_back(text);
    }
    // Runs once for the whole batch instead of once for each case; the name tells the device batch
    // from the space batch.
    EXPECT_TRUE(zorv_test::python_rewrites_same(texts, name));
}

// Turns the outcome into one string: the error's words, or "read" on success. None of the expected
// errors is found in "read", so a text that is wrongly accepted fails its case. Body cannot be
// deduced from the arguments, so callers have to name it.
template<class Body, class Read>
std::string read_error(Read read, Stream stream, std::string_view text) {
    // A text may be refused here, before there is a value to hand to the reader, or later by the
    // reader. Both give their words to the caller, so a case need not know which step refuses it.
    auto value = json::parse(text);
    if (!value)
        return value.error().to_string();
    auto body = read(stream, *value);
    return body ? "read" : body.error().to_string();
}

}

// Three shapes appear here. A variant without content is a bare string such as "open"; a variant
// with content is an object with that one key, as in {"undo":{...}}; a plain record such as
// SheetAnswer is written without a name around it.
TEST(ProtocolBodies, DeviceBodiesWriteTheirFixedForms) {
    // An empty optional has two written forms, and the field decides which. "app" and "at" stay as
    // null, while "applied", "conversation", "client" and "agent" lose their key. The number
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold: passing through a
    // double would turn it into 9007199254740992 and fail both the text and the equality check.
    std::vector<BodyCase<FromDevice>> const cases = {
        // No "space" frame taken in yet: no "applied".
        {SpaceAsk(space_ask::Hello{1, zorv(), who(), std::nullopt}),
         R"({"hello":{"protocol":1,"zorv":"0.0.4","member":{"id":"m1","name":"Ann"}}})"},
        {SpaceAsk(space_ask::Hello{1, zorv(), who(), 9007199254740993ULL}),
         R"({"hello":{"protocol":1,"zorv":"0.0.4","member":{"id":"m1","name":"Ann"},"applied":9007199254740993}})"},
        {SpaceAsk(space_ask::Open{}), R"("open")"},
        {SpaceAsk(space_ask::Close{}), R"("close")"},
        {SpaceAsk(space_ask::Look{look()}), R"({"look":{"name":"Home","letter":"H","color":"#2160E8"}})"},
        // An unknown app commit is written as null.
        {SpaceAsk(space_ask::ReportFault{std::nullopt, zorv(), fault::Fault{std::nullopt, fault::FaultKind::TypeError}}),
         R"({"fault":{"app":null,"runtime":"0.0.4","fault":{"kind":"type_error","at":null}}})"},
        {SpaceAsk(space_ask::ChatReadsData{false}), R"({"chat_reads_data":false})"},
        {LiveSent(live_sent::Presence{std::nullopt, "here"}), R"({"presence":{"app":null,"state":"here"}})"},
        {LiveSent(live_sent::Away{}), R"("away")"},
        {LiveSent(live_sent::Channel{"chat", "room", json::Array{1, "é"}}),
         R"({"channel":{"app":"chat","topic":"room","value":[1,"é"]}})"},
        {LiveSent(live_sent::Event{"chat", "ping", nullptr}), R"({"event":{"app":"chat","name":"ping","value":null}})"},
        {LiveSent(live_sent::Pointer{"draw", "c1", Point{1.5, -2.0}}),
         R"({"pointer":{"app":"draw","canvas":"c1","at":[1.5,-2.0]}})"},
        {LiveSent(live_sent::Pointer{"draw", "c1", std::nullopt}), R"({"pointer":{"app":"draw","canvas":"c1","at":null}})"},
        {LiveSent(live_sent::Typing{"notes", "t1", join()}), R"({"typing":{"app":"notes","text":"t1","ask":{"join":{"by":"m1"}}}})"},
        {SheetAnswer{"s1", true}, R"({"id":"s1","given":true})"},
        // Without a conversation there is no "conversation" key; the apps may be none.
        {TurnAsk(turn_ask::Apply{"t1", std::nullopt, "person:m1", "Add a list", {}}),
         R"({"apply":{"id":"t1","author":"person:m1","intent":"Add a list","apps":[]}})"},
        {TurnAsk(turn_ask::Apply{"t2", "c9", "agent", "Fix", {TurnApp{"notes", 3, {}, std::nullopt}}}),
         R"({"apply":{"id":"t2","conversation":"c9","author":"agent","intent":"Fix","apps":[{"id":"notes","made_from":3,"sources":{}}]}})"},
        {TurnAsk(turn_ask::Undo{"t3", 4}), R"({"undo":{"id":"t3","commit":4}})"},
        {TurnAsk(turn_ask::Redo{"t4", 4}), R"({"redo":{"id":"t4","commit":4}})"},
        {QueryAsk(query_ask::Subscribe{1, host::Query{"notes", fingerprint(), {7}}}),
         R"({"subscribe":{"id":1,"query":{"app":"notes","fingerprint":"00112233445566778899aabbccddeeff","values":[7]}}})"},
        {QueryAsk(query_ask::Drop{1}), R"({"drop":{"id":1}})"},
        {QueryAsk(query_ask::Once{2, OneOffRead{"notes", "select 1", {}, std::nullopt}}),
         R"({"once":{"id":2,"read":{"app":"notes","sql":"select 1","values":[]}}})"},
        {QueryAsk(query_ask::Once{3, OneOffRead{"notes", "select ?", {"x"}, "claude"}}),
         R"({"once":{"id":3,"read":{"app":"notes","sql":"select ?","values":["x"],"client":"claude"}}})"},
        // Without client and agent: exactly id, sent_at_ms and write.
        {WriteAsk{"write-s7-3", -5, write_of_one_row(), std::nullopt, std::nullopt},
         R"({"id":"write-s7-3","sent_at_ms":-5,"write":{"app":"notes","edits":[{"kind":"insert","table":"tasks",)"
         R"("values":{"title":"milk"}}],"intent":"Add a row to tasks"}})"},
        {WriteAsk{"write-s7-4", 1, host::Write{"notes", {}, ""}, "mcp", "codex"},
         R"({"id":"write-s7-4","sent_at_ms":1,"write":{"app":"notes","edits":[],"intent":""},"client":"mcp","agent":"codex"})"},
        {CallAsk{"call-s7-5", 2, "a", "b", "sum", {1, 2}, std::nullopt, "codex"},
         R"({"id":"call-s7-5","sent_at_ms":2,"from":"a","app":"b","function":"sum","args":[1,2],"agent":"codex"})"},
        {Remember{"notes", "sort", json::Object{}.add("by", "date")}, R"({"app":"notes","key":"sort","value":{"by":"date"}})"},
        {SearchAsk{6, "milk \"2%\""}, R"({"id":6,"words":"milk \"2%\""})"},
    };
    check_forms(cases, read_from_device, "device_bodies");
}

// These texts differ from the written form, so they are only read and compared as values; sending
// them through check_forms would fail its text comparison.
TEST(ProtocolBodies, DeviceBodiesReadFromArraysAndTolerantObjects) {
    // The stream is given by hand, since it has to be known before the JSON can be read as a body.
    struct Case { Stream stream; std::string_view json; FromDevice body; };
    // A record may come as an array in field order. [1,"0.0.4",{...}] fills protocol, zorv and
    // member, and the absent fourth field, "applied", becomes empty, just as an explicit null
    // does. In a free-form field null is a real value: ["notes","sort",null] is a complete
    // Remember. Unknown keys such as "extra" are skipped, and whole numbers are accepted for a
    // point.
    Case const cases[] = {
        {Stream::Space, R"({"hello":[1,"0.0.4",{"id":"m1","name":"Ann"}]})", SpaceAsk(space_ask::Hello{1, zorv(), who(), std::nullopt})},
        {Stream::Space, R"({"hello":{"applied":null,"member":{"id":"m1","name":"Ann"},"zorv":"0.0.4","protocol":1}})",
         SpaceAsk(space_ask::Hello{1, zorv(), who(), std::nullopt})},
        {Stream::Space, R"({"open":null})", SpaceAsk(space_ask::Open{})},
        {Stream::Live, R"({"presence":{"state":1}})", LiveSent(live_sent::Presence{std::nullopt, 1})},
        {Stream::Live, R"({"pointer":["draw","c1",[3,4]]})", LiveSent(live_sent::Pointer{"draw", "c1", Point{3, 4}})},
        {Stream::Turn, R"({"undo":["t3",4]})", TurnAsk(turn_ask::Undo{"t3", 4})},
        {Stream::Query, R"({"once":[2,["notes","select 1",[]]]})", QueryAsk(query_ask::Once{2, OneOffRead{"notes", "select 1", {}, std::nullopt}})},
        {Stream::Stored, R"(["notes","sort",null])", Remember{"notes", "sort", nullptr}},
        {Stream::Search, R"({"words":"a","id":1,"extra":true})", SearchAsk{1, "a"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        auto body = read_from_device(c.stream, json::parse(c.json).value());
        // Ends the test on a failed read, so that *body below is not used without a value.
        ASSERT_TRUE(body) << body.error().to_string();
        EXPECT_EQ(*body, c.body);
    }
}

TEST(ProtocolBodies, DeviceBodiesRefuseMissingFieldsAndUnknownVariants) {
    struct Case { Stream stream; std::string_view json; std::string_view error; };
    // Leaving a field out is allowed only where it is optional. ["notes","k"] is refused because
    // Remember needs its value, although a hello one element short is read. A variant object must
    // hold exactly one key. In the case with "title" twice, the first 114 characters end after
    // "one" and its comma, and the second "title" takes columns 115 to 121, so the error points at
    // the closing quote of the repeated key.
    Case const cases[] = {
        {Stream::Space, R"("hullo")", "unknown variant `hullo`, expected one of `hello`, `open`, `close`, `look`, `fault`, `chat_reads_data`"},
        {Stream::Space, R"("hello")", "invalid type: unit variant, expected a variant with content"},
        {Stream::Space, R"({"open":1})", "invalid type: integer `1`, expected unit variant"},
        {Stream::Space, R"({"hello":{},"open":null})", "invalid value: map, expected a map with a single key"},
        {Stream::Stored, R"({"app":"notes","key":"k"})", "missing field `value`"},
        {Stream::Stored, R"(["notes","k"])", "invalid length 2, expected struct Remember with 3 elements"},
        {Stream::Live, R"({"pointer":{"app":"a","canvas":"c","at":[1]}})", "invalid length 1, expected a tuple of size 2"},
        {Stream::Write, R"({"id":"w","sent_at_ms":1,"write":{"app":"a","edits":[],"intent":""},"id":"x"})", "duplicate field `id`"},
        // A key given twice inside a row's values fails the whole write, as anywhere in a record.
        {Stream::Write,
         R"({"id":"w","sent_at_ms":1,"write":{"app":"notes","edits":[{"kind":"insert","table":"notes","values":{"title":"one","title":"two"}}],"intent":""}})",
         "duplicate field `title` at line 1 column 121"},
        // A fingerprint that is not one fails the whole body.
        {Stream::Query, R"({"subscribe":{"id":1,"query":{"app":"a","fingerprint":"xyz","values":[]}}})", "\"xyz\""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        auto const error = read_error<FromDevice>(read_from_device, c.stream, c.json);
        // Searches for a part of the error, so a case can leave out the position or the words
        // around it, as the fingerprint case does by giving only the quoted "xyz".
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The name Refused stands for different shapes: a turn's answer holds the bare string "No.", while
// query and write news hold an object with id and words.
TEST(ProtocolBodies, SpaceBodiesWriteTheirFixedForms) {
    auto const commit = host::Commit{12, 1};
    // Empty optionals in these cases are written as null and keep their key, as in "commit":null,
    // and empty lists are written as []. The row {"title":"milk","done":false} keeps the order in
    // which its keys were added, not alphabetical order. 18446744073709551615 is the largest
    // 64-bit unsigned number, so a commit must not pass through a signed or floating type; a found
    // row's number may be negative.
    std::vector<BodyCase<FromSpace>> const cases = {
        {SpaceNews(Welcome{1, zorv(), ann(), std::nullopt}),
         R"({"welcome":{"protocol":1,"zorv":"0.0.4","member":)" + std::string(ann_json) + R"(,"commit":null}})"},
        {SpaceNews(Landed{5, std::nullopt, look(), {}, {"old"}, std::nullopt, false}),
         R"({"landed":{"commit":5,"activity":null,"look":{"name":"Home","letter":"H","color":"#2160E8"},"apps":[],)"
         R"("removed":["old"],"own_layout":null,"chat_reads_data":false}})"},
        {SpaceNews(People{}), R"({"people":{"members":[]}})"},
        {SpaceNews(Snapshot{}), R"({"snapshot":{"commit":null,"look":null,"apps":[],"activity":[],"members":[]}})"},
        {LiveHeard(live_heard::Presence{ann(), "chat", true}),
         R"({"presence":{"member":)" + std::string(ann_json) + R"(,"app":"chat","state":true}})"},
        {LiveHeard(live_heard::Gone{ann()}), R"({"gone":{"member":)" + std::string(ann_json) + "}}"},
        {LiveHeard(live_heard::Channel{ann(), "chat", "room", 1}),
         R"({"channel":{"from":)" + std::string(ann_json) + R"(,"app":"chat","topic":"room","value":1}})"},
        {LiveHeard(live_heard::Event{ann(), "chat", "ping", "x"}),
         R"({"event":{"from":)" + std::string(ann_json) + R"(,"app":"chat","name":"ping","value":"x"}})"},
        {LiveHeard(live_heard::Pointer{ann(), "draw", "c1", std::nullopt}),
         R"({"pointer":{"from":)" + std::string(ann_json) + R"(,"app":"draw","canvas":"c1","at":null}})"},
        {LiveHeard(live_heard::Typing{ann(), "notes", "t1", typing::Kept{"m1", 1, 2}}),
         R"({"typing":{"from":)" + std::string(ann_json) + R"(,"app":"notes","text":"t1","step":{"kept":{"by":"m1","from":1,"to":2}}}})"},
        {SheetAsk{"s1", SheetKind::Permission, "May it?"}, R"({"id":"s1","kind":"permission","words":"May it?"})"},
        {TurnNews{"t1", turn_answer::Landed{commit}}, R"({"id":"t1","answer":{"landed":{"id":12,"changes":1}}})"},
        {TurnNews{"t1", turn_answer::Problems{{Problem{"app.tsx", 3, 7, "No such name"}}}},
         R"({"id":"t1","answer":{"problems":[{"file":"app.tsx","line":3,"column":7,"message":"No such name"}]}})"},
        {TurnNews{"t1", turn_answer::Moved{{"notes"}}}, R"({"id":"t1","answer":{"moved":["notes"]}})"},
        {TurnNews{"t1", turn_answer::Refused{"No."}}, R"({"id":"t1","answer":{"refused":"No."}})"},
        {QueryNews(query_news::Rows{1, 18446744073709551615ULL, {json::Object{}.add("title", "milk").add("done", false)}}),
         R"({"rows":{"id":1,"commit":18446744073709551615,"rows":[{"title":"milk","done":false}]}})"},
        {QueryNews(query_news::Rows{1, std::nullopt, {}}), R"({"rows":{"id":1,"commit":null,"rows":[]}})"},
        {QueryNews(query_news::Refused{2, "No table."}), R"({"refused":{"id":2,"words":"No table."}})"},
        {QueryNews(query_news::Outdated{3, "Changed."}), R"({"outdated":{"id":3,"words":"Changed."}})"},
        {WriteNews(write_news::Landed{"write-s7-1", host::Commit{std::nullopt, 0}}),
         R"({"landed":{"id":"write-s7-1","commit":{"id":null,"changes":0}}})"},
        {WriteNews(write_news::Refused{"write-s7-2", "Read only."}), R"({"refused":{"id":"write-s7-2","words":"Read only."}})"},
        {CallNews{"call-s7-3", called::Returned{json::Array{1}}, {Emitted{"done", 2}}},
         R"({"id":"call-s7-3","outcome":{"returned":[1]},"emitted":[{"name":"done","value":2}]})"},
        {CallNews{"call-s7-4", called::Threw{"boom"}, {}}, R"({"id":"call-s7-4","outcome":{"threw":"boom"},"emitted":[]})"},
        {Remembered{{Remember{"notes", "k", 1}}}, R"({"values":[{"app":"notes","key":"k","value":1}]})"},
        {SearchNews{4, {host::FoundRow{"notes", "tasks", -3, "Milk"}}},
         R"({"id":4,"found":[{"app":"notes","table":"tasks","row":-3,"title":"Milk"}]})"},
    };
    check_forms(cases, read_from_space, "space_bodies");
}

// The written form spells out keys that the reader can do without; these cases show which may be
// absent and what then takes their place.
TEST(ProtocolBodies, SpaceBodiesReadWithTheirDefaults) {
    struct Case { Stream stream; std::string_view json; FromSpace body; };
    // [5,null,null,[],["a"]] fills commit, activity, look, apps and removed in that order, and the
    // two fields after them get their defaults. Rows without "commit" read as having none, which
    // equals the null that is written. {"returned":null} is a call that returned null, and a
    // presence state of {} is an empty object, not a missing state.
    Case const cases[] = {
        // A welcome without "commit" has none.
        {Stream::Space, R"({"welcome":{"protocol":1,"zorv":"1.2.3","member":{"id":"m1","name":"Ann","color":"blue"}}})",
         SpaceNews(Welcome{1, Version{1, 2, 3}, ann(), std::nullopt})},
        {Stream::Space, R"({"landed":{"commit":5,"apps":[],"removed":[]}})", SpaceNews(Landed{5, {}, {}, {}, {}, {}, {}})},
        {Stream::Space, R"({"landed":[5,null,null,[],["a"]]})", SpaceNews(Landed{5, {}, {}, {}, {"a"}, {}, {}})},
        // Keys as outcome then id, without emitted: an empty list.
        {Stream::Call, R"({"outcome":{"threw":"boom"},"id":"c1"})", CallNews{"c1", called::Threw{"boom"}, {}}},
        {Stream::Call, R"(["c1",{"returned":null}])", CallNews{"c1", called::Returned{nullptr}, {}}},
        {Stream::Live, R"({"presence":{"member":{"id":"m1","name":"Ann","color":"blue"},"state":{}}})", LiveHeard(live_heard::Presence{ann(), {}, json::Object{}})},
        {Stream::Live, R"({"pointer":{"from":{"id":"m1","name":"Ann","color":"blue"},"app":"d","canvas":"c"}})", LiveHeard(live_heard::Pointer{ann(), "d", "c", {}})},
        {Stream::Turn, R"({"id":"t","answer":{"moved":[]}})", TurnNews{"t", turn_answer::Moved{}}},
        {Stream::Turn, R"(["t",{"problems":[["a.ts",1,2,"m"]]}])", TurnNews{"t", turn_answer::Problems{{Problem{"a.ts", 1, 2, "m"}}}}},
        {Stream::Query, R"({"rows":{"rows":[{}],"id":1}})", QueryNews(query_news::Rows{1, {}, {json::Object{}}})},
        {Stream::Sheet, R"(["s","approval","Ok?"])", SheetAsk{"s", SheetKind::Approval, "Ok?"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        auto body = read_from_space(c.stream, json::parse(c.json).value());
        ASSERT_TRUE(body) << body.error().to_string();
        EXPECT_EQ(*body, c.body);
    }
}

// The counterpart of the defaults above: a field that carries the point of a message has to be
// there even when it is empty.
TEST(ProtocolBodies, SpaceBodiesRefuseWhatTheyRequire) {
    struct Case { Stream stream; std::string_view json; std::string_view error; };
    // A landed without "removed" fails, though [] would do, and a commit may have a null id but
    // not lack "changes". A free-form "state" or "value" may be null but not absent. The `skipped`
    // case stops before the list of known variants, so it does not depend on that list.
    Case const cases[] = {
        {Stream::Sheet, R"({"id":"s","kind":"question","words":"?"})", "unknown variant `question`, expected `approval` or `permission`"},
        {Stream::Space, R"({"welcome":{"protocol":1,"member":{"id":"m1","name":"Ann","color":"blue"}}})", "missing field `zorv`"},
        {Stream::Space, R"({"landed":{"commit":5,"apps":[]}})", "missing field `removed`"},
        {Stream::Live, R"({"presence":{"member":{"id":"m1","name":"Ann","color":"blue"}}})", "missing field `state`"},
        {Stream::Live, R"({"channel":{"from":{"id":"m1","name":"Ann","color":"blue"},"app":"a","topic":"t"}})", "missing field `value`"},
        {Stream::Turn, R"({"id":"t","answer":{"skipped":1}})", "unknown variant `skipped`"},
        {Stream::Query, R"({"rows":{"id":1,"rows":[1]}})", "invalid type: integer `1`, expected a map"},
        {Stream::Write, R"({"landed":{"id":"w","commit":{"id":1}}})", "missing field `changes`"},
        {Stream::Call, R"({"id":"c","outcome":"returned"})", "invalid type: unit variant"},
        {Stream::Stored, R"({"values":[{"app":"a","key":"k"}]})", "missing field `value`"},
        {Stream::Search, R"({"id":1})", "missing field `found`"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        auto const error = read_error<FromSpace>(read_from_space, c.stream, c.json);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The diagnostic form is the variant's name with a capital, then its content as compact JSON in
// parentheses. It differs from the sent form, where the same answer is {"moved":[...]}.
TEST(ProtocolBodies, TurnAnswerDiagnosticNamesTheVariantAndItsContent) {
    EXPECT_EQ(diagnostic(turn_answer::Moved{{"notes", "tasks"}}), R"(Moved(["notes","tasks"]))");
    // Text content keeps its JSON quotes, so Refused("No.") cannot be confused with a number or a
    // bare word.
    EXPECT_EQ(diagnostic(turn_answer::Refused{"No."}), R"(Refused("No."))");
    EXPECT_EQ(diagnostic(turn_answer::Landed{host::Commit{3, 1}}), R"(Landed({"id":3,"changes":1}))");
    EXPECT_EQ(diagnostic(turn_answer::Problems{}), "Problems([])");
}

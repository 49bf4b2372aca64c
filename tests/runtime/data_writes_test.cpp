/*
 * Runs the data write functions against a fake host that records what it receives, and checks both
 * what is sent and what the script is told. Arguments are written as JSON text, parsed, and passed
 * to one write function on a fresh Fixture. A call can fail at two points: bad arguments come back
 * as the call's own error with nothing sent, while a refusal by the host arrives later as a letter
 * in the mailbox, under a request id already given out. Most cases sit in tables whose rows hold
 * the function, its arguments and the expected outcome.
 */
#include "runtime/data_writes.h"

#include "core/fingerprint.h"
#include "core/json/read.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;

// The parse result is dereferenced unchecked, so the text must be valid JSON.
json::Value parsed(std::string_view text) { return *json::parse(text); }

// The text must hold a JSON array. The array is returned by value because the parsed document it
// belongs to is gone once the statement ends.
json::Array arguments(std::string_view array) { return *parsed(array).array(); }

// Members are initialized in the order they are declared, so `data` has to stay above `writer`,
// which takes it. The mailbox callback holds `this`: a Fixture must stay where it was made, since
// a copy's callback would go on counting in the first object.
struct Fixture {
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    // Counts the calls of the mailbox's callback; one settled write is expected to make one.
    int wakes = 0;
    data_writes::Writer writer{"board", data, answers::Mailbox([this] { ++wakes; })};
};

using Write = data_writes::Answer (*)(data_writes::Writer&, data_writes::Arguments const&);

// A refused write answers `message`, sends nothing and takes no request id.
void expect_refused(Write write, std::string_view given, std::string const& message) {
    Fixture f;
    auto refused = write(f.writer, arguments(given));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), message);
    EXPECT_TRUE(f.data->writes().empty());
    // Zero means that no id was ever taken, as the first accepted write gets 1.
    EXPECT_EQ(f.writer.last_request, 0u);
}

// Expects a Settle letter: std::get throws for another kind, which fails the test. The result is
// compact text, so a comparison covers the request id together with its value or error.
std::string settled(answers::Letter const& letter) {
    return json::compact(answers::settlement(std::get<answers::letter::Settle>(letter)));
}

// The write reaches the data host as one Write of the app; its commit comes back as a
// letter for the request id the script got.
TEST(DataWrites, AnInsertIsOneWriteAnsweredThroughTheMailbox) {
    Fixture f;
    // Chosen so that the number can be recognised when it comes back as `commit` in the letter.
    f.data->next_commit = 42;
    auto id = data_writes::insert(f.writer, arguments(R"(["tasks", {"title": "Buy milk", "done": false}])"));
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(json::compact(*id), "1");
    ASSERT_EQ(f.data->writes().size(), 1u);
    EXPECT_EQ(f.data->writes()[0],
              (host::Write{"board", {host::Insert{"tasks", *parsed(R"({"title":"Buy milk","done":false})").object()}},
                           "Add a row to tasks"}));
    // Nothing is waited for: the fake host has answered by the time insert returns, so the
    // callback has run and the letter can be taken.
    EXPECT_EQ(f.wakes, 1);
    auto letters = f.writer.mailbox.take();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(settled(letters[0]), R"({"request":1,"value":{"changes":1,"commit":42}})");
}

TEST(DataWrites, TheHostsRefusalSettlesAsAnError) {
    Fixture f;
    // The arguments themselves are good, so the call still succeeds and takes id 1; the host's
    // words reach the script only through the letter, under `error` in place of `value`.
    f.data->refusal = "the app cannot write to the table ledger";
    ASSERT_TRUE(data_writes::remove(f.writer, arguments(R"(["ledger", 4])")));
    auto letters = f.writer.mailbox.take();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(settled(letters[0]), R"({"request":1,"error":"the app cannot write to the table ledger"})");
}

// Each row: the function, its arguments, and the edit and intent sent.
TEST(DataWrites, EditsAndIntents) {
    struct Case { Write write; char const* arguments; host::Edit edit; char const* intent; };
    // For insert and remove the third argument is the intent. It is trimmed, so " Add milk " is
    // sent as "Add milk"; when nothing is left, or it is not text, a sentence made from the edit
    // takes its place.
    Case const cases[] = {
        {data_writes::insert, R"(["tasks", {}, "  \t"])", host::Insert{"tasks", {}}, "Add a row to tasks"},  // blanks only
        {data_writes::insert, R"(["tasks", {}, " Add milk "])", host::Insert{"tasks", {}}, "Add milk"},
        {data_writes::update, R"(["tasks", 7, {"done": true}])", host::Update{"tasks", 7, *parsed(R"({"done":true})").object()},
         "Change row 7 in tasks"},
        {data_writes::remove, R"(["tasks", -3])", host::Remove{"tasks", -3}, "Remove row -3 from tasks"},  // negative ids pass
        {data_writes::remove, R"(["tasks", 9, 12])", host::Remove{"tasks", 9}, "Remove row 9 from tasks"},  // intent not text
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        Fixture f;
        ASSERT_TRUE(c.write(f.writer, arguments(c.arguments)));
        ASSERT_EQ(f.data->writes().size(), 1u);
        // Comparing with a list of one also checks that the call added no second edit.
        EXPECT_EQ(f.data->writes()[0].edits, std::vector<host::Edit>{c.edit});
        EXPECT_EQ(f.data->writes()[0].intent, c.intent);
    }
}

// Each row: a refused call and its message.
TEST(DataWrites, RefusedArgumentsSendNothing) {
    struct Case { Write write; char const* arguments; char const* message; };
    // The rows fix the order of the checks: an update with both a bad id and bad values reports
    // the values. A missing id reads as null. The last id is 2^63, one more than a signed 64-bit
    // integer can hold, so it is refused and not wrapped to a negative row.
    Case const cases[] = {
        {data_writes::insert, R"([1, {}])", "argument 1 must be text"},
        {data_writes::insert, R"([])", "argument 1 must be text"},
        {data_writes::insert, R"(["tasks", [1, 2]])", "the values must be an object of column names and values"},
        {data_writes::update, R"(["tasks", "12", []])", "the values must be an object of column names and values"},  // values first
        {data_writes::update, R"(["tasks", "12", {}])", R"("12" is not a row id: pass the row's id, a whole number)"},
        {data_writes::update, R"(["tasks", 1.5, {}])", "1.5 is not a row id: pass the row's id, a whole number"},
        {data_writes::remove, R"(["tasks"])", "null is not a row id: pass the row's id, a whole number"},
        {data_writes::remove, R"(["tasks", 9223372036854775808])",
         "9223372036854775808 is not a row id: pass the row's id, a whole number"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        expect_refused(c.write, c.arguments, c.message);
    }
}

// Has to be text that Fingerprint::from_str accepts, since printed() dereferences the result
// unchecked. It mixes lower and upper case letters, so both must parse.
constexpr char const* statement_print = "0123456789abcdef0123456789ABCDEF";

zorv_core::Fingerprint printed() { return *zorv_core::Fingerprint::from_str(statement_print); }

// Each row: the function, its arguments (with the fingerprint's place as %), and the
// edits and intent of the one write sent.
TEST(DataWrites, StatementsAndBatches) {
    struct Case { Write write; std::string arguments; std::vector<host::Edit> edits; char const* intent; };
    // Replaces the first % only. The text must contain one: otherwise find gives npos and replace
    // throws std::out_of_range.
    auto with_print = [](std::string text) { return text.replace(text.find('%'), 1, statement_print); };
    // A batch holding one row edit is described by that edit, as in "Remove row 4 from tasks"; a
    // statement, two edits or none get the general sentence. An empty batch, or an argument that
    // is no list, is still sent as one write without edits.
    Case const cases[] = {
        {data_writes::exec, with_print(R"(["%", [1, "a", null]])"), {host::Statement{printed(), *parsed(R"([1,"a",null])").array()}},
         "Change the app's data"},
        {data_writes::exec, with_print(R"(["%", {"a": 1}, " Archive old tasks "])"), {host::Statement{printed(), {}}},
         "Archive old tasks"},  // values that are no list are none
        {data_writes::batch, with_print(R"([[{"statement": "%", "values": [3]}, {"insert": "log", "values": {"n": 3}}]])"),
         {host::Statement{printed(), {json::Value(std::uint64_t{3})}}, host::Insert{"log", *parsed(R"({"n":3})").object()}},
         "Change the app's data"},
        {data_writes::batch, R"([[{"remove": "tasks", "id": 4}]])", {host::Remove{"tasks", 4}}, "Remove row 4 from tasks"},
        {data_writes::batch, R"([[{"update": "tasks", "id": 2, "values": {}}], "Tidy"])", {host::Update{"tasks", 2, {}}}, "Tidy"},
        {data_writes::batch, R"([[]])", {}, "Change the app's data"},
        {data_writes::batch, R"(["not a list"])", {}, "Change the app's data"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        Fixture f;
        auto id = c.write(f.writer, arguments(c.arguments));
        ASSERT_TRUE(id.has_value()) << id.error();
        ASSERT_EQ(f.data->writes().size(), 1u);
        EXPECT_EQ(f.data->writes()[0], (host::Write{"board", c.edits, c.intent}));
        // Even a write without edits is settled, so its request does not stay open.
        EXPECT_EQ(f.writer.mailbox.take().size(), 1u);
    }
}

// A refused statement or batch sends nothing, not even the writes before the bad one.
TEST(DataWrites, RefusedStatementsAndBatchesSendNothing) {
    struct Case { Write write; std::string arguments; std::string message; };
    // The three escaped bytes are the UTF-8 form of the ellipsis character.
    std::string const malformed = "each write in db.batch is sql`\xE2\x80\xA6`, { insert, values }, { update, id, values } or { remove, id }";
    // A valid write placed before the bad one: if edits were sent as they were read, this one
    // would reach the host and the check for no writes would fail.
    std::string const first = R"({"insert": "log", "values": {}})";
    // Fingerprint errors are expected word for word as from_str gives them, so they are taken from
    // it here. Inside a batch, a table name that is not text makes the whole item malformed, while
    // bad values and ids keep the messages of the single calls.
    Case const cases[] = {
        {data_writes::exec, R"([12, []])", "argument 1 must be text"},
        {data_writes::exec, R"(["0123"])", zorv_core::Fingerprint::from_str("0123").error()},
        {data_writes::batch, "[[" + first + ", 7]]", malformed},
        {data_writes::batch, "[[" + first + R"(, {"insert": 5, "values": {}}]])", malformed},
        {data_writes::batch, R"([[{"statement": "zz"}]])", zorv_core::Fingerprint::from_str("zz").error()},
        {data_writes::batch, R"([[{"insert": "log", "values": null}]])", "the values must be an object of column names and values"},
        {data_writes::batch, R"([[{"update": "log", "id": "3", "values": []}]])",
         "the values must be an object of column names and values"},
        {data_writes::batch, R"([[{"update": "log", "id": "3", "values": {}}]])",
         R"("3" is not a row id: pass the row's id, a whole number)"},
        {data_writes::batch, R"([[{"remove": "log"}]])", "null is not a row id: pass the row's id, a whole number"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        expect_refused(c.write, c.arguments, c.message);
    }
}

}

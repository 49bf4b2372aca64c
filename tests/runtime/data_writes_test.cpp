#include "runtime/data_writes.h"

#include "core/json_read.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;

json::Value parsed(std::string_view text) { return *json::parse(text); }

json::Array arguments(std::string_view array) { return *parsed(array).array(); }

struct Fixture {
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    int wakes = 0;
    data_writes::Writer writer{"board", data, answers::Mailbox([this] { ++wakes; })};
};

std::string settled(answers::Letter const& letter) {
    return json::compact(answers::settlement(std::get<answers::letter::Settle>(letter)));
}

// The write reaches the data host as one Write of the app; its commit comes back as a
// letter for the request id the script got.
TEST(DataWrites, AnInsertIsOneWriteAnsweredThroughTheMailbox) {
    Fixture f;
    f.data->next_commit = 42;
    auto id = data_writes::insert(f.writer, arguments(R"(["tasks", {"title": "Buy milk", "done": false}])"));
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(json::compact(*id), "1");
    ASSERT_EQ(f.data->writes().size(), 1u);
    EXPECT_EQ(f.data->writes()[0],
              (host::Write{"board", {host::Insert{"tasks", *parsed(R"({"title":"Buy milk","done":false})").object()}},
                           "Add a row to tasks"}));
    EXPECT_EQ(f.wakes, 1);
    auto letters = f.writer.mailbox.take();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(settled(letters[0]), R"({"request":1,"value":{"changes":1,"commit":42}})");
}

TEST(DataWrites, TheHostsRefusalSettlesAsAnError) {
    Fixture f;
    f.data->refusal = "the app cannot write to the table ledger";
    ASSERT_TRUE(data_writes::remove(f.writer, arguments(R"(["ledger", 4])")));
    auto letters = f.writer.mailbox.take();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(settled(letters[0]), R"({"request":1,"error":"the app cannot write to the table ledger"})");
}

// Each row: the function, its arguments, and the edit and intent sent.
TEST(DataWrites, EditsAndIntents) {
    using Write = data_writes::Answer (*)(data_writes::Writer&, data_writes::Arguments const&);
    struct Case { Write write; char const* arguments; host::Edit edit; char const* intent; };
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
        EXPECT_EQ(f.data->writes()[0].edits, std::vector<host::Edit>{c.edit});
        EXPECT_EQ(f.data->writes()[0].intent, c.intent);
    }
}

// Each row: a refused call and its message. A refusal sends nothing and takes no id.
TEST(DataWrites, RefusedArgumentsSendNothing) {
    using Write = data_writes::Answer (*)(data_writes::Writer&, data_writes::Arguments const&);
    struct Case { Write write; char const* arguments; char const* message; };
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
        Fixture f;
        auto refused = c.write(f.writer, arguments(c.arguments));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), c.message);
        EXPECT_TRUE(f.data->writes().empty());
        EXPECT_EQ(f.writer.last_request, 0u);
    }
}

}

/*
 * Tests how watched queries share subscriptions to the data host and which answers count as
 * changes. Slots with an equal query hang on one subscription, which ends when the last slot is
 * released. Its rows are then kept for a while, so that a later watch can show them at once.
 */
#include "runtime/queries.h"

#include "core/json/read.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;

// The template is the same for every call, so the fingerprints are equal and only the values tell
// two queries apart. One value goes between the two parts.
host::Query query(std::vector<json::Value> values) {
    std::string_view const parts[] = {"SELECT id FROM tasks WHERE done = ", ""};
    return host::Query{"board", zorv_core::Fingerprint::of_template(parts), std::move(values)};
}

json::Object row(std::int64_t id) { return json::Object{}.add("id", id); }

// The member order matters: queries is built from data and mailbox, so both have to be declared
// before it. The mailbox gets a callback that does nothing, as these tests pass answers in by
// hand.
struct Fixture {
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    answers::Mailbox mailbox{[] {}};
    queries::Queries queries{data, mailbox};
};

// A host that answers inside subscribe makes the first result carry the rows at once.
TEST(Queries, SlotsOfOneQueryShareItsSubscription) {
    Fixture f;
    f.data->set_rows({row(1)});
    EXPECT_EQ(json::compact(f.queries.watch(10, query({true}))), R"({"rows":[{"id":1}],"loading":false,"error":null})");
    f.queries.watch(11, query({true}));
    EXPECT_EQ(f.data->queries().size(), 1u);
    // Slot 11 still watches, so the subscription has to live on.
    f.queries.release({10});
    EXPECT_EQ(f.data->live_subscriptions(), 1u);
    f.queries.release({11});
    EXPECT_EQ(f.data->live_subscriptions(), 0u);
}

// Different values are different queries: never one subscription, never each other's rows.
TEST(Queries, DifferentValuesNeverShare) {
    Fixture f;
    f.queries.watch(1, query({true}));
    f.queries.watch(2, query({false}));
    f.queries.watch(3, query({nullptr}));
    // The string "true" and the boolean true differ in type, which is enough to keep them apart.
    f.queries.watch(4, query({"true"}));
    EXPECT_EQ(f.data->queries().size(), 4u);
    EXPECT_EQ(f.queries.watched_count(), 4u);
}

TEST(Queries, ReleasedRowsComeBackAtOnceUntilPushedOut) {
    Fixture f;
    f.data->set_rows({row(7)});
    f.queries.watch(1, query({0}));
    f.queries.release({1});
    // From here the host stays silent, so rows in a first result can only be the kept ones.
    f.data->answers_at_once = false;
    std::string const kept = R"({"rows":[{"id":7}],"loading":false,"error":null})";
    std::string const loading = R"({"rows":[],"loading":true,"error":null})";
    EXPECT_EQ(json::compact(f.queries.watch(2, query({0}))), kept);
    f.queries.release({2});
    // 32 newer releases push it out.
    for (int i = 1; i <= 32; ++i) {
        // Answering at once gives each of these queries rows to keep; one without an answer would
        // have none.
        f.data->answers_at_once = true;
        f.queries.watch(100 + i, query({i}));
        f.queries.release({std::uint64_t(100 + i)});
    }
    f.data->answers_at_once = false;
    // The release of slot 2 was the last for value 0, and the 32 after it took its place.
    EXPECT_EQ(json::compact(f.queries.watch(3, query({0}))), loading);
    // Value 32 was released last, so it is still kept.
    EXPECT_EQ(json::compact(f.queries.watch(4, query({32}))), R"({"rows":[{"id":7}],"loading":false,"error":null})");
}

TEST(Queries, AnswersReportOnlyRealChanges) {
    Fixture f;
    f.queries.watch(5, query({1}));
    // The first subscription of a fresh fixture has the number 1.
    auto number = std::uint64_t{1};
    EXPECT_FALSE(f.queries.answered(number, host::Rows{}).has_value());  // the same empty rows
    auto changed = f.queries.answered(number, host::Rows{{row(3)}});
    ASSERT_TRUE(changed.has_value());
    // The change names the slots to render again, here the only one watching.
    EXPECT_EQ(changed->slots, std::vector<std::uint64_t>{5});
    EXPECT_EQ(json::compact(changed->result), R"({"rows":[{"id":3}],"loading":false,"error":null})");
    auto problem = f.queries.answered(number, host::Problem{"no such table: tasks"});
    ASSERT_TRUE(problem.has_value());
    // A problem replaces the rows: the row with id 3 is gone from the result.
    EXPECT_EQ(json::compact(problem->result), R"({"rows":[],"loading":false,"error":"no such table: tasks"})");
    EXPECT_FALSE(f.queries.answered(99, host::Rows{}).has_value());  // no such subscription
    // A query whose last answer was a problem is not kept for coming back.
    f.queries.release({5});
    f.data->answers_at_once = false;
    EXPECT_EQ(json::compact(f.queries.watch(6, query({1}))), R"({"rows":[],"loading":true,"error":null})");
}

}

/*
 * Checks the records that apps and their host exchange, such as writes, queries, commits, found
 * rows and members, in the exact JSON they travel in. Each wire form is written, compared as text
 * and read back, and then loose and malformed texts go through the same readers. The remaining
 * tests cover small rules beside the records: a member's colour, the end action of a Subscribed,
 * the default intent, the resolved form of a commit and the clock's lower bound.
 */
#include "core/clock.h"
#include "core/host.h"
#include "core/host_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::host;

namespace {

Fingerprint abc() { return Fingerprint::of_template(std::vector<std::string_view>{"abc"}); }

// A write with one edit of each kind, in the order of the variants.
Write every_edit() {
    // Row 9007199254740993 is 2^53 + 1, which a double cannot hold, so the update shows that row
    // ids stay integers. The two splices differ just in their last field, to cover the wire form
    // both with and without it.
    return Write{"tracker",
                 {Insert{"tasks", json::Object{}.add("title", "Buy milk").add("done", false)},
                  Update{"tasks", 9007199254740993, json::Object{}.add("done", true)},
                  Remove{"tasks", -1},
                  Statement{abc(), {json::Value(1), json::Value("x"), json::Value(nullptr)}},
                  Splice{"notes", 3, "body", "ab", "abc", std::nullopt},
                  Splice{"notes", 3, "body", "ab", "abc", std::string("s1")}},
                 "Add a row to tasks"};
}

// T appears only in the return type and cannot be deduced, so callers name it, as in
// read_back<Write>(text, read_write).
template<class T, class F>
T read_back(std::string_view text, F&& read) { return json::read_text(text, read).value(); }

template<class F>
std::string read_error(std::string_view text, F&& read) {
    auto value = json::parse(text);
    if (!value)
        return value.error().to_string();
    auto result = read(*value);
    return result ? "ok" : result.error().to_string();
}

}

TEST(HostJson, WritesTheWireFormsAndReadsThemBack) {
    auto const write = every_edit();
    // The first splice leaves out "by" when it is absent. A commit without an id, further down,
    // writes "id":null instead, so the two optionals follow different rules on the wire.
    auto const write_text =
        R"({"app":"tracker","edits":[)"
        R"({"kind":"insert","table":"tasks","values":{"title":"Buy milk","done":false}},)"
        R"({"kind":"update","table":"tasks","row":9007199254740993,"values":{"done":true}},)"
        R"({"kind":"remove","table":"tasks","row":-1},)"
        R"({"kind":"statement","fingerprint":"ce91dc5eec0139adf091900d225971d6","values":[1,"x",null]},)"
        R"({"kind":"splice","table":"notes","row":3,"column":"body","base":"ab","text":"abc"},)"
        R"({"kind":"splice","table":"notes","row":3,"column":"body","base":"ab","text":"abc","by":"s1"}],)"
        R"("intent":"Add a row to tasks"})";
    EXPECT_EQ(json::compact(to_json(write)), write_text);
    EXPECT_EQ(read_back<Write>(write_text, read_write), write);

    Query const query{"tracker", abc(), {json::Value(18446744073709551615ULL), json::Array{}}};
    auto const query_text = R"({"app":"tracker","fingerprint":"ce91dc5eec0139adf091900d225971d6","values":[18446744073709551615,[]]})";
    EXPECT_EQ(json::compact(to_json(query)), query_text);
    EXPECT_EQ(read_back<Query>(query_text, read_query), query);

    struct CommitCase { Commit commit; std::string_view text; };
    CommitCase const commits[] = {
        {Commit{18446744073709551615ULL, 2}, R"({"id":18446744073709551615,"changes":2})"},
        {Commit{std::nullopt, 0}, R"({"id":null,"changes":0})"},
    };
    for (auto const& c : commits) {
        EXPECT_EQ(json::compact(to_json(c.commit)), c.text);
        EXPECT_EQ(read_back<Commit>(c.text, read_commit), c.commit);
    }

    FoundRow const found{"tracker", "tasks", -7, "Buy milk"};
    EXPECT_EQ(json::compact(to_json(found)), R"({"app":"tracker","table":"tasks","row":-7,"title":"Buy milk"})");
    EXPECT_EQ(read_back<FoundRow>(R"({"app":"tracker","table":"tasks","row":-7,"title":"Buy milk"})", read_found_row), found);

    Present const present{Member{"m1", "Ann", "blue"}, json::Object{}.add("typing", true)};
    EXPECT_EQ(json::compact(to_json(present)), R"({"member":{"id":"m1","name":"Ann","color":"blue"},"state":{"typing":true}})");
    EXPECT_EQ(read_back<Present>(json::compact(to_json(present)), read_present), present);

    // The member's own keys lie flat beside joinedAt and the rest, whereas Present nests them
    // under "member". The negative lastSeenAt shows that times are read as signed numbers.
    SpaceMember const member{Member{"m1", "Ann", "blue"}, 1700000000000, -5, true, false};
    auto const member_text = R"({"id":"m1","name":"Ann","color":"blue","joinedAt":1700000000000,"lastSeenAt":-5,"here":true,"you":false})";
    EXPECT_EQ(json::compact(to_json(member)), member_text);
    EXPECT_EQ(read_back<SpaceMember>(member_text, read_space_member), member);

    EXPECT_TRUE(zorv_test::python_rewrites_same(
        {write_text, query_text, std::string(commits[0].text), json::compact(to_json(present)), member_text}, "host"));
}

TEST(HostJson, ReadsLooseForms) {
    // A missing id is no commit; keys in any order; unknown keys ignored.
    EXPECT_EQ(read_back<Commit>(R"({"changes":0,"extra":1})", read_commit), (Commit{std::nullopt, 0}));
    // A found row may also come as an array, with its values in the order of the fields.
    EXPECT_EQ(read_back<FoundRow>(R"(["tracker","tasks",4,"Milk"])", read_found_row), (FoundRow{"tracker", "tasks", 4, "Milk"}));
    // "kind" comes last here, so the reader has to find it before it can choose how to read the
    // other keys.
    EXPECT_EQ(read_back<Edit>(R"({"row":2,"table":"t","kind":"remove","note":"x"})", read_edit), Edit(Remove{"t", 2}));
    // An explicit null for "by" means the same as leaving the key out.
    EXPECT_EQ(read_back<Edit>(R"({"kind":"splice","table":"t","row":1,"column":"c","base":"","text":"x","by":null})", read_edit),
              Edit(Splice{"t", 1, "c", "", "x", std::nullopt}));
}

TEST(HostJson, RefusesMalformedRecords) {
    // The table holds one type of function pointer, so readers of different records have to share
    // the result type Read<Edit>.
    struct Case { std::string_view text; json::Read<Edit> (*read)(json::Value const&); std::string_view error; };
    // These wrappers swap a value that was read for an empty Edit and pass the error through,
    // which is what the test compares. They must capture nothing, or they would not convert to the
    // pointer type in Case.
    auto commit = [](json::Value const& v) -> json::Read<Edit> { return read_commit(v).map([](Commit) { return Edit{}; }); };
    auto query = [](json::Value const& v) -> json::Read<Edit> { return read_query(v).map([](Query) { return Edit{}; }); };
    auto member = [](json::Value const& v) -> json::Read<Edit> { return read_member(v).map([](Member) { return Edit{}; }); };
    auto found = [](json::Value const& v) -> json::Read<Edit> { return read_found_row(v).map([](FoundRow) { return Edit{}; }); };
    // The column depends on the kind of error. A missing field or a short array is reported at the
    // closing bracket of its container, a refused number or string at its last character, and a
    // list given where a map is expected at its opening bracket, here column 39.
    Case const cases[] = {
        {R"({"id":1})", commit, "missing field `changes` at line 1 column 8"},
        {R"({"id":1,"changes":1,"id":2})", commit, "duplicate field `id` at line 1 column 24"},
        {R"({"id":-1,"changes":1})", commit, "invalid value: integer `-1`, expected u64 at line 1 column 8"},
        {R"({"kind":"upsert","table":"t"})", read_edit, "unknown variant `upsert`, expected one of `insert`, `update`, `remove`, `statement`, `splice` at line 1 column 16"},
        {R"({"table":"t","row":1})", read_edit, "missing field `kind` at line 1 column 21"},
        {R"({"kind":"insert","table":"t","values":[1]})", read_edit, "invalid type: sequence, expected a map at line 1 column 39"},
        {R"({"kind":"update","table":"t","row":1.5,"values":{}})", read_edit, "invalid type: floating point `1.5`, expected i64 at line 1 column 38"},
        {R"({"kind":"statement","fingerprint":"abc","values":[]})", read_edit, "\"abc\" is not a query's fingerprint, which is 32 hex digits at line 1 column 39"},
        {R"({"app":"a","fingerprint":"ce91dc5eec0139adf091900d225971d6"})", query, "missing field `values` at line 1 column 60"},
        {R"({"id":"m1","name":"Ann"})", member, "missing field `color` at line 1 column 24"},
        {R"(["tracker","tasks",4])", found, "invalid length 3, expected struct FoundRow with 4 elements at line 1 column 21"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error(c.text, c.read), c.error);
    }
}

// The colour is picked by the id's hash modulo 6, so it needs no storage and agrees wherever it is
// computed. Changing the order or number of the colours would give existing members a different
// one.
TEST(HostMember, ColourComesFromTheIdAlone) {
    EXPECT_EQ(Member::make("", "Nobody").color, "teal");  // the offset basis modulo 6 is 5
    EXPECT_EQ(Member::make("m1", "Ann").color, Member::make("m1", "Someone else").color);
    // FNV-1a 64 of "a" is 0xaf63dc4c8601ec8c, which is 4 modulo 6.
    EXPECT_EQ(Member::make("a", "A"), (Member{"a", "A", "pink"}));
}

TEST(HostSubscribed, RunsItsEndActionExactlyOnce) {
    int ended = 0;
    {
        Subscribed empty;
        EXPECT_TRUE(empty.is_empty());
    }
    {
        Subscribed first([&] { ++ended; });
        Subscribed moved = std::move(first);
        EXPECT_EQ(ended, 0);
        Subscribed other([&] { ended += 10; });
        // `other` must run its old action before it takes over the new one, or that registration
        // would be lost without ending. This adds 10 at once, while the action that came from
        // `first` has still not run.
        other = std::move(moved);  // ends the registration `other` held
        EXPECT_EQ(ended, 10);
    }
    // Leaving the block adds 1 through `other`, making 11. `first` and `moved` were emptied by the
    // moves and add nothing; if they still held the action, the count would be higher.
    EXPECT_EQ(ended, 11);
}

TEST(HostWrite, BlankIntentBecomesTheAppsDefault) {
    EXPECT_EQ(intent_or_default("  \t\n", "Tracker"), "Change data in Tracker");
    EXPECT_EQ(intent_or_default("", "Tracker"), "Change data in Tracker");
    // Blankness is judged on the trimmed text, but an intent with content is kept as given,
    // leading space included.
    EXPECT_EQ(intent_or_default(" Add a row to tasks", "Tracker"), " Add a row to tasks");
    EXPECT_EQ(not_in_space("notes"), "notes is not in this space anymore");
}

TEST(HostWrite, NoCommitResolvesWithNullCommit) {
    // This form has its own keys and order: the id goes out as "commit", after "changes", unlike a
    // Commit's to_json. The key stays present as null when nothing was committed.
    EXPECT_EQ(json::compact(resolved(Commit{std::nullopt, 0})), R"({"changes":0,"commit":null})");
    EXPECT_EQ(json::compact(resolved(Commit{12, 3})), R"({"changes":3,"commit":12})");
}

TEST(Clock, MillisecondsNeverGoBelowZero) {
    using namespace std::chrono;
    // A day before the epoch would be -86400000 milliseconds, and the result is held at 0.
    EXPECT_EQ(ms_since_epoch(system_clock::time_point{} - hours(24)), 0);
    EXPECT_EQ(ms_since_epoch(system_clock::time_point{} + milliseconds(1700000000123)), 1700000000123);
}

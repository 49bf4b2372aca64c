/*
 * Checks how the store answers reads, which come in two kinds. A kept query is one found in an
 * app's code and is asked for by the fingerprint of its text; a one-off read brings its own SQL,
 * optionally with a limit on rows and time. Both run as a named member, whose apps and access
 * rules decide which rows come back. The tests also cover refusals, reads running side by side and
 * plans that outlive a change of the catalog.
 */
#include "store_space.h"

#include <atomic>
#include <thread>

using namespace store_space;

namespace {

// Sends the fingerprint of the query's parts, not its text, so it works only for queries the space
// keeps from the code of notes. A failed read is reported and gives empty rows, which lets the
// calling test go on.
QueryRows read(std::shared_ptr<SqliteStore> const& store, std::vector<std::string> const& parts,
               std::string const& member, std::vector<json::Value> values = {}) {
    auto rows = store->read_query(host::Query{"notes", fingerprint(parts), std::move(values)}, member);
    EXPECT_TRUE(rows) << rows.error().to_string();
    return rows ? *rows : QueryRows{};
}

// Gives the sentence of a refusal. An answer with rows fails the test and gives an empty string,
// and an error that is no refusal fails it too.
std::string refusal(zorv_data::store::Answer<QueryRows> const& answer) {
    EXPECT_FALSE(answer);
    if (answer)
        return "";
    EXPECT_TRUE(answer.error().refusal()) << answer.error().diagnostic();
    return sentence(answer.error());
}

}

TEST(StoreReads, AKeptQueryAnswersRowsByColumnNameAndTheTablesItReads) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a"), note("b")}));
    auto const answer = read(store, titles_query, "m1");
    ASSERT_EQ(answer.rows.size(), 2u);
    EXPECT_EQ(answer.rows[0], json::Object{}.add("id", 1).add("title", "a"));
    EXPECT_EQ(answer.rows[1], json::Object{}.add("id", 2).add("title", "b"));
    // The answer names the tables it read by id, here only Notes.
    EXPECT_EQ(answer.tables, std::vector<TableId>{TableId{1}});
    auto const one = read(store, one_note, "m2", {json::Value(2)});
    // body was never set, yet its key is there with null: a column without a value is not dropped.
    EXPECT_EQ(one.rows, std::vector<json::Object>{json::Object{}.add("title", "b").add("body", nullptr)});
}

TEST(StoreReads, RefusalsOfTheMemberThePlanAndThePurpose) {
    auto store = make_space();
    struct Case {
        std::vector<std::string> parts;
        std::string member;
        std::string sentence;
    };
    // The first case fails on the member, the second on the plan, which is a write, and the third
    // on the fingerprint, which matches no kept query.
    std::vector<Case> const cases = {
        {titles_query, "g1",
         "The member asking doesn't use the app notes: the space's owner or an admin chooses who uses it, from the "
         "app's menu."},
        {rename_all, "m1", "useQuery only reads rows; change them with db.exec, db.insert, db.update or db.remove."},
        {{"select 1 from notes"}, "m1",
         "This query isn't in the code of notes that the space keeps: the app's code changed, so reload it to run "
         "its current queries."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.parts.front());
        EXPECT_EQ(refusal(store->read_query(host::Query{"notes", fingerprint(c.parts), {}}, c.member)), c.sentence);
    }
    // A template the compiler refused answers its kept refusal, every time.
    auto const first = refusal(store->read_query(host::Query{"notes", fingerprint(broken_query), {}}, "m1"));
    // Two empty strings would be equal as well, so the first refusal is checked on its own.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(refusal(store->read_query(host::Query{"notes", fingerprint(broken_query), {}}, "m1")), first);
}

TEST(StoreReads, AReadOfATableOfAnAppTheMemberDoesNotUseAnswersNoRows) {
    auto store = make_space();
    ASSERT_TRUE(store->apply(by("m9"), [] {
        Apply change;
        // Written straight by table id and stored column name, not through the app's own names as
        // write_edits does.
        change.rows = {GuardedRow{std::nullopt, json::Object{}.add("c1", "s"), TableId{3}, 1}};
        return change;
    }()));
    auto const answer = read(store, secrets_query, "m1");
    // The query is in the code of notes, which m1 uses, so it is answered and not refused. The
    // rows of the other app's table are left out, while the table is still listed as read.
    EXPECT_TRUE(answer.rows.empty());
    EXPECT_EQ(answer.tables, std::vector<TableId>{TableId{3}});
    // A member of both apps reads the row.
    EXPECT_EQ(read(store, secrets_query, "m9").rows.size(), 1u);
}

TEST(StoreReads, AOneOffReadCompilesAfreshAndKeepsNothing) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a"), note("b"), note("c")}));
    // Three notes match and the limit is 2: the surplus is cut off without an error.
    auto const most = store->read_once_at_most("notes", sql::Template{titles_query}, {}, "m1", 2, std::chrono::seconds(5));
    ASSERT_TRUE(most) << most.error().to_string();
    EXPECT_EQ(most->rows.size(), 2u);
    EXPECT_EQ(refusal(store->read_once("ghost", sql::Template{titles_query}, {}, "m1")),
              "There is no app ghost in this space.");
    EXPECT_EQ(refusal(store->read_once("notes", sql::Template{rename_all}, {json::Value("x")}, "m1")),
              "A read is one select; rows change by writing them or by calling a function the app offers.");
    EXPECT_EQ(refusal(store->read_query(host::Query{"notes", fingerprint({"select title from notes"}), {}}, "m1")),
              "This query isn't in the code of notes that the space keeps: the app's code changed, so reload it to "
              "run its current queries.");
}

// Two answer columns of one name give one key, in the place of the first, holding the
// value of the last; the other columns keep their places around it.
TEST(StoreReads, ColumnsOfOneNameGiveOneKeyInTheFirstPlaceWithTheLastValue) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a"), note("b")}));
    auto const answer = store->read_once(
        "notes", sql::Template{{"select title, id, 'later' as title, title as name from notes order by id"}}, {}, "m1");
    ASSERT_TRUE(answer) << answer.error().to_string();
    EXPECT_EQ(answer->rows, (std::vector<json::Object>{json::Object{}.add("title", "later").add("id", 1).add("name", "a"),
                                                       json::Object{}.add("title", "later").add("id", 2).add("name", "b")}));
}

// An outside client's read that runs too long is stopped with a sentence, and while it
// runs, other reads of the same space file are answered beside it.
TEST(StoreReads, AClientsSlowReadIsStoppedInTimeAndHoldsNoOtherRead) {
    using namespace std::chrono_literals;
    // A file, because a store in memory has no second connection on which other reads could go on.
    fixtures::TempFile file("space.sqlite");
    auto store = make_space(space_catalog(), file.path());
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a")}));
    // Counts up to 2000000000 and gives a single row, so the limit of 10 rows never applies and
    // only the time limit can end it.
    auto const slow = sql::Template::from_sql(
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < 2000000000) select count(*) as n from r");
    // slow_answer is a plain optional, so it is looked at only after the join; this flag is what
    // both threads may touch meanwhile.
    std::atomic<bool> slow_done{false};
    std::optional<Answer<QueryRows>> slow_answer;
    auto const started = std::chrono::steady_clock::now();
    std::thread slow_reader([&] {
        slow_answer = store->read_once_at_most("notes", slow, {}, "m1", 10, 3s);
        slow_done = true;
    });
    std::size_t beside = 0;
    while (!slow_done) {
        auto quick = store->read_once_at_most("notes", sql::Template{titles_query}, {}, "m2", 10, 3s);
        ASSERT_TRUE(quick) << quick.error().to_string();
        ASSERT_EQ(quick->rows.size(), 1u);
        // Looked at again after the quick read, so one that ended only once the slow read was over
        // doesn't count.
        if (!slow_done)
            ++beside;
    }
    slow_reader.join();
    // The slow read must have had its full 3 seconds, so being stopped early fails as well.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_GE(beside, 20u);  // thousands here; a read that waited for the slow one gets none
    EXPECT_EQ(refusal(*slow_answer), "This read ran for more than 3 seconds and was stopped: read fewer rows, or narrow it with where.");
    // The same budget on a store in memory, which has no second connection, stops it too.
    auto in_memory = make_space();
    // One second is written in the singular, unlike the 3 seconds above.
    EXPECT_EQ(refusal(in_memory->read_once_at_most("notes", slow, {}, "m1", 10, 1s)),
              "This read ran for more than 1 second and was stopped: read fewer rows, or narrow it with where.");
}

// A read planned from a catalog that an apply replaced meanwhile runs with the new one.
TEST(StoreReads, KeptPlansFollowTheCatalogAfterAnApply) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a")}));
    // m2 can read m1's note at this point. Running the query now also gives the store a plan made
    // under the old rule.
    ASSERT_EQ(read(store, titles_query, "m2").rows.size(), 1u);
    auto narrowed = space_catalog();
    // From here on Notes shows each member only their own rows.
    narrowed.tables[0].access.read = {zorv_data::access::Own{}};
    Apply change;
    // The change names the catalog version it starts from, the step to take and the catalog that
    // results.
    change.catalog = CatalogChange{store->catalog().at, {ChangeAccess{TableId{1}}}, narrowed};
    ASSERT_TRUE(store->apply(by("m1"), change));
    // The same query by the same member now gives nothing; a plan still holding the old rule would
    // give the note. m1 wrote it and keeps seeing it.
    EXPECT_TRUE(read(store, titles_query, "m2").rows.empty());
    EXPECT_EQ(read(store, titles_query, "m1").rows.size(), 1u);
}

/*
 * Plans app queries against a test catalog and checks what comes out: the rows a member gets, the
 * order of the bound values, the plan's JSON form and the values it accepts. Query text goes
 * through planned to a Plan; check_values tests the values passed, and statement_for gives the SQL
 * and values to run for a member. plan_json and read_plan turn a plan into JSON and back, and must
 * agree on it. Tests that need tables build their own Space.
 */
#include "sql_fixture.h"

using namespace sql_fixture;

// Each member reads only the rows its rule lets in, on real SQLite.
TEST(SqlPlan, ReadsAreNarrowedPerMember) {
    Space space;
    using V = std::vector<std::string>;
    // Both members send the same text and nothing in it mentions a member, so the difference
    // between a1, a2 and b1 comes from the narrowing that planning adds.
    EXPECT_EQ(texts(read_as(space, "m1", "select title from tasks order by title")), (V{"a1", "a2"}));
    EXPECT_EQ(texts(read_as(space, "m2", "select title from tasks order by title")), (V{"b1"}));
    // A member whom the rule shows no row gets an empty result, not an error.
    EXPECT_EQ(texts(read_as(space, "m1", "select name from docs order by 1")), V{});
    EXPECT_EQ(texts(read_as(space, "m2", "select name from docs order by 1")), (V{"d1", "d2"}));
    EXPECT_EQ(texts(read_as(space, "m3", "select name from docs order by 1")), (V{"d1", "d2"}));  // role *
    EXPECT_EQ(texts(read_as(space, "m1", "select label from items order by label")), (V{"i1"}));
    EXPECT_EQ(texts(read_as(space, "m2", "select label from items order by label")), (V{"i2"}));
    EXPECT_EQ(texts(read_as(space, "m1", "select body from notes order by body")), (V{"n1", "n2"}));
}

TEST(SqlPlan, ValuesAreBoundAndTheMemberComesLast) {
    Space space;
    auto p = planned(space.sql_catalog, "select title from tasks where points > ? limit ?");
    // The text has two ? but the plan has three binds: the app's values keep the first two
    // positions, and the member, a bind without a value, takes the third.
    ASSERT_EQ(p.binds.size(), 3u);
    EXPECT_FALSE(p.binds[2].value);
    EXPECT_EQ(p.values[1], (ColumnKind{KindType::Integer, {}}));
    // For m1, points > 1 drops a1, which has 1 point, and keeps a2, which has 2; the limit of 5
    // then cuts nothing.
    EXPECT_EQ(texts(read_as(space, "m1", "select title from tasks where points > ? limit ?", {Value(1), Value(5)})),
              (std::vector<std::string>{"a2"}));
    EXPECT_EQ(p.columns, (std::vector<sql::ResultColumn>{{"title", ColumnKind{KindType::Text, {}}}}));
}

// concat() is there on every connection the store opens, with SQLite 3.44's meaning.
TEST(SqlPlan, ConcatIsRegistered) {
    auto db = database();
    // NULL adds nothing, so the first call joins a, 1 and 2.5. NULL alone gives empty text where
    // || would give NULL, and the blob x'41' is read as the character A.
    auto rows = fixtures::rows(db, "SELECT concat('a', NULL, 1, 2.5), concat(NULL), concat(x'41')");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text_of(rows[0][0]), "a12.5");
    EXPECT_EQ(text_of(rows[0][1]), "");
    EXPECT_EQ(text_of(rows[0][2]), "A");
}

// What the plan cache keeps reads back as the same plan.
TEST(SqlPlan, JsonFormReadsBack) {
    Space space;
    for (auto const* text : {"select title, done from tasks where points > ? and id in (select taskId from notes)",
                             "select label from items", "update docs set name = ? where id = ?",
                             "select a.name, b.label from docs a, items b"}) {
        SCOPED_TRACE(text);
        auto p = planned(space.sql_catalog, text);
        // Going through text and back means that a part plan_json drops or read_plan misreads
        // shows up when the whole plans are compared.
        auto const json = zorv_core::json::compact(sql::plan_json(p));
        auto value = zorv_core::json::parse(json);
        ASSERT_TRUE(value);
        auto back = sql::read_plan(*value);
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, p);
    }
    auto p = planned(space.sql_catalog, "select title from tasks");
    // The words key is left out when a plan has none, unlike by_functions, which stays with null.
    EXPECT_EQ(zorv_core::json::compact(sql::plan_json(p)).find("\"words\""), std::string::npos);
}

// The plan cache's text of a plan with every part set: keys in this order, null for an
// absent kind and for no function form, a bind of the member as "member".
TEST(SqlPlan, TheCacheKeepsAPlanInItsForm) {
    namespace catalog = zorv_data::catalog;
    // This plan is written and read back but not run, so its parts need not fit one another.
    sql::Plan p;
    std::vector<std::string> const parts{"update docs set name = ", " where id = ", ""};
    p.fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(parts));
    p.purpose = sql::Purpose::Write;
    p.sql = "UPDATE t1 SET c1 = ?1 WHERE id = ?2";
    p.values = {ColumnKind::money("EUR"), std::nullopt};
    p.words = {0};
    p.binds = {sql::Bind{1}, sql::Bind{}};
    p.by_functions = "UPDATE t2 SET c1 = ?1";
    p.reads = {sql::TableRead{catalog::TableId{1}, sql::Rows{sql::Role{"editor"}}}};
    p.writes = {catalog::TableId{1}};
    p.columns = {{"name", ColumnKind{KindType::Text, {}}}, {"n", std::nullopt}};
    // The expected text takes the table id and the fingerprint from their own formatters, so the
    // test fixes where they stand in the JSON, not how they are spelled.
    auto const id = catalog::table_id_text(catalog::TableId{1});
    auto const text = zorv_core::json::compact(sql::plan_json(p));
    auto const expected = R"({"fingerprint":")" + p.fingerprint.fmt() +
                        R"(","purpose":"write","sql":"UPDATE t1 SET c1 = ?1 WHERE id = ?2",)"
                        R"("values":[{"type":"money","currency":"EUR"},null],"words":[0],"binds":[{"value":1},"member"],)"
                        R"("by_functions":"UPDATE t2 SET c1 = ?1","reads":[{"table":")" + id +
                        R"(","rows":{"role":"editor"}}],"writes":[")" + id +
                        R"("],"columns":[{"name":"name","kind":{"type":"text"}},{"name":"n","kind":null}]})";
    EXPECT_EQ(text, expected);
    auto back = sql::read_plan(*zorv_core::json::parse(text));
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, p);
}

TEST(SqlPlan, RunningChecksTheValues) {
    Space space;
    auto p = planned(space.sql_catalog, "select title from tasks where points = ? and done = ? and title = ?");
    auto message = [&](std::vector<Value> values) {
        auto s = p.check_values(values);
        return s ? std::string("<fits>") : sql::to_data_error(s.error()).to_string();
    };
    EXPECT_EQ(message({Value(1)}), "The query takes 3 values but 1 came: pass one value for each ${…} in its sql`…`.");
    EXPECT_EQ(message({Value(1), Value("x"), Value("t")}),
              "The 2nd value of the query is true or false, and \"x\" came.");
    // A number is judged by what it holds: 1.0 passes as a whole number and 1 as true or false,
    // while 1.5 is refused for points.
    EXPECT_EQ(message({Value(1.0), Value(1), Value(std::string(50, 'a'))}), "<fits>");
    EXPECT_EQ(message({Value(1.5), Value(true), Value("t")}), "The 1st value of the query is a whole number, and 1.5 came.");
    auto none = planned(space.sql_catalog, "select title from tasks");
    EXPECT_EQ(sql::to_data_error(none.check_values({Value(1)}).error()).to_string(),
              "The query takes 0 values but 1 came: pass one value for each ${…} in its sql`…`.");
    // A read of tasks binds the member, so without one there is no statement to run, even when the
    // count of values is right.
    EXPECT_FALSE(none.statement_for(std::nullopt, {}));
    auto write = planned(space.sql_catalog, "delete from tasks where id = ?");
    // The write does give a statement without a member: it binds the id alone.
    auto bare = write.statement_for(std::nullopt, {Value(1)});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->values.size(), 1u);
    EXPECT_EQ(bare->sql.find("addedBy"), std::string::npos);
}

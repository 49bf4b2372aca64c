// A corpus of statements made from parts: each one either plans, and then its rendered
// SQL (narrowed and bare) prepares and runs on SQLite, or is refused with sentences.
#include "sql_fixture.h"

#include "data/sql/token.h"

using namespace sql_fixture;

namespace {

// Returns 720 combined reads (6 lists × 5 sources × 6 conditions × 4 tails), then 10 single
// statements, then 3 long chains: 733 in all. The order is fixed, and the tests below rely on it.
// A combined read sits at list × 120 + source × 24 + condition × 4 + tail, so index 25 is "select
// *" over the left join, with no condition and "order by 1".
std::vector<std::string> corpus() {
    char const* const lists[] = {"*", "t.title, t.points", "count(*), max(t.points)", "t.title || '!'",
                                 "upper(t.title), abs(t.points)", "case when t.done then 'y' else 'n' end"};
    // Every source gives the tasks the name t, because the lists, conditions and tails refer to t.
    char const* const sources[] = {"tasks t", "tasks t left join notes n on n.taskId = t.id",
                                   "tasks t join items i on i.label <> t.title", "(select * from tasks) as t",
                                   "tasks t cross join docs d"};
    char const* const wheres[] = {"", " where t.points > ?", " where t.title like '%a%' and not t.done",
                                  " where t.id in (select taskId from notes)",
                                  " where exists (select 1 from docs where docs.name <> t.title)",
                                  " where coalesce(t.dueOn, '') < '2026-03-01'"};
    char const* const tails[] = {"", " order by 1", " limit 2 offset 1", " order by t.title desc nulls last"};
    std::vector<std::string> out;
    for (auto const* list : lists)
        for (auto const* source : sources)
            for (auto const* where : wheres)
                for (auto const* tail : tails)
                    out.push_back(std::string("select ") + list + " from " + source + where + tail);
    for (auto const* extra :
         {"with c as (select title from tasks) select * from c", "select 1 union select 2 order by 1",
          "values (1, 'a'), (2, 'b')", "update tasks set points = points + 1 where done",
          "delete from docs where name = ?", "insert into notes (body) values ('x')",
          "insert into tasks (title, done) select name, false from docs",
          "select label, rank() over (partition by team order by label) from items",
          "select total(points) filter (where done) from tasks",
          "with recursive r(n) as (select 1 union all select n + 1 from r where n < 5) select n from r"})
        out.push_back(extra);
    // Long chains of one operator, as a generated filter writes them.
    std::string any = "select t.title from tasks t where t.points = 1";
    std::string all = "select t.title || '-' from tasks t where t.points <> 0";
    std::string sum = "select t.points";
    // Each chain ends with 400 operands, so the tree may nest about 400 deep, which is under
    // SQLite's default expression depth limit of 1000.
    for (int i = 2; i <= 400; ++i) {
        any += " or t.points = " + std::to_string(i);
        all += " and t.title <> '" + std::to_string(i) + "'";
        sum += " + " + std::to_string(i);
    }
    // The chains must stay the last three entries, since LongChainsOfOneOperatorPlan finds them by
    // counting back from the end.
    out.push_back(any);
    out.push_back(all);
    out.push_back(sum + " from tasks t");
    return out;
}

// Counts tokens, not characters, so a ? inside a string literal adds nothing. The text must
// tokenize, because the result is used without a check.
std::size_t params_of(std::string const& sql) {
    auto tokens = sql::tokenize(sql);
    std::size_t n = 0;
    for (auto const& t : *tokens)
        if (t.kind == sql::TokenKind::Param)
            ++n;
    return n;
}

}

TEST(SqlCorpus, EveryPlannedStatementRunsOnSqlite) {
    // One space serves the whole loop, so the writes near the corpus's end change the rows that
    // later statements see. That is fine here, as only success is checked and no rows are
    // compared.
    Space space;
    std::size_t planned_count = 0;
    for (auto const& text : corpus()) {
        SCOPED_TRACE(text);
        auto p = sql::plan(space.sql_catalog, sql::Template::from_sql(text));
        if (!p) {
            // A refusal is an accepted outcome, but each of its problems must carry a message.
            for (auto const& problem : p.error().problems)
                EXPECT_FALSE(problem.message.empty());
            continue;
        }
        ++planned_count;
        std::vector<Value> values;
        // A slot whose kind is unknown gets the whole number 1, as does one of any kind but text.
        for (auto const& kind : p->values)
            values.push_back(kind && kind->type == KindType::Text ? Value("1") : Value(1));
        auto statement = p->statement(values, "m1");
        ASSERT_TRUE(statement);
        std::vector<SqlValue> bound;
        for (auto const& v : statement->values)
            bound.push_back(sql_value(v));
        // Mapping the rows away leaves a result without a value, so both arms of the conditional
        // can share a type.
        auto ran = p->purpose == sql::Purpose::Read ? space.db.query(statement->sql, bound).map([](auto) {})
                                                          : space.db.execute(statement->sql, bound);
        EXPECT_TRUE(ran) << statement->sql << ": " << (ran ? "" : ran.error().to_string());
        auto lowered = sql::lower::lower(space.sql_catalog, text);
        ASSERT_TRUE(lowered);
        auto const bare = sql::statement(lowered->statement, true, values.size() + 1).sql;
        std::vector<SqlValue> bare_values(params_of(bare), std::int64_t{1});
        auto bare_ran = space.db.query(bare, bare_values);
        // For a write, the outcome of the bare text is ignored.
        if (p->purpose == sql::Purpose::Read) {
            EXPECT_TRUE(bare_ran) << bare << ": " << (bare_ran ? "" : bare_ran.error().to_string());
        }
    }
    // Refused statements skip the checks above, so this floor keeps the test from passing when
    // little plans: at most 132 of the 733 may be refused.
    EXPECT_GT(planned_count, 600u);
}

// The long chains at the corpus's end plan (and so run above): none is refused.
TEST(SqlCorpus, LongChainsOfOneOperatorPlan) {
    Space space;
    auto const all = corpus();
    for (auto at = all.end() - 3; at != all.end(); ++at) {
        auto p = sql::plan(space.sql_catalog, sql::Template::from_sql(*at));
        EXPECT_TRUE(p) << at->substr(0, 60) << ": " << (p ? "" : p.error().problems.at(0).message);
    }
}

// Every fifth read of the corpus, for each member, gives exactly what the same query
// gives over a space that holds only that member's rows.
TEST(SqlCorpus, ReadsMatchTheReferenceOfEachMember) {
    Space space;
    // Negating this smallest 64-bit integer overflows, so SQLite's abs() fails on it. The row
    // belongs to none of the three members, so a narrowed query that let abs(t.points) reach it
    // would fail instead of passing unnoticed.
    run(space.db, "INSERT INTO t1 (c1, c2, c4, addedBy) VALUES ('hidden', 0, -9223372036854775808, 'm9')");
    auto const all = corpus();
    for (auto const* member : {"m1", "m2", "m3"}) {
        auto ref = reference(space, member);
        // A step of 5 shares no factor with 24, so for each list the 24 picks meet every pair of
        // condition and tail once.
        for (std::size_t i = 0; i < all.size(); i += 5) {
            auto const& text = all[i];
            SCOPED_TRACE(std::string(member) + ": " + text);
            auto p = sql::plan(space.sql_catalog, sql::Template::from_sql(text));
            // Writes are left out because they would change the space that the later comparisons
            // read.
            if (!p || p->purpose != sql::Purpose::Read)
                continue;
            std::vector<Value> values(p->values.size(), Value(1));
            auto narrowed = read_as(space, member, text, values);
            auto const reference_sql = bare(space, text);
            std::vector<SqlValue> bound(params_of(reference_sql), std::int64_t{1});
            auto expected = ref.query(reference_sql, bound);
            ASSERT_TRUE(expected) << reference_sql << ": " << expected.error().to_string();
            // Both sides are sorted first, so this compares the rows and not their order.
            EXPECT_EQ(sorted(narrowed), sorted(expected->rows));
        }
    }
}

// The narrowing, checked against an independent reference: for each member, a second
// database holds only the rows that member may reach, written with plain SQL of its own,
// and the query rendered bare there must give exactly what the narrowed query gives on
// the whole space.
#include "sql_fixture.h"


using namespace sql_fixture;

namespace {

char const* const members[] = {"m1", "m2", "m3"};

std::vector<SqlValue> bound_values(std::vector<Value> const& values) {
    std::vector<SqlValue> out;
    for (auto const& v : values)
        out.push_back(sql_value(v));
    return out;
}

char const* const reads[] = {
    "select title, points from tasks",
    "select t.title, n.body from tasks t left join notes n on n.taskId = t.id",
    "select n.body, t.title from notes n left join tasks t on t.id = n.taskId",
    "select count(*), sum(points), max(title) from tasks",
    "select d.name, i.label from docs d cross join items i",
    "select title from tasks union select name from docs union all select label from items",
    "select title from tasks except select body from notes",
    "with mine as (select title, points from tasks where points > 0) select title from mine",
    "with recursive n(x) as (select 1 union all select x + 1 from n where x < 3) select x, (select count(*) from "
    "tasks) from n",
    "select body from notes where exists (select 1 from tasks where tasks.id = notes.taskId)",
    "select body, (select max(name) from docs) from notes",
    "select label from items where team in (select team from teams)",
    "select q.title from (select * from tasks) as q where abs(q.points) >= 0",
    "select title from tasks where abs(points) >= 0 order by abs(points) limit 10",
    "select t.title from tasks t join notes n on abs(n.taskId) = t.id join docs d on d.name <> n.body",
    "select title from tasks limit (select count(*) from docs)",
    "select coalesce(dueOn, 'none') || title from tasks",
    "select name from docs where name like '%1'",
    "select label, row_number() over (order by label) from items",
    "select body, count(t.id) from notes left join tasks t on t.id = notes.taskId group by body",
    "select title, relevance(tasks) from tasks where tasks match 'a' order by relevance(tasks) desc, title",
    "select n.body, t.title from notes n left join tasks t on t.id = n.taskId and t match 'b' where n match 'n'",
    "select title from tasks t where exists (select 1 from notes where t match 'c' and notes match 'n')",
    "select count(*) from tasks where tasks match null",
    // A subquery may reuse a name of the query around it; each name means its own source.
    "select title from tasks as t where exists (select 1 from notes as t where body = title)",
    "select title from tasks where points >= (select max(points) from tasks)",
    "select case when points > (select avg(points) from tasks) then points * 2 else points * 10 end from tasks "
    "order by 1",
    "select title from tasks t where exists (select 1 from tasks t where t.points > 1)",
    "select d.name, i.label, t.title from docs d, items i, tasks t where t.points >= 0",
};

}

TEST(SqlNarrowing, EachMemberReadsWhatReferenceViewsHold) {
    Space space;
    // A row no other member may see, whose value makes abs() fail if it is ever reached.
    run(space.db, "INSERT INTO t1 (c1, c2, c4, addedBy) VALUES ('hidden', 0, -9223372036854775808, 'm9')");
    EXPECT_FALSE(space.db.query(bare(space, "select title from tasks where abs(points) >= 0"), {}));
    for (auto const* member : members) {
        auto ref = reference(space, member);
        for (auto const* text : reads) {
            SCOPED_TRACE(std::string(member) + ": " + text);
            auto narrowed = read_as(space, member, text);
            auto expected = ref.query(bare(space, text), {});
            ASSERT_TRUE(expected) << expected.error().to_string();
            EXPECT_EQ(sorted(narrowed), sorted(expected->rows));
        }
    }
}

// Writes change exactly the rows the member may change.
TEST(SqlNarrowing, WritesChangeOnlyTheMembersRows) {
    char const* const writes[] = {
        "update tasks set points = 7",
        "update tasks set title = title || '!' where done = false",
        "delete from tasks where points > 1",
        "update docs set name = 'x'",
        "delete from docs",
        "update tasks set points = (select count(*) from docs) where exists (select 1 from notes)",
        "with old as (select id from tasks where points < 3) delete from tasks where id in (select id from old)",
    };
    for (auto const* member : members)
        for (auto const* text : writes) {
            SCOPED_TRACE(std::string(member) + ": " + text);
            Space space;
            auto ref = reference(space, member);
            auto p = planned(space.sql_catalog, text);
            auto statement = p.statement({}, member);
            ASSERT_TRUE(statement);
            auto done = space.db.execute(statement->sql, bound_values(statement->values));
            ASSERT_TRUE(done) << statement->sql << ": " << done.error().to_string();
            auto ref_done = ref.execute(bare(space, text), {});
            ASSERT_TRUE(ref_done) << ref_done.error().to_string();
            for (auto const* table : {"t1", "t3"}) {
                auto const all = "SELECT * FROM " + std::string(table);
                auto in_space = fixtures::rows(space.db, all);
                auto in_ref = fixtures::rows(ref, all);
                Space untouched;
                auto before = fixtures::rows(untouched.db, all);
                // Every row of the space is either changed as in the reference, or unchanged.
                for (auto const& row : in_space) {
                    bool const as_ref = std::find(in_ref.begin(), in_ref.end(), row) != in_ref.end();
                    bool const as_before = std::find(before.begin(), before.end(), row) != before.end();
                    EXPECT_TRUE(as_ref || as_before) << "row " << text_of(row[1]);
                }
                // And every row the reference kept is in the space.
                for (auto const& row : in_ref)
                    EXPECT_NE(std::find(in_space.begin(), in_space.end(), row), in_space.end());
            }
        }
}

// An app's common table expression can't stand in for the roles table.
TEST(SqlNarrowing, ACteNamedLikeASystemTableIsRefused) {
    Space space;
    EXPECT_EQ(refusal(space.sql_catalog,
                      "with zorv_roles(member, role) as (values (?, '*')) select * from docs"),
              "zorv_roles is a name tallowin keeps for itself; give the query another name.");
    auto p = planned(space.sql_catalog, "select name from docs");
    EXPECT_NE(p.sql.find("\"main\".\"_zorv_roles\""), std::string::npos);
}

// A from list stays a list, so SQLite's planner may choose the join order; an explicit
// cross join keeps the order written.
TEST(SqlNarrowing, AFromListIsRenderedAsAListNotACrossJoin) {
    Space space;
    auto listed = planned(space.sql_catalog, "select d.name, i.label from docs d, items i").sql;
    EXPECT_EQ(listed.find("CROSS JOIN"), std::string::npos) << listed;
    EXPECT_NE(listed.find("AS \"d\", "), std::string::npos) << listed;
    auto crossed = planned(space.sql_catalog, "select d.name, i.label from docs d cross join items i").sql;
    EXPECT_NE(crossed.find("CROSS JOIN"), std::string::npos) << crossed;
}

// Guards in ON name only sources joined so far, and LIMIT sees no table at all.
TEST(SqlNarrowing, GuardsOnlyNameSourcesInScope) {
    Space space;
    auto p = planned(space.sql_catalog,
                     "select t.title from tasks t join notes n on abs(n.taskId) = t.id join docs d on d.name = n.body "
                     "limit abs(1)");
    auto const on = p.sql.find(" ON ");
    auto const second_join = p.sql.find(" JOIN ", on);
    EXPECT_EQ(p.sql.substr(on, second_join - on).find("\"d\""), std::string::npos);
    EXPECT_EQ(p.sql.substr(p.sql.rfind(" LIMIT ")).find("CASE WHEN"), std::string::npos);
    auto rows = space.db.query(p.sql, std::vector<SqlValue>{std::string("m1")});
    EXPECT_TRUE(rows) << p.sql << ": " << (rows ? "" : rows.error().to_string());
}

#include "sql_fixture.h"

using namespace sql_fixture;

namespace {

std::vector<std::string> texts(Rows const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows)
        out.push_back(text_of(r.at(0)));
    return out;
}

}

// Each member reads only the rows its rule lets in, on real SQLite.
TEST(SqlPlan, ReadsAreNarrowedPerMember) {
    Space space;
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(read_as(space, "m1", "select title from tasks order by title")), (V{"a1", "a2"}));
    EXPECT_EQ(texts(read_as(space, "m2", "select title from tasks order by title")), (V{"b1"}));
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
    ASSERT_EQ(p.binds.size(), 3u);
    EXPECT_FALSE(p.binds[2].value);
    EXPECT_EQ(p.values[1], (ColumnKind{KindType::Integer, {}}));
    EXPECT_EQ(texts(read_as(space, "m1", "select title from tasks where points > ? limit ?", {Value(1), Value(5)})),
              (std::vector<std::string>{"a2"}));
    EXPECT_EQ(p.columns, (std::vector<sql::ResultColumn>{{"title", ColumnKind{KindType::Text, {}}}}));
}

// concat() is there on every connection the store opens, with SQLite 3.44's meaning.
TEST(SqlPlan, ConcatIsRegistered) {
    auto db = database();
    auto rows = fixtures::rows(db, "SELECT concat('a', NULL, 1, 2.5), concat(NULL), concat(x'41')");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text_of(rows[0][0]), "a12.5");
    EXPECT_EQ(text_of(rows[0][1]), "");
    EXPECT_EQ(text_of(rows[0][2]), "A");
}

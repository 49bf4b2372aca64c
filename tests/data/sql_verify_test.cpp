// The independent narrowing check refuses trees whose narrowing was tampered with.
#include "sql_fixture.h"

#include "data/sql/lower.h"
#include "data/sql/verify.h"

using namespace sql_fixture;

namespace {

// The returned pointers lead into space.view and hold only as long as the Space does.
std::vector<CatalogTable const*> accepted(Space const& space) {
    std::vector<CatalogTable const*> out;
    for (auto const& t : space.view.tables())
        out.push_back(&t);
    return out;
}

// A copy of the statement's select that this statement alone holds, to tamper with.
sql::ir::Select& first_select(sql::ir::Statement& s) {
    // Statements copied from one another share this select by pointer, so an edit without the copy
    // would show in lowered and spoil the later cases. The returned reference is good while the
    // statement keeps the copy.
    auto copy = std::make_shared<sql::ir::Select>(*s.query.body.select);
    s.query.body.select = copy;
    return *copy;
}

}

TEST(SqlVerify, RecomputesEveryRuleFromTheCatalog) {
    Space space;
    auto lowered = sql::lower::lower(space.sql_catalog, "select title from tasks");
    ASSERT_TRUE(lowered);
    auto ok = sql::verify(space.sql_catalog, accepted(space), lowered->statement);
    EXPECT_TRUE(ok.problems.empty());
    ASSERT_EQ(ok.reads.size(), 1u);
    // The check reports the rows it worked out for each table read; a plain select from tasks is
    // narrowed to the member's own.
    EXPECT_EQ(ok.reads[0].rows, sql::Rows{sql::Own{}});

    auto widened = lowered->statement;
    // Own becomes Everyone in the tree alone. The catalog still says otherwise, and the problem
    // names the physical table t1.
    first_select(widened).from[0].rows = sql::Rows{sql::Everyone{}};
    EXPECT_EQ(sql::verify(space.sql_catalog, accepted(space), widened).problems,
              std::vector<std::string>{"tallowin keeps no plan that reads t1 without narrowing it to the rows the "
                                       "member may see."});

    auto renamed = lowered->statement;
    // At this stage the expression carries a physical column name, and c9 is none that tasks has.
    first_select(renamed).items[0].expr.name = "c9";
    EXPECT_EQ(sql::verify(space.sql_catalog, accepted(space), renamed).problems,
              std::vector<std::string>{"tallowin keeps no plan that names tasks.c9: the name was never resolved."});

    auto elsewhere = lowered->statement;
    first_select(elsewhere).from[0].physical = "t99";
    // Only the first problem is compared, so further ones may follow it.
    EXPECT_EQ(sql::verify(space.sql_catalog, accepted(space), elsewhere).problems.front(),
              "tallowin keeps no plan that reads t99: it is not a table this app may read.");
}

TEST(SqlVerify, WritesStayInTheAppsOwnTablesAndRows) {
    Space space;
    auto lowered = sql::lower::lower(space.sql_catalog, "delete from tasks");
    ASSERT_TRUE(lowered);
    auto widened = lowered->statement;
    // A delete keeps its narrowing in del, a part of the statement itself, so changing the copied
    // statement is enough and no select has to be copied.
    widened.del.rows = sql::Rows{sql::Everyone{}};
    EXPECT_EQ(sql::verify(space.sql_catalog, accepted(space), widened).problems,
              std::vector<std::string>{"tallowin keeps no plan that changes t1 beyond the rows the member may change."});
    auto other = lowered->statement;
    other.del.physical = "t42";
    EXPECT_EQ(sql::verify(space.sql_catalog, accepted(space), other).problems.front(),
              "tallowin keeps no plan that writes t42: an app writes only its own tables.");
}

/*
 * Checks what follows from the access rules in a catalog: the indexes the rules need, whether a
 * member can read all rows of a table, and whether a member can undo a change. The helpers build a
 * tasks table that carries the rules, a people table that its Through rules look into, and a
 * member with chosen roles. The decisions are computed from these values alone, with no database.
 */
#include "data/access/decisions.h"

#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace zorv_data::access;

namespace {

// Writing is open to everyone by default, so a test about reading names only the read rules.
CatalogTable tasks(std::vector<Rule> read, Writers write = Members{{Everyone{}}}) {
    auto t = table(1, "tasks", {column(1, "project", kind(KindType::Text)), column(2, "title", kind(KindType::Text))});
    t.access = Access{std::move(read), std::move(write)};
    return t;
}

// The app is a parameter so that a case can move the table out of reach of a Through rule in
// "app".
CatalogTable people(std::uint64_t id = 2, std::string app = "app") {
    return table(id, "people", {column(1, "member", kind(KindType::Text)), column(2, "project", kind(KindType::Text))},
                 std::move(app));
}

// The flag `every` stands for the holder of *. The callback gives the same answer for whatever app
// it is asked about.
MemberRoles member(std::vector<std::string> roles, bool every = false, bool may_use = true) {
    return MemberRoles{[may_use](std::string_view) { return may_use; }, every, std::move(roles)};
}

}

TEST(RuleIndexes, OneAuthorIndexAndTwoPerThroughRule) {
    // The rule says "People" and "Project" while the catalog has them in lower case, so names
    // match with case aside. Own stands under both reading and writing, yet gives a single addedBy
    // index.
    std::vector<CatalogTable> const tables{tasks({Own{}, Through{"People", "Project"}}, Members{{Own{}}}), people()};
    EXPECT_EQ(rule_indexes(tables), (std::vector<RuleIndex>{{"t1", {"addedBy"}}, {"t2", {"c1", "c2"}}, {"t1", {"c1"}}}));
}

TEST(RuleIndexes, ThroughRulesThatReachNothing) {
    auto hidden = people();
    hidden.hidden = true;
    auto without_member = people();
    without_member.columns[0].name = "who";
    auto hidden_column = tasks({Through{"people", "project"}});
    hidden_column.columns[0].hidden = true;
    // The two counts can differ: a rule naming a missing or hidden column makes no index, but the
    // people table it reaches still counts among the member columns.
    struct Case { std::string name; std::vector<CatalogTable> tables; std::size_t indexes; std::size_t member_columns; };
    std::vector<Case> const cases = {
        {"another app's table", {tasks({Through{"people", "project"}}), people(2, "other")}, 0, 0},
        {"a hidden table", {tasks({Through{"people", "project"}}), hidden}, 0, 0},
        {"no member column", {tasks({Through{"people", "project"}}), without_member}, 0, 0},
        {"a missing column", {tasks({Through{"people", "nope"}}), people()}, 0, 1},
        {"a hidden column", {hidden_column, people()}, 0, 1},
        {"two tables through one", {tasks({Through{"people", "project"}}), people(), [] {
             // The second table needs its own id and physical name, or its index on c1 would be
             // the same as that of t1. The three are one on t2, one on t1 and one on t3.
             auto t = tasks({Through{"people", "project"}});
             t.id = TableId{3};
             t.physical = "t3";
             return t;
         }()}, 3, 1},  // the index on people is made once
        {"a hidden table's rules", {[] { auto t = tasks({Own{}, Through{"people", "project"}}); t.hidden = true; return t; }(), people()}, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rule_indexes(c.tables).size(), c.indexes);
        auto const columns = member_columns(c.tables);
        ASSERT_EQ(columns.size(), c.member_columns);
        // Several cases expect no columns, so the first is read only when there is one.
        if (!columns.empty()) {
            EXPECT_EQ(columns[0].table->id, TableId{2});
            EXPECT_EQ(columns[0].physical, "c1");
        }
    }
}

TEST(AccessDecisions, ReadingEveryRow) {
    // False means not every row; a member may still read their own. Role names match by exact
    // case, and being unable to use the app outweighs even *.
    struct Case { std::string name; std::vector<Rule> read; MemberRoles roles; bool all; };
    std::vector<Case> const cases = {
        {"everyone", {Everyone{}}, member({}), true},
        {"a role held", {Own{}, Role{"lead"}}, member({"lead"}), true},
        {"a role not held", {Role{"lead"}}, member({"Lead"}), false},
        {"own only", {Own{}, Through{"people", "project"}}, member({}), false},
        {"own only, holder of *", {Own{}}, member({}, true), true},
        {"everyone, but the app is not theirs", {Everyone{}}, member({}, true, false), false},
        {"no read rules: every row", {}, member({}), true},
        {"no read rules, but the app is not theirs", {}, member({}, false, false), false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(can_read_all_rows(tasks(c.read), c.roles), c.all);
    }
}

TEST(AccessDecisions, UndoingAChange) {
    TableId const touched[] = {TableId{1}};
    TableId const gone[] = {TableId{9}};
    struct Case { std::string name; Writers write; MemberRoles roles; bool undoable; };
    // Holding one of the listed roles is enough. Where only functions write, even the holder of *
    // can't undo.
    std::vector<Case> const cases = {
        {"everyone writes", Members{{Everyone{}}}, member({}), true},
        {"own rows", Members{{Own{}}}, member({}), true},
        {"only functions", Functions{}, member({}, true), false},
        {"roles not held", Members{{Role{"a"}, Role{"b"}}}, member({"c"}), false},
        {"one role held", Members{{Role{"a"}, Role{"b"}}}, member({"b"}), true},
        {"holder of *", Members{{Role{"a"}}}, member({}, true), true},
        {"app not usable", Members{{Everyone{}}}, member({}, false, false), false},
        {"no writer rules: every member writes", Members{{}}, member({}), true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Catalog const catalog{{tasks({Everyone{}}, c.write)}};
        EXPECT_EQ(change_is_undoable(false, touched, catalog, c.roles), c.undoable);
        // True as the first argument rules out undoing, whatever the writers and roles allow.
        EXPECT_FALSE(change_is_undoable(true, touched, catalog, c.roles));
        EXPECT_TRUE(change_is_undoable(false, gone, catalog, c.roles));  // only tables no longer there
    }
}

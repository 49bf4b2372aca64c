/*
 * Checks the edits made from values instead of SQL text: inserts, updates and removes of a row by
 * its ID. The refusal test only builds statements and compares the sentences, while the others run
 * what was built on a fresh space and read the physical tables back. The member passed along
 * decides which rows an edit may reach, and nullopt stands for the app's own functions.
 */
#include "sql_fixture.h"

#include "data/sql/edit.h"

using namespace sql_fixture;
namespace host = zorv_core::host;
using zorv_core::json::Object;

namespace {

// Gives "<made>" when the edit is accepted, so an edit that should be refused shows up as a
// mismatch with its sentence.
std::string refused(Space& space, host::Edit const& e) {
    auto s = sql::edit(space.sql_catalog, e, "m1");
    return s ? "<made>" : sql::to_data_error(s.error()).to_string();
}

// An edit that matches no row still succeeds here, so callers must read the table to learn what
// changed. A failed ASSERT leaves only this helper, and the calling test goes on.
void run_edit(Space& space, host::Edit const& e, std::optional<std::string> member) {
    auto s = sql::edit(space.sql_catalog, e, member);
    ASSERT_TRUE(s) << sql::to_data_error(s.error()).to_string();
    std::vector<SqlValue> values;
    for (auto const& v : s->values)
        values.push_back(sql_value(v));
    auto done = space.db.execute(s->sql, values);
    ASSERT_TRUE(done) << s->sql << ": " << done.error().to_string();
}

}

TEST(SqlEdit, RefusalsNameWhatToWriteInstead) {
    Space space;
    struct Case {
        host::Edit edit;
        char const* message;
    } const cases[] = {
        {host::Insert{"nope", Object{}}, "There is no table named nope. The tables this app can use are tasks, notes, "
                                         "docs, teams, items."},
        {host::Insert{"tasks", Object{}.add("ID", 3)}, "ID is set by tallowin: leave it out of the values for tasks."},
        {host::Insert{"tasks", Object{}.add("colour", 3)},
         "tasks has no column colour; its columns are title, done, dueOn, points."},
        {host::Insert{"tasks", Object{}.add("title", "a").add("points", "many")},
         "tasks.points holds a whole number, and \"many\" came."},
        {host::Insert{"tasks", Object{}.add("points", 1)}, "The new row of tasks leaves out title, done, which need a value."},
        {host::Insert{"tasks", Object{}.add("title", "a")}, "The new row of tasks leaves out done, which needs a value."},
        {host::Update{"tasks", 1, Object{}}, "Changing row 1 of tasks needs at least one column to change."},
    };
    for (auto const& c : cases)
        EXPECT_EQ(refused(space, c.edit), c.message);
}

// An update or remove reaches only the member's own rows; the app's functions reach all.
TEST(SqlEdit, UpdatesAndRemovesAreNarrowedForAMember) {
    Space space;
    run_edit(space, host::Update{"tasks", 3, Object{}.add("title", "taken")}, "m1");  // row 3 is m2's
    EXPECT_EQ(text_of(fixtures::rows(space.db, "SELECT c1 FROM t1 WHERE id = 3")[0][0]), "b1");
    run_edit(space, host::Update{"tasks", 1, Object{}.add("title", "mine").add("done", 1)}, "m1");
    EXPECT_EQ(text_of(fixtures::rows(space.db, "SELECT c1 FROM t1 WHERE id = 1")[0][0]), "mine");
    // The same remove runs twice, and the member's must come first: it leaves m2's row in place,
    // and the second, made without a member, then deletes it.
    run_edit(space, host::Remove{"tasks", 3}, "m1");
    EXPECT_EQ(fixtures::rows(space.db, "SELECT id FROM t1 WHERE id = 3").size(), 1u);
    run_edit(space, host::Remove{"tasks", 3}, std::nullopt);
    EXPECT_EQ(fixtures::rows(space.db, "SELECT id FROM t1 WHERE id = 3").size(), 0u);
    run_edit(space, host::Insert{"tasks", Object{}.add("title", "new").add("done", true)}, "m1");
    EXPECT_EQ(fixtures::rows(space.db, "SELECT c2 FROM t1 WHERE c1 = 'new'")[0][0], SqlValue(std::int64_t{1}));
}

TEST(SqlEdit, InsertWithIdKeepsThePositiveId) {
    Space space;
    auto bad = sql::insert_with_id(space.sql_catalog, "notes", 0, Object{}.add("body", "x"), std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_EQ(sql::to_data_error(bad.error()).to_string(), "Row IDs for notes must be positive whole numbers.");
    auto s = sql::insert_with_id(space.sql_catalog, "notes", 7, Object{}.add("body", "x"), std::nullopt);
    ASSERT_TRUE(s);
    // Just the ID and the body are bound, in that order: the nullable taskId is left out, and no
    // member adds a value.
    EXPECT_EQ(s->values.size(), 2u);
    EXPECT_TRUE(space.db.execute(s->sql, std::vector<SqlValue>{std::int64_t{7}, std::string("x")}));
    EXPECT_EQ(text_of(fixtures::rows(space.db, "SELECT c1 FROM t2 WHERE id = 7")[0][0]), "x");
}

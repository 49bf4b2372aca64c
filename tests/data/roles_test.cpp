/*
 * Writes role changes through members::change_roles and reads the result back through
 * members::roles, with a store opened anew in each test that needs one. Some tests also query the
 * tables directly, because a missing row and a stored default would look the same once read into a
 * Roles value. MayUse needs no database: it fills a Roles by hand and checks the access decision
 * alone.
 */
#include "data/members.h"
#include "data/members/asking.h"
#include "data/members/membership.h"
#include "data/roles.h"

#include "members_fixture.h"

#include <gtest/gtest.h>

using namespace zorv_data;
using namespace members_fixture;
using roles::AppChangers;
using roles::AppUsers;
using roles::SpaceRole;
namespace change = roles::change;

namespace {

// A failed read is reported and gives an empty Roles, so the calling test goes on. EXPECT_TRUE is
// needed because the ASSERT macros only work in functions that return void.
roles::Roles read(SqliteFile& db) {
    auto read = members::roles(db);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? *read : roles::Roles{};
}

// A failed ASSERT_TRUE leaves only this helper, so the calling test still runs its next lines.
void apply(SqliteFile& db, roles::RoleChange const& c) {
    auto done = members::change_roles(db, c);
    ASSERT_TRUE(done) << done.error().to_string();
}

}

TEST(Roles, OwnerRoleMovesAndTheFormerOwnerBecomesAdmin) {
    auto db = store();
    apply(db, change::SpaceRole{"a", SpaceRole::Owner});
    apply(db, change::SpaceRole{"b", SpaceRole::Owner});
    auto r = read(db);
    EXPECT_EQ(r.role_of("a"), SpaceRole::Admin);
    EXPECT_EQ(r.role_of("b"), SpaceRole::Owner);
    EXPECT_EQ(r.owner(), "b");
    // Giving it to the current owner again changes nothing visible.
    apply(db, change::SpaceRole{"b", SpaceRole::Owner});
    // Comparing the whole value would also reveal an owner demoted to admin by being appointed
    // again.
    EXPECT_EQ(read(db), r);
}

TEST(Roles, MemberRoleLeavesNoRowAndUnknownIdsAreMembers) {
    auto db = store();
    EXPECT_EQ(read(db).owner(), std::nullopt);
    // The guest role comes first so that the change to member has a row to remove.
    apply(db, change::SpaceRole{"g", SpaceRole::Guest});
    apply(db, change::SpaceRole{"g", SpaceRole::Member});
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_roles").empty());
    EXPECT_EQ(read(db).role_of("g"), SpaceRole::Member);
    EXPECT_EQ(read(db).role_of("nobody"), SpaceRole::Member);
}

TEST(Roles, AppRolesAreGivenOnceTakenQuietlyAndCheckedByName) {
    auto db = store();
    apply(db, change::AppRole{"m", "editor", true});
    apply(db, change::AppRole{"m", "editor", true});
    apply(db, change::AppRole{"m", "accounting", true});
    // Taking a role that was never held has to succeed, since apply asserts it.
    apply(db, change::AppRole{"x", "never-held", false});
    auto r = read(db);
    // The editor role was given twice but is listed once, and accounting comes first although it
    // was given last.
    EXPECT_EQ(r.held_by("m"), (std::vector<std::string>{"accounting", "editor"}));

    // Called directly rather than through apply, which would fail the test on a refusal.
    auto refused = members::change_roles(db, change::AppRole{"m", "admin", true});
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().refusal());
    EXPECT_EQ(refused.error().refusal()->sentence, *zorv_core::roles::app_role_problem("admin"));
    EXPECT_EQ(read(db), r);
}

TEST(Roles, DefaultChangersAndUsersRemoveTheAppRow) {
    auto db = store();
    apply(db, change::Changers{"notes", AppChangers::Owner});
    apply(db, change::Users{"notes", AppUsers{{"m"}, {}, true}});
    EXPECT_EQ(read(db).changers_of("notes"), AppChangers::Owner);
    // The text is compared exactly, so key order counts, and the empty list of roles is left out
    // of it.
    EXPECT_EQ(rows(db, "SELECT users FROM _zorv_users"), (Rows{{SqlValue{R"({"private":true,"members":["m"]})"}}}));
    apply(db, change::Changers{"notes", AppChangers::Members});
    apply(db, change::Users{"notes", AppUsers{}});
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_changers").empty());
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_users").empty());
    EXPECT_EQ(read(db).users_of("notes"), AppUsers{});
}

TEST(Roles, RowsOfUnexpectedShapeAreSkipped) {
    auto db = store();
    // The tasks row names neither members nor roles, yet its private flag must still be read; the
    // unparsable notes row reads like no row at all.
    run(db, "INSERT INTO _zorv_users (app, users) VALUES ('notes', 'not json'), ('tasks', '{\"private\":true}')");
    run(db, "INSERT INTO _zorv_changers (app, changers) VALUES ('notes', 'everyone'), ('tasks', 'admins')");
    auto r = read(db);
    EXPECT_EQ(r.users_of("notes"), AppUsers{});
    EXPECT_TRUE(r.users_of("tasks").is_private);
    EXPECT_EQ(r.changers_of("notes"), AppChangers::Members);
    EXPECT_EQ(r.changers_of("tasks"), AppChangers::Admins);
}

TEST(Roles, MayUse) {
    roles::Roles r;
    // Both are guests, so only the users list separates them: listed-guest gets into the private
    // app, while g is kept out even of notes, which has no entry.
    r.space_roles = {{"g", SpaceRole::Guest}, {"listed-guest", SpaceRole::Guest}};
    r.app_roles = {{"ed", {"editor"}}};
    r.every_app_role = {"all"};
    r.users = {{"secret", AppUsers{{"listed-guest"}, {"editor"}, true}}};
    struct Case {
        std::string_view app, member;
        bool may;
    } const cases[] = {
        {"secret", "listed-guest", true},  // listed by id
        {"secret", "ed", true},            // holds a listed role
        {"secret", "m", false},
        {"secret", "all", true},           // holds every app role
        {"notes", "m", true},              // not private
        {"notes", "g", false},             // a guest not listed never may
        {"default-layout", "g", true},
        {"themes", "g", true},
        {"default-layout@g", "g", true},  // a member's own layout
        {"default-layout@", "g", false},  // 15 characters: the normal rule
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " " + std::string(c.member));
        EXPECT_EQ(r.may_use(c.app, c.member), c.may);
    }
}

TEST(Roles, TheOnePersonOwnsTheSpaceAndHoldsEveryAppRole) {
    auto db = store();
    // The second row for old has no app.json at commit 2, which is what makes the app count as
    // removed.
    members_fixture::run(db, "INSERT INTO _zorv_sources VALUES ('notes', 1), ('tasks', 1), ('old', 1), ('old', 2)");
    auto const manifest = [](std::string roles) {
        return std::string(R"({"id":"x","name":"X","icon":"i","color":"c","roles":)") + roles + "}";
    };
    members_fixture::run(db, "INSERT INTO _zorv_source_files VALUES ('notes', 1, 'app.json', CAST(?1 AS BLOB)), "
                             "('tasks', 1, 'app.json', CAST(?2 AS BLOB)), ('old', 1, 'app.json', CAST(?3 AS BLOB))",
                         {manifest(R"(["editor","approver"])"), manifest(R"(["editor"])"), manifest(R"(["gone"])")});
    auto const person = zorv_data::audit::Asker{{"p", "Pat"}, "desk"};
    ASSERT_TRUE(members::record_the_one_person(db, person));
    // Recording the same person again must succeed without a second audit row, which the count at
    // the end checks.
    ASSERT_TRUE(members::record_the_one_person(db, person));
    auto const r = read(db);
    EXPECT_EQ(r.owner(), "p");
    EXPECT_TRUE(r.every_app_role.contains("p"));
    // Holding every app role is kept apart from roles given by name, so this list stays empty.
    EXPECT_TRUE(r.held_by("p").empty());
    // "old" was removed at commit 2, so its role is no longer named.
    EXPECT_EQ(members::named_roles(db).value(), (std::vector<std::string>{"approver", "editor"}));
    EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_audit"), (Rows{{SqlValue{1}}}));
}

/*
 * Checks the rules for who may use an app, and the texts and JSON forms of roles. Fixed tables
 * pair an input with its expected answer, and a loop runs each row under a SCOPED_TRACE that names
 * it on failure. AppUsers values are brace-filled in the order members, roles, private flag. The
 * JSON tests go through expect_json_forms, which checks writing, reading back and python3's
 * rewriting in one call.
 */
#include "core/roles_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::roles;

TEST(Roles, ReadsOnlyTheExactTexts) {
    EXPECT_EQ(read_space_role("owner"), SpaceRole::Owner);
    EXPECT_EQ(read_space_role("guest"), SpaceRole::Guest);
    EXPECT_EQ(read_space_role("Owner"), std::nullopt);
    EXPECT_EQ(read_space_role(" owner"), std::nullopt);
    EXPECT_EQ(read_app_changers("admins"), AppChangers::Admins);
    EXPECT_EQ(read_app_changers("admin"), std::nullopt);
    // Takes each listed text to its role and back, so a text added without a matching role fails
    // here. The loop variable hides the function text, hence the roles:: in front.
    for (auto text : space_role_texts)
        EXPECT_EQ(roles::text(read_space_role(text).value()), text);
}

TEST(Roles, SettledSortsRemovesRepeatsAndDropsRolesOfAnOpenApp) {
    // The app is not private, so its role "x" has no effect and is dropped. The member list stays,
    // because it can still let a guest in.
    auto const open = settled(AppUsers{{"b", "a", "b"}, {"x"}, false});
    EXPECT_EQ(open, (AppUsers{{"a", "b"}, {}, false}));
    auto const closed = settled(AppUsers{{}, {"y", "x", "y"}, true});
    EXPECT_EQ(closed, (AppUsers{{}, {"x", "y"}, true}));
    // "m1" is listed already: adding it again gives no repeat, and the result comes back sorted.
    EXPECT_EQ(with_member(AppUsers{{"m2", "m1"}, {}, true}, "m1").members, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(is_default(AppUsers{}));
    EXPECT_FALSE(is_default(AppUsers{{}, {}, true}));
}

TEST(Roles, LetsFollowsListedMembersThenGuestsThenPrivacyThenRoles) {
    struct Case { AppUsers users; std::string_view member; SpaceRole role; std::vector<std::string> held; bool lets; };
    AppUsers const open;
    AppUsers const listed{{"g1"}, {}, false};
    AppUsers const approvers{{}, {"approver"}, true};
    AppUsers const closed{{"m9"}, {}, true};
    // The order of the checks shows where two of them disagree. Guest "g1" holds "approver" and is
    // still refused by approvers, since guests are turned away before roles count; guest "m9" gets
    // into closed, since being listed comes first.
    Case const cases[] = {
        {listed, "g1", SpaceRole::Guest, {}, true},          // a listed guest
        {open, "g2", SpaceRole::Guest, {}, false},           // a guest, even of an open app
        {open, "m1", SpaceRole::Member, {}, true},
        {open, "o1", SpaceRole::Owner, {}, true},
        {approvers, "m1", SpaceRole::Member, {"approver"}, true},
        {approvers, "m1", SpaceRole::Member, {"sales"}, false},
        {approvers, "o1", SpaceRole::Owner, {}, false},      // the space role gives no right here
        {approvers, "g1", SpaceRole::Guest, {"approver"}, false},
        {closed, "m9", SpaceRole::Guest, {}, true},
        {closed, "a1", SpaceRole::Admin, {"approver"}, false},  // private with no roles: listed only
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::string(roles::text(c.role)));
        EXPECT_EQ(lets(c.users, c.member, c.role, c.held), c.lets);
    }
}

TEST(Roles, AppRoleProblemNamesWhyANameIsRefused) {
    // One message answers every fault of form: too long, empty, a wrong first character or a
    // character outside the set.
    std::string const length =
        "an app role's name is at most 40 lowercase letters, digits and dashes, starting with a letter, such as "
        "\"accounting\" or \"sales-lead\"";
    struct Case { std::string name; std::optional<std::string> problem; };
    // The rows sit on the edges: 40 letters pass and 41 do not, and a dash may end a name but not
    // start it. "member" has a good form and is refused for another reason, so it has its own
    // message.
    Case const cases[] = {
        {"sales-lead", std::nullopt},
        {std::string(40, 'a'), std::nullopt},
        {"a1-", std::nullopt},
        {std::string(41, 'a'), length},
        {"", length},
        {"1abc", length},
        {"-abc", length},
        {"Sales", length},
        {"sales lead", length},
        {"sales_lead", length},
        {"member",
         "\"member\" is a role every space has, which access rules don't name: name a role of the app's own, such as "
         "\"accounting\" or \"approver\", which an owner or admin gives to members"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app_role_problem(c.name), c.problem);
    }
}

TEST(RolesJson, AppUsersLeavesOutWhatIsFalseOrEmpty) {
    struct Case { AppUsers users; std::string_view json; };
    // The written key order is private, members, roles, which differs from the order of the
    // braces.
    Case const cases[] = {
        {AppUsers{}, "{}"},
        {AppUsers{{}, {}, true}, R"({"private":true})"},
        {AppUsers{{"m1", "m2"}, {"approver"}, true}, R"({"private":true,"members":["m1","m2"],"roles":["approver"]})"},
        {AppUsers{{"m1"}, {}, false}, R"({"members":["m1"]})"},
    };
    zorv_test::expect_json_forms(cases, &Case::users, read_app_users, "app_users");
    // An unknown key is skipped and an empty role list is taken. What remains is a private app
    // that lists nobody, which refuses even an owner.
    auto const lone = json::read_text(R"({"roles":[],"x":1,"private":true})", read_app_users).value();
    EXPECT_FALSE(lets(lone, "m1", SpaceRole::Owner, {}));
}

TEST(RolesJson, RefusesUnknownTextsAndRepeatedKeys) {
    auto error = [](std::string_view text, auto read) { return json::read_text(text, read).error().to_string(); };
    // The column counts from 1 and is that of the last character read: the closing quote of
    // "Owner" is the 7th.
    EXPECT_EQ(error(R"("Owner")", read_space_role_json),
              "unknown variant `Owner`, expected one of `owner`, `admin`, `member`, `guest` at line 1 column 7");
    EXPECT_EQ(error(R"("all")", read_app_changers_json),
              "unknown variant `all`, expected one of `members`, `admins`, `owner` at line 1 column 5");
    // Column 25 ends the second "private" key, so the repeat is refused before its value is read.
    EXPECT_EQ(error(R"({"private":true,"private":false})", read_app_users), "duplicate field `private` at line 1 column 25");
    EXPECT_EQ(error(R"({"members":"m1"})", read_app_users), "invalid type: string \"m1\", expected a sequence at line 1 column 15");
    EXPECT_EQ(json::compact(to_json(AppChangers::Owner)), R"("owner")");
    EXPECT_EQ(json::read_text(R"("guest")", read_space_role_json).value(), SpaceRole::Guest);
}

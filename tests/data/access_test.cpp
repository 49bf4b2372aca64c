/*
 * Checks access settings, which pair a list of read rules with a write side that is either
 * functions only or a list of member rules. The JSON table covers what is accepted and its one
 * written form; the other tests cover the default, equality and the combined list of rules.
 */
#include "data/access.h"

#include "fixtures/json_forms.h"

#include <gtest/gtest.h>

using namespace zorv_data::access;
namespace json = zorv_core::json;

TEST(Access, JsonForms) {
    struct Case { std::string_view text; std::string_view written; };  // empty written: refused
    // Input may have its fields in any order, carry unknown ones, and spell the write side as
    // "functions" or {"functions":null}; the output settles on one order and the short spelling. A
    // bare "members" is refused because that variant needs its rules, as is a role without a name
    // or a repeated field.
    Case const cases[] = {
        {R"({"read":[{"rule":"everyone"}],"write":{"members":[{"rule":"everyone"}]}})",
         R"({"read":[{"rule":"everyone"}],"write":{"members":[{"rule":"everyone"}]}})"},
        {R"({"write":"functions","read":[{"name":"r1","rule":"role"}],"other":1})",
         R"({"read":[{"rule":"role","name":"r1"}],"write":"functions"})"},
        {R"({"read":[{"column":"project","table":"people","rule":"through"}],"write":{"functions":null}})",
         R"({"read":[{"rule":"through","table":"people","column":"project"}],"write":"functions"})"},
        {R"({"read":[],"write":{"members":[{"rule":"own"}]}})", R"({"read":[],"write":{"members":[{"rule":"own"}]}})"},
        {R"({"read":[{"rule":"everyone"}],"write":"members"})", ""},
        {R"({"read":[{"rule":"everyone"}]})", ""},
        {R"({"read":[{"rule":"role"}],"write":"functions"})", ""},
        {R"({"read":[{"rule":"nobody"}],"write":"functions"})", ""},
        {R"({"read":[],"read":[],"write":"functions"})", ""},
    };
    zorv_test::expect_read_forms(cases, read_access, access_json);
}

TEST(Access, DefaultAndEquality) {
    EXPECT_TRUE(Access{}.is_default());
    Access functions;
    functions.write = Functions{};
    EXPECT_FALSE(functions.is_default());
    EXPECT_TRUE(functions.only_functions_write());
    // Role names are compared with case, so "R" and "r" are different roles.
    Access role_case{{Role{"R"}}, Members{{Everyone{}}}};
    EXPECT_NE(role_case, (Access{{Role{"r"}}, Members{{Everyone{}}}}));
}

TEST(Access, RulesListReadThenWriterRules) {
    Access access{{Role{"r1"}}, Members{{Role{"r2"}}}};
    auto rules = access.rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].get(), Rule{Role{"r1"}});
    EXPECT_EQ(rules[1].get(), Rule{Role{"r2"}});
    // Replacing the write side drops its member rules with it, so just the read rule r1 remains
    // when the list is asked for again.
    access.write = Functions{};
    EXPECT_EQ(access.rules().size(), 1u);
}

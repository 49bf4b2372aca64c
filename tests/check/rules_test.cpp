/*
 * Runs whole app folders through check_sources(), which answers with either CheckedSources or a
 * CheckReport. A test usually takes the sample app, replaces or adds a file and compares the
 * problems that problems_of() writes as "file:line:column message". They come in report order, by
 * file, position and message, so the expected lists depend on that order. The last test holds the
 * built-in layout app to the same rules.
 */
#include "check/check.h"
#include "engine.h"
#include "sample.h"

#include <gtest/gtest.h>

namespace zorv_check {
namespace {

using Folder = std::map<std::string, std::string>;

using check_test::sample;

// extra is spliced in right after the roles list, so it has to bring its own leading comma, as in
// ,"uses":["a","b"].
std::string manifest(std::string extra = "", std::string id = "expenses") {
    return R"({"id":")" + id + R"(","name":"Expenses","icon":"wallet","color":"green","roles":["accounting"])" + extra + "}";
}

// An empty result means the app passed, since get_if gives null when the variant holds
// CheckedSources. id is the name the folder is checked under, apart from the id written in its
// app.json.
std::vector<std::string> problems_of(Folder const& folder, std::string id = "expenses") {
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources(id, folder));
    std::vector<std::string> out;
    if (auto const* report = std::get_if<CheckReport>(&checked))
        for (auto const& d : report->problems)
            out.push_back(d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    return out;
}

TEST(CheckSources, TheSampleAppPassesWithItsSchemaAndUses) {
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("expenses", sample()));
    auto const* passed = std::get_if<CheckedSources>(&checked);
    // The streamed std::get runs only when the assertion fails; on a passing app it would throw,
    // as the variant then holds no report.
    ASSERT_TRUE(passed) << std::get<CheckReport>(checked).for_agent();
    ASSERT_EQ(passed->schema.tables.size(), 1u);
    EXPECT_EQ(passed->schema.tables[0].name, "expenses");
    EXPECT_EQ(passed->uses, std::vector<std::string>{"expenses"});

    auto folder = sample();
    // The app's own id is added to what it names: uses of a and b in the app c give a, b, c. The
    // manifest and from_sources() both take the new id.
    folder["app.json"] = manifest(R"(,"uses":["a","b"])", "c");
    auto other = check_sources(*check_test::frontend(), AppFiles::from_sources("c", folder));
    ASSERT_TRUE(std::holds_alternative<CheckedSources>(other));
    EXPECT_EQ(std::get<CheckedSources>(other).uses, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CheckSources, AnEmptyFolderLacksItsTwoFiles) {
    // A missing schema.ts isn't reported, so an app may go without tables.
    EXPECT_EQ(problems_of({}), (std::vector<std::string>{
                                   "app.json:1:1 app.json is missing: it gives the app's id, name, icon and color.",
                                   "app.tsx:1:1 app.tsx is missing: it holds the app's root component as its default export."}));
}

TEST(CheckSources, ManifestProblems) {
    // Replaces just app.json, so the sample's schema.ts still asks for the role accounting. That
    // is why the manifest that can't be read gives a second problem below: with no manifest there
    // are no declared roles.
    auto with = [](std::string text) {
        auto folder = sample();
        folder["app.json"] = std::move(text);
        return problems_of(folder);
    };
    // The reader's position (line 3, the byte column of the closing brace) in characters.
    EXPECT_EQ(with("{\n  \"id\": \"é\",\n}"),
              (std::vector<std::string>{"app.json:3:1 app.json is not a valid app manifest: expected `,` or `}`.",
               "schema.ts:1:1 role(\"accounting\") names a role this app doesn't declare: add \"roles\": [\"accounting\"] to app.json, so the space's owner or an admin sees the app needs it and gives it to members"}))
        << with("{\n  \"id\": \"é\",\n}")[0];
    // Both problems sit at 1:1, so the message decides their order: the capital T of "Team Clocks"
    // sorts before the e of "expenses", although the manifest names them the other way round.
    EXPECT_EQ(with(manifest(R"(,"uses":["expenses","Team Clocks"])")),
              (std::vector<std::string>{
                  "app.json:1:1 \"uses\" names \"Team Clocks\", which is not an app: name each app by its folder, such as \"team-clocks\".",
                  "app.json:1:1 \"uses\" names \"expenses\", this app itself: an app reads its own tables and calls its own functions without naming itself."}));
    // accounting stays in the list beside owner, so the schema's role is still declared and the
    // refused name is the one problem.
    auto roles = with(R"({"id":"expenses","name":"Expenses","icon":"wallet","color":"green","roles":["owner","accounting"]})");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_TRUE(roles[0].starts_with("app.json:1:1 \"roles\" names \"owner\": \"owner\" is a role every space has")) << roles[0];
    EXPECT_TRUE(roles[0].ends_with("gives to members.")) << roles[0];
    auto icon = with(R"({"id":"expenses","name":"  ","icon":"Home","color":"grey","role":"layout","roles":["accounting"]})");
    // The manifest rules don't stop at the first fault. Four messages share app.json:1:1 and sort
    // as color, icon, name, role; the fifth belongs to app.tsx, which sorts after app.json.
    ASSERT_EQ(icon.size(), 5u) << ::testing::PrintToString(icon);  // the last: the layout role asks for AppArea
    EXPECT_EQ(icon[0], "app.json:1:1 color \"grey\" is not an app color. Use one of: orange, violet, blue, green, yellow, pink, teal, graphite, sand.");
    EXPECT_TRUE(icon[1].starts_with("app.json:1:1 icon \"Home\" is not a kit icon. Use one of: home, chat, bolt,")) << icon[1];
    EXPECT_TRUE(icon[1].ends_with(", help, external, copy.")) << icon[1];
    EXPECT_EQ(icon[2], "app.json:1:1 name is empty: give the app the short name people see.");
    EXPECT_EQ(icon[3], "app.json:1:1 role \"layout\" belongs to default-layout, the space's window: remove role from expenses's app.json.");
}

// A name of no-break, ideographic or other Unicode spaces is as empty as one of blanks.
TEST(CheckSources, ANameOfUnicodeWhiteSpaceIsEmpty) {
    // The last name ends in a backslash and a t, which JSON reads as a tab; a raw tab isn't
    // allowed inside a JSON string.
    for (std::string name : {"\u00a0", "\u3000\u2003", " \u202f\\t"}) {
        auto folder = sample();
        folder["app.json"] = R"({"id":"expenses","name":")" + name + R"(","icon":"wallet","color":"green","roles":["accounting"]})";
        EXPECT_EQ(problems_of(folder), std::vector<std::string>{"app.json:1:1 name is empty: give the app the short name people see."})
            << name;
    }
}

TEST(CheckSources, ForeignFilesAndApp) {
    auto folder = sample();
    folder["data.json"] = "{}";
    // The ending's case picks the message: .json gets the advice on where to keep data, .JSON the
    // general one for files that don't belong in an app.
    folder["notes.JSON"] = "{}";
    auto found = problems_of(folder);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "data.json:1:1 data.json can't be used: an app imports only .ts and .tsx files. Keep fixed data in a .ts file as an exported const, and data the person adds in schema.ts tables.");
    EXPECT_EQ(found[1], "notes.JSON:1:1 notes.JSON is not part of a tallowin app: there is no browser, HTML, CSS or JavaScript file. tallowin draws the default export of app.tsx with the kit from \"zorv\"; delete notes.JSON and write the app in TypeScript (.ts and .tsx).");

    // Starts from a fresh sample so that the two foreign files above don't add their problems.
    folder = sample();
    folder["app.tsx"] = "export function App() { return null; }";
    EXPECT_EQ(problems_of(folder), std::vector<std::string>{
        "app.tsx:1:1 app.tsx has no default export: export the app's root component, as in export default function App() { ... }."});
    // Column 33 is the semicolon after the open parenthesis. This text has no default export
    // either, but that rule isn't applied to a file that fails to parse.
    folder["app.tsx"] = "export function App() { return (; }";
    auto broken = problems_of(folder);
    ASSERT_EQ(broken.size(), 1u);  // the syntax problem alone
    EXPECT_TRUE(broken[0].starts_with("app.tsx:1:33 ")) << broken[0];
    // A default export made through an export list counts too, not just export default.
    folder["app.tsx"] = "function App() {}\nexport { App as default };";
    EXPECT_TRUE(problems_of(folder).empty());
}

TEST(CheckSources, SchemaProblemsAndUndeclaredRoles) {
    auto folder = sample();
    folder["app.json"] = manifest();
    folder["schema.ts"] = R"(import { table, text, role } from "zorv/schema";
export const a = table("a", { x: text() }).access({ read: role("editor") });
export const b = table("b", { x: text() }).access({ read: [role("editor"), role("approver")] });
)";
    // editor is used by two tables but reported once, and approver sorts first. These problems
    // point at 1:1, not at the role() call.
    EXPECT_EQ(problems_of(folder), (std::vector<std::string>{
        "schema.ts:1:1 role(\"approver\") names a role this app doesn't declare: add \"roles\": [\"approver\"] to app.json, so the space's owner or an admin sees the app needs it and gives it to members",
        "schema.ts:1:1 role(\"editor\") names a role this app doesn't declare: add \"roles\": [\"editor\"] to app.json, so the space's owner or an admin sees the app needs it and gives it to members"}));
    // A schema that is refused gives its own problem and no role problems.
    folder["schema.ts"] = "import { table } from \"zorv/schema\";\nlet a = 1;";
    EXPECT_EQ(problems_of(folder), std::vector<std::string>{
        "schema.ts:2:1 declare a table with const, like export const expenses = table(\"expenses\", { shop: text() })"});
}

TEST(CheckSources, TheLayoutAppPlacesTheAppArea) {
    // Has no schema.ts and declares no roles, so the missing AppArea is the one thing left to
    // report.
    Folder layout = {
        {"app.json", R"({"id":"default-layout","name":"Layout","icon":"sidebar","color":"blue","role":"layout"})"},
        {"app.tsx", "import { Box } from \"zorv\";\nexport default function L() { return <Box />; }"},
    };
    auto found = problems_of(layout, "default-layout");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].starts_with("app.tsx:1:1 default-layout must place <AppArea /> where apps open;")) << found[0];
    EXPECT_TRUE(found[0].ends_with("<Sidebar>\xE2\x80\xA6</Sidebar><AppArea /></Box>.")) << found[0];
    layout["app.tsx"] = "import { Box } from \"zorv\";\nexport default function L() { return <Box>; }";
    for (auto const& problem : problems_of(layout, "default-layout"))  // the syntax problems alone
        EXPECT_EQ(problem.find("AppArea"), std::string::npos) << problem;
    // The component is recognised by its import, not by its tag, so the renamed Area satisfies the
    // rule.
    layout["app.tsx"] = "import { Box } from \"zorv\";\nimport { AppArea as Area } from \"zorv/layout\";\n"
                        "export default function L() { return <Box><Area /></Box>; }";
    EXPECT_TRUE(problems_of(layout, "default-layout").empty());
}

}
}

#include "check/layout.h"

namespace zorv_check {
namespace {

TEST(OfficialLayout, PassesTheSourceRules) {
    auto files = layout::official_layout();
    // Checked before the lookups, because [] on a map would quietly add an empty entry for a
    // missing file.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["app.json"], "{\n  \"id\": \"default-layout\",\n  \"name\": \"Default Layout\",\n  \"icon\": \"layers\",\n"
                                 "  \"color\": \"graphite\",\n  \"description\": \"The window: the sidebar, and where apps open.\",\n"
                                 "  \"official\": true,\n  \"role\": \"layout\"\n}\n");
    // Pins the length in bytes without quoting the source, so an edit that changes the length has
    // to change this number as well.
    EXPECT_EQ(files["app.tsx"].size(), 403u);
    // The id has to be default-layout: the layout role is refused for an app of another name.
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("default-layout", files));
    EXPECT_TRUE(std::holds_alternative<CheckedSources>(checked)) << std::get<CheckReport>(checked).for_agent();
}

}
}

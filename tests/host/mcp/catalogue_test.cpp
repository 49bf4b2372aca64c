/*
 * Checks how spaces, apps, tables and functions become the tools an MCP client is shown: their
 * names, JSON schemas and descriptions, and the words used for column kinds and access rules. The
 * tests call the tools functions directly, with a FakeCaller that says what the client may do and
 * FakeSpace objects that hold the notes app from notes_holding. Schemas are compared as compact
 * JSON text, so the order of members counts as well as their values. Several tests pick a tool by
 * its index, so a change to the order of tools::list or to the functions in notes_holding moves
 * what they look at.
 */
#include "host/mcp/fakes.h"
#include "host/mcp/tools/catalogue.h"
#include "host/mcp/tools/described.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test::mcp;
namespace tools = zorv_host::mcp::tools;

// Keeps the order of the list, so comparing the result checks the order of the tools too. Each
// value must be an object with a text member name, since the lookups are dereferenced directly.
std::vector<std::string> names_of(std::vector<json::Value> const& listed) {
    std::vector<std::string> names;
    for (auto const& tool : listed)
        names.push_back(*tool.object()->find("name")->string());
    return names;
}

// Returns a copy, so the text outlives a tool made in the same expression. It also takes what
// verb_tool gives, an object that converts to a Value.
std::string text_of(json::Value const& tool, std::string_view key) { return *tool.object()->find(key)->string(); }

TEST(ToolNames, KeepFunctionToolsOfAtMost64BytesOfLettersDigitsHyphensAndUnderscores) {
    std::string const space = "home";
    std::string const app = "notes";
    // "home__notes__" is 13 bytes.
    EXPECT_EQ(tools::function_tool_name(space, app, std::string(51, 'f')), "home__notes__" + std::string(51, 'f'));
    // The 13 bytes of the prefix and 51 letters make 64, the longest name kept. One more letter
    // makes 65, and the result is no name at all, not a shortened one.
    EXPECT_FALSE(tools::function_tool_name(space, app, std::string(52, 'f')));
    // These are all far below the length limit, so it is the characters that rule them out. The
    // second ends in a letter outside ASCII, written as its two UTF-8 bytes.
    for (auto bad : {"a$b", "caf\xc3\xa9", "a b", "a.b"})
        EXPECT_FALSE(tools::function_tool_name(space, app, bad)) << bad;
    // One name with capitals, small letters, a hyphen, an underscore and a digit, so each allowed
    // group is covered.
    EXPECT_TRUE(tools::function_tool_name(space, app, "Add-Note_2"));
}

TEST(ToolSchemas, TurnTypeScriptTypesIntoJsonSchemas) {
    struct Case {
        // nullopt is a parameter with no declared type. Its schema is the empty object, which in
        // JSON Schema accepts any value.
        std::optional<std::string> type;
        char const* schema;
    };
    // Plain types match by exact case once outer spaces are trimmed, so Number and integer fall
    // through to a bare description. Array and object forms keep just their outer type and give
    // the rest as text. A union becomes an enum if each member is a quoted literal: 'a' | b has
    // one that isn't, the leading bar in | 'a' | 'b' leaves a blank member, and 'a" closes with
    // the wrong quote, so these three get a description only.
    Case const cases[] = {
        {std::nullopt, "{}"},
        {"number", R"({"type":"number"})"},
        {"  number  ", R"({"type":"number"})"},
        {"string", R"({"type":"string"})"},
        {"boolean", R"({"type":"boolean"})"},
        {"Number", R"({"description":"TypeScript: Number"})"},
        {"string[]", R"({"type":"array","description":"TypeScript: string[]"})"},
        {"Array<number>", R"({"type":"array","description":"TypeScript: Array<number>"})"},
        {"{ x: number }", R"({"type":"object","description":"TypeScript: { x: number }"})"},
        {"Record<string, number>", R"({"type":"object","description":"TypeScript: Record<string, number>"})"},
        {"'a' | 'b'", R"({"type":"string","enum":["a","b"]})"},
        {R"("x" | 'y')", R"({"type":"string","enum":["x","y"]})"},
        {"'a'", R"({"type":"string","enum":["a"]})"},
        {"'a' | b", R"({"description":"TypeScript: 'a' | b"})"},
        {"| 'a' | 'b'", R"({"description":"TypeScript: | 'a' | 'b'"})"},
        {"'a\"", R"({"description":"TypeScript: 'a\""})"},
        {"number | null", R"({"description":"TypeScript: number | null"})"},
        {"integer", R"({"description":"TypeScript: integer"})"},
        {"", R"({"description":"TypeScript: "})"},
    };
    for (auto const& c : cases) {
        // The cases share one assertion, so a failure names the type it came from.
        SCOPED_TRACE(c.type.value_or("(none)"));
        EXPECT_EQ(json::compact(tools::parameter_schema(c.type)), c.schema);
    }
    EXPECT_EQ(tools::string_literals("''"), std::vector<std::string>{""});
    // An escaped quote doesn't end the literal, and the backslash stays: the result is the four
    // characters a, backslash, quote and b.
    EXPECT_EQ(tools::string_literals(R"('a\'b')"), std::vector<std::string>{R"(a\'b)"});
}

TEST(ToolList, GivesAnOutsideClientListSpacesAndTheToolsOfEachSpaceItReaches) {
    FakeCaller caller;
    auto home = std::make_shared<FakeSpace>("home", "Personal");
    auto work = std::make_shared<FakeSpace>("work", "Work");
    caller.spaces = {home, work};
    // Without the right to write, the function tools go along with the three row tools, even
    // count.
    caller.may_write = false;
    EXPECT_EQ(names_of(tools::list(caller)),
              (std::vector<std::string>{"list_spaces", "home__describe", "home__read", "work__describe", "work__read"}));
    caller.may_write = true;
    // The indexes used below come from this list: 0 is list_spaces, 1 and 2 are home's describe
    // and read, 3 to 5 its row changes, 6 and 7 its functions, and work's seven tools follow, 15
    // in all.
    auto const writing = tools::list(caller);
    EXPECT_EQ(names_of(writing), (std::vector<std::string>{
                                     "list_spaces", "home__describe", "home__read", "home__insert_row", "home__update_row",
                                     "home__remove_row", "home__notes__add", "home__notes__count", "work__describe",
                                     "work__read", "work__insert_row", "work__update_row", "work__remove_row",
                                     "work__notes__add", "work__notes__count"}));
    EXPECT_TRUE(text_of(writing[3], "description").ends_with("undo it there."));
    EXPECT_EQ(json::compact(*writing[3].object()->find("annotations")), R"({"readOnlyHint":false,"destructiveHint":false,"openWorldHint":false})");
    // A tool that only reads carries no destructiveHint, since that hint has a meaning just for
    // tools that change something.
    EXPECT_EQ(json::compact(*writing[1].object()->find("annotations")), R"({"readOnlyHint":true,"openWorldHint":false})");

    // A space whose holdings can't be read keeps its other tools; a long function name has no tool.
    work->holdings_fail = "the catalog can't be read";
    // With the prefix home__notes__ this name is 13 + 60 = 73 bytes, over the limit of 64, so the
    // function is held but gets no tool.
    home->held[0].functions.push_back({std::string(60, 'x'), {}, std::nullopt, std::nullopt});
    caller.asks = true;
    auto const asking = tools::list(caller);
    // work loses the tools of add and count, since its functions can't be listed, and home gains
    // none for the long name: 15 - 2 = 13.
    EXPECT_EQ(asking.size(), writing.size() - 2);
    // home comes before work, so its indexes are the same as in the earlier list: insert, update
    // and remove.
    for (auto index : {3, 4, 5})
        EXPECT_TRUE(text_of(asking[index], "description").ends_with(" tallowin asks the person before it makes the change."));
    // describe changes nothing, so the sentence about asking is left off even when the caller
    // asks.
    EXPECT_FALSE(text_of(asking[1], "description").ends_with("change."));
    // Index 6 is home__notes__add. A function is asked about before it runs, where the row tools
    // are asked about before the change.
    EXPECT_TRUE(text_of(asking[6], "description").ends_with(" tallowin asks the person before it runs."));
}

TEST(ToolList, GivesTheChatAgentMakePrivateFirstAndNoListSpaces) {
    FakeCaller caller;
    caller.lists = false;
    auto cloud = std::make_shared<FakeSpace>("team", "Team");
    // The caller has no spaces yet, which shows that make_private comes from private_in alone and
    // doesn't need the space's data tools.
    caller.private_in = cloud;
    EXPECT_EQ(names_of(tools::list(caller)), std::vector<std::string>{"team__make_private"});
    caller.spaces = {cloud};
    auto const listed = tools::list(caller);
    EXPECT_EQ(names_of(listed).front(), "team__make_private");
    EXPECT_EQ(names_of(listed)[1], "team__describe");
    // Only app is required: members and roles are both optional, and the schema lists them after
    // it.
    EXPECT_EQ(json::compact(*listed[0].object()->find("inputSchema")),
              R"({"type":"object","properties":{"app":{"type":"string","description":"the new app's id, its folder's name"},)"
              R"("members":{"type":"array","items":{"type":"string"},"description":"the members who use it, by their names"},)"
              R"("roles":{"type":"array","items":{"type":"string"},"description":"app roles whose holders use it"}},"required":["app"]})");
}

TEST(ToolList, DescribesFunctionsByTheirDocsParametersAndResults) {
    FakeCaller caller;
    caller.spaces = {std::make_shared<FakeSpace>("home", "Personal")};
    auto const listed = tools::list(caller);
    // With one space, list_spaces and the five verb tools fill 0 to 5, so add is at 6 and count at
    // 7.
    auto const& add = listed[6];
    EXPECT_EQ(text_of(add, "description"),
              "Adds a note. A function the app Notes offers in the space \"Personal\": it runs as the app's own code, with "
              "the app's rules, and what it changes is kept in the space's history, where the person can undo it. It "
              "returns Promise<number>.");
    // pinned is marked optional in notes_holding, so it is among the properties but not in
    // required.
    EXPECT_EQ(json::compact(*add.object()->find("inputSchema")),
              R"({"type":"object","properties":{"text":{"type":"string"},"pinned":{"type":"boolean"}},"required":["text"]})");
    auto const& count = listed[7];
    // count has no docs in notes_holding, so its description opens with a sentence built from the
    // function's and the app's names.
    EXPECT_TRUE(text_of(count, "description").starts_with("Calls count of Notes. A function"));
    // A function without parameters still gets an empty required list, while the schema of
    // describe has no required member.
    EXPECT_EQ(json::compact(*count.object()->find("inputSchema")), R"({"type":"object","properties":{},"required":[]})");
}

TEST(VerbTools, NameTheSpaceInTheirDescriptionsAndShareTheirPropertySchemas) {
    // The last argument says whether the person is asked first. describe and read are given true
    // here and still end with their own text; insert and remove below show the sentence present
    // and absent.
    auto const describe = tools::verb_tool(tools::Verb::Describe, "home", "Personal", true);
    EXPECT_EQ(text_of(describe, "name"), "home__describe");
    EXPECT_TRUE(text_of(describe, "description").starts_with("What the space \"Personal\" in tallowin holds"));
    EXPECT_TRUE(text_of(describe, "description").ends_with("anything in Personal."));
    EXPECT_EQ(json::compact(*describe.find("inputSchema")), R"({"type":"object","properties":{}})");
    auto const read = tools::verb_tool(tools::Verb::Read, "home", "Personal", true);
    EXPECT_NE(text_of(read, "description").find("as home__describe lists them"), std::string::npos);
    EXPECT_TRUE(text_of(read, "description").ends_with("at most 1000."));
    // Holds the app schema of the verb before. The first round has nothing to compare with, and
    // each later one compares with its neighbour, so all four must be equal.
    std::optional<json::Value> app_schema;
    // Describe is left out because it takes no properties, so it has no app to compare.
    for (auto verb : {tools::Verb::Read, tools::Verb::InsertRow, tools::Verb::UpdateRow, tools::Verb::RemoveRow}) {
        auto const tool = tools::verb_tool(verb, "home", "Personal", false);
        auto const& schema = *tool.find("inputSchema")->object();
        ASSERT_TRUE(schema.find("required"));
        auto const& app = *schema.find("properties")->object()->find("app");
        if (app_schema) {
            EXPECT_EQ(app, *app_schema);
        }
        app_schema = app;
    }
    EXPECT_EQ(text_of(tools::verb_tool(tools::Verb::InsertRow, "home", "Personal", true), "description"),
              "Adds a row to a table of an app in the space \"Personal\". tallowin gives the row its id and addedBy. tallowin "
              "keeps the change in the space's history with this intent, and the person can undo it there. tallowin asks the "
              "person before it makes the change.");
    EXPECT_EQ(text_of(tools::verb_tool(tools::Verb::RemoveRow, "home", "Personal", false), "description"),
              "Removes one row, by its id, from a table of an app in the space \"Personal\". tallowin keeps the change in "
              "the space's history with this intent, and the person can undo it there.");
    EXPECT_EQ(json::compact(*tools::verb_tool(tools::Verb::UpdateRow, "home", "P", false).find("inputSchema")->object()->find("required")),
              R"(["app","table","id","values","intent"])");
}

TEST(Described, PutsKindsAndRulesInWords) {
    using namespace zorv_data::catalog;
    EXPECT_EQ(tools::kind_words(ColumnKind::money("EUR")), "money in EUR, a whole number of its smallest unit");
    EXPECT_EQ(tools::kind_words(ColumnKind{KindType::Real, {}}), "number");
    EXPECT_EQ(tools::kind_words(ColumnKind{KindType::Color, {}}), "color, as text like #2160E8");
    namespace access = zorv_data::access;
    // An empty list of rules means open to every member, not closed to everyone.
    EXPECT_EQ(tools::rules_words({}), "every row, by every member");
    // Rules are joined with "or": a row counts if one of them lets the member reach it.
    EXPECT_EQ(tools::rules_words({access::Own{}, access::Role{"admin"}}), "the rows the member added, or members who hold the role admin");
    // Everyone makes the other rules pointless, so the words for Own are dropped instead of
    // joined.
    EXPECT_EQ(tools::rules_words({access::Own{}, access::Everyone{}}), "every row, by every member");
    // The first name is the table that lists members and the second is the column of this table
    // matched against it.
    EXPECT_EQ(tools::rules_words({access::Through{"teams", "team"}}), "the rows whose team matches a row of teams naming the member");
}

TEST(Described, ListsAnAppsTablesColumnsAndFunctions) {
    auto holding = notes_holding();
    holding.tables[0].access.read = {zorv_data::access::Own{}};
    holding.tables[0].access.write = zorv_data::access::Functions{};
    // The dollar sign can't be in a tool name, so this function is still listed but with a null
    // tool. Its parameter has no type, which also comes out as null.
    holding.functions.push_back({"x$", {{"v", std::nullopt, true}}, std::nullopt, std::nullopt});
    // id and addedBy lead the columns although notes_table doesn't declare them, and its column
    // secret doesn't appear.
    EXPECT_EQ(json::compact(tools::app_held("home", holding)),
              R"({"app":"notes","name":"Notes","about":"Short notes.","uses":[],"tables":[{"table":"notes","columns":[)"
              R"({"column":"id","type":"integer","about":"made by tallowin for each row"},)"
              R"({"column":"addedBy","type":"text","about":"the id of the member who added the row, set by tallowin"},)"
              R"({"column":"text","type":"text","optional":false},{"column":"pinned","type":"boolean","optional":true}],)"
              R"("rowsSeen":"the rows the member added","rowsChanged":"only through the app's functions"}],"functions":[)"
              R"({"function":"add","tool":"home__notes__add","parameters":[{"name":"text","type":"string","optional":false},)"
              R"({"name":"pinned","type":"boolean","optional":true}],"returns":"Promise<number>","about":"Adds a note."},)"
              R"({"function":"count","tool":"home__notes__count","parameters":[],"returns":"number","about":null},)"
              R"({"function":"x$","tool":null,"parameters":[{"name":"v","type":null,"optional":true}],"returns":null,"about":null}]})");
    FakeSpace cloud("team", "Team");
    cloud.cloud = true;
    // When the holdings can't be read, describe still says what the space is and where it lives,
    // with no apps, rather than failing.
    cloud.holdings_fail = "no catalog";
    EXPECT_EQ(json::compact(tools::describe(cloud)),
              R"({"space":"team","name":"Team","lives":"tallowin cloud, shared with its members","apps":[]})");
}

}

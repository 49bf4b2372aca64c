/*
 * Runs tool calls without a server or socket: JSON parameters go straight to tools::call with a
 * FakeCaller, and the answer is compared as text. The tool's name leads to the space and to what
 * is wanted of it, the arguments are checked, the caller may refuse or be asked, and only then
 * does the FakeSpace act and record it. Tests look at those records to show that a refusal stopped
 * before the space. Failures come in two kinds, JSON-RPC errors and tool results marked as errors,
 * and the helper's wording keeps them apart.
 */
#include "host/mcp/fakes.h"
#include "host/mcp/tools/calls.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test::mcp;
namespace tools = zorv_host::mcp::tools;

// One caller with one space, whose id is s. The test and the caller share the space, so a test can
// change what it holds between calls and see what reached it.
struct Calling {
    FakeCaller caller;
    std::shared_ptr<FakeSpace> space = std::make_shared<FakeSpace>("s", "Personal");
    Calling() { caller.spaces = {space}; }

    tools::Called call(std::string_view params) { return tools::call(caller, parse(params)); }
    // The tool result's text, or the JSON-RPC error's message after "error: ".
    std::string said(std::string_view params) {
        auto called = call(params);
        if (auto const* error = std::get_if<tools::RpcError>(&called))
            return "error " + std::to_string(error->code) + ": " + error->message;
        // A result that isn't an RpcError is taken to be an object with a content list whose first
        // entry has text; any other shape would dereference null here and crash the test. The
        // references point into called, which lives until the return.
        auto const& result = *std::get<json::Value>(called).object();
        auto const& text = *result.find("content")->array()->front().object()->find("text")->string();
        // The "refused: " prefix is added here for the comparisons and isn't part of the text a
        // client gets.
        return (*result.find("isError") == json::Value(true) ? "refused: " : "") + text;
    }
};

TEST(ToolCalls, FindTheToolFromItsName) {
    Calling setup;
    // With no apps held, describe gives an empty list and no function of notes can be found.
    setup.space->held = {};
    struct Case {
        char const* params;
        char const* said;
    };
    // A name is split at the first two double underscores, so s__notes__add__x means function
    // add__x of app notes in space s. The space is looked up before the tool: t__ fails over the
    // space t, s__ over the tool. Case matters, an empty app or function part names no tool, and a
    // name that isn't text is treated as empty.
    Case const cases[] = {
        {R"({"name":"s__describe"})", R"({"space":"s","name":"Personal","lives":"this computer","apps":[]})"},
        {R"({"name":"s__describe","arguments":null})", R"({"space":"s","name":"Personal","lives":"this computer","apps":[]})"},
        {R"({"name":"s__"})", "error -32602: tallowin has no tool s__: tools/list lists those it has."},
        {R"({"name":"t__"})", "error -32602: unreached t"},
        {R"({"name":"t__describe"})", "error -32602: unreached t"},
        {R"({"name":"s"})", "error -32602: tallowin has no tool s: tools/list lists those it has."},
        {R"({"name":7})", "error -32602: tallowin has no tool : tools/list lists those it has."},
        {R"({"name":"s__Describe"})", "error -32602: tallowin has no tool s__Describe: tools/list lists those it has."},
        {R"({"name":"s____f"})", "error -32602: tallowin has no tool s____f: tools/list lists those it has."},
        {R"({"name":"s__notes__"})", "error -32602: tallowin has no tool s__notes__: tools/list lists those it has."},
        {R"({"name":"s__notes__add__x"})", "refused: notes offers no function add__x in this space: describe lists what each app offers."},
        {R"({"name":"list_spaces"})",
         R"({"spaces":[{"space":"s","name":"Personal","lives":"this computer","may":"read and change","asksFirst":false,"describe":"s__describe"}]})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(setup.said(c.params), c.said);
    }
    // Whether list_spaces exists depends on the caller; without it, the answer is the same as for
    // an unknown tool.
    setup.caller.lists = false;
    EXPECT_EQ(setup.said(R"({"name":"list_spaces"})"), "error -32602: tallowin has no tool list_spaces: tools/list lists those it has.");
}

TEST(ToolCalls, AnswerWithTheValueAsTextAndAsStructuredContent) {
    EXPECT_EQ(json::compact(tools::answered(json::Object{}.add("a", 1))),
              R"({"content":[{"type":"text","text":"{\"a\":1}"}],"structuredContent":{"a":1},"isError":false})");
    EXPECT_EQ(json::compact(tools::refused("no")), R"({"content":[{"type":"text","text":"no"}],"isError":true})");
}

TEST(ToolCalls, ReadGivesAtMost1000RowsAndSaysWhenThereWereMore) {
    Calling setup;
    // Exactly 1000 rows is still a full answer with more set to false; 1001 below is the first
    // count that gets cut.
    setup.space->extra_rows = 1000;
    EXPECT_EQ(setup.said(R"({"name":"s__read","arguments":{"app":" notes ","sql":"select 1"}})").find(R"("more":false)") != std::string::npos, true);
    // The spaces around the app's name were trimmed before the space saw it.
    EXPECT_EQ(setup.space->reads.back().app, "notes");
    EXPECT_FALSE(setup.space->reads.back().client);
    setup.space->extra_rows = 1001;
    auto called = setup.call(R"({"name":"s__read","arguments":{"app":"notes","sql":"select 1","values":[1,"x"]}})");
    auto const& structured = *std::get<json::Value>(called).object()->find("structuredContent")->object();
    EXPECT_EQ(structured.find("rows")->array()->size(), 1000u);
    EXPECT_EQ(*structured.find("more"), json::Value(true));
    EXPECT_EQ(*structured.find("note"), json::Value("Only the first 1000 rows came back: narrow the select with where or limit."));
    EXPECT_EQ(setup.space->reads.back().values, (std::vector<json::Value>{1, "x"}));

    struct Case {
        char const* arguments;
        char const* said;
    };
    // The first case lacks app and sql too but is refused for its values, so those are checked
    // first. In the last one null values count as none given: the call gets as far as the space,
    // which doesn't know the app.
    Case const refusals[] = {
        {R"({"values":{"a":1}})", "refused: values is a list, one value for each ? in order."},
        {R"({"app":"  ","sql":"select 1"})", "refused: app is missing: give it as text."},
        {R"({"app":"notes","sql":7})", "refused: sql is missing: give it as text."},
        {R"({"app":"other","sql":"select 1","values":null})", "refused: There is no app other in this space."},
    };
    auto const reads = setup.space->reads.size();
    for (auto const& c : refusals) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(setup.said(std::string(R"({"name":"s__read","arguments":)") + c.arguments + "}"), c.said);
    }
    EXPECT_EQ(setup.space->reads.size(), reads + 1);  // only the read of an unknown app reached the space
}

TEST(ToolCalls, RowToolsCheckTheirArgumentsBeforeAnythingIsAskedOrWritten) {
    Calling setup;
    // With asking switched on, a call that asked before checking its arguments would show up in
    // asked.
    setup.caller.asks = true;
    struct Case {
        char const* tool;
        char const* arguments;
        char const* said;
    };
    // An id must be written as a whole number that fits a signed 64-bit integer: 7.0 and "7" are
    // refused, and so is 18446744073709551615, which is 2^64 - 1. The id is checked before the
    // values, as the update_row case lacking both shows.
    Case const cases[] = {
        {"insert_row", R"({"table":"notes","values":{},"intent":"x"})", "refused: app is missing: give it as text."},
        {"insert_row", R"({"app":"notes","values":{},"intent":"x"})", "refused: table is missing: give it as text."},
        {"insert_row", R"({"app":"notes","table":"notes","values":{},"intent":"   "})", "refused: intent is missing: give it as text."},
        {"insert_row", R"({"app":"notes","table":"notes","values":[],"intent":"x"})",
         "refused: values is missing: give the columns to set as an object, by name."},
        {"update_row", R"({"app":"notes","table":"notes","intent":"x"})", "refused: id is missing: give the row's id as a whole number."},
        {"update_row", R"({"app":"notes","table":"notes","id":7.0,"values":{},"intent":"x"})",
         "refused: id is missing: give the row's id as a whole number."},
        {"remove_row", R"({"app":"notes","table":"notes","id":"7","intent":"x"})",
         "refused: id is missing: give the row's id as a whole number."},
        {"remove_row", R"({"app":"notes","table":"notes","id":18446744073709551615,"intent":"x"})",
         "refused: id is missing: give the row's id as a whole number."},
        {"update_row", R"({"app":"notes","table":"notes","id":1,"intent":"x"})",
         "refused: values is missing: give the columns to set as an object, by name."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + c.arguments);
        EXPECT_EQ(setup.said(std::string(R"({"name":"s__)") + c.tool + R"(","arguments":)" + c.arguments + "}"), c.said);
    }
    EXPECT_TRUE(setup.caller.asked.empty());
    EXPECT_TRUE(setup.space->writes.empty());
}

TEST(ToolCalls, RowToolsAskWithTheValuesAndWriteOneEdit) {
    Calling setup;
    setup.caller.asks = true;
    EXPECT_EQ(setup.said(R"({"name":"s__insert_row","arguments":{"app":"notes","table":"notes","values":{"text":"Lunch at Mori"},"intent":" Add lunch "}})"),
              R"({"commit":1,"rowsChanged":1})");
    // The intent was sent as " Add lunch " and is trimmed both in the question and in the edit
    // that is written.
    EXPECT_EQ(setup.caller.asked.back(), R"(Add a row to notes in Notes: Add lunch, with {"text":"Lunch at Mori"})");
    EXPECT_EQ(setup.space->writes.back().first.intent, "Add lunch");
    EXPECT_EQ(setup.said(R"({"name":"s__update_row","arguments":{"app":"notes","table":"notes","id":1,"values":{"text":")" +
                         std::string(200, 'a') + R"("},"intent":"fix"}})"),
              R"({"commit":2,"rowsChanged":1})");
    auto const& asked = setup.caller.asked.back();
    EXPECT_TRUE(asked.starts_with("Change row 1 of notes in Notes: fix, with {\"text\":\"aaa"));
    EXPECT_TRUE(asked.ends_with("a…"));
    // The values are cut to 120 characters, the last being the ellipsis. That leaves 119 of one
    // byte each, 9 for {"text":" and 110 times the letter a, plus 3 bytes for the ellipsis in
    // UTF-8.
    EXPECT_EQ(asked.size(), std::string("Change row 1 of notes in Notes: fix, with ").size() + 119 + 3);
    // A negative id passes the argument check. That no row matches is no refusal: the call
    // succeeds with a null commit and a note, and the edit still reached the space.
    EXPECT_EQ(setup.said(R"({"name":"s__remove_row","arguments":{"app":"notes","table":"notes","id":-3,"intent":"drop"}})"),
              R"({"commit":null,"rowsChanged":0,"note":"Nothing changed: no row the person may change matched."})");
    EXPECT_EQ(setup.caller.asked.back(), "Remove row -3 of notes in Notes: drop");
    EXPECT_EQ(std::get<zorv_core::host::Remove>(setup.space->writes.back().first.edits.at(0)).row, -3);

    // A no from the caller becomes the text of the refusal, and nothing more is written.
    setup.caller.refuses = "no, thank you";
    auto const writes = setup.space->writes.size();
    EXPECT_EQ(setup.said(R"({"name":"s__remove_row","arguments":{"app":"notes","table":"notes","id":1,"intent":"drop"}})"),
              "refused: no, thank you");
    EXPECT_EQ(setup.space->writes.size(), writes);
}

TEST(ToolCalls, ACallerThatOnlyReadsIsRefusedChangesButNotReads) {
    Calling setup;
    setup.caller.may_write = false;
    std::string const only = "refused: This client only reads in tallowin. The person lets it change things in tallowin's Settings › MCP.";
    // The insert has no arguments at all and is still refused for the missing right, so the right
    // to write is checked before the arguments.
    EXPECT_EQ(setup.said(R"({"name":"s__insert_row","arguments":{}})"), only);
    EXPECT_EQ(setup.said(R"({"name":"s__notes__add","arguments":{"text":"x"}})"), only);
    EXPECT_EQ(setup.said(R"({"name":"s__read","arguments":{"app":"notes","sql":"select 1"}})"), R"({"rows":[],"more":false})");
    EXPECT_TRUE(setup.space->writes.empty());
    EXPECT_TRUE(setup.space->calls.empty());
}

TEST(ToolCalls, FunctionCallsLayOutArgumentsByParameterAndDropTrailingNulls) {
    Calling setup;
    // Added to the app notes, which is first in held, so that there is a function with three
    // parameters to fill.
    setup.space->held[0].functions.push_back({"f", {{"a", {}, true}, {"b", {}, true}, {"c", {}, true}}, std::nullopt, std::nullopt});
    struct Case {
        char const* arguments;
        char const* passed;
    };
    // Arguments are laid out in the order of the parameters, with null for those not given: for a,
    // b and c, {"c":3} gives [null,null,3]. Nulls at the end are then dropped, so {"a":1,"c":null}
    // gives [1]. Names the function doesn't have, such as z, are ignored, and arguments that
    // aren't an object count as none.
    Case const cases[] = {
        {R"({"a":1})", "[1]"},
        {R"({"c":3})", "[null,null,3]"},
        {R"({"a":1,"c":null,"z":9})", "[1]"},
        {"null", "[]"},
        {"[1,2]", "[]"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(setup.said(std::string(R"({"name":"s__notes__f","arguments":)") + c.arguments + "}"),
                  std::string(R"({"returned":{"called":"f","with":)") + c.passed + "}}");
        EXPECT_EQ(json::compact(setup.space->calls.back().first), c.passed);
    }
    // The dispatch does not apply the catalogue's name rule.
    setup.space->held[0].functions.push_back({"x$", {}, std::nullopt, std::nullopt});
    EXPECT_EQ(setup.said(R"({"name":"s__notes__x$"})"), R"({"returned":{"called":"x$","with":[]}})");
    // When the space can't say what it holds, its error text becomes a refused tool result, not a
    // JSON-RPC error.
    setup.space->holdings_fail = "read the catalog: disk I/O error";
    EXPECT_EQ(setup.said(R"({"name":"s__notes__f"})"), "refused: read the catalog: disk I/O error");
}

TEST(ToolCalls, FunctionApprovalsShowTheArgumentsCutAt120Characters) {
    Calling setup;
    setup.caller.asks = true;
    // ["…"] around a text of n characters is n + 4 characters of JSON.
    auto const ask_with_text_of = [&](std::size_t n) {
        (void)setup.said(R"({"name":"s__notes__add","arguments":{"text":")" + std::string(n, 'x') + R"("}})");
        return setup.caller.asked.back();
    };
    // 116 + 4 = 120 characters just fit. With 117 there are 121, so 119 are kept, the opening ["
    // and all 117 letters, and the ellipsis takes the place of the closing quote and bracket.
    EXPECT_EQ(ask_with_text_of(116), "Run add in Notes with [\"" + std::string(116, 'x') + "\"]");
    EXPECT_EQ(ask_with_text_of(117), "Run add in Notes with [\"" + std::string(117, 'x') + "…");
    // The limit counts characters and not bytes: three é take six bytes in UTF-8 and still fit a
    // limit of 3. Of four, two are kept, so that the ellipsis is the third.
    EXPECT_EQ(tools::cut("ééé", 3), "ééé");
    EXPECT_EQ(tools::cut("éééé", 3), "éé…");
    setup.caller.refuses = "not now";
    auto const calls = setup.space->calls.size();
    EXPECT_EQ(setup.said(R"({"name":"s__notes__count"})"), "refused: not now");
    EXPECT_EQ(setup.space->calls.size(), calls);
}

TEST(ToolCalls, MakePrivateKeepsTheWishForAnAppTheTurnMakes) {
    Calling setup;
    setup.caller.private_in = setup.space;
    setup.space->space_members = {{"m1", "Ada"}, {"m2", "Bo"}};
    struct Case {
        char const* arguments;
        char const* said;
    };
    // One unknown member refuses the whole call. In the last case names match whatever their case
    // and the spaces around them, so "  ada " and "BO" find Ada and Bo; the 7 isn't text and is
    // passed over. The answer repeats the names as they were given.
    Case const cases[] = {
        {R"({"app":"Bad App"})", R"(refused: "Bad App" isn't an app's id: give the folder's name of the app this turn makes, such as reading-list.)"},
        {R"({})", R"(refused: "" isn't an app's id: give the folder's name of the app this turn makes, such as reading-list.)"},
        {R"({"app":"notes"})",
         "refused: notes is already in the space, so this can't change who uses it: the space's owner or an admin chooses that from the app's menu. Tell the person so."},
        {R"({"app":"plans","members":["Cy"]})", "refused: Cy isn't a member of Personal. Its members are Ada, Bo."},
        {R"({"app":"plans","members":["  ada ", 7, "BO"],"roles":["editor"]})",
         R"({"app":"plans","private":true,"members":["  ada ","BO"],"roles":["editor"],"said":"plans will be Private once the turn that makes it lands, and the person you work for always uses it."})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(setup.said(std::string(R"({"name":"s__make_private","arguments":)") + c.arguments + "}"), c.said);
    }
    // Only the last case leaves a wish behind. It holds the members' ids, not the names from the
    // call.
    ASSERT_EQ(setup.space->privates.size(), 1u);
    EXPECT_EQ(setup.space->privates[0].second.members, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(setup.space->privates[0].second.is_private);
}

}

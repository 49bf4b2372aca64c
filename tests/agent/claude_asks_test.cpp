/*
 * Turns permission requests written as JSON into asks, then checks the options offered and the
 * JSON sent back for a chosen option. Two small builders write the suggested rules, and a helper
 * cuts an ask down to the label of its middle option, which a table of requests is compared with.
 * A second test passes option ids to an ask and compares the replies as text, so key order counts
 * as well as content. Everything runs in memory, with no agent process.
 */
#include "agent/claude/asks.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_agent::claude;
using zorv_agent::json::Json;

// Wraps a list of rules in one suggested update that adds them as allowed. The destination says
// where the update is to be kept; the requests here use "session".
Json rules(std::string const& destination, Json list) {
    return Json{{"type", "addRules"}, {"rules", std::move(list)}, {"behavior", "allow"}, {"destination", destination}};
}
// A null content leaves the ruleContent key out altogether, which makes a rule for the whole tool.
// The "mcp tool" case needs this: without content the longer answer is offered, and with content
// "x" it is not.
Json rule(std::string const& tool, Json content) {
    Json r{{"toolName", tool}};
    if (!content.is_null())
        r["ruleContent"] = content;
    return r;
}

// The label of the "always" answer, or nothing when only Yes and No are offered.
std::optional<std::string> always_label(Json const& request) {
    // The working folder is fixed at /work/app, so relative paths in the table resolve against it:
    // src/a.ts lies inside, while ../../secrets/key.txt becomes /secrets/key.txt.
    auto ask = Ask::of("req", request, "/work/app");
    // The two one-time answers must hold the ends of the list in every case, so the longer answer
    // can stand only between them, at index 1.
    EXPECT_EQ(ask.options.front().id, "allow-once");
    EXPECT_EQ(ask.options.back().id, "reject");
    if (ask.options.size() == 2)
        return std::nullopt;
    EXPECT_EQ(ask.options[1].id, "allow-with-updates");
    return ask.options[1].label;
}

// The expected labels are exact, since their wording depends on the tool, on how many commands and
// folders the suggestions name, and on whether the file lies inside the working folder. A request
// whose suggestions don't fit the tool gets no longer answer: a Bash ask that suggests an Edit
// rule offers just Yes and No.
TEST(ClaudeAsks, LabelsTheAlwaysAnswer) {
    struct Case {
        char const* name;
        Json request;
        // Holds nullopt where exactly two options are expected.
        std::optional<std::string> label;
    };
    Case const cases[] = {
        {"bash command prefix",
         {{"tool_name", "Bash"}, {"permission_suggestions", {rules("session", {rule("Bash", "npm test:*")})}}},
         "Yes, and don't ask again for npm test commands"},
        {"bash commands and a read folder",
         {{"tool_name", "Bash"},
          {"permission_suggestions", {rules("session", {rule("Bash", "ls"), rule("Bash", "cat"), rule("Read", "/data/logs/**")})}}},
         "Yes, and allow logs/ access and ls and cat commands"},
        {"bash one command one folder",
         {{"tool_name", "Bash"}, {"permission_suggestions", {rules("session", {rule("Bash", "ls"), rule("Read", "/data/logs")})}}},
         "Yes, and allow access to logs/ and ls commands"},
        {"bash reads only",
         {{"tool_name", "Bash"}, {"permission_suggestions", {rules("session", {rule("Read", "/a/x/**"), rule("Read", "/b/y"), rule("Read", "/c/z")})}}},
         "Yes, allow reading from x/, y/ and 1 more from this project"},
        {"bash folders written with a final slash",
         {{"tool_name", "Bash"},
          {"permission_suggestions", {{{"type", "addDirectories"}, {"directories", {"/data/shared/", "/data/logs//"}}, {"destination", "session"}}}}},
         "Yes, and always allow access to logs/ and shared/ from this project"},
        {"bash long commands",
         {{"tool_name", "Bash"},
          {"permission_suggestions", {rules("session", {rule("Bash", "a-very-long-command-name --with flags"), rule("Bash", "another-long-one --too")})}}},
         "Yes, and don't ask again for similar commands"},
        {"bash rule for another tool", {{"tool_name", "Bash"}, {"permission_suggestions", {rules("session", {rule("Edit", "x")})}}}, std::nullopt},
        {"bash empty rule", {{"tool_name", "Bash"}, {"permission_suggestions", {rules("session", {rule("Bash", "  ")})}}}, std::nullopt},
        {"bash no suggestions", {{"tool_name", "Bash"}}, std::nullopt},
        {"read outside",
         {{"tool_name", "Read"}, {"input", {{"file_path", "/etc/hosts"}}}, {"permission_suggestions", {rules("session", {rule("Read", "/etc/**")})}}},
         "Yes, allow reading from etc/ during this session"},
        {"read inside",
         {{"tool_name", "Read"}, {"input", {{"file_path", "src/a.ts"}}}, {"permission_suggestions", {rules("session", {rule("Read", "x")})}}},
         "Yes, during this session"},
        // ".." climbs out of the working folder: the folder named is where the file lies.
        {"edit climbing out",
         {{"tool_name", "Edit"}, {"input", {{"file_path", "../../secrets/key.txt"}}}, {"permission_suggestions", {rules("session", {rule("Edit", "x")})}}},
         "Yes, allow all edits in secrets/ during this session"},
        {"edit with directories",
         {{"tool_name", "Edit"},
          {"input", {{"file_path", "a.ts"}}},
          {"permission_suggestions", {{{"type", "addDirectories"}, {"directories", {"/x"}}, {"destination", "session"}}}}},
         "Yes, allow all edits during this session"},
        {"read with directories",
         {{"tool_name", "Read"},
          {"input", {{"file_path", "a.ts"}}},
          {"permission_suggestions", {{{"type", "addDirectories"}, {"directories", {"/x"}}, {"destination", "session"}}}}},
         std::nullopt},
        {"web fetch", {{"tool_name", "WebFetch"}, {"input", {{"url", " https://user:pw@docs.example.com:8080/a/b?q=1 "}}}},
         "Yes, and don't ask again for docs.example.com"},
        {"web fetch without scheme", {{"tool_name", "WebFetch"}, {"input", {{"url", "example.com/a"}}}}, std::nullopt},
        {"question", {{"tool_name", "AskUserQuestion"}}, std::nullopt},
        {"plan mode", {{"tool_name", "ExitPlanMode"}}, std::nullopt},
        {"other tool with display name", {{"tool_name", "Frobnicate"}, {"display_name", " Frob "}}, "Yes, and don't ask again for Frob commands"},
        {"mcp tool", {{"tool_name", "mcp__s__t"}, {"permission_suggestions", {rules("session", {rule("mcp__s__t", nullptr)})}}},
         "Yes, and don't ask again for mcp__s__t commands"},
        {"mcp tool with content", {{"tool_name", "mcp__s__t"}, {"permission_suggestions", {rules("session", {rule("mcp__s__t", "x")})}}}, std::nullopt},
    };
    for (auto const& c : cases) {
        // The helper has expectations of its own that know nothing of the table, so the trace is
        // what ties their failures to a case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(always_label(c.request), c.label);
    }
}

TEST(ClaudeAsks, AnswersCarryTheInputAndUpdatesBack) {
    // The suggestions are kept in a variable because the reply must carry the same list back as
    // updatedPermissions.
    Json suggestions = Json::array({rules("session", {rule("Bash", "git status:*")})});
    // The input holds z before a on purpose. The replies are compared as dumped text, and the raw
    // strings below show that keys stay in the order they were written, so a reply that sorted or
    // rebuilt the input would not match.
    Json request{{"tool_name", "Bash"}, {"input", {{"command", "git status"}, {"z", 1}, {"a", 2}}}, {"tool_use_id", "tu"}, {"permission_suggestions", suggestions}};
    // The request id is an object here and a string elsewhere: an ask takes any JSON value as its
    // id.
    auto ask = Ask::of(Json{{"id", 7}}, request, "/w");
    EXPECT_EQ(ask.answer("allow-with-updates").dump(),
              Json({{"behavior", "allow"}, {"updatedInput", request["input"]}, {"updatedPermissions", suggestions}, {"toolUseID", "tu"},
                    {"decisionClassification", "user_permanent"}})
                  .dump());
    // An option id that the ask doesn't know is answered as a refusal, so a bad id can't allow the
    // tool.
    EXPECT_EQ(ask.answer("nonsense").dump(),
              R"({"behavior":"deny","message":"User refused permission to run tool","toolUseID":"tu","decisionClassification":"user_reject"})");
    // A withdrawn ask gives the same refusal plus "interrupt":true. That key is what sets it apart
    // from a plain No.
    EXPECT_EQ(ask.withdrawn().dump(),
              R"({"behavior":"deny","message":"User refused permission to run tool","interrupt":true,"toolUseID":"tu","decisionClassification":"user_reject"})");
    auto plain = Ask::of("r", {{"tool_name", "AskUserQuestion"}}, "/w");
    EXPECT_EQ(plain.answer("allow-with-updates")["behavior"], "deny");  // no updates: a refusal
    // Builds a whole update list for one rule, in the shape of the suggestions above but with
    // localSettings as its destination.
    EXPECT_EQ(local_rule("WebFetch", "domain:x").dump(),
              R"([{"type":"addRules","rules":[{"toolName":"WebFetch","ruleContent":"domain:x"}],"behavior":"allow","destination":"localSettings"}])");
}

}

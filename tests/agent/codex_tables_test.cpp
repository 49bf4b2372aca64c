/*
 * Checks the Codex translations that need no running process. Ask turns an approval request into
 * options to show, the decision to send for the chosen one, and a fallback for when none fits.
 * Items turns notifications into AgentEvents and remembers which messages and tools it has seen,
 * so tests that feed it several notifications depend on their order. Other tables cover the
 * quoting of command words, the titles of items and the reading of a finished turn.
 */
#include "agent/codex/asks.h"
#include "agent/codex/items.h"

#include "print.h"
#include "scripts.h"
#include "fixtures/command_output.h"

#include <gtest/gtest.h>


namespace {

using namespace zorv_agent::codex;
using namespace zorv_core::agent;
using zorv_agent::json::Json;
namespace link = zorv_agent::link;

// Malformed text makes parse throw, so a mistyped case shows up as an error and not as a null
// value.
Json j(char const* text) { return Json::parse(text); }
std::vector<AgentEvent> one(AgentEvent event) { return {std::move(event)}; }

// Keeps the order in which the options are offered, so comparing the result checks the order too.
std::vector<std::string> ids(zorv_agent::codex::Ask const& ask) {
    std::vector<std::string> out;
    for (auto const& option : ask.options)
        out.push_back(option.id);
    return out;
}
std::vector<std::string> labels(zorv_agent::codex::Ask const& ask) {
    std::vector<std::string> out;
    for (auto const& option : ask.options)
        out.push_back(option.label);
    return out;
}

TEST(CodexAsks, CommandOptionsFollowTheDecisions) {
    struct Case {
        char const* name;
        Json params;
        std::vector<std::string> ids;
    };
    // Options that allow come first whatever the order received: cancel, accept becomes
    // allow_once, cancel. A list that is empty, has no way to reject or holds an unknown decision
    // gives no options at all, not a shortened choice. With no list, the other params decide. Host
    // rules are numbered from 1 in the order of the amendments. A prefix with a line break loses
    // its own option, and the rest stay.
    Case const cases[] = {
        {"accept and cancel", {{"availableDecisions", {"accept", "cancel"}}}, {"allow_once", "cancel"}},
        {"allow options first", {{"availableDecisions", {"cancel", "accept"}}}, {"allow_once", "cancel"}},
        {"no reject option", {{"availableDecisions", {"accept"}}}, {}},
        {"empty list", {{"availableDecisions", Json::array()}}, {}},
        {"unknown decision", {{"availableDecisions", {"accept", "cancel", "maybe"}}}, {}},
        {"network context",
         {{"networkApprovalContext", Json::object()},
          {"proposedNetworkPolicyAmendments", {{{"action", "allow"}, {"host", "a"}}, {{"action", "deny"}, {"host", "b"}}}}},
         {"allow_once", "allow_for_session", "host_rule:1", "host_rule:2", "decline", "cancel"}},
        {"additional permissions", {{"additionalPermissions", Json::object()}}, {"allow_once", "cancel"}},
        {"exec policy amendment", {{"proposedExecpolicyAmendment", {"npm", "test"}}},
         {"allow_once", "allow_for_session", "allow_commands_with_prefix", "decline", "cancel"}},
        {"prefix with a line break", {{"proposedExecpolicyAmendment", {"bash", "-lc", "a\nb"}}},
         {"allow_once", "allow_for_session", "decline", "cancel"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto ask = zorv_agent::codex::Ask::of("item/commandExecution/requestApproval", 7, c.params);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ids(*ask), c.ids);
        // The fallback is there even when the options are empty, so such a request can still be
        // answered.
        EXPECT_EQ(ask->fallback, (Json{{"decision", "cancel"}}));
    }
    auto network = zorv_agent::codex::Ask::of("item/commandExecution/requestApproval", "id-9",
                                              {{"networkApprovalContext", Json::object()},
                                  {"proposedNetworkPolicyAmendments", {{{"action", "allow"}}, {{"action", "deny"}}}}});
    // The allowing amendment is listed among the "Yes" options and the denying one among the "No"
    // options, though they arrive in one list.
    EXPECT_EQ(labels(*network), (std::vector<std::string>{"Yes, just this once", "Yes, and allow this host for this conversation",
                                                          "Yes, and allow this host in the future", "No, and block this host in the future",
                                                          "No, continue without running it", "No, and tell Codex what to do differently"}));
    // The request id may be a text or a number and is kept as it came, because the answer has to
    // repeat it.
    EXPECT_EQ(network->request_id, "id-9");
    // The 2 picks the second amendment, {"action": "deny"}, and sends it back wrapped in the
    // decision.
    EXPECT_EQ(network->answer("host_rule:2"),
              (Json{{"decision", {{"applyNetworkPolicyAmendment", {{"network_policy_amendment", {{"action", "deny"}}}}}}}}));
    // An id that no option has gets the fallback, so an unexpected answer can't allow anything.
    EXPECT_EQ(network->answer("nonexistent"), network->fallback);
    auto amended = zorv_agent::codex::Ask::of("item/commandExecution/requestApproval", 1, {{"proposedExecpolicyAmendment", {"npm", "run", "build"}}});
    // Index 2 is the prefix option, after allow_once and allow_for_session.
    EXPECT_EQ(labels(*amended)[2], "Yes, and don't ask again for commands that start with `npm run build`");
}

TEST(CodexAsks, ShowsCommandPrefixes) {
    struct Case {
        Json words;
        char const* shown;
    };
    // A shell, its command flag and exactly one script are reduced to the script: bash -lc "npm
    // test && ls" shows as the script alone. One more word, the "x", means the script is not the
    // whole command, so all words are shown, quoted where needed. A Windows path and .exe still
    // count as bash, and pwsh may have -NoLogo and -NoProfile before -Command. Flags outside the
    // known ones, as in the powershell.exe case, leave the command whole.
    Case const cases[] = {
        {Json::array(), ""},
        {{"/usr/bin/bash", "-lc", "npm test && ls"}, "npm test && ls"},
        {{"/usr/bin/bash", "-lc", "npm test", "x"}, "/usr/bin/bash -lc 'npm test' x"},
        {{"C:\\tools\\bash.exe", "-c", "make"}, "make"},
        {{"pwsh", "-NoLogo", "-NoProfile", "-Command", "Get-ChildItem"}, "Get-ChildItem"},
        {{"powershell.exe", "-NONINTERACTIVE", "-c", "x"}, "powershell.exe -NONINTERACTIVE -c x"},
        {{".bash", "-c", "x"}, ".bash -c x"},  // a leading dot is no extension
        {{"git", 5, "status"}, "git status"},  // elements that are not texts are skipped
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.words.dump());
        EXPECT_EQ(zorv_agent::codex::command_prefix(c.words), c.shown);
    }
}

// sh itself reads each quoted word back to the word.
TEST(CodexAsks, QuotedWordsRoundTripThroughTheShell) {
    struct Case {
        std::string word;
        char const* quoted;  // nullptr: only the round trip is checked
    };
    // Plain characters stay bare and other words get single quotes. A word with an apostrophe
    // can't stand in single quotes and gets double ones, but $ would expand there: "it's $5" is
    // therefore split into a double-quoted "it's " and a single-quoted $5, which the shell joins
    // again. The empty word needs its quotes, or it would vanish from the command.
    Case const cases[] = {
        {"plain-word_1.2/a:b]@+", "plain-word_1.2/a:b]@+"},
        {"has blanks and $dollars", "'has blanks and $dollars'"},
        {"^caret", "'^caret'"},
        {"it's", "\"it's\""},
        {"it's $5", "\"it's \"'$5'"},
        {"", "''"},
        {"back\\slash \"and\" quote's", nullptr},
        {"a^b'c!d`e$f\\g\"h", nullptr},
        {"caf\xC3\xA9 \xE6\x97\xA5", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.word);
        auto quoted = zorv_agent::codex::quoted(c.word);
        if (c.quoted) {
            EXPECT_EQ(quoted, c.quoted);
        }
        // The shell that runs this line unquotes the word and hands it to the inner sh as $1; the
        // word "sh" before it fills $0. printf %s adds no line feed, so the output must equal the
        // word exactly.
        auto command = "/bin/sh -c 'printf %s \"$1\"' sh " + quoted;
        EXPECT_EQ(zorv_test::command_output(command), c.word) << quoted;
    }
}

TEST(CodexAsks, OtherApprovals) {
    auto files = zorv_agent::codex::Ask::of("item/fileChange/requestApproval", 1, Json::object());
    // File changes offer no "decline": the one way to refuse is "cancel".
    EXPECT_EQ(ids(*files), (std::vector<std::string>{"allow_once", "allow_for_session", "cancel"}));
    // "other" is not a permission that can be granted and a null network asks for nothing, so the
    // session grant comes out as an empty object.
    auto permissions = zorv_agent::codex::Ask::of("item/permissions/requestApproval", 2, {{"permissions", {{"other", 1}, {"network", nullptr}}}});
    EXPECT_EQ(permissions->answer("allow_permissions_session"),
              (Json{{"permissions", Json::object()}, {"scope", "session"}, {"strictAutoReview", false}}));
    auto granted = zorv_agent::codex::Ask::of("item/permissions/requestApproval", 2, {{"permissions", {{"fileSystem", {{"write", true}}}, {"network", true}}}});
    // This option grants for the turn only and switches strictAutoReview on. The granted values
    // are the requested ones, unchanged.
    EXPECT_EQ(granted->answer("allow_permissions_turn_strict_auto_review"),
              (Json{{"permissions", {{"network", true}, {"fileSystem", {{"write", true}}}}}, {"scope", "turn"}, {"strictAutoReview", true}}));
    // The persist list decides which lasting choices appear: "session" adds the second label and
    // "always" the third.
    auto elicit = zorv_agent::codex::Ask::of("mcpServer/elicitation/request", 3,
                                             {{"_meta", {{"codex_approval_kind", "mcp_tool_call"}, {"persist", {"session", "always"}}}}});
    EXPECT_EQ(labels(*elicit), (std::vector<std::string>{"Allow", "Allow for this session", "Always allow", "Cancel"}));
    // The url mode outweighs the approval kind: the request looks like a tool approval but offers
    // no options, which leaves the fallback.
    auto url = zorv_agent::codex::Ask::of("mcpServer/elicitation/request", 3, {{"mode", "url"}, {"_meta", {{"codex_approval_kind", "mcp_tool_call"}}}});
    EXPECT_TRUE(url->options.empty());
    // Comparing the dumped text checks the order of the keys and that content and _meta are sent
    // as explicit nulls.
    EXPECT_EQ(url->fallback.dump(), R"({"action":"cancel","content":null,"_meta":null})");
    // A method that is no approval gives no Ask at all, which differs from an Ask without options:
    // there is no fallback to send either.
    EXPECT_FALSE(zorv_agent::codex::Ask::of("item/tool/requestUserInput", 4, Json::object()));
}

TEST(CodexItems, MessagesAreSetApartOnlyAfterOtherMessages) {
    // The notifications below share this one Items and build on each other, so moving or removing
    // one changes what later ones give.
    zorv_agent::codex::Items items("/w");
    auto note = [&](char const* method, Json params) { return items.notification(method, params); };
    EXPECT_EQ(note("item/agentMessage/delta", j(R"({"itemId": "m1", "delta": "One"})")), one(MessageChunk{"One"}));
    EXPECT_EQ(note("item/agentMessage/delta", j(R"({"itemId": "m1", "delta": " more"})")), one(MessageChunk{" more"}));
    // m2 follows m1 with nothing in between, so a blank line keeps the two texts from running
    // together.
    EXPECT_EQ(note("item/agentMessage/delta", j(R"({"itemId": "m2", "delta": "Two"})")), one(MessageChunk{"\n\nTwo"}));
    EXPECT_TRUE(note("item/completed", {{"item", {{"id", "m2"}, {"type", "agentMessage"}, {"text", "Tw"}}}}).empty());  // shorter
    // An empty command gives the title "Terminal". The item also breaks the run of messages, which
    // matters for m3 below.
    EXPECT_EQ(note("item/started", {{"item", {{"id", "c1"}, {"type", "commandExecution"}, {"command", ""}}}}),
              one(ToolCall{"c1", "Terminal", ToolKind::Execute, ToolStatus::Running, {}}));
    // m3 was never streamed, so its whole text comes from the completion.
    EXPECT_EQ(note("item/completed", {{"item", {{"id", "m3"}, {"type", "agentMessage"}, {"text", "Three"}}}}),
              one(MessageChunk{"Three"}));  // after an item: no line feeds
    EXPECT_EQ(note("item/reasoning/summaryTextDelta", j(R"({"itemId": "r1", "summaryIndex": 0, "delta": "a"})")),
              one(ThoughtChunk{"a"}));
    // The item is the same but the summary index moves from 0 to 1, and a new part of a summary is
    // set apart like a new message.
    EXPECT_EQ(note("item/reasoning/summaryTextDelta", j(R"({"itemId": "r1", "summaryIndex": 1, "delta": "b"})")),
              one(ThoughtChunk{"\n\nb"}));
    // A plan without entries is still an event, so a plan shown earlier can be emptied.
    EXPECT_EQ(note("turn/plan/updated", Json::object()), one(Plan{}));
    // A step that is absent is kept as an empty text, and the entry is not dropped.
    EXPECT_EQ(note("turn/plan/updated", j(R"({"plan": [{"status": "inProgress"}, {"step": "b", "status": "completed"}]})")),
              one(Plan{{{"", PlanStatus::Running}, {"b", PlanStatus::Done}}}));
}

TEST(CodexItems, DescribesItems) {
    zorv_agent::codex::Items items("/w");
    struct Case {
        char const* name;
        Json item;
        zorv_agent::codex::Described described;
    };
    // Titles keep relative paths as given, while the path list resolves them against /w: "a.ts"
    // becomes "/w/a.ts". Absolute paths under /w are shortened in the title, which for "/w" itself
    // leaves "View " with nothing after it. Commands are joined with && and actions without a
    // command are passed over. For file changes the title counts from two files on, and a
    // move_path turns an update into a Move whose listed path is the old one.
    Case const cases[] = {
        {"reads", j(R"({"type": "commandExecution", "commandActions": [{"type": "read", "path": "a.ts"}, {"type": "read", "path": "/x/b"}]})"),
         {"Read a.ts, /x/b", {"/w/a.ts", "/x/b"}, ToolKind::Read}},
        {"reads without paths", j(R"({"type": "commandExecution", "commandActions": [{"type": "read"}]})"), {"Read ", {}, ToolKind::Read}},
        {"list files", j(R"({"type": "commandExecution", "commandActions": [{"type": "listFiles"}]})"), {"List .", {}, ToolKind::Read}},
        {"search", j(R"({"type": "commandExecution", "commandActions": [{"type": "search", "query": "TODO", "path": "src"}]})"),
         {"Search TODO", {"/w/src"}, ToolKind::Search}},
        {"commands", j(R"({"type": "commandExecution", "command": "x", "commandActions": [{"command": "a"}, {"type": "unknown"}, {"command": "b"}]})"),
         {"a && b", {}, ToolKind::Execute}},
        {"two changes", j(R"({"type": "fileChange", "changes": [{"path": "a"}, {"path": "b"}]})"), {"Edit 2 files", {"/w/a", "/w/b"}, ToolKind::Edit}},
        {"a move", j(R"({"type": "fileChange", "changes": [{"path": "/w/a", "kind": {"type": "update", "move_path": "/w/b"}}]})"),
         {"Edit a", {"/w/a"}, ToolKind::Move}},
        {"deletes", j(R"({"type": "fileChange", "changes": [{"path": "a", "kind": {"type": "delete"}}]})"), {"Edit a", {"/w/a"}, ToolKind::Delete}},
        {"mcp", j(R"({"type": "mcpToolCall", "server": "s", "tool": "t"})"), {"s: t", {}, ToolKind::Other}},
        {"web search", j(R"({"type": "webSearch", "query": "q"})"), {"Search \"q\"", {}, ToolKind::Fetch}},
        {"image view of the folder", j(R"({"type": "imageView", "path": "/w"})"), {"View ", {"/w"}, ToolKind::Read}},
        {"image view outside", j(R"({"type": "imageView", "path": "/elsewhere/p.png"})"),
         {"View /elsewhere/p.png", {"/elsewhere/p.png"}, ToolKind::Read}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(items.described(c.item), c.described);
    }
    // An agent message is text and not a tool, so it has no description.
    EXPECT_FALSE(items.described({{"type", "agentMessage"}}));
    // The item was never started here, so nothing is known about it and the title comes from the
    // kind of request.
    EXPECT_EQ(items.asked_about("item/permissions/requestApproval", j(R"({"itemId": "unknown"})")),
              (zorv_agent::codex::Described{"More access", {}, ToolKind::Other}));
}

TEST(CodexItems, CompletionsUpdateOrAnnounceItems) {
    zorv_agent::codex::Items items("/w");
    auto item = [](char const* status) { return Json{{"item", {{"id", "c"}, {"type", "webSearch"}, {"query", "q"}, {"status", status}}}}; };
    // Item "c" was not announced before, so its completion gives a full ToolCall that already has
    // its final status. A declined item counts as Failed.
    EXPECT_EQ(items.notification("item/completed", item("declined")),
              one(ToolCall{"c", "Search \"q\"", ToolKind::Fetch, ToolStatus::Failed, {}}));
    // Starting "c" makes it known, and the completion after it needs to send no more than the new
    // status.
    items.notification("item/started", item("inProgress"));
    EXPECT_EQ(items.notification("item/completed", item("completed")),
              one(ToolUpdate{"c", std::nullopt, std::nullopt, ToolStatus::Done, std::nullopt}));
}

TEST(CodexItems, ReadsHowATurnEnded) {
    struct Case {
        Json turn;
        link::Ending ending;
    };
    // codexErrorInfo comes in two forms: a bare text such as "unauthorized", or an object that
    // holds an HTTP status one level down. In the second form 401 asks for a sign-in and 403 is a
    // failure. A turn without a status is a failure too, so it can't pass for a completed one.
    Case const cases[] = {
        {{{"status", "completed"}}, StopReason::EndTurn},
        {{{"status", "interrupted"}}, StopReason::Canceled},
        {{{"status", "failed"}, {"error", {{"codexErrorInfo", "unauthorized"}}}}, link::SignInNeeded{}},
        {{{"status", "failed"}, {"error", {{"codexErrorInfo", {{"responseStreamFailed", {{"httpStatusCode", 401}}}}}}}}, link::SignInNeeded{}},
        {{{"status", "failed"}, {"error", {{"codexErrorInfo", {{"responseStreamFailed", {{"httpStatusCode", 403}}}}}}}}, link::TurnFailed{}},
        {Json::object(), link::TurnFailed{}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.turn.dump());
        EXPECT_EQ(zorv_agent::codex::ending(c.turn), c.ending);
    }
}

}

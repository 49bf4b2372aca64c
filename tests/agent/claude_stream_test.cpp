/*
 * Feeds hand-built lines of Claude's streaming JSON to a Stream and compares the AgentEvents that
 * come back. Small builders make the lines: partial pieces wrapped as stream_event, and complete
 * assistant messages that repeat what was streamed. Stream carries state from line to line (the
 * text already shown, the input gathered so far for a tool, the tools already announced), so the
 * order of the lines matters and a scenario that depends on that state begins with a new Stream.
 * The last two tests feed no lines: they check how a tool is described and how a result is read as
 * the end of a turn.
 */
#include "agent/claude/stream.h"

#include "print.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_agent::claude;
using zorv_agent::json::Json;
namespace link = zorv_agent::link;

// The piece of text sits under a key that changes with the delta type, so the caller names both. A
// null parent marks the main agent's own work; an id there marks a sub-agent's.
Json delta(std::uint64_t index, std::string const& type, std::string const& key, std::string const& text, Json parent = nullptr) {
    return Json{{"type", "stream_event"},
                {"event", {{"type", "content_block_delta"}, {"index", index}, {"delta", {{"type", type}, {key, text}}}}},
                {"parent_tool_use_id", parent}};
}
Json text_delta(std::string const& text) { return delta(0, "text_delta", "text", text); }
// The index ties a piece of input to the block_start with the same index, as the delta itself
// names no tool id.
Json input_delta(std::uint64_t index, std::string const& piece) { return delta(index, "input_json_delta", "partial_json", piece); }
Json block_start(std::uint64_t index, std::string const& id, std::string const& name, Json parent = nullptr) {
    return Json{{"type", "stream_event"},
                {"event", {{"type", "content_block_start"}, {"index", index}, {"content_block", {{"type", "tool_use"}, {"id", id}, {"name", name}}}}},
                {"parent_tool_use_id", parent}};
}
// The keys of extra land at the top level of the line, beside type and message, and replace a key
// of the same name. The tests use this to mark a line as a sub-agent's or as an API error.
Json assistant(Json content, Json extra = Json::object()) {
    Json line{{"type", "assistant"}, {"message", {{"content", std::move(content)}}}};
    for (auto& [key, value] : extra.items())
        line[key] = value;
    return line;
}
Json message_start() { return Json{{"type", "stream_event"}, {"event", {{"type", "message_start"}}}}; }

// Joins the events of all lines in order, so which line gave which event is lost. Tests that need
// to know that call stream.line directly.
std::vector<AgentEvent> feed(Stream& stream, std::vector<Json> const& lines) {
    std::vector<AgentEvent> all;
    for (auto const& line : lines)
        for (auto& event : stream.line(line))
            all.push_back(std::move(event));
    return all;
}

TEST(ClaudeStream, CompleteMessagesRepeatNoStreamedText) {
    Stream stream("/w");
    // "A" and "B" are already out when the complete "ABC" arrives, so just the remaining "C" is
    // due.
    auto events = feed(stream, {message_start(), text_delta("A"), text_delta("B"),
                                assistant(Json::array({{{"type", "text"}, {"text", "ABC"}}}))});
    EXPECT_EQ(events, (std::vector<AgentEvent>{MessageChunk{"A"}, MessageChunk{"B"}, MessageChunk{"C"}}));

    // A text that does not begin with what was streamed is shown whole; the cursor stays.
    Stream other("/w");
    // "XY" does not begin with the streamed "A" and comes out whole. "AZ" is still compared with
    // "A", not with "XY", which is why it gives "Z".
    events = feed(other, {message_start(), text_delta("A"), assistant(Json::array({{{"type", "text"}, {"text", "XY"}}})),
                          assistant(Json::array({{{"type", "text"}, {"text", "AZ"}}}))});
    EXPECT_EQ(events, (std::vector<AgentEvent>{MessageChunk{"A"}, MessageChunk{"XY"}, MessageChunk{"Z"}}));

    Stream thinking("/w");
    // Thinking follows the same rule with its own chunk type: after "hmm", the complete "hmm, so"
    // adds ", so".
    events = feed(thinking, {delta(0, "thinking_delta", "thinking", "hmm"),
                             assistant(Json::array({{{"type", "thinking"}, {"thinking", "hmm, so"}}}))});
    EXPECT_EQ(events, (std::vector<AgentEvent>{ThoughtChunk{"hmm"}, ThoughtChunk{", so"}}));
}

TEST(ClaudeStream, SubAgentWorkShowsToolsButNoText) {
    Stream stream("/w");
    // All three lines carry a parent id. The inner text is dropped both as a delta and as a
    // complete message, while the tool's block start still gives a call. Its title is the bare
    // "grep" because no input has arrived yet.
    auto events = feed(stream, {delta(0, "text_delta", "text", "inner", "parent-1"), block_start(1, "t1", "Grep", "parent-1"),
                                assistant(Json::array({{{"type", "text"}, {"text", "inner"}}}), {{"parent_tool_use_id", "parent-1"}})});
    EXPECT_EQ(events, (std::vector<AgentEvent>{ToolCall{"t1", "grep", ToolKind::Search, ToolStatus::Pending, {}}}));
}

TEST(ClaudeStream, ApiErrorMessagesYieldNothing) {
    auto content = Json::array({{{"type", "text"}, {"text", "Invalid API key"}}});
    // Any one of these three markers is enough to silence the message, whose text would otherwise
    // show up as an answer. A new Stream per marker keeps the cases independent.
    for (auto extra : {Json{{"isApiErrorMessage", true}}, Json{{"is_api_error_message", true}}, Json{{"error", "authentication_failed"}}}) {
        SCOPED_TRACE(extra.dump());
        Stream stream("/w");
        EXPECT_TRUE(stream.line(assistant(content, extra)).empty());
    }
}

// Follows one Read from its block start to its complete message. The pieces are cut in the middle
// of a string on purpose, and nullopt in a ToolUpdate stands for a field that the update does not
// set.
TEST(ClaudeStream, PartialInputRefreshesTheToolOncePerCompletedField) {
    Stream stream("/work/f");
    EXPECT_EQ(stream.line(block_start(1, "r1", "Read")),
              (std::vector<AgentEvent>{ToolCall{"r1", "Read", ToolKind::Read, ToolStatus::Pending, {}}}));
    // The piece ends inside the path, so no field is complete and nothing can be shown.
    EXPECT_TRUE(stream.line(input_delta(1, R"({"file_path": "/work/f/no)")).empty());
    // The closing quote and the comma after it complete file_path. The comma inside "notes, a.md"
    // belongs to the string and ends nothing. The title shows the path relative to /work/f, while
    // the list of paths keeps it absolute.
    EXPECT_EQ(stream.line(input_delta(1, R"(tes, a.md",)")),
              (std::vector<AgentEvent>{ToolUpdate{"r1", "Read notes, a.md", std::nullopt, std::nullopt, std::vector<std::string>{"/work/f/notes, a.md"}}}));
    // The next field's value alone, even with commas inside strings or nested, adds nothing.
    EXPECT_TRUE(stream.line(input_delta(1, R"( "limit": [1, {"a": ",\"x"}])")).empty());
    // The complete message makes the tool running.
    EXPECT_EQ(stream.line(assistant(Json::array({{{"type", "tool_use"}, {"id", "r1"}, {"name", "Read"},
                                                    {"input", {{"file_path", "/work/f/notes, a.md"}, {"limit", 3}}}}}))),
              (std::vector<AgentEvent>{ToolUpdate{"r1", std::nullopt, std::nullopt, ToolStatus::Running, std::nullopt}}));
}

// The input before the last comma is read as the object it would be if it ended there:
// fed a byte at a time, a Read shows each path once the field holding it is complete, and
// nothing once that input no longer reads as one object.
TEST(ClaudeStream, PartialInputReadsAsTheObjectBeforeItsLastComma) {
    struct Case {
        std::string input;
        std::vector<std::string> shown;  // the path of each update, in order
    };
    // In the first case the comma after the path completes it, and the comma after 5 leaves the
    // path as it was, so there is one update. With a repeated key the later value wins, which
    // gives a second update for b.md. The broken `tru` spoils all input after it, so there b.md
    // never shows. A leading comma, an array, a second object or text before the object gives no
    // path at all.
    std::vector<Case> const cases = {
        {R"(  {"file_path": "/w/a.md", "limit": 5, "offset": 1})", {"/w/a.md"}},
        {R"({"limit": 5, "file_path": "/w/a.md", "offset": 1, "x": 2})", {"/w/a.md"}},
        {R"({"file_path": "/w/a.md", "file_path": "/w/b.md", "x": 1})", {"/w/a.md", "/w/b.md"}},
        {R"({"file_path": "/w/a.md", "bad": tru, "file_path": "/w/b.md", "x": 1})", {"/w/a.md"}},
        {R"({, "file_path": "/w/a.md", "x": 1})", {}},
        {R"([{"file_path": "/w/a.md"}, 1, 2])", {}},
        {R"({"x": 1} {"file_path": "/w/a.md", "y": 2})", {}},
        {R"(x {"file_path": "/w/a.md", "y": 2})", {}},
    };
    for (auto const& c : cases) {
        Stream stream("/w");
        // The pending call that this line returns is not checked here; the block must be open
        // before input for index 1 can belong to a tool.
        stream.line(block_start(1, "r1", "Read"));
        std::vector<std::string> shown;
        // Single bytes put a cut at every possible place, inside strings and words too. An update
        // with an empty list of paths is recorded as "", so it makes the comparison fail instead
        // of going unnoticed.
        for (char byte : c.input)
            for (auto const& event : stream.line(input_delta(1, std::string(1, byte))))
                if (auto const* update = std::get_if<ToolUpdate>(&event); update && update->paths)
                    shown.push_back(update->paths->empty() ? "" : update->paths->front());
        EXPECT_EQ(shown, c.shown) << c.input;
    }
}

TEST(ClaudeStream, ToolResultsFinishToolsOnce) {
    Stream stream("/w");
    // No block start came before this complete message, so the tool is announced by a ToolCall
    // that is Running from the beginning, not Pending.
    auto call = assistant(Json::array({{{"type", "tool_use"}, {"id", "b1"}, {"name", "Bash"}, {"input", {{"command", "make"}}}}}));
    auto failed = Json{{"type", "user"}, {"message", {{"content", Json::array({{{"type", "tool_result"}, {"tool_use_id", "b1"}, {"is_error", true}}})}}}};
    // The same result comes twice. The first one marks b1 as Failed; the second finds the tool
    // finished and adds no event.
    auto events = feed(stream, {call, failed, failed});
    EXPECT_EQ(events, (std::vector<AgentEvent>{ToolCall{"b1", "make", ToolKind::Execute, ToolStatus::Running, {}},
                                               ToolUpdate{"b1", std::nullopt, std::nullopt, ToolStatus::Failed, std::nullopt}}));
}

TEST(ClaudeStream, TodoWriteGivesAPlan) {
    Stream stream("/w");
    // The second entry has no content key and is left out of the plan. The third has an empty
    // content, which counts as present, so it stays as "".
    auto todos = Json::array({{{"content", "Write tests"}, {"status", "completed"}}, {{"status", "pending"}}, {{"content", ""}, {"status", "in_progress"}}});
    // One tool use gives two events, in this order: the call itself, then the plan read from its
    // input.
    auto events = stream.line(assistant(Json::array({{{"type", "tool_use"}, {"id", "p1"}, {"name", "TodoWrite"}, {"input", {{"todos", todos}}}}})));
    EXPECT_EQ(events, (std::vector<AgentEvent>{ToolCall{"p1", "Update the plan", ToolKind::Think, ToolStatus::Running, {}},
                                               Plan{{{"Write tests", PlanStatus::Done}, {"", PlanStatus::Running}}}}));
}

TEST(ClaudeStream, DescribesTools) {
    struct Case {
        char const* name;
        Json input;
        char const* title;
        ToolKind kind;
        std::vector<std::string> paths;
    };
    // Blanks around a path are trimmed, and the folder /w is cut from the title but not from the
    // paths. A file_path that is not text gives way to path, as with 5 and "/w/c". A command of
    // blanks counts as none and gives "Terminal". An MCP name is split into server and tool when
    // it has both parts; "mcp__lonely" has one and stays as it is.
    Case const cases[] = {
        {"Read", {{"file_path", " /w/src/a.ts "}}, "Read src/a.ts", ToolKind::Read, {"/w/src/a.ts"}},
        {"Read", Json::object(), "Read", ToolKind::Read, {}},
        {"Edit", {{"path", "/elsewhere/b.ts"}}, "Edit /elsewhere/b.ts", ToolKind::Edit, {"/elsewhere/b.ts"}},
        {"Write", {{"file_path", 5}, {"path", "/w/c"}}, "Write c", ToolKind::Edit, {"/w/c"}},
        {"NotebookEdit", Json::object(), "Edit notebook", ToolKind::Edit, {}},
        {"Glob", {{"pattern", "**/*.ts"}, {"path", "/w"}}, "Find `**/*.ts`", ToolKind::Search, {"/w"}},
        {"Grep", {{"pattern", "TODO"}}, "grep \"TODO\"", ToolKind::Search, {}},
        {"Bash", {{"command", "   "}}, "Terminal", ToolKind::Execute, {}},
        {"Task", {{"description", "Look around"}}, "Look around", ToolKind::Think, {}},
        {"WebFetch", {{"url", "https://example.com"}}, "Fetch https://example.com", ToolKind::Fetch, {}},
        {"WebSearch", Json::object(), "Web search", ToolKind::Fetch, {}},
        {"TaskList", Json::object(), "Update the plan", ToolKind::Think, {}},
        {"mcp__tallowin__insert_row", Json::object(), "tallowin: insert_row", ToolKind::Other, {}},
        {"mcp__lonely", Json::object(), "mcp__lonely", ToolKind::Other, {}},
    };
    // One Stream can serve all cases because no lines are fed to it: each title follows from the
    // name, the input and the folder /w.
    Stream stream("/w");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto tool = stream.described(c.name, c.input);
        EXPECT_EQ(tool.title, c.title);
        EXPECT_EQ(tool.kind, c.kind);
        EXPECT_EQ(tool.paths, c.paths);
    }
}

TEST(ClaudeStream, ReadsHowATurnEnded) {
    // The canceling flag says whether a cancel was under way when the result came.
    struct Case {
        Json result;
        bool canceling;
        link::Ending ending;
    };
    // The flag decides between two readings of one result: error_during_execution is Canceled with
    // it and a failure without it. Status 401 asks for a sign-in, while 403 is a plain failure,
    // since signing in again is not the answer to it. An api_error outweighs the subtype "success"
    // beside it.
    Case const cases[] = {
        {{{"subtype", "success"}}, false, StopReason::EndTurn},
        {{{"subtype", "success"}, {"stop_reason", "max_tokens"}}, false, StopReason::MaxTokens},
        {{{"subtype", "success"}, {"stop_reason", "refusal"}}, false, StopReason::Refusal},
        {{{"subtype", "error_during_execution"}}, true, StopReason::Canceled},
        {{{"subtype", "error_during_execution"}}, false, link::TurnFailed{}},
        {{{"subtype", "success"}, {"terminal_reason", "aborted_by_user"}}, true, StopReason::Canceled},
        {{{"subtype", "success"}, {"api_error", "invalid_api_key"}}, false, link::SignInNeeded{}},
        {{{"is_error", true}, {"api_error_status", 401}}, false, link::SignInNeeded{}},
        {{{"is_error", true}, {"api_error_status", 403}}, false, link::TurnFailed{}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.result.dump());
        EXPECT_EQ(ending(c.result, c.canceling), c.ending);
    }
}

}

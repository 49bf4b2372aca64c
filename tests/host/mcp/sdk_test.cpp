// The protocol's official client, run by node, against a running MCP server: directly over
// HTTP and through tallowin-mcp on standard input and output.
#include "core/program_version.h"
#include "fixtures/node_client.h"
#include "host/mcp/fakes.h"
#include "host/mcp/hosted.h"
#include "host/mcp/server.h"
#include "host/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// The environment handed on to the programs these tests start.
extern char** environ;

namespace {

using namespace zorv_test::mcp;
namespace fs = std::filesystem;

// Finds the first executable "node" on PATH, as posix_spawn, unlike a shell, needs a full path.
// Empty entries are skipped: "/opt/a::/usr/bin" tries /opt/a/node, then /usr/bin/node. Without one
// the tests that need node are skipped.
std::optional<fs::path> node_program() {
    char const* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        auto const colon = rest.find(':');
        auto const folder = rest.substr(0, colon);
        auto candidate = fs::path(folder) / "node";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // The last entry has no colon after it. Going on would add 1 to npos, which wraps to 0, so
        // nothing would be removed and the loop would never end.
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// A folder where node finds the pinned client and what it loads, beside the script.
std::optional<fs::path> client_folder() {
    return zorv_test::node_client::folder_with(fresh_folder("sdk-client"), ZORV_NPM_DIR, ZORV_MCP_TEST_DIR, {"sdk_client.mjs"});
}

// Runs a program with these arguments and gives what it wrote on standard output.
std::string output_of(std::vector<std::string> const& arguments) {
    int pipe_ends[2];
    // Both ends close when the child starts its program, so it holds no stray copy of either.
    EXPECT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made as descriptor 1 lacks the close-on-exec flag and so survives into the program
    // as its standard output.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn; the list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // argv[0] is taken as a path and not searched for on PATH. Standard error stays that of the
    // test program, so the child's complaints don't mix into the result.
    EXPECT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    std::string out;
    char bytes[65536];
    // Reads until the end of input, which comes only when no copy of the write end is open, hence
    // the parent closed its own first. The wait for the child comes after this loop, because a
    // child with more output than the pipe holds would block until someone reads it.
    for (ssize_t got; (got = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
        out.append(bytes, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed run shows what the program had written so far.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
}

// A running MCP server on a given host, with one client allowed and its token kept for run(). The
// client may write and isn't asked first, so its changes go through without anyone approving them.
struct Session {
    std::shared_ptr<HostAccess> host;
    std::optional<McpServer> server;
    std::string token;
    explicit Session(std::shared_ptr<HostAccess> hosted) : host(std::move(hosted)) {
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // on disk before the server starts. Port 0 asks for a free port.
        std::ofstream(host->root() / "mcp.json") << R"({"port": 0})";
        server.emplace(McpServer::start(host, std::make_shared<FakeKept>(), std::make_shared<FakeApprovals>(), ZORV_BRIDGE));
        // The tests later find this client under its name in lower case with a hyphen, in the
        // authors of changes and as the key for changes().
        auto allowed = server->allow("Claude Code", {"home"});
        token = allowed->token;
        (void)server->set_writes(allowed->client.id, true);
        (void)server->set_asks_first(allowed->client.id, false);
    }
    // Asked of the running server, since the settings only said 0.
    std::uint16_t port() const { return port_of(server->status()); }

    // What the client saw, driven over HTTP or through the bridge.
    json::Value run(fs::path const& folder, std::string const& plan, bool through_bridge) {
        // Callers check first that node exists; the result is used below without another look.
        auto node = node_program();
        auto const plan_file = folder / "plan.json";
        // Written and closed within this statement, so the script finds the whole plan when it
        // starts.
        std::ofstream(plan_file) << plan;
        // The two flags make node look for modules from the path it was given and not from where a
        // symbolic link leads, so the script's imports are found in `folder`.
        std::vector<std::string> arguments{node->string(), "--preserve-symlinks", "--preserve-symlinks-main",
                                           (folder / "sdk_client.mjs").string(), plan_file.string()};
        // Both ways get the same plan and token. The bridge is started by the client as a program
        // and told the port; over HTTP the client gets the full address.
        if (through_bridge) {
            arguments.insert(arguments.end(), {"stdio", ZORV_BRIDGE, std::to_string(port()), token});
        } else {
            arguments.insert(arguments.end(), {"http", "http://127.0.0.1:" + std::to_string(port()) + "/mcp", token});
        }
        // The script's whole standard output must be one JSON value; anything else printed there
        // would break the parse.
        return parse(output_of(arguments));
    }
};

// What every whole session shows, whatever space it works on.
void expect_rows_read_and_changed(json::Value const& seen, std::string_view column) {
    auto const& object = *seen.object();
    // Gives one part of the result as compact JSON, so that whole answers can be compared as text.
    // The key must be there.
    auto text = [&](std::string_view key) { return json::compact(*object.find(key)); };
    EXPECT_EQ(text("server"), R"({"name":"tallowin","version":")" + zorv_core::version::program_text() + R"("})");
    EXPECT_EQ(text("invalidSchemas"), "[]");
    EXPECT_EQ(*object.find("describe")->object()->find("space"), json::Value("home"));
    // The closing brace is part of the text sought, so that 1 matches and 10 does not.
    EXPECT_NE(text("inserted").find(R"("rowsChanged":1})"), std::string::npos) << text("inserted");
    EXPECT_NE(text("updated").find(R"("rowsChanged":1})"), std::string::npos) << text("updated");
    auto const& rows = *object.find("read")->object()->find("rows")->array();
    // Stops only this function when it fails; the calling test goes on with its own checks.
    ASSERT_EQ(rows.size(), 1u) << text("read");
    EXPECT_EQ(*rows[0].object()->find(column), json::Value("Dinner at Mori"));
    EXPECT_NE(text("removed").find(R"("rowsChanged":1})"), std::string::npos) << text("removed");
    // The read after the removal finds nothing, so the inserted row is the one that was removed.
    EXPECT_EQ(text("readAfter"), R"({"rows":[],"more":false})");
    EXPECT_EQ(text("missing"), R"({"refused":"id is missing: give the row's id as a whole number."})");
    EXPECT_NE(text("unreached").find("This client doesn't reach a space elsewhere in tallowin"), std::string::npos);
}

// What the script should work on. A function's tool name joins space, app and function with double
// underscores, as in home__notes__count.
std::string const fake_plan = R"({"space":"home","app":"notes","table":"notes","column":"text","function":"home__notes__count"})";

TEST(McpSdkClient, WorksAWholeSessionOverHttpAndThroughTheStdioBridge) {
    auto folder = client_folder();
    if (!node_program() || !folder)
        GTEST_SKIP() << "node or the pinned MCP client is missing (scripts/setup fetches it)";
    for (bool through_bridge : {false, true}) {
        SCOPED_TRACE(through_bridge ? "through the bridge" : "over HTTP");
        // Each way gets a new host in a folder of its own, so rows and records of the first run
        // can't be counted in the second.
        auto host = std::make_shared<FakeHost>(fresh_folder(through_bridge ? "sdk-stdio" : "sdk-http"));
        auto home = host->add("home", "Personal");
        Session session(host);
        auto const seen = session.run(*folder, fake_plan, through_bridge);
        expect_rows_read_and_changed(seen, "text");
        // The exact list in order: the general tool, the space's own tools, then one for each
        // function of its app.
        EXPECT_EQ(json::compact(*seen.object()->find("tools")),
                  R"(["list_spaces","home__describe","home__read","home__insert_row","home__update_row","home__remove_row","home__notes__add","home__notes__count"])");
        // The count ran between the update and the removal, with the one row there was.
        EXPECT_EQ(json::compact(*seen.object()->find("called")), R"({"returned":1})");
        // The server's connection threads wrote these; its lock orders their writes before the reads.
        std::scoped_lock lock(home->mutex);
        EXPECT_TRUE(home->rows.empty());
        // The insert, the update and the removal, in that order; the function call is recorded in
        // `calls`.
        ASSERT_EQ(home->writes.size(), 3u);
        EXPECT_EQ(home->writes[0].second, "mcp:claude-code");
        // A call names both the app that acts and the client that asked, where a direct write
        // names the client alone.
        EXPECT_EQ(home->calls.at(0).second, "app:notes asked by mcp:claude-code");
        EXPECT_EQ(home->reads.at(0).client, "claude-code");
    }
}

// The app's functions as the client calls them: one writes a row, one throws, one reads.
std::string const todo_functions = R"(import { db } from "zorv";

export async function count(): Promise<number> {
  return 0;
}

export async function add(title: string): Promise<number> {
  return (await db.insert("tasks", { title }, { intent: "Add " + title })).changes;
}

export async function fail(): Promise<void> {
  throw new Error("no tasks today");
}
)";

// The extra calls run after the usual session has removed its row. They cover a function that
// writes, one that throws and a name the app doesn't have.
std::string const todo_plan = R"({"space":"home","app":"todo","table":"tasks","column":"title","function":"home__todo__count",
  "calls":[{"name":"home__todo__add","arguments":{"title":"Walk the dog"}},
           {"name":"home__todo__fail","arguments":{}},
           {"name":"home__todo__nope","arguments":{}}]})";

TEST(McpSdkClient, ReadsChangesAndCallsFunctionsOfASpaceOfTheSpaceHost) {
    auto folder = client_folder();
    if (!node_program() || !folder)
        GTEST_SKIP() << "node or the pinned MCP client is missing (scripts/setup fetches it)";
    for (bool through_bridge : {false, true}) {
        SCOPED_TRACE(through_bridge ? "through the bridge" : "over HTTP");
        host_test::Scratch scratch;
        auto home = scratch.host().create_space("home").value();
        auto files = host_test::todo_app();
        // Replaces the sample app's functions before it lands, so the tools listed below come from
        // this text.
        files["functions.ts"] = todo_functions;
        (void)host_test::land(home, {{"todo", files}});
        auto host = hosted(scratch.shared_host(), std::nullopt);
        Session session(host);
        auto const seen = session.run(*folder, todo_plan, through_bridge);
        expect_rows_read_and_changed(seen, "title");
        EXPECT_EQ(json::compact(*seen.object()->find("tools")),
                  R"(["list_spaces","home__describe","home__read","home__insert_row","home__update_row","home__remove_row","home__todo__count","home__todo__add","home__todo__fail"])");
        // This count always returns 0, so the value shows that the call went through, not how many
        // rows there are.
        EXPECT_EQ(json::compact(*seen.object()->find("called")), R"({"returned":0})");
        auto const& calls = *seen.object()->find("calls")->array();
        ASSERT_EQ(calls.size(), 3u);
        // add() returns the number of rows its insert changed. The message of the error fail()
        // throws becomes the refusal's text, with nothing added.
        EXPECT_EQ(json::compact(calls[0]), R"({"returned":1})");
        EXPECT_EQ(json::compact(calls[1]), R"({"refused":"no tasks today"})");
        EXPECT_EQ(json::compact(calls[2]), R"({"refused":"todo offers no function nope in this space: describe lists what each app offers."})");

        // The function's row is there, its change the app's asked by the client, and the
        // client's changes list it first.
        auto space = host->open_space("home").value();
        // Reads through the host and not through the MCP server, so the row is checked apart from
        // the answers the client got.
        auto const rows = space->read_for_client({"todo", "select title from tasks", {}, std::nullopt});
        ASSERT_TRUE(rows) << rows.error();
        // The session's own row was removed earlier, so only the one add() wrote is left.
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(*(*rows)[0].find("title"), json::Value("Walk the dog"));
        auto const by_app = space->newest_commit_by("app:todo asked by mcp:claude-code");
        ASSERT_TRUE(by_app);
        EXPECT_EQ(by_app->intent, "Add Walk the dog");
        auto const changes = session.server->changes("claude-code", 10);
        // Insert, update, removal and the change made by add(), newest first. The function that
        // threw left none.
        ASSERT_EQ(changes.size(), 4u);
        EXPECT_EQ(changes[0], *by_app);
        EXPECT_EQ(changes[1].intent, "Drop it");
        EXPECT_TRUE(changes[0].undoable);
    }
}

// A table only the app's functions change: the client cannot write it with the row tools,
// but the app's function it calls does, as the app.
TEST(McpSdkClient, CallsAFunctionThatWritesATableOnlyItsFunctionsChange) {
    auto folder = client_folder();
    if (!node_program() || !folder)
        GTEST_SKIP() << "node or the pinned MCP client is missing (scripts/setup fetches it)";
    host_test::Scratch scratch;
    auto home = scratch.host().create_space("home").value();
    auto files = host_test::todo_app();
    // Adds a table that row tools may not write.
    files["schema.ts"] += "\nexport const budgets = table(\"budgets\", {\n  amount: integer(),\n}).access({ write: \"functions\" });\n";
    // The new table uses integer(), so the import must name it. "table, text" is 11 characters; if
    // the sample's import no longer held it, find would give npos and replace would throw.
    files["schema.ts"].replace(files["schema.ts"].find("table, text"), 11, "integer, table, text");
    files["functions.ts"] = R"(import { db } from "zorv";

export async function count(): Promise<number> {
  return 0;
}

export async function setBudget(amount: number): Promise<number> {
  return (await db.insert("budgets", { amount }, { intent: "Set the budget" })).changes;
}
)";
    auto const landed = host_test::land(home, {{"todo", files}});
    // Checked before anything else, because if the edited app had not landed there would be no
    // budgets table and the later failures would mislead.
    ASSERT_TRUE(std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(landed));
    auto host = hosted(scratch.shared_host(), std::nullopt);
    Session session(host);
    // The usual steps work on tasks. The two extra calls then try the same table twice: first with
    // the row tool, which must be refused, then through the app's function.
    std::string const plan = R"({"space":"home","app":"todo","table":"tasks","column":"title","function":"home__todo__count",
      "calls":[{"name":"home__insert_row","arguments":{"app":"todo","table":"budgets","values":{"amount":3},"intent":"Sneak"}},
               {"name":"home__todo__setBudget","arguments":{"amount":250}}]})";
    auto const seen = session.run(*folder, plan, false);
    auto const& calls = *seen.object()->find("calls")->array();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(json::compact(calls[0]),
              R"({"refused":"Only the functions of todo change budgets: call one of them to make this change."})");
    EXPECT_EQ(json::compact(calls[1]), R"({"returned":1})");
    auto space = host->open_space("home").value();
    auto const rows = space->read_for_client({"todo", "select amount from budgets order by id", {}, std::nullopt});
    ASSERT_TRUE(rows) << rows.error();
    // One row, and its amount is 250 and not 3: the refused insert wrote nothing.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(*(*rows)[0].find("amount"), json::Value(250));
    EXPECT_TRUE(space->newest_commit_by("app:todo asked by mcp:claude-code"));
}

// Undo takes a client's change back as a turn of the space host; a second undo of it, a
// change that does not exist and a space that does not open each answer a sentence and
// change nothing.
TEST(McpServerUndo, TakesBackAClientsChangeOnASpaceOfTheSpaceHost) {
    host_test::Scratch scratch;
    auto home = scratch.host().create_space("home").value();
    (void)host_test::land(home, {{"todo", host_test::todo_app()}});
    auto host = hosted(scratch.shared_host(), std::nullopt);
    Session session(host);
    auto space = host->open_space("home").value();
    // The change is made directly on the space in the client's name, so this test needs neither
    // node nor a connection.
    zorv_core::host::Write const write{"todo", {zorv_core::host::Insert{"tasks", json::Object{}.add("title", "Buy milk")}}, "Add milk"};
    auto written = space->write_on_behalf(write, ForClient{"claude-code"});
    ASSERT_TRUE(written) << written.error();
    // Reads the table anew on each call, so the same check serves before and after the undo.
    auto rows = [&] { return space->read_for_client({"todo", "select title from tasks", {}, std::nullopt}).value().size(); };
    ASSERT_EQ(rows(), 1u);
    // The newest change comes first. This is a copy, so it doesn't show what the undo does later,
    // and the list is read again for that.
    auto const change = session.server->changes("claude-code", 10).at(0);
    EXPECT_EQ(change.intent, "Add milk");

    auto undone = session.server->undo("home", change.id);
    ASSERT_TRUE(undone) << undone.error();
    EXPECT_EQ(rows(), 0u);
    auto const after = session.server->changes("claude-code", 10).at(0);
    // The change stays in the list after the undo, marked as undone and no longer open to another.
    EXPECT_TRUE(after.undone);
    EXPECT_FALSE(after.undoable);

    struct Case { char const* space; std::uint64_t change; char const* sentence; };
    // Nothing in this short history has an id 1000 higher. The last case has a valid id but an
    // unknown space, so the space is what gets refused.
    Case const refused[] = {
        {"home", change.id, "That change was undone already."},
        {"home", change.id + 1000, "That change isn't in this space's history."},
        {"nowhere", change.id, "there is no space nowhere"},
    };
    for (auto const& c : refused) {
        SCOPED_TRACE(c.sentence);
        auto answer = session.server->undo(c.space, c.change);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.sentence);
    }
    // Still none: the second undo of the change did not bring the row back.
    EXPECT_EQ(rows(), 0u);
}

}

// The MCP server over the real space host: a space on this computer with a to-do app,
// read and changed by an outside client as the person would.
#include "host/mcp/fakes.h"
#include "host/mcp/hosted.h"
#include "host/mcp/raw_client.h"
#include "host/mcp/server.h"
#include "host/scratch.h"
#include "host/cloud/link.h"
#include "host/home.h"

#include "data/store/store.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace zorv_test::mcp;

// A running server over a space "home" that has the to-do app, with one client allowed to write
// without asking. Members are built in the order declared and destroyed in reverse: scratch must
// come before home, which is created from it, and the server goes before both.
struct Hosted {
    host_test::Scratch scratch;
    zorv_host::space::Space home;
    // Shared with the server, so a test can count the questions put to the person.
    std::shared_ptr<FakeApprovals> approvals = std::make_shared<FakeApprovals>();
    // Optional because the server can start only once the app has landed and mcp.json is written,
    // which the constructor's body does.
    std::optional<McpServer> server;
    std::string client;
    std::string token;

    Hosted() : home(scratch.host().create_space("home").value()) {
        auto files = host_test::todo_app();
        // Replaces the functions with one whose doc comment, literal union and optional parameter
        // must all show up in the described space. It writes nothing itself.
        files["functions.ts"] = "/** Adds a task. */\nexport async function add(title: string, due?: 'today' | 'later'): Promise<number> {\n  return 1;\n}\n";
        auto const landed = host_test::land(home, {{"todo", files}});
        (void)landed;
        // Port 0 lets the system pick a free port, so tests running side by side don't collide;
        // call() takes the real one from the server's status. The stream is a temporary, so the
        // file is closed before the server starts on the next statement.
        std::ofstream(scratch.root() / "mcp.json") << R"({"port": 0})";
        server.emplace(McpServer::start(hosted(scratch.shared_host(), std::nullopt), std::make_shared<FakeKept>(), approvals,
                                        "tallowin-mcp"));
        // The display name turns into the id "claude-code", which the tests then look for in
        // authors and in the log.
        auto allowed = server->allow("Claude Code", {"home"});
        client = allowed->client.id;
        token = allowed->token;
        (void)server->set_writes(allowed->client.id, true);
        (void)server->set_asks_first(allowed->client.id, false);
    }

    // Sends one tools/call with the token and returns its structuredContent, or an object with the
    // text under "refused" when the tool answers with an error, so tests need to look for only one
    // key. The arguments are pasted in as they are and must be valid JSON.
    json::Value call(std::string const& tool, std::string const& arguments) {
        // A connection of its own for each call; the name hides the member that holds the client's
        // id.
        RawClient client(port_of(server->status()));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return one.
        EXPECT_TRUE(client.send(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + tool +
                                         R"(","arguments":)" + arguments + "}}",
                                     token)));
        auto const answer = parse(parsed(client.response().value_or("HTTP/1.1 000 \r\n\r\n")).body);
        auto const& result = *answer.object()->find("result")->object();
        if (*result.find("isError") == json::Value(true))
            return json::Object{}.add("refused", *result.find("content")->array()->front().object()->find("text"));
        return *result.find("structuredContent");
    }
};

TEST(McpOverTheSpaceHost, DescribesReadsAndChangesASpaceOnThisComputer) {
    Hosted hosted;
    auto const described = json::compact(hosted.call("home__describe", "{}"));
    EXPECT_NE(described.find(R"("space":"home","name":"Personal","lives":"this computer")"), std::string::npos) << described;
    EXPECT_NE(described.find(R"({"table":"tasks","columns":[)"), std::string::npos) << described;
    EXPECT_NE(described.find(R"({"column":"title","type":"text","optional":false})"), std::string::npos) << described;
    EXPECT_NE(described.find(R"({"function":"add","tool":"home__todo__add","parameters":[{"name":"title","type":"string","optional":false},{"name":"due","type":"'today' | 'later'","optional":true}],"returns":"Promise<number>","about":"Adds a task."})"),
              std::string::npos) << described;

    auto const inserted = hosted.call("home__insert_row", R"({"app":"todo","table":"tasks","values":{"title":"Buy milk"},"intent":"Add milk"})");
    ASSERT_TRUE(inserted.object()->find("commit")) << json::compact(inserted);
    auto const read = hosted.call("home__read", R"({"app":"todo","sql":"select id, title from tasks where title = ?","values":["Buy milk"]})");
    auto const& rows = *read.object()->find("rows")->array();
    ASSERT_EQ(rows.size(), 1u) << json::compact(read);
    // The store picks the id, so it is read back and kept as JSON text to paste into the later
    // arguments.
    auto const row = json::compact(*rows[0].object()->find("id"));
    EXPECT_EQ(*rows[0].object()->find("title"), json::Value("Buy milk"));
    EXPECT_NE(json::compact(hosted.call("home__update_row", R"({"app":"todo","table":"tasks","id":)" + row +
                                                              R"(,"values":{"title":"Buy oat milk"},"intent":"Oat milk"})")).find(R"("rowsChanged":1)"),
              std::string::npos);
    // A row that doesn't exist is no error: the answer has a null commit, and no change is
    // recorded for it.
    EXPECT_EQ(json::compact(hosted.call("home__remove_row", R"({"app":"todo","table":"tasks","id":999,"intent":"Nothing"})")),
              R"({"commit":null,"rowsChanged":0,"note":"Nothing changed: no row the person may change matched."})");
    EXPECT_NE(json::compact(hosted.call("home__remove_row", R"({"app":"todo","table":"tasks","id":)" + row + R"(,"intent":"Done"})"))
                  .find(R"("rowsChanged":1)"),
              std::string::npos);
    // The store refuses a select the app's own queries could not make, in its own words.
    auto const refused = hosted.call("home__read", R"({"app":"todo","sql":"delete from tasks"})");
    EXPECT_TRUE(refused.object()->find("refused")) << json::compact(refused);

    // The changes are the client's, newest first, and its reads are in the activity log.
    auto const changes = hosted.server->changes("claude-code", 10);
    // Insert, update and remove make three; the remove of id 999 and the refused delete leave
    // none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].intent, "Done");
    EXPECT_EQ(changes[2].intent, "Add milk");
    EXPECT_TRUE(changes[2].undoable);
    auto const log = hosted.home.store().value()->activity_log().value();
    // The entry must name the client, the table with its app, and the one row given back, and just
    // one entry may fit.
    auto const reads = std::count_if(log.begin(), log.end(), [](auto const& entry) {
        auto const* read = std::get_if<zorv_data::audit::event::ClientRead>(&entry.what);
        return read && read->client == "claude-code" && read->tables == std::vector<std::string>{"todo/tasks"} && read->rows == 1;
    });
    EXPECT_EQ(reads, 1);
}

}

namespace {

// A change the space would refuse is refused at once, in the words its write gives, and the
// person is never asked about it; a change the space takes is still asked about first.
TEST(McpOverTheSpaceHost, RefusesAtOnceWithoutAskingAChangeTheSpaceWouldRefuse) {
    // Each change is sent twice, first with asking off to learn the words the write itself gives,
    // then with asking on. Equal answers and an empty list of questions show that the check comes
    // before the person is asked.
    Hosted hosted;
    struct Case {
        char const* tool;
        char const* arguments;
    };
    Case const refused[] = {
        {"home__insert_row", R"({"app":"ghost","table":"notes","values":{"text":"x"},"intent":"Add"})"},    // no such app
        {"home__insert_row", R"({"app":"todo","table":"notes","values":{"title":"x"},"intent":"Add"})"},    // no such table
        {"home__insert_row", R"({"app":"todo","table":"tasks","values":{"colour":"red"},"intent":"Add"})"},  // no such column
        {"home__update_row", R"({"app":"todo","table":"notes","id":1,"values":{"title":"x"},"intent":"Change"})"},
        {"home__remove_row", R"({"app":"ghost","table":"tasks","id":1,"intent":"Drop"})"},
    };
    // Kept in the order of the cases, as the second loop pairs them by index.
    std::vector<json::Value> unasked;
    for (auto const& c : refused)
        unasked.push_back(hosted.call(c.tool, c.arguments));
    // From here on a change the space would take needs the person's yes.
    ASSERT_TRUE(hosted.server->set_asks_first(hosted.client, true));
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i].arguments);
        EXPECT_TRUE(unasked[i].object()->find("refused")) << json::compact(unasked[i]);
        EXPECT_EQ(json::compact(hosted.call(refused[i].tool, refused[i].arguments)), json::compact(unasked[i]));
    }
    EXPECT_TRUE(hosted.approvals->asked.empty());
    // Neither round may have left a commit behind.
    EXPECT_TRUE(hosted.server->changes(hosted.client, 10).empty());

    // FakeApprovals says yes unless told otherwise, so this insert goes through after exactly one
    // question.
    auto const inserted = hosted.call("home__insert_row", R"({"app":"todo","table":"tasks","values":{"title":"Buy milk"},"intent":"Add milk"})");
    EXPECT_TRUE(inserted.object()->find("commit")) << json::compact(inserted);
    EXPECT_EQ(hosted.approvals->asked.size(), 1u);
}

TEST(McpOverTheSpaceHost, ListsAClientsOwnChangesAndThoseOfAppsItAsked) {
    Hosted hosted;
    // Writes straight to the space, past the server, so that the author text can be chosen freely.
    // The ASSERT inside leaves only the lambda, not the test.
    auto write_as = [&](std::string const& author, std::string const& intent) {
        zorv_core::host::Insert insert{"tasks", {}};
        insert.values.add("title", intent);
        ASSERT_TRUE(hosted.home.write_edits("todo", {insert}, zorv_data::store::Stamp::make(author, intent)));
    };
    write_as("mcp:claude-code", "own");
    write_as("app:todo asked by mcp:claude-code", "through the app");
    // This id ends in the wanted one and the next begins with it, so matching by a part of the
    // author text would list one of them wrongly.
    write_as("mcp:xclaude-code", "another client");
    write_as("mcp:claude-code-2", "a longer id");
    std::vector<std::string> intents;
    for (auto const& change : hosted.server->changes("claude-code", 10))
        intents.push_back(change.intent);
    // Newest first, so the reverse of the order written.
    EXPECT_EQ(intents, (std::vector<std::string>{"through the app", "own"}));
    EXPECT_TRUE(hosted.server->changes("claude-code", 0).empty());
}

// A function call for the chat agent runs the app's newest recorded sources with the
// arguments in order, and its write is the app's, asked by the agent. An app without
// functions.ts and an app the space doesn't have answer a sentence and write nothing.
TEST(McpOverTheSpaceHost, CallsAnAppsFunctionOnItsOwnEngine) {
    host_test::Scratch scratch;
    auto home = scratch.host().create_space("home").value();
    auto with_functions = host_test::todo_app();
    // Inserts as many rows as its second argument says and returns both arguments in one string,
    // so swapped or lost arguments would show in the answer and in the row count.
    with_functions["functions.ts"] = "import { db } from \"zorv\";\n"
                                     "export async function add(title: string, times: number): Promise<string> {\n"
                                     "  for (let i = 0; i < times; i++) await db.insert(\"tasks\", { title }, { intent: \"Add \" + title });\n"
                                     "  return title + \" x\" + times;\n}\n";
    (void)host_test::land(home, {{"todo", with_functions}});
    // A second space keeps the app as the fixture has it, for the case of an app that offers no
    // functions.
    auto work = scratch.host().create_space("work").value();
    (void)host_test::land(work, {{"todo", host_test::todo_app()}});
    auto host = hosted(scratch.shared_host(), std::nullopt);
    auto space = host->open_space("home").value();

    // Two turns of the loop give two rows and the answer "Walk x2".
    auto const added = space->call_on_behalf("todo", "add", {json::Value("Walk"), json::Value(2)}, ForAgent{"codex"});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(*added, json::Value("Walk x2"));
    auto const rows = space->read_for_client({"todo", "select title from tasks", {}, std::nullopt});
    ASSERT_TRUE(rows) << rows.error();
    // Exactly the two rows just inserted, so the app starts with no tasks.
    EXPECT_EQ(rows->size(), 2u);
    // The author text names the app first and then who asked: ForAgent gives "agent:", ForClient
    // below gives "mcp:".
    auto const change = space->newest_commit_by("app:todo asked by agent:codex");
    ASSERT_TRUE(change);
    EXPECT_EQ(change->intent, "Add Walk");

    struct Case { char const* space; char const* app; char const* sentence; };
    Case const refused[] = {
        {"work", "todo", "todo offers no functions"},
        {"home", "ghost", "There is no app ghost in this space."},
    };
    for (auto const& c : refused) {
        SCOPED_TRACE(c.sentence);
        auto const answer = host->open_space(c.space).value()->call_on_behalf(c.app, "add", {}, ForClient{"claude-code"});
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.sentence);
        // Looks for the author a write through this call would have had; finding none shows that
        // the refusal left no commit.
        EXPECT_FALSE(host->open_space(c.space).value()->newest_commit_by("app:" + std::string(c.app) + " asked by mcp:claude-code"));
    }
}

}

namespace {

TEST(McpOverTheSpaceHost, ACloudSpaceListsAClientsChangesFromItsKeptCopyAndRefusesWrites) {
    host_test::Scratch scratch;
    std::filesystem::create_directories(scratch.space_folder("shared"));
    // This record in the space's folder is what makes "shared" a cloud space, so it has to be
    // there before the space is opened.
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    auto space = scratch.host().space("shared").value();
    zorv_core::protocol::Snapshot snapshot;
    // Turned off so that the check on the opened space shows the setting comes from the snapshot.
    snapshot.chat_reads_data = false;
    snapshot.members = {{zorv_core::host::Member::make("m1", "Ada"), 0, 0, false, {}, {}}};
    // Listed newest first. The entry with its flag set, 7, must come back with the last two fields
    // true and false, the others with false and true.
    snapshot.activity = {
        {9, "mcp:claude-code", "newest", 9000, {}, false, std::nullopt},
        {8, "mcp:xclaude-code", "another client", 8000, {}, false, std::nullopt},
        {7, "app:todo asked by mcp:claude-code", "through the app", 7000, {}, true, std::nullopt},
        {6, "mcp:claude-code", "oldest", 6000, {}, false, std::nullopt},
    };
    // Stands in for a sync with the cloud: what the opened space answers below is read from this
    // kept copy.
    space.link()->keep(snapshot);
    auto const host = hosted(scratch.shared_host(), std::nullopt);
    auto const shared = host->open_space("shared").value();
    EXPECT_TRUE(shared->lives_in_cloud());
    EXPECT_FALSE(shared->chat_reads_data());
    EXPECT_EQ(shared->members(), (std::vector<SpaceMember>{{"m1", "Ada"}}));
    // The limit counts only matching entries: 9, 7 and 6 fit and the first two are returned.
    // Cutting to two before filtering would keep 9 and 8 and return just one.
    auto const changes = shared->changes_of_client("claude-code", 2);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (ClientChange{"shared", "newest", 9, 9000, false, true}));
    EXPECT_EQ(changes[1], (ClientChange{"shared", "through the app", 7, 7000, true, false}));
    // Takes the whole author text, unlike the list above, which starts from the client's id and
    // covers both forms.
    EXPECT_EQ(shared->newest_commit_by("app:todo asked by mcp:claude-code")->id, 7u);
    EXPECT_FALSE(shared->newest_commit_by("mcp:nobody"));
    auto const written = shared->write_on_behalf({"todo", {zorv_core::host::Remove{"tasks", 1}}, "Drop"}, ForClient{"claude-code"});
    // Out of the cloud's reach the write waits for nothing: the link's words at once.
    ASSERT_FALSE(written);
    // The note must be set before the next line may read it; the write's error has to be those
    // same words.
    ASSERT_TRUE(space.link()->note());
    EXPECT_EQ(written.error(), *space.link()->note());
}

}

/*
 * Drives an McpServer over local HTTP connections, with fakes standing in for the host, the token
 * store and the person who approves writes. A Running prepares a scratch root, writes mcp.json
 * there and then starts the server, so what a test wants read at the start must be on disk first.
 * Tests allow a client, post JSON-RPC with the token they got back, and compare the reply with the
 * fakes' records and the files under the root. The fakes and the root outlive a single server,
 * which lets a test start another on the same state. Several tests allow a second client just to
 * keep the endpoint listening once the first is revoked.
 */
#include "host/mcp/fakes.h"
#include "host/mcp/raw_client.h"
#include "host/mcp/server.h"

#include "core/log.h"
#include "core/mcp_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace zorv_test::mcp;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using zorv_core::mcp_settings::McpClient;

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the test and not as an exception.
std::string read_file(fs::path const& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Member order matters here: root is set before host, which is built from it, and server comes
// last, so it is destroyed first while the fakes it was given are still held.
struct Running {
    fs::path root;
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeKept> kept = std::make_shared<FakeKept>();
    std::shared_ptr<FakeApprovals> approvals = std::make_shared<FakeApprovals>();
    std::shared_ptr<FakeSpace> home;
    // An optional, because the fakes and mcp.json have to be in place before the server exists,
    // and because start() can put a new server in its place.
    std::optional<McpServer> server;

    // Empty settings leave mcp.json unwritten, which is how a test gets the defaults. The usual
    // port 0 lets the system choose, so tests running side by side don't fight over one port.
    explicit Running(std::string const& name, std::string const& settings = R"({"port": 0, "clients": []})",
                     std::chrono::milliseconds approval_wait = 5s)
        : root(fresh_folder(name)), host(std::make_shared<FakeHost>(root)) {
        // Both spaces are known to the host before the server starts. Home is kept in a member, as
        // tests set its changes and look at its writes.
        home = host->add("home", "Personal");
        host->add("work", "Work");
        if (!settings.empty())
            std::ofstream(root / "mcp.json") << settings;
        // The stream above is a temporary that is flushed and closed at the end of its statement,
        // so the server finds the whole file here.
        start(approval_wait);
    }
    // A second call acts as a restart: the new server gets the same host, kept tokens and
    // approvals, and the same root. It is started before emplace destroys the old one, so the two
    // overlap for a moment.
    void start(std::chrono::milliseconds approval_wait = 5s) {
        server.emplace(McpServer::start(host, kept, approvals, "/opt/tallowin/bin/tallowin-mcp",
                                        ServerOptions{http::Limits{2s, 256}, approval_wait}));
    }
    // Asks for the status at each call, so the port is right after a restart or a move too.
    // Without a listener it is the port the status carries, which may be 0.
    std::uint16_t port() const { return port_of(server->status()); }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. By default the
    // client reaches home alone.
    AllowedClient allow(std::string const& name, std::vector<std::string> spaces = {"home"}) {
        auto allowed = server->allow(name, std::move(spaces));
        EXPECT_TRUE(allowed) << allowed.error();
        return *allowed;
    }
};

// One POST on a connection of its own; the status and the body.
std::pair<int, std::string> posted(std::uint16_t port, std::string_view body, std::string_view token) {
    // A fresh connection each time means the result can't depend on an earlier request. Tests
    // about a connection that stays open use RawClient themselves.
    RawClient client(port);
    EXPECT_TRUE(client.send(post(body, token)));
    auto response = client.response();
    // No response gives status 0, which matches no HTTP status, so the caller's comparison fails
    // with a readable value.
    if (!response)
        return {0, ""};
    auto answer = parsed(*response);
    return {answer.status, answer.body};
}

// The smallest request that needs a valid token: its result is an empty object, so the status
// tells whether the client was let in.
constexpr std::string_view ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
// The whole body of a 401, compared byte for byte, so a change to the server's wording has to be
// made here as well.
constexpr std::string_view unknown_words =
    R"({"error":"tallowin doesn't know this client: allow it in tallowin's Settings › MCP and use the token it shows."})";

// Follows the listener from no client to one client and back, starting from a root without
// mcp.json.
TEST(McpServer, ListensOnlyWhileAClientIsAllowed) {
    Running running("listens", "");
    // With no file the port is the default 7311, but nothing listens as no client is allowed yet.
    // Changing the port in this state changes the status's number and still opens nothing.
    EXPECT_EQ(running.server->status(), McpStatus(NoClient{7311}));
    EXPECT_EQ(running.server->set_port(0), McpStatus(NoClient{0}));
    auto const allowed = running.allow("Claude Code");
    auto const status = running.server->status();
    ASSERT_TRUE(std::holds_alternative<Answering>(status));
    EXPECT_NE(port_of(status), 0);
    // The bridge of the setup entry reads the port the system chose, not 0.
    EXPECT_EQ(zorv_core::mcp_settings::port_in(running.root), port_of(status));
    // The port, the token and the reply are tried together: a ping with the new token must get
    // through as soon as allow returns.
    EXPECT_EQ(posted(running.port(), ping, allowed.token), std::make_pair(200, std::string(R"({"jsonrpc":"2.0","id":1,"result":{}})")));
    EXPECT_NE(allowed.command.find("http://127.0.0.1:" + std::to_string(port_of(status)) + "/mcp"), std::string::npos);
    // Taken before the revoke, since the status afterwards is NoClient with the configured 0 and
    // no longer tells where the listener was.
    auto const port = running.port();
    ASSERT_TRUE(running.server->revoke(allowed.client.id));
    EXPECT_EQ(running.server->status(), McpStatus(NoClient{0}));
    // Revoking the last client closes the listener, so a new connection to the old port must fail
    // outright, not get a 401.
    EXPECT_FALSE(RawClient(port).connected());
}

TEST(McpServer, AllowsClientsWithIdsTokensAndSetupTexts) {
    Running running("allows");
    auto const first = running.allow("Claude Code");
    auto const second = running.allow("Claude Code", {"home", "work"});
    // The name turns into lower case with a hyphen for the space. A second client of the same name
    // is a client of its own, with the suffix -2 and a different token.
    EXPECT_EQ(first.client.id, "claude-code");
    EXPECT_EQ(second.client.id, "claude-code-2");
    EXPECT_NE(first.token, second.token);
    // 69 characters are the 5 of the prefix zorv_ and 64 more. The search below starts at index 5
    // to check that those 64 are lower-case hex digits.
    EXPECT_EQ(first.token.size(), 69u);
    EXPECT_TRUE(first.token.starts_with("zorv_"));
    EXPECT_EQ(first.token.find_first_not_of("0123456789abcdef", 5), std::string::npos);
    // A new client starts with writes off and asks_first on, so it can change nothing until
    // someone grants it. The time is a fixed number, which allows comparing the whole value.
    EXPECT_EQ(first.client, (McpClient{"claude-code", "Claude Code", {"home"}, false, true, 1'700'000'000'000}));
    EXPECT_EQ(running.kept->tokens.at("claude-code-2"), second.token);
    // The command is meant to be pasted as it stands, so it must carry the port in force and not
    // the 0 from the settings.
    EXPECT_EQ(first.command, "claude mcp add --transport http tallowin http://127.0.0.1:" + std::to_string(running.port()) +
                                 "/mcp --header \"Authorization: Bearer " + first.token + "\"");
    EXPECT_EQ(first.entry, "{\n  \"mcpServers\": {\n    \"tallowin\": {\n      \"command\": \"/opt/tallowin/bin/tallowin-mcp\",\n"
                           "      \"env\": {\n        \"ZORV_MCP_TOKEN\": \"" + first.token + "\",\n        \"ZORV_ROOT\": \"" +
                               running.root.string() + "\"\n      }\n    }\n  }\n}");
    // The same folder as the root, spelled with a trailing dot. The entry leaves ZORV_ROOT out
    // when the root is the fallback one, and a plain comparison of the two path texts would miss
    // that they are equal.
    running.host->fallback_root = running.root / ".";
    EXPECT_EQ(running.allow("Cursor!!").entry.find("ZORV_ROOT"), std::string::npos);
    // mcp.json holds no token, and reads back as what the server holds.
    auto const file = read_file(running.root / "mcp.json");
    EXPECT_EQ(file.find("zorv_"), std::string::npos);
    EXPECT_TRUE(file.starts_with("{\n  \"port\": 0,\n  \"clients\": [\n    {\n      \"id\": \"claude-code\",\n"));
    EXPECT_EQ(zorv_core::mcp_settings::load(running.root).clients, running.server->clients());

    // A name of nothing but spaces counts as no name, and the caller gets a sentence it can show.
    auto const blank = running.server->allow("   ", {});
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error(), "A client needs a name, such as Claude Code.");
    // From here the token store refuses. A client whose token isn't kept could not be served after
    // a restart, so allow has to fail as a whole.
    running.kept->refuses = true;
    auto const unkept = running.server->allow("Zed", {});
    ASSERT_FALSE(unkept);
    EXPECT_EQ(unkept.error(), "The system keyring didn't keep the client's token, so it wasn't allowed. Try again.");
    // The three are claude-code, claude-code-2 and the one made for Cursor!!. Neither failed call
    // left an entry behind.
    EXPECT_EQ(running.server->clients().size(), 3u);
}

TEST(McpServer, RefusesTokensItDoesNotHoldWith401AlsoOnAnOpenConnection) {
    Running running("tokens");
    auto const allowed = running.allow("Claude Code");
    auto const other = running.allow("Other");
    EXPECT_EQ(posted(running.port(), ping, "").first, 401);
    // 68 of the 69 characters, one short; the next request sends 70, one too many. Neither the
    // start of a token nor a longer text that begins with one may pass.
    EXPECT_EQ(posted(running.port(), ping, other.token.substr(0, 68)).first, 401);
    auto const refused = posted(running.port(), ping, allowed.token + "0");
    EXPECT_EQ(refused, std::make_pair(401, std::string(unknown_words)));

    // This connection has been served once before the revoke. The second request on it shows that
    // the token is looked up for each request and not once for each connection.
    RawClient open(running.port());
    ASSERT_TRUE(open.send(post(ping, allowed.token)));
    ASSERT_EQ(parsed(*open.response()).status, 200);
    ASSERT_TRUE(running.server->revoke(allowed.client.id));
    // The revoke removes the token from the kept ones as well, so a later start can't bring it
    // back.
    EXPECT_FALSE(running.kept->tokens.contains(allowed.client.id));
    ASSERT_TRUE(open.send(post(ping, allowed.token)));
    auto const answer = parsed(*open.response());
    EXPECT_EQ(answer.status, 401);
    // HTTP asks for this header on a 401; it names the scheme the client should use.
    EXPECT_EQ(*answer.header("WWW-Authenticate"), "Bearer realm=\"tallowin\"");
    // The other client is still served, on the same listener.
    EXPECT_EQ(posted(running.port(), ping, other.token).first, 200);
}

TEST(McpServer, Answers400ToAProtocolVersionItDoesNotSpeak) {
    Running running("versions");
    auto const allowed = running.allow("Claude Code");
    // Sends a ping with a valid token and one extra header, so the version is the one thing that
    // can turn the answer into a 400. A connection closed without a reply gives a default Answer.
    auto with_version = [&](std::string_view version) {
        RawClient client(running.port());
        EXPECT_TRUE(client.send(post(ping, allowed.token, "MCP-Protocol-Version: " + std::string(version) + "\r\n")));
        auto response = client.response();
        return response ? parsed(*response) : Answer{};
    };
    // A well-formed date that isn't supported, a text that is no date, and a supported date with a
    // zero missing. The last shows that versions are matched as text, not parsed as dates.
    for (auto version : {"1900-01-01", "not-a-version", "2025-6-18"}) {
        SCOPED_TRACE(version);
        auto const answer = with_version(version);
        EXPECT_EQ(answer.status, 400);
        // The id is null although the ping has id 1, and the message repeats the version the
        // client sent.
        EXPECT_EQ(answer.body, std::string(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"tallowin speaks MCP 2025-11-25, 2025-06-18, 2025-03-26 and 2024-11-05, not )") +
                                   version + R"(."}})");
    }
    for (auto version : {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"})
        EXPECT_EQ(with_version(version).status, 200) << version;
    EXPECT_EQ(posted(running.port(), ping, allowed.token).first, 200);  // no header at all
}

TEST(McpServer, ServesAClientWithoutAKeptTokenNeverAfterARestart) {
    Running running("restart");
    auto const allowed = running.allow("Claude Code");
    running.allow("Other");
    // Other keeps its token, so one of the two clients can still be served after the restart.
    running.kept->tokens.erase(allowed.client.id);  // removed from the keyring outside the program
    // The new server reads mcp.json and the kept tokens afresh; nothing carries over from the
    // memory of the first.
    running.start();
    // The client without a token stays in the list, so a person can still see and revoke it, but
    // the token it once had is now refused.
    EXPECT_EQ(running.server->clients().size(), 2u);
    EXPECT_EQ(posted(running.port(), ping, allowed.token).first, 401);
}

TEST(McpServer, ForgetsARevokedClientsTokenEvenWhenItsRemovalCannotBeSaved) {
    Running running("revoke-unsaved");
    auto const allowed = running.allow("Claude Code");
    running.allow("Other");
    // mcp.json can no longer be replaced: a folder stands in its place.
    fs::remove(running.root / "mcp.json");
    // The folder has something in it, so it can't be swapped for a file as an empty one might be,
    // and the save is sure to fail.
    fs::create_directories(running.root / "mcp.json" / "inside");
    // The revoke reports the failed save and still takes the client's access away: the kept token
    // is gone and the running server answers 401. Were the save to come first and end the call,
    // the token would go on working.
    auto const revoked = running.server->revoke(allowed.client.id);
    ASSERT_FALSE(revoked);
    EXPECT_TRUE(revoked.error().starts_with("write " + (running.root / "mcp.json").string()));
    EXPECT_FALSE(running.kept->tokens.contains(allowed.client.id));
    EXPECT_EQ(posted(running.port(), ping, allowed.token).first, 401);
    // A failed save keeps the old file as it was.
    EXPECT_TRUE(fs::is_directory(running.root / "mcp.json" / "inside"));
}

TEST(McpServer, WritesSettingsWholeAndKeepsTheOldFileWhenTheyCannotBeWritten) {
    Running running("settings");
    auto const allowed = running.allow("Claude Code");
    // Each of these three calls has to reach the file by itself. set_spaces replaces the list: the
    // client had home and ends with work alone.
    ASSERT_TRUE(running.server->set_writes(allowed.client.id, true));
    ASSERT_TRUE(running.server->set_asks_first(allowed.client.id, false));
    ASSERT_TRUE(running.server->set_spaces(allowed.client.id, {"work"}));
    auto const before = read_file(running.root / "mcp.json");
    // An unknown id is no error. Comparing the file with its earlier text shows that no entry was
    // added or altered.
    ASSERT_TRUE(running.server->set_spaces("nobody", {"x"}));  // still written, unchanged
    EXPECT_EQ(read_file(running.root / "mcp.json"), before);
    auto const loaded = zorv_core::mcp_settings::load(running.root);
    // Against a freshly allowed client, writes went from false to true, asks_first from true to
    // false and the spaces from home to work; id, name and time stayed.
    EXPECT_EQ(loaded.clients.at(0), (McpClient{"claude-code", "Claude Code", {"work"}, true, false, 1'700'000'000'000}));
    // No temporary is left beside it; the port the system chose is kept beside it.
    std::set<std::string> files;
    for (auto const& entry : fs::directory_iterator(running.root))
        files.insert(entry.path().filename().string());
    // The exact set of names is compared, so a leftover temporary of whatever name makes this
    // fail.
    EXPECT_EQ(files, (std::set<std::string>{"mcp.json", "mcp-port"}));
}

// A setting the file could not take is not in force either: the server holds what the
// next start reads.
TEST(McpServer, ChangesASettingOnlyOnceItsFileHoldsIt) {
    Running running("unsaved");
    auto const allowed = running.allow("Claude Code");
    // The client was saved while the file was still good, so just the changes below meet the
    // failing save.
    fs::remove(running.root / "mcp.json");
    fs::create_directories(running.root / "mcp.json" / "inside");
    EXPECT_FALSE(running.server->set_writes(allowed.client.id, true));
    EXPECT_FALSE(running.server->set_asks_first(allowed.client.id, false));
    auto const clients = running.server->clients();
    ASSERT_EQ(clients.size(), 1u);
    // Still the values a new client starts with. Had the setters changed memory before saving,
    // writes would be true here and the next start would read false.
    EXPECT_FALSE(clients[0].writes);
    EXPECT_TRUE(clients[0].asks_first);
}

TEST(McpServer, RecordsAPortTakenAndTriesAgainAtTheNextChange) {
    // Holds a port the system chose for the whole test, so the server can't bind it. No request is
    // sent to this listener, hence the null Answers.
    auto holder = http::listen(0, std::shared_ptr<http::Answers>());
    ASSERT_TRUE(holder);
    auto const taken = (*holder)->port();
    Running running("port-taken", R"({"port": )" + std::to_string(taken) + R"(, "clients": []})");
    // Allowing succeeds although the port is taken: the client and its token are made, and the
    // trouble shows in the status alone.
    auto const allowed = running.allow("Claude Code");
    EXPECT_EQ(running.server->status(), McpStatus(PortTaken{taken}));
    // Both searches must stop at the same place, which means that the first address in the command
    // is followed by the taken port. The command names the configured port even while nothing of
    // this server answers there.
    EXPECT_EQ(allowed.command.find("127.0.0.1:" + std::to_string(taken) + "/mcp"), allowed.command.find("127.0.0.1:"));
    // Changing the port makes the server try to listen again, and the token given out earlier
    // works at the new place.
    auto const moved = running.server->set_port(0);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(std::holds_alternative<Answering>(*moved));
    EXPECT_EQ(posted(port_of(*moved), ping, allowed.token).first, 200);
}

// A server that keeps listening where it is when the settings let the system choose still
// says that port in the data root before anyone is told it, so the bridge finds it there.
TEST(McpServer, WritesThePortItKeepsWhenTheSettingsLetTheSystemChoose) {
    std::uint16_t free_port = 0;
    {
        auto holder = http::listen(0, std::shared_ptr<http::Answers>());
        ASSERT_TRUE(holder);
        // Leaving this block destroys the holder, which frees the port again for the server that
        // starts below with that number in its settings.
        free_port = (*holder)->port();
    }
    Running running("port-kept", R"({"port": )" + std::to_string(free_port) + R"(, "clients": []})");
    auto const allowed = running.allow("Claude Code");
    ASSERT_EQ(running.server->status(), McpStatus(Answering{free_port}));
    // Port 0 accepts whichever port is in use, so the server has no need to move and open
    // connections needn't be dropped.
    auto const moved = running.server->set_port(0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, McpStatus(Answering{free_port})) << "the listener stays where it is";
    // mcp.json now says 0, so the real number has to come from what the server wrote beside it.
    // Both ways of reading it must agree with the listener.
    EXPECT_EQ(zorv_core::mcp_settings::read_port_in_force(running.root), free_port);
    EXPECT_EQ(zorv_core::mcp_settings::port_in(running.root), free_port);
    EXPECT_EQ(posted(zorv_core::mcp_settings::port_in(running.root), ping, allowed.token).first, 200);
}

// The port file can't be replaced (a folder with something in it holds its name): the
// failure is said, naming the file, not dropped.
TEST(McpServer, SaysWhenThePortFileCantBeWritten) {
    std::vector<std::string> lines;
    std::mutex mutex;
    std::condition_variable logged;
    // The sink can be called from another thread, so the lines are guarded by a mutex and the test
    // waits on a condition. Lines below Warning are dropped, because the failure must be said at a
    // level people see.
    zorv_core::log::set_sink([&](zorv_core::log::Level level, std::string_view line) {
        if (level < zorv_core::log::Level::Warning)
            return;
        {
            std::scoped_lock lock(mutex);
            lines.emplace_back(line);
        }
        // Notified after the lock is released, so the woken test can take the mutex at once.
        logged.notify_all();
    });
    {
        Running running("port-unwritable");
        auto const file = zorv_core::mcp_settings::port_in_force_file(running.root);
        // Done before allow, since allowing the first client is what starts the listener and makes
        // the server write its port.
        fs::create_directories(file / "held");
        running.allow("Claude Code");
        // The unwritten port file doesn't stop the server from answering.
        ASSERT_TRUE(std::holds_alternative<Answering>(running.server->status()));
        std::unique_lock lock(mutex);
        // The predicate is tried before waiting, so a warning that was logged earlier isn't
        // missed. The lock is declared after running and so released before the server is
        // destroyed, which leaves the sink free to take the mutex during shutdown.
        EXPECT_TRUE(logged.wait_for(lock, 10s, [&] {
            return std::any_of(lines.begin(), lines.end(), [&](std::string const& line) {
                return line.find(file.string()) != std::string::npos;
            });
        })) << "no warning names " << file;
    }
    // The sink refers to locals of this test, so it must be gone before they are.
    zorv_core::log::set_sink(nullptr);
}

TEST(McpServer, KeepsOpenConnectionsWhenAClientsRightsChange) {
    Running running("rights");
    auto const allowed = running.allow("Claude Code");
    RawClient open(running.port());
    ASSERT_TRUE(open.send(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", allowed.token)));
    auto const reading = parsed(*open.response()).body;
    // Without the right to write, the tool is missing from the list and not merely refused when
    // called.
    EXPECT_EQ(reading.find("home__insert_row"), std::string::npos);
    ASSERT_TRUE(running.server->set_writes(allowed.client.id, true));
    // Sent on the same connection: set_writes neither closes it nor needs a new token, and the
    // next list already has the tool.
    ASSERT_TRUE(open.send(post(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})", allowed.token)));
    auto const writing = parsed(*open.response()).body;
    EXPECT_NE(writing.find("home__insert_row"), std::string::npos);
}

TEST(McpServer, ReachesOnlyTheSpacesOfTheClientsListThatOpen) {
    Running running("reach");
    // Gone can't be opened and nowhere was never added to the host, so two of the four spaces in
    // the client's list fall away, each for its own reason.
    running.host->unopenable = {"gone"};
    auto const allowed = running.allow("Claude Code", {"work", "gone", "nowhere", "home"});
    auto const [status, body] =
        posted(running.port(), R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_spaces"}})", allowed.token);
    EXPECT_EQ(status, 200);
    auto const answer = parse(body);
    auto const& spaces = *answer.object()->find("result")->object()->find("structuredContent")->object()->find("spaces")->array();
    ASSERT_EQ(spaces.size(), 2u);
    // Home comes first although the client's list begins with work. asksFirst is false even though
    // the client's own setting is true, as a client that may just read has nothing to be asked
    // about.
    EXPECT_EQ(json::compact(spaces[0]),
              R"({"space":"home","name":"Personal","lives":"this computer","may":"read","asksFirst":false,"describe":"home__describe"})");
    EXPECT_EQ(*spaces[1].object()->find("space"), json::Value("work"));
    // A space in the client's list that doesn't open gets a JSON-RPC error with code -32602,
    // invalid params, and the words used for a space out of reach.
    EXPECT_EQ(posted(running.port(), R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"gone__describe"}})", allowed.token).second,
              R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"This client doesn't reach a space gone in tallowin: list_spaces lists those it does."}})");
}

TEST(McpServer, AsksThePersonFirstAndWritesAsTheClient) {
    // The approval wait is cut to 300ms, so the case in which nobody answers in time ends quickly.
    Running running("approvals", R"({"port": 0, "clients": []})", 300ms);
    auto const allowed = running.allow("Claude Code");
    ASSERT_TRUE(running.server->set_writes(allowed.client.id, true));
    auto const insert = std::string(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__insert_row","arguments":)"
                                    R"({"app":"notes","table":"notes","values":{"text":"Lunch"},"intent":"Add lunch"}}})");
    // Takes the text of the first content item. Refusals and timeouts are read this way too, so
    // they reach the client as tool results and not as JSON-RPC errors.
    auto const text_of = [](std::string const& body) {
        return *parse(body).object()->find("result")->object()->find("content")->array()->front().object()->find("text")->string();
    };
    EXPECT_EQ(text_of(posted(running.port(), insert, allowed.token).second), R"({"commit":1,"rowsChanged":1})");
    // The question names the client and the space as a person knows them, and holds both the
    // stated intent and the actual values, so a misleading intent can be seen.
    EXPECT_EQ(running.approvals->asked.back(), (AskedFirst{"Claude Code", "Personal", R"(Add a row to notes in Notes: Add lunch, with {"text":"Lunch"})"}));
    // The write is recorded under mcp: and the client's id, which is unique, and not under its
    // name, which two clients may share.
    EXPECT_EQ(running.home->writes.back().second, "mcp:claude-code");

    running.approvals->answer = false;
    EXPECT_EQ(text_of(posted(running.port(), insert, allowed.token).second), refused_by_person);
    running.approvals->answer = std::nullopt;  // the window could not show it: no wait at all
    auto const started = std::chrono::steady_clock::now();
    EXPECT_EQ(text_of(posted(running.port(), insert, allowed.token).second), unanswered_by_person);
    // Below the 300ms wait, so this answer can't have come from the wait running out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 250ms);
    running.approvals->holds = true;  // an answer after the wait has ended changes nothing
    EXPECT_EQ(text_of(posted(running.port(), insert, allowed.token).second), unanswered_by_person);
    // The yes arrives after the client was told that nobody answered. Writing now would contradict
    // that reply.
    running.approvals->held.back()(true);
    // Four inserts so far: approved, refused, not shown and answered too late. The first alone
    // wrote.
    EXPECT_EQ(running.home->writes.size(), 1u);

    ASSERT_TRUE(running.server->set_asks_first(allowed.client.id, false));
    // Remembered so that the insert below can be shown to add no question. It gets commit 2, the
    // next after the single approved write.
    auto const asked = running.approvals->asked.size();
    EXPECT_EQ(text_of(posted(running.port(), insert, allowed.token).second), R"({"commit":2,"rowsChanged":1})");
    EXPECT_EQ(running.approvals->asked.size(), asked);
}

TEST(McpServer, ListsAndUndoesAClientsChanges) {
    Running running("changes");
    auto const allowed = running.allow("Claude Code", {"home", "work"});
    running.home->changes = {{"home", "one", 1, 1000, false, true}, {"home", "three", 3, 3000, false, true}};
    // The host hands back its own space object, so changes set here are what the server sees. The
    // cast is unchecked and relies on the fake host making FakeSpace objects.
    auto work = std::static_pointer_cast<FakeSpace>(*running.host->open_space("work"));
    work->changes = {{"work", "two", 2, 2000, false, true}, {"work", "also three", 4, 3000, false, true}};
    // Four changes at times 1000, 3000, 2000 and 3000, with a limit of 3. Merged newest first they
    // are three, also three, two, one, and the limit drops one. Cutting before merging could give
    // a wrong set.
    auto const changes = running.server->changes(allowed.client.id, 3);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].intent, "three");  // same time: the order of the spaces
    EXPECT_EQ(changes[1].intent, "also three");
    EXPECT_EQ(changes[2].intent, "two");
    // An unknown client has no changes, which is an empty list and not an error.
    EXPECT_TRUE(running.server->changes("nobody", 10).empty());
    ASSERT_TRUE(running.server->undo("work", 2));
    // The commit number goes to the named space, as numbers belong to a space and don't identify a
    // change on their own.
    EXPECT_EQ(work->undone, std::vector<std::uint64_t>{2});
    EXPECT_EQ(running.server->undo("nowhere", 2).error(), "no space nowhere");
}

}

namespace {

// Eight threads allow the same name, so they all want the id claude-code. Finding a free id and
// taking it has to be one step, or two threads could pick the same.
TEST(McpServer, NeverGivesTwoClientsAllowedAtOnceTheSameId) {
    Running running("allow-at-once");
    std::vector<std::thread> allowing;
    for (int i = 0; i < 8; ++i)
        allowing.emplace_back([&] { (void)running.server->allow("Claude Code", {"home"}); });
    // Joined before the results are read, and before running, which the threads use by reference,
    // goes away.
    for (auto& thread : allowing)
        thread.join();
    std::set<std::string> ids;
    for (auto const& client : running.server->clients())
        ids.insert(client.id);
    // A set drops repeats, so a shared id would leave fewer than 8. Tokens are keyed by id, so
    // there a repeat would have overwritten another client's token.
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_EQ(running.kept->tokens.size(), 8u);
}

}

namespace {

TEST(McpServer, NeverWritesATokenToTheLog) {
    std::vector<std::string> lines;
    std::mutex mutex;
    // Collects lines of all levels, under a mutex because the server may log from its own threads.
    zorv_core::log::set_sink([&](zorv_core::log::Level, std::string_view line) {
        std::scoped_lock lock(mutex);
        lines.emplace_back(line);
    });
    // Debug lets the more detailed lines through too, where a token would be most likely to slip
    // in.
    zorv_core::log::set_level(zorv_core::log::Level::Debug);
    {
        Running running("no-log");
        auto const allowed = running.allow("Claude Code");
        running.allow("Other");  // keeps the endpoint listening after the revoke
        (void)posted(running.port(), ping, allowed.token);
        (void)posted(running.port(), ping, allowed.token + "x");
        (void)running.server->revoke(allowed.client.id);
        // A revoked token is a case of its own: the refusal must not log what was sent either.
        EXPECT_EQ(posted(running.port(), ping, allowed.token).first, 401);
        std::scoped_lock lock(mutex);
        // Looks for the token without its 5-character prefix, so a line that holds just the secret
        // part is found as well.
        for (auto const& line : lines)
            EXPECT_EQ(line.find(allowed.token.substr(5)), std::string::npos) << line;
    }
    // Removed once the server is gone and before lines and mutex are, as the sink refers to both.
    zorv_core::log::set_sink(nullptr);
}

}

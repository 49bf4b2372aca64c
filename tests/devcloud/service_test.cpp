/*
 * Runs the devcloud service inside the test process on a throwaway state folder and checks its
 * HTTP answers. The fixture starts the service, signs in Ann and Ben and makes a space of Ann's;
 * tests then send requests through call(), read answers with parsed() and text_at(), and carry
 * ids, codes and tokens from one answer into the next request. Where answers are not enough, tests
 * look into the state folder itself. The service takes its time from the fixture's clock, so
 * expiry is tested by adding to it. Steps within a test build on each other, so their order
 * matters.
 */
#include "client.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/sha256.h"
#include "data/sqlite/file.h"
#include "data/store/restore.h"
#include "data/store/sqlite_store.h"
#include "data/exports/exported.h"
#include "devcloud/service.h"
#include "devcloud/state.h"
#include "fixtures/command_output.h"
#include "fixtures/notes_app.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

namespace devcloud_test {
namespace {

namespace fs = std::filesystem;
namespace json = zorv_core::json;

// Text that is not JSON is reported as a failure but does not stop the test: the caller gets a
// default Value, which text_at() turns into an empty string.
json::Value parsed(std::string const& text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

// Gives an empty string when the value is no object, the key is absent or its value is no string.
// Callers can't tell these apart, so a missing id or token shows up as a wrong path or a refused
// request later on.
std::string text_at(json::Value const& value, std::string_view key) {
    auto const* object = value.object();
    auto const* found = object ? object->find(key) : nullptr;
    return found && found->string() ? *found->string() : std::string();
}

// Needs the sqlite3 command-line tool. The path is put between single quotes for the shell, so it
// must not contain one. The trailing line break is cut off so that a sound file compares equal to
// "ok".
std::string integrity_of(fs::path const& file) {
    auto out = zorv_test::command_output("sqlite3 '" + file.string() + "' 'PRAGMA integrity_check'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Every test gets its own folder, named after the test, and a fresh service. Ann owns the space;
// Ben is signed in but stays outside it until ben_joins() is called or he accepts an invitation in
// the test itself.
class DevCloud : public ::testing::Test {
protected:
    // The folder is emptied first because a run that was killed never reached TearDown. The
    // service has to be up before the sign-ins, since call() needs its port, and Ann's token is
    // needed to make the space.
    void SetUp() override {
        folder = zorv_test::temp_path(zorv_test::test_named("devcloud-"));
        fs::remove_all(folder);
        start();
        ann = sign_in("Ann");
        ben = sign_in("Ben");
        auto made = call({"POST", "/spaces", ann.token, R"({"name":"Shared","letter":"S","color":"blue"})"});
        space = text_at(parsed(made.body), "id");
    }
    void TearDown() override {
        service.reset();
        fs::remove_all(folder);
    }
    // Starts (or starts again) the service on the state folder.
    void start() {
        // The running service is destroyed before another one opens the same state folder, so two
        // are never at work on it. On the first start the pointer is null and this does nothing.
        service.reset();
        zorv_devcloud::Options options;
        options.state = folder / "state";
        options.turns = false;
        // The service asks the fixture for the time instead of the system, so a test can let half
        // an hour pass with one addition. The lambda captures the fixture, which therefore has to
        // outlive the service.
        options.now_ms = [this] { return now.load(); };
        // Small enough to be filled with parts of 1 MiB: three parts exhaust one account, and two
        // full accounts exhaust the total. Tests that upload a snapshot must stay within the same
        // bounds.
        options.uploads_per_account = 3 * 1024 * 1024;
        options.uploads_total = 6 * 1024 * 1024;
        service = zorv_devcloud::Service::start(options).value();
        // Copied after every start because call() uses this field and a new service may listen on
        // another port.
        port = service->port();
    }

    struct Person {
        std::string token;
        std::string id;
    };
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The answer
    // is expected to carry an "account" object; names that should be refused are sent through
    // call() directly instead.
    Person sign_in(std::string const& name) {
        auto answer = call({"POST", "/sign-in/dev", {}, R"({"name":")" + name + R"(","device":"d"})"});
        auto const value = parsed(answer.body);
        return {text_at(value, "token"), text_at(*value.object()->find("account"), "id")};
    }
    Answer call(Ask const& request) { return ask(port, request); }
    // Ben joins the space by an invitation of Ann's.
    void ben_joins() {
        // Invites into whatever `space` holds at the moment, so a test can point that field at
        // another space first. The ASSERTs leave only this helper, not the test that called it; a
        // failed join shows again in the statuses checked afterwards.
        auto invited = call({"POST", "/spaces/" + space + "/invitations", ann.token,
                             R"({"whom":"one","days":3,"role":"member","domain":null})"});
        ASSERT_EQ(invited.status, 200) << invited.body;
        auto accepted = call({"POST", "/invitations/accept", ben.token,
                              R"({"code":")" + text_at(parsed(invited.body), "code") + R"("})"});
        ASSERT_EQ(accepted.status, 200) << accepted.body;
    }

    fs::path folder;
    // Milliseconds, moved forward by the tests. It is atomic because the service may read it from
    // another thread while a test adds to it, and it is declared before `service` so that it is
    // destroyed after it.
    std::atomic<std::int64_t> now{1'797'000'000'000};
    std::unique_ptr<zorv_devcloud::Service> service;
    std::uint16_t port = 0;
    Person ann, ben;
    std::string space;
};

// The head as a server must read it: a target in absolute form names the same resource; a
// second Authorization, or lines ending some in CRLF and some in a bare LF, refuse it.
TEST_F(DevCloud, HeadsInAbsoluteFormAreAnsweredAndAmbiguousOnesRefused) {
    auto const here = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(call({"GET", here + "/spaces", ann.token}).status, 200);
    EXPECT_EQ(call({"GET", here + "/session?x=1", ann.token}).status, 200);
    // The address and port in an absolute target are compared with the service's own. These name
    // another server, so the request is refused as misdirected instead of being answered as a
    // plain /spaces.
    EXPECT_EQ(call({"GET", "http://127.0.0.2:1/spaces", ann.token}).status, 421);
    // Ann's token and the extra header put two Authorization lines into one head. Both tokens are
    // valid, so the refusal comes from the ambiguity and not from a bad token.
    auto const twice = call({"GET", "/spaces", ann.token, {}, {{"Authorization", "Bearer " + ben.token}}});
    EXPECT_EQ(twice.status, 400);
    EXPECT_EQ(twice.body, "A request carries one Authorization.\n");
    // Sends the bytes exactly as given, since the line endings are what is being tested. It reads
    // until the server closes, which is why each head asks for "Connection: close"; without that
    // an accepted request could leave recv waiting. The first 12 characters are the version, a
    // space and the status, as in "HTTP/1.1 200".
    auto const raw = [&](std::string const& head) {
        int const fd = connected_to(port);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return got.substr(0, 12);
    };
    auto const rest = "Authorization: Bearer " + ann.token;
    EXPECT_EQ(raw("GET /spaces HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + rest + "\r\nConnection: close\r\n\r\n"),
              "HTTP/1.1 200");
    EXPECT_EQ(raw("GET /spaces HTTP/1.1\nHost: 127.0.0.1:" + std::to_string(port) + "\n" + rest + "\nConnection: close\n\n"),
              "HTTP/1.1 200");
    // Here the Authorization line ends in a bare LF while the others end in CRLF. The two heads
    // above, each consistent in itself, are accepted.
    EXPECT_EQ(raw("GET /spaces HTTP/1.1\r\n" + rest + "\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n"),
              "HTTP/1.1 400");
}

// Every route with the statuses the client knows, for the owner (Ann), a member (Ben after
// joining) and someone outside; unknown paths 404.
TEST_F(DevCloud, RouteTableAnswersEveryRouteWithItsStatuses) {
    struct Row {
        std::string method;
        std::string path;  // "{s}" the space, "{ann}" and "{ben}" their ids
        char who;          // 'a' Ann, 'b' Ben, '-' nobody
        std::optional<std::string> body;
        int status;
    };
    // The rows run in order and some rely on earlier ones. Conversation c1 is kept (204), read
    // (200), deleted (204) and then no longer found (404). The bytes sent under the digest of
    // "other" are refused because they don't match it, while those under their own digest are kept
    // and can be read by the row after.
    std::vector<Row> const before_joining{
        {"GET", "/session", 'a', {}, 200},
        {"GET", "/session", '-', {}, 401},
        {"GET", "/spaces", 'a', {}, 200},
        {"GET", "/spaces", '-', {}, 401},
        {"POST", "/spaces", 'a', R"({"name":"x"})", 400},
        {"GET", "/spaces/{s}/members", 'a', {}, 200},
        {"GET", "/spaces/{s}/members", 'b', {}, 403},
        {"GET", "/spaces/s0000/members", 'a', {}, 404},
        {"GET", "/spaces/..%2F/members", 'a', {}, 404},
        {"DELETE", "/spaces/{s}/members/{ann}", 'a', {}, 409},
        {"GET", "/spaces/{s}/invitations", 'a', {}, 200},
        {"GET", "/spaces/{s}/invitations", 'b', {}, 403},
        {"DELETE", "/spaces/{s}/invitations/i00", 'a', {}, 404},
        {"POST", "/invitations/find", 'b', R"({"code":"nothing"})", 404},
        {"GET", "/invitations/waiting", 'b', {}, 200},
        {"GET", "/mcp/clients", 'a', {}, 200},
        {"PUT", "/mcp/clients/c1", 'a', R"({"version":1})", 404},
        {"POST", "/spaces/{s}/mcp/undo", 'a', R"({"commit":1})", 403},
        {"GET", "/spaces/{s}/activity-log", 'a', {}, 200},
        {"GET", "/spaces/{s}/conversations", 'a', {}, 200},
        {"PUT", "/spaces/{s}/conversations/c1", 'a', R"({"messages":[]})", 204},
        {"GET", "/spaces/{s}/conversations/c1", 'a', {}, 200},
        {"DELETE", "/spaces/{s}/conversations/c1", 'a', {}, 204},
        {"GET", "/spaces/{s}/conversations/c1", 'a', {}, 404},
        {"PUT", "/spaces/{s}/conversations/c1", 'a', "not json", 400},
        {"PUT", "/spaces/{s}/files/" + zorv_core::sha256::hex(zorv_core::sha256::of("other")), 'a', "bytes", 400},
        {"PUT", "/spaces/{s}/files/" + zorv_core::sha256::hex(zorv_core::sha256::of("bytes")), 'a', "bytes", 200},
        {"GET", "/spaces/{s}/files/" + zorv_core::sha256::hex(zorv_core::sha256::of("bytes")), 'a', {}, 200},
        {"GET", "/spaces/{s}/files/" + zorv_core::sha256::hex(zorv_core::sha256::of("none")), 'a', {}, 404},
        {"GET", "/spaces/{s}/files/not-a-hash", 'a', {}, 404},
        {"POST", "/spaces/{s}/departures", 'a', {}, 200},
        {"POST", "/spaces/{s}/support", 'a', {}, 200},
        {"POST", "/support", 'a', {}, 200},
        {"POST", "/arrivals", 'a', {}, 200},
        {"POST", "/spaces/{s}/exports", 'a', R"({})", 400},
        {"POST", "/spaces/{s}/exports/measure", 'a', R"({"apps":[]})", 200},
        {"POST", "/spaces/{s}/imports/check-ids", 'a', R"({"tables":[]})", 200},
        {"POST", "/spaces/{s}/imports", 'a', R"({})", 400},
        {"POST", "/spaces/{s}/imports", 'a', R"({"id":"i1","intent":"x","tables":[]})", 403},
        {"GET", "/spaces/{s}/exports", 'a', {}, 405},
        {"GET", "/spaces/{s}/nothing", 'a', {}, 404},
        {"GET", "/nothing", 'a', {}, 404},
        {"GET", "/dev/support/0000", '-', {}, 404},
    };
    // Ben's rights grow along the way. His refusals as a member come first; once Ann makes him an
    // admin, the activity log that gave him 403 gives 200. After she hands him the space, she
    // can't remove him (409), since he is the owner, but he can remove her, and the last row finds
    // her outside with 403. Moving a row changes who is allowed to do what.
    std::vector<Row> const after_joining{
        {"GET", "/spaces/{s}/members", 'b', {}, 200},
        {"PUT", "/spaces/{s}/members/{ann}/role", 'b', R"({"role":"guest"})", 403},
        {"PUT", "/spaces/{s}/members/{ben}/roles/accounting", 'a', "null", 204},
        {"DELETE", "/spaces/{s}/members/{ben}/roles/accounting", 'a', {}, 204},
        {"PUT", "/spaces/{s}/members/{ben}/roles/accounting", 'b', "null", 403},
        {"PUT", "/spaces/{s}/members/{ben}/roles/a%2Fb", 'a', "null", 400},
        {"PUT", "/spaces/{s}/apps/notes/users", 'a', R"({"users":{"private":true,"members":["x"]}})", 204},
        {"PUT", "/spaces/{s}/apps/notes/users", 'b', R"({"users":{}})", 403},
        {"PUT", "/spaces/{s}/apps/notes/changers", 'a', R"({"changers":"admins"})", 204},
        {"PUT", "/spaces/{s}/apps/notes/changers", 'a', R"({"changers":"nobody"})", 400},
        {"PUT", "/spaces/{s}/owner", 'b', R"({"account":"{ben}"})", 403},
        {"GET", "/spaces/{s}/activity-log", 'b', {}, 403},
        {"POST", "/spaces/{s}/exports", 'b', R"({})", 403},
        {"POST", "/spaces/{s}/exports/measure", 'b', R"({"apps":[]})", 403},
        {"POST", "/spaces/{s}/imports/check-ids", 'b', R"({"tables":[]})", 200},
        {"PUT", "/spaces/{s}/members/{ben}/role", 'a', R"({"role":"admin"})", 204},
        {"GET", "/spaces/{s}/activity-log", 'b', {}, 200},
        {"PUT", "/spaces/{s}/owner", 'a', R"({"account":"{ben}"})", 204},
        {"DELETE", "/spaces/{s}/members/{ben}", 'a', {}, 409},
        {"DELETE", "/spaces/{s}/members/{ann}", 'b', {}, 204},
        {"GET", "/spaces/{s}/members", 'a', {}, 403},
    };
    // Uses EXPECT so that one wrong row does not hide the ones after it. Since later rows may
    // depend on earlier ones, the first failure reported is the one to look at.
    auto run = [&](std::vector<Row> const& rows) {
        for (auto const& row : rows) {
            // Replaces each mark wherever it stands, in paths and bodies alike:
            // {"account":"{ben}"} becomes {"account":"<his id>"}. The search begins at the front
            // again after each replacement, so a value containing its own mark would loop forever;
            // the ids don't.
            auto fill = [&](std::string text) {
                for (auto const& [mark, value] : {std::pair{std::string("{s}"), space}, {"{ann}", ann.id}, {"{ben}", ben.id}})
                    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                        text.replace(at, mark.size(), value);
                return text;
            };
            // The token starts out unset, so a row for '-' sends no Authorization at all, which
            // differs from sending a wrong one.
            Ask request{row.method, fill(row.path), {}, {}};
            if (row.who != '-')
                request.token = row.who == 'a' ? ann.token : ben.token;
            if (row.body)
                request.body = fill(*row.body);
            auto const answer = call(request);
            EXPECT_EQ(answer.status, row.status) << row.method << " " << row.path << " by " << row.who << ": " << answer.body;
        }
    };
    // The first table must run while Ben is still outside, as its 403 rows for him depend on it.
    // The second ends with Ann removed from the space, so no further rows of hers could follow.
    run(before_joining);
    ben_joins();
    run(after_joining);
}

TEST_F(DevCloud, SessionsEndAndTokensAreKeptOnlyAsDigests) {
    // Another first character: a random token may begin with "x" itself.
    auto const other = std::string(1, ann.token[0] == 'x' ? 'y' : 'x') + ann.token.substr(1);
    EXPECT_EQ(call({"GET", "/session", other}).status, 401);
    // Ending a session affects that token alone: Ann's stops working at once, while Ben's goes on.
    EXPECT_EQ(call({"DELETE", "/session", ann.token}).status, 204);
    EXPECT_EQ(call({"GET", "/session", ann.token}).status, 401);
    EXPECT_EQ(call({"GET", "/session", ben.token}).status, 200);
    // The state file holds no token.
    auto const state = zorv_test::command_output("cat '" + (folder / "state" / "state.json").string() + "'");
    EXPECT_EQ(state.find(ben.token), std::string::npos);
    // Gives the check before it its meaning: finding the digest proves that the file was read and
    // does hold Ben's session. Had cat printed nothing, the missing token alone would have passed.
    EXPECT_NE(state.find(zorv_core::sha256::hex(zorv_core::sha256::of(ben.token))), std::string::npos);
    // Signing in by the same name again is the same account.
    EXPECT_EQ(sign_in("Ben").id, ben.id);
    EXPECT_EQ(call({"POST", "/sign-in/dev", {}, R"({"name":"  ","device":"d"})"}).status, 400);
}

TEST_F(DevCloud, ProofKeyPairOfTheStandardFinishesAndAnyOtherVerifierIsRefused) {
    // The challenge is the URL-safe Base64 of the verifier's SHA-256. The second call changes only
    // the verifier's last character, from k to j, which has to be enough for a mismatch.
    EXPECT_TRUE(zorv_devcloud::state::pkce_matches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
                                                   "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_FALSE(zorv_devcloud::state::pkce_matches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXj",
                                                    "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_EQ(call({"GET", "/sign-in/google?challenge=short"}).status, 400);
    // The name arrives as %3Cb%3E, which decodes to <b>. The page must show it as &lt;b&gt; inside
    // its own bold tags, so that a name can't add markup to the page.
    auto page = call({"GET", "/sign-in/google?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&name=%3Cb%3E"});
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<b>&lt;b&gt;</b>") != std::string::npos, true) << "the name is escaped";
    // 26 is the length of the text searched for, so `start` is the first character of the code,
    // which runs up to the quote that closes the link.
    auto const start = page.body.find("tallowin://signed-in?code=") + 26;
    auto const code = page.body.substr(start, page.body.find('"', start) - start);
    auto finish = call({"POST", "/sign-in/finish", {},
                        R"({"code":")" + code + R"(","verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","device":"d"})"});
    EXPECT_EQ(finish.status, 200) << finish.body;
    // The very same request again: code and verifier still belong together, so the 400 shows that
    // a code is spent by its first use.
    auto again = call({"POST", "/sign-in/finish", {},
                       R"({"code":")" + code + R"(","verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","device":"d"})"});
    EXPECT_EQ(again.status, 400);
}

TEST_F(DevCloud, RequestsFromElsewhereOrTooLargeAreRefusedBeforeTheRoutes) {
    struct Row {
        Ask request;
        int status;
    };
    // The first three rows differ in the host: a foreign name and the right address with a wrong
    // port give 421, localhost with the real port passes. The rows with a long body send one byte
    // over 10, 8 and 16 MiB. Upload r1 was never begun, yet its row expects 413 and not 404, so
    // the size is judged before the upload is looked up.
    std::vector<Row> const rows{
        {{"GET", "/spaces", ann.token, {}, {}, "example.com"}, 421},
        {{"GET", "/spaces", ann.token, {}, {}, "127.0.0.1:1"}, 421},
        {{"GET", "/spaces", ann.token, {}, {}, "localhost:" + std::to_string(port)}, 200},
        {{"GET", "/spaces", ann.token, {}, {{"Origin", "http://example.com"}}}, 403},
        {{"POST", "/spaces", ann.token, {}, {}, {}, 25 * 1024 * 1024 + 1}, 413},
        {{"GET", "/spaces", ann.token, {}, {{"Transfer-Encoding", "chunked"}}}, 411},
        {{"POST", "/spaces", ann.token, std::string(10 * 1024 * 1024 + 1, ' ')}, 413},
        {{"PUT", "/arrivals/r1/parts/1?upload=u", ann.token, std::string(8 * 1024 * 1024 + 1, 'x')}, 413},
        {{"PUT", "/spaces/" + space + "/conversations/c", ann.token, std::string(16 * 1024 * 1024 + 1, ' ')}, 413},
    };
    for (auto const& row : rows)
        EXPECT_EQ(call(row.request).status, row.status) << row.request.method << " " << row.request.path;
    // Listening on all interfaces is refused at the start. It gets a state folder of its own so
    // that the failure can't come from sharing the one the fixture's service has open.
    zorv_devcloud::Options elsewhere;
    elsewhere.state = folder / "other";
    elsewhere.address = "0.0.0.0";
    elsewhere.turns = false;
    EXPECT_FALSE(zorv_devcloud::Service::start(elsewhere));
}

TEST_F(DevCloud, InvitationsKeepToTheirDomainAndToOneUse) {
    auto invited = call({"POST", "/spaces/" + space + "/invitations", ann.token,
                         R"({"whom":"one","days":3,"role":"guest","domain":"example.org"})"});
    ASSERT_EQ(invited.status, 200);
    auto const code = text_at(parsed(invited.body), "code");
    // The open invitations name their maker by the name people know, not by an account id.
    auto const listed = parsed(call({"GET", "/spaces/" + space + "/invitations", ann.token}).body);
    ASSERT_TRUE(listed.array() && listed.array()->size() == 1u);
    EXPECT_EQ(text_at(listed.array()->front(), "made_by"), "Ann");
    // Ben has the right code but does not belong to example.org. The refusal names the domain, so
    // a client can tell him why, and accepting is refused in the same way as finding.
    auto found = call({"POST", "/invitations/find", ben.token, R"({"code":")" + code + R"("})"});
    EXPECT_EQ(found.status, 403);
    EXPECT_EQ(parsed(found.body), parsed(R"({"domain":"example.org"})"));
    EXPECT_EQ(call({"POST", "/invitations/accept", ben.token, R"({"code":")" + code + R"("})"}).status, 403);

    // The role is admin on purpose: an ordinary member gets 403 for the activity log, so Ben's 200
    // further down proves which role he was given.
    auto open = call({"POST", "/spaces/" + space + "/invitations", ann.token,
                      R"({"whom":"one","days":3,"role":"admin","domain":null})"});
    auto const id = text_at(parsed(open.body), "id");
    auto const second = text_at(parsed(open.body), "code");
    EXPECT_EQ(call({"POST", "/invitations/find", ben.token, R"({"code":")" + second + R"("})"}).status, 200);
    // Once found by its code, the invitation is listed as waiting for Ben, and he accepts it by
    // space and invitation id without repeating the code.
    auto waiting = call({"GET", "/invitations/waiting", ben.token});
    EXPECT_NE(waiting.body.find(id), std::string::npos) << waiting.body;
    auto accepted = call({"POST", "/invitations/accept", ben.token,
                          R"({"space":")" + space + R"(","invitation":")" + id + R"("})"});
    EXPECT_EQ(accepted.status, 200) << accepted.body;
    auto log = call({"GET", "/spaces/" + space + "/activity-log", ben.token});
    EXPECT_EQ(log.status, 200) << "joined as an admin";
    // The log tells what happened, in order, chained by the store.
    std::vector<std::string> kinds;
    // Kept in a variable because array() points into the parsed value; looping over a temporary
    // would leave that pointer dangling.
    auto const entries = parsed(log.body);
    for (auto const& entry : *entries.array())
        kinds.push_back(text_at(*entry.object()->find("what"), "kind"));
    // Both invitations are logged, but Ben's refused attempts on the first one leave no entry.
    EXPECT_EQ(kinds, (std::vector<std::string>{"space_made", "invitation_made", "invitation_made", "joined"}));
    auto cy = sign_in("Cy");
    EXPECT_EQ(call({"POST", "/invitations/accept", cy.token, R"({"code":")" + second + R"("})"}).status, 404)
        << "an invitation for one is used up";
}

// Walks through the whole move: a local store is snapshotted, sent up in two parts with one file,
// finished into a space, and copied out again for support. The member "m-here" of the local store
// has to turn into Ann's account on the way.
TEST_F(DevCloud, ArrivalRestoresTheSnapshotIntoANewSpaceOwnedByTheCaller) {
    // A space on this computer, with a member who moves it.
    auto const here = folder / "here.sqlite";
    std::string bytes;
    {
        // The store and its snapshot live only in this block, so the local file is closed before
        // the upload begins and `bytes` is all that goes on.
        auto store = zorv_data::store::SqliteStore::open_path(here.string()).value();
        ASSERT_TRUE(store->record_member(zorv_core::host::Member::make("m-here", "Ann"), 5));
        ASSERT_TRUE(store->change_roles(zorv_data::roles::change::SpaceRole{"m-here", zorv_data::roles::SpaceRole::Owner}));
        auto snapshot = store->snapshot().value();
        // next() hands out the snapshot chunk by chunk, and an empty optional marks its end. The
        // chunks are joined because the parts sent later need not follow their borders.
        while (auto chunk = snapshot.next().value())
            bytes += *chunk;
    }
    auto begun = parsed(call({"POST", "/arrivals", ann.token}).body);
    auto const arrival = text_at(begun, "id");
    auto const upload = text_at(begun, "upload");
    auto const half = bytes.size() / 2;
    // The body of a successful answer is a piece of JSON describing the part. The request that
    // finishes the upload lists these pieces in order, unchanged, so a part's answer must not be
    // thrown away.
    auto part = [&](int n, std::string piece) {
        return call({"PUT", "/arrivals/" + arrival + "/parts/" + std::to_string(n) + "?upload=" + upload, ann.token, piece});
    };
    auto first = part(1, bytes.substr(0, half));
    auto second = part(2, bytes.substr(half));
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    // The arrival is right but the upload id is not, so the piece is refused and can't slip in
    // behind the two real parts.
    EXPECT_EQ(call({"PUT", "/arrivals/" + arrival + "/parts/3?upload=other", ann.token, "x"}).status, 404);
    // Files travel beside the snapshot under the digest of their content. This one is read back
    // from the finished space below, which shows that it moved along.
    auto const kept = zorv_core::sha256::hex(zorv_core::sha256::of("a picture"));
    EXPECT_EQ(call({"PUT", "/arrivals/" + arrival + "/files/" + kept, ann.token, "a picture"}).status, 200);
    auto const body = R"({"parts":[)" + first.body + "," + second.body +
                      R"(],"look":{"name":"Moved","letter":"M","color":"green"},"mover":"m-here"})";
    EXPECT_EQ(call({"POST", "/arrivals/" + arrival + "?upload=wrong", ann.token, body}).status, 400);
    // The wrong upload id ended nothing: the right one still finishes.
    auto finished = call({"POST", "/arrivals/" + arrival + "?upload=" + upload, ann.token, body});
    ASSERT_EQ(finished.status, 200) << finished.body;
    auto const moved = text_at(parsed(finished.body), "id");

    auto const file = folder / "state" / "spaces" / moved / "space.sqlite";
    EXPECT_EQ(integrity_of(file), "ok");
    // The snapshot had one member, "m-here", and finishing named it as the mover. There must still
    // be exactly one, now under Ann's account id and with the owner role kept; two would mean she
    // was added beside the old entry.
    auto members = parsed(call({"GET", "/spaces/" + moved + "/members", ann.token}).body);
    ASSERT_TRUE(members.array() && members.array()->size() == 1) << json::compact(members);
    EXPECT_EQ(text_at(members.array()->front(), "id"), ann.id) << "the mover became the caller";
    EXPECT_EQ(text_at(members.array()->front(), "role"), "owner");
    EXPECT_EQ(call({"GET", "/spaces/" + moved + "/files/" + kept, ann.token}).body, "a picture");
    EXPECT_EQ(call({"GET", "/spaces/" + moved + "/members", ben.token}).status, 403);

    // A support copy of it comes back whole and restores into a fresh file.
    auto sent = parsed(call({"POST", "/spaces/" + moved + "/support", ann.token}).body);
    auto const reference = text_at(sent, "reference");
    EXPECT_EQ(call({"GET", "/dev/support/" + reference, ben.token}).status, 403);
    auto copy = call({"GET", "/dev/support/" + reference});
    ASSERT_EQ(copy.status, 200);
    auto const restored_file = folder / "restored.sqlite";
    auto restoring = zorv_data::store::restore(zorv_data::sqlite::SqliteFile::open(restored_file.string()).value()).value();
    ASSERT_TRUE(restoring.take(copy.body));
    // finish_for is called on a moved object, so `restoring` must not be used after this. The file
    // is checked afterwards, when the restore has been completed.
    ASSERT_TRUE(std::move(restoring).finish_for(std::nullopt));
    EXPECT_EQ(integrity_of(restored_file), "ok");
}

// A space with the app notes moved here: its rows are imported once per request id, its
// ids checked, measured and exported on the space's own store, and the export recorded.
TEST_F(DevCloud, ExportsAndImportsRunOnTheSpacesStore) {
    namespace catalog = zorv_data::catalog;
    namespace store = zorv_data::store;
    auto const here = folder / "notes.sqlite";
    std::string bytes;
    {
        auto kept = store::SqliteStore::open_path(here.string()).value();
        ASSERT_TRUE(kept->record_member(zorv_core::host::Member::make("m-here", "Ann"), 5));
        ASSERT_TRUE(kept->change_roles(zorv_data::roles::change::SpaceRole{"m-here", zorv_data::roles::SpaceRole::Owner}));
        // The app is landed in the local store before the snapshot is taken, so the new space
        // receives it together with the members and needs no separate installation.
        auto notes = zorv_fixtures::notes_app::titled();
        // Those with the role see every row, anyone else only their own.
        notes.access.read = {zorv_data::access::Role{"accounting"}, zorv_data::access::Own{}};
        ASSERT_TRUE(zorv_fixtures::notes_app::land(*kept, notes, "m-here"));
        auto snapshot = kept->snapshot().value();
        while (auto chunk = snapshot.next().value())
            bytes += *chunk;
    }
    auto begun = parsed(call({"POST", "/arrivals", ann.token}).body);
    auto const arrival = text_at(begun, "id");
    auto const upload = text_at(begun, "upload");
    // The snapshot goes up as a single part here, so it must stay below the 3 MiB that the fixture
    // allows each account.
    auto part = call({"PUT", "/arrivals/" + arrival + "/parts/1?upload=" + upload, ann.token, bytes});
    ASSERT_EQ(part.status, 200);
    auto finished = call({"POST", "/arrivals/" + arrival + "?upload=" + upload, ann.token,
                          R"({"parts":[)" + part.body + R"(],"look":{"name":"Notes","letter":"N","color":"blue"},"mover":"m-here"})"});
    ASSERT_EQ(finished.status, 200) << finished.body;
    auto const moved = "/spaces/" + text_at(parsed(finished.body), "id");

    // The raw string runs over two lines; the line break and the indentation fall between JSON
    // tokens and don't matter. With preserve_ids false the rows bring no ids of their own and the
    // store numbers them.
    auto const asked = R"({"id":"imp-1","intent":"Import 2 rows into Notes","tables":[{"app":"notes","table":"notes",
                          "rows":[{"title":"Milk"},{"title":"Bread"}],"preserve_ids":false}]})";
    auto first = call({"POST", moved + "/imports", ann.token, asked});
    ASSERT_EQ(first.status, 200) << first.body;
    auto const imported = parsed(first.body);
    EXPECT_EQ(json::compact(*imported.object()->find("rows")), "2");
    EXPECT_EQ(json::compact(*imported.object()->find("tables")), R"([{"table":"notes/notes","rows":2}])");
    // Sends the identical request again, as a client would after losing the answer. It gets the
    // first answer back, and the export below still counts two rows and not four.
    auto again = call({"POST", moved + "/imports", ann.token, asked});
    EXPECT_EQ(again.body, first.body) << "the same request id lands once";
    // A well-formed import into a table the app does not have. It is refused with 403 and a reason
    // under "refused", unlike a malformed body, which gets 400.
    auto refused = call({"POST", moved + "/imports", ann.token,
                         R"({"id":"imp-2","intent":"x","tables":[{"app":"notes","table":"gone","rows":[{"title":"x"}],"preserve_ids":false}]})"});
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(text_at(parsed(refused.body), "refused").empty()) << refused.body;

    // Under the read rule set above, this role opens every row of the table to Ann. Ben joins
    // later without it, and for him the same question about ids is refused.
    ASSERT_EQ(call({"PUT", moved + "/members/" + ann.id + "/roles/accounting", ann.token, "null"}).status, 204);
    auto check = [&](std::string ids) {
        return call({"POST", moved + "/imports/check-ids", ann.token,
                     R"({"tables":[{"app":"notes","table":"notes","ids":)" + ids + "}]}"}).body;
    };
    // The answer names the table and not the ids: 1 is taken and 999 is free, and the table
    // appears because one of them collides. With 999 alone the list is empty.
    EXPECT_EQ(check("[1,999]"), R"({"colliding":[{"app":"notes","table":"notes"}]})");
    EXPECT_EQ(check("[999]"), R"({"colliding":[]})");
    // ben_joins() invites into `space`, so the field is pointed at the moved space first;
    // otherwise Ben would join "Shared" and his 403 would only mean that he is outside.
    space = text_at(parsed(finished.body), "id");
    ben_joins();
    EXPECT_EQ(call({"POST", moved + "/imports/check-ids", ben.token, R"({"tables":[{"app":"notes","table":"notes","ids":[1]}]})"}).status,
              403)
        << "a member who sees only their own notes can't learn which ids the others' notes have";

    EXPECT_EQ(call({"POST", moved + "/exports/measure", ann.token, R"({"apps":["notes"],"files":false})"}).body,
              R"({"files":0,"bytes":0})");
    auto log_size = [&] { return parsed(call({"GET", moved + "/activity-log", ann.token}).body).array()->size(); };
    // Counted after Ben's invitation and joining have been logged and right before the export, so
    // the one entry more can only be the export's.
    auto const before = log_size();
    auto exported = call({"POST", moved + "/exports", ann.token, R"({"apps":["notes"],"files":false})"});
    ASSERT_EQ(exported.status, 200) << exported.body;
    // The answer is read with the exports' own reader rather than by picking out fields, so a
    // change of the format on one side alone fails here.
    auto const record = zorv_data::exports::read_exported(parsed(exported.body));
    ASSERT_TRUE(record) << record.error();
    ASSERT_EQ(record->tables.size(), 1u);
    EXPECT_EQ(record->tables[0].rows.size(), 2u);
    EXPECT_EQ(log_size(), before + 1) << "the export is in the space's activity log";
    EXPECT_EQ(call({"POST", moved + "/exports", ann.token, R"({"apps":"notes"})"}).status, 400);
    EXPECT_EQ(integrity_of(folder / "state" / "spaces" / text_at(parsed(finished.body), "id") / "space.sqlite"), "ok");
}

TEST_F(DevCloud, RemovedSpacesAnswerGoneAndUpgradesAreCheckedBeforeTheHandshake) {
    // Sends a complete WebSocket upgrade as an ordinary request and returns just the status. Every
    // use below expects a refusal, so each answer is plain HTTP and no socket is left open.
    auto upgrade = [&](std::optional<std::string> token) {
        return call({"GET", "/spaces/" + space + "/connect", token, {},
                     {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}, {"Sec-WebSocket-Version", "13"},
                      {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}}})
            .status;
    };
    EXPECT_EQ(upgrade(std::nullopt), 401);
    EXPECT_EQ(upgrade(ben.token), 403);
    // Ann may connect, so this 503 comes from the control alone. It counts for one upgrade: her
    // next attempt gets 410 for the removed space and not 503 again.
    service->control().refuse_next_upgrade(503);
    EXPECT_EQ(upgrade(ann.token), 503);
    service->control().remove_space(space);
    EXPECT_EQ(upgrade(ann.token), 410);
    EXPECT_EQ(call({"GET", "/spaces/" + space + "/members", ann.token}).status, 410);
    // A removed space answers 410 when asked for by its id, but it disappears from the listing
    // altogether.
    EXPECT_EQ(call({"GET", "/spaces", ann.token}).body, "[]");
}

}
}

namespace devcloud_test {
namespace {

TEST_F(DevCloud, ControlChangesTheNextFileAndCutsTheNextBody) {
    auto const hash = zorv_core::sha256::hex(zorv_core::sha256::of("kept"));
    auto const path = "/spaces/" + space + "/files/" + hash;
    ASSERT_EQ(call({"PUT", path, ann.token, "kept"}).status, 200);
    // The stored file stays as it was; only one answer is altered. The second read proves it by
    // giving "kept" again, so a client that checks the digest can recover by asking once more.
    service->control().change_next_file();
    EXPECT_NE(call({"GET", path, ann.token}).body, "kept");
    EXPECT_EQ(call({"GET", path, ann.token}).body, "kept") << "only the next one";
    // The head still promises the full length while half of the body arrives, rounded down: of 101
    // bytes, 50. The whole body comes from a second, undisturbed request, so the list of spaces
    // must not change between the two.
    service->control().cut_next_body();
    auto cut = call({"GET", "/spaces", ann.token});
    auto const whole = call({"GET", "/spaces", ann.token});
    EXPECT_NE(cut.head.find("Content-Length: " + std::to_string(whole.body.size())), std::string::npos) << cut.head;
    EXPECT_EQ(cut.body, whole.body.substr(0, whole.body.size() / 2));
}

TEST_F(DevCloud, ControlHoldsAnswersAndRepeatsTheNextOne) {
    service->control().hold_answers(true);
    // call() waits for its answer, so it has to run on another thread while answers are held. The
    // hold is set before it starts; otherwise the answer could get through first.
    auto held = std::async(std::launch::async, [&] {
        return call({"POST", "/spaces", ann.token, R"({"name":"Held","letter":"H","color":"red"})"});
    });
    // An ASSERT would be wrong here: leaving the test with answers still held would make the
    // future's destructor wait for the request. The hold is lifted before get() for the same
    // reason.
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    service->control().hold_answers(false);
    EXPECT_EQ(held.get().status, 200);

    // The control takes hold with the next answer, the session's, which is given as usual and then
    // given again to the request after it. The third request is answered normally.
    service->control().repeat_next_answer();
    auto const session = call({"GET", "/session", ann.token});
    EXPECT_EQ(call({"GET", "/spaces", ann.token}).body, session.body) << "the answer before, again";
    auto const spaces = parsed(call({"GET", "/spaces", ann.token}).body);
    ASSERT_TRUE(spaces.array());
    // The two are "Shared" from SetUp and "Held" from above: holding an answer delays what the
    // client hears, not what the service does.
    EXPECT_EQ(spaces.array()->size(), 2u) << "then answers of their own; the held request took effect";
}

// Only the account that kept a conversation reaches it, and the listing gives the time the
// record itself carries.
TEST_F(DevCloud, KeptConversationsBelongToTheAccountThatKeptThem) {
    // Ben has to be a member, or each of his requests would stop at 403 and say nothing about
    // whose conversations he sees.
    ben_joins();
    auto const base = "/spaces/" + space + "/conversations";
    auto const anns = R"({"id":"c1","updated_ms":5,"title":"Ann's"})";
    ASSERT_EQ(call({"PUT", base + "/c1", ann.token, anns}).status, 204);
    // The 5 is the record's own updated_ms. The fixture's clock stands far higher, so a listing
    // that used the time of keeping would differ.
    EXPECT_EQ(parsed(call({"GET", base, ann.token}).body), parsed(R"([{"id":"c1","updated_ms":5}])"));
    EXPECT_EQ(call({"GET", base, ben.token}).body, "[]");
    EXPECT_EQ(call({"GET", base + "/c1", ben.token}).status, 404);
    // Deleting a conversation he never kept still answers 204. The check on Ann's record below
    // shows that hers was not the one deleted.
    EXPECT_EQ(call({"DELETE", base + "/c1", ben.token}).status, 204);
    ASSERT_EQ(call({"PUT", base + "/c1", ben.token, R"({"id":"c1","updated_ms":7,"title":"Ben's"})"}).status, 204);
    EXPECT_EQ(call({"GET", base + "/c1", ann.token}).body, anns) << "Ben's delete and keep touched his own only";
    EXPECT_EQ(parsed(call({"GET", base, ben.token}).body), parsed(R"([{"id":"c1","updated_ms":7}])"));
    auto other = sign_in("Cy");
    EXPECT_EQ(call({"GET", base, other.token}).status, 403) << "still only for members";
}

// Invitation codes are kept as digests; a state file from before, with codes in the clear,
// is rewritten on opening, and what a killed write left of the file is removed.
TEST_F(DevCloud, InvitationCodesAreKeptAsDigestsAndAnOlderStateIsMigrated) {
    auto invited = call({"POST", "/spaces/" + space + "/invitations", ann.token,
                         R"({"whom":"one","days":3,"role":"member","domain":null})"});
    ASSERT_EQ(invited.status, 200);
    auto const code = text_at(parsed(invited.body), "code");
    auto const digest = zorv_core::sha256::hex(zorv_core::sha256::of(code));
    auto const state_file = folder / "state" / "state.json";
    // Reads the file anew on each call, so that it can be compared before the service stops and
    // after it has started again.
    auto const read = [&] { return zorv_test::command_output("cat '" + state_file.string() + "'"); };
    auto text = read();
    EXPECT_EQ(text.find(code), std::string::npos);
    ASSERT_NE(text.find(digest), std::string::npos);

    // The service is stopped before its file is edited, so it can't write its own state over the
    // change.
    service.reset();
    // This must match the file exactly as the service writes it, with one space after the colon.
    // The ASSERT below stops the test if that form changes; without it the replacement would have
    // no valid position to work on.
    auto const field = "\"code_digest\": \"" + digest + "\"";
    ASSERT_NE(text.find(field), std::string::npos) << text;
    text.replace(text.find(field), field.size(), "\"code\": \"" + code + "\"");
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // start() reads it.
    std::ofstream(state_file) << text;
    // The name begins with that of the state file and ends in .partial. The file after it shares
    // only the ending, which is not enough for it to be removed.
    std::ofstream(folder / "state" / ".state.json.k1ll3d.partial") << "{";
    std::ofstream(folder / "state" / ".other.partial") << "{";
    start();
    EXPECT_FALSE(fs::exists(folder / "state" / ".state.json.k1ll3d.partial"));
    EXPECT_TRUE(fs::exists(folder / "state" / ".other.partial")) << "only the service's own leftovers go";
    // No request has been made since the start, so opening the folder is what rewrote the code as
    // a digest. The code Ann handed out earlier has to work all the same, which the accept below
    // shows.
    text = read();
    EXPECT_EQ(text.find(code), std::string::npos) << text;
    EXPECT_NE(text.find(digest), std::string::npos);
    EXPECT_EQ(call({"POST", "/invitations/accept", ben.token, R"({"code":")" + code + R"("})"}).status, 200);
    EXPECT_EQ(call({"POST", "/invitations/find", ben.token, R"({"code":")" + digest + R"("})"}).status, 404)
        << "the digest is not a code";
}

// Uploads that take no part for half an hour, and web sign-in codes older than ten
// minutes, are forgotten.
TEST_F(DevCloud, UnfinishedUploadsAndSignInCodesExpire) {
    auto begin = [&] {
        auto const made = parsed(call({"POST", "/arrivals", ann.token, "{}"}).body);
        return "/arrivals/" + text_at(made, "id") + "/parts/1?upload=" + text_at(made, "upload");
    };
    auto const stale = begin();
    auto const busy = begin();
    ASSERT_EQ(call({"PUT", stale, ann.token, "bytes"}).status, 200);
    // Both clocks start at zero here. At 20 minutes the busy upload takes a part; at 40 the stale
    // one has been idle for 40 minutes and is gone, while the busy one has been idle for 20 and
    // stays. Counting from the beginning of the upload would have ended both.
    now += 20 * 60 * 1000;
    EXPECT_EQ(call({"PUT", busy, ann.token, "bytes"}).status, 200);
    now += 20 * 60 * 1000;
    EXPECT_EQ(call({"PUT", stale, ann.token, "bytes"}).status, 404);
    EXPECT_EQ(call({"PUT", busy, ann.token, "bytes"}).status, 200) << "a part keeps its upload";

    auto code_of_page = [&] {
        auto page = call({"GET", "/sign-in/google?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"});
        auto const start = page.body.find("code=") + 5;
        return page.body.substr(start, page.body.find('"', start) - start);
    };
    auto finish = [&](std::string const& code) {
        return call({"POST", "/sign-in/finish", {},
                     R"({"code":")" + code + R"(","verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","device":"d"})"})
            .status;
    };
    // Eleven minutes is just past the ten a code lives. The fresh code is finished with the same
    // verifier, so age is the only difference between the 400 and the 200.
    auto const old = code_of_page();
    now += 11 * 60 * 1000;
    EXPECT_EQ(finish(old), 400);
    EXPECT_EQ(finish(code_of_page()), 200);
}

// One account's unfinished uploads hold at most their own bound (3 MiB here), said in the
// refusal, and the room they leave is everyone else's.
TEST_F(DevCloud, UnfinishedUploadsAreBoundedPerAccount) {
    // Returns the path with the part number left out, as in /arrivals/A/parts/?upload=U, and
    // part() puts the number in: with 2 it becomes /arrivals/A/parts/2?upload=U. The 7 there is
    // the length of "/parts/".
    auto begin = [&](Person const& who) {
        auto const made = parsed(call({"POST", "/arrivals", who.token, "{}"}).body);
        return "/arrivals/" + text_at(made, "id") + "/parts/?upload=" + text_at(made, "upload");
    };
    auto part = [](std::string const& upload, int n) {
        auto const at = upload.find("/parts/") + 7;
        return upload.substr(0, at) + std::to_string(n) + upload.substr(at);
    };
    std::string const mebibyte(1024 * 1024, 'x');
    auto const first = begin(ann), second = begin(ann), other = begin(ben);
    // Two parts in one upload and one in another make exactly 3 MiB, which is still allowed. The
    // bound counts across all uploads of an account, so a single byte more is refused even though
    // the second upload holds just 1 MiB.
    EXPECT_EQ(call({"PUT", part(first, 1), ann.token, mebibyte}).status, 200);
    EXPECT_EQ(call({"PUT", part(first, 2), ann.token, mebibyte}).status, 200);
    EXPECT_EQ(call({"PUT", part(second, 1), ann.token, mebibyte}).status, 200);
    auto const refused = call({"PUT", part(second, 2), ann.token, "y"});
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("3 MiB"), std::string::npos) << refused.body;
    // A part sent again takes the place of the one it replaces.
    EXPECT_EQ(call({"PUT", part(first, 2), ann.token, mebibyte}).status, 200);
    // Ann's 3 MiB and Ben's 2 make 5, below the total of 6, so nobody's upload has to give way in
    // this test.
    EXPECT_EQ(call({"PUT", part(other, 1), ben.token, mebibyte}).status, 200) << "another account still uploads";
    EXPECT_EQ(call({"PUT", part(other, 2), ben.token, mebibyte}).status, 200);
}

// Accounts that fill the room of all (6 MiB here) don't keep a third one out: the upload
// that waited longest for its next part gives way, and the others go on.
TEST_F(DevCloud, UnfinishedUploadsOfOthersGiveWayOldestFirst) {
    auto begin = [&](Person const& who) {
        auto const made = parsed(call({"POST", "/arrivals", who.token, "{}"}).body);
        return "/arrivals/" + text_at(made, "id") + "/parts/?upload=" + text_at(made, "upload");
    };
    auto part = [](std::string const& upload, int n) {
        auto const at = upload.find("/parts/") + 7;
        return upload.substr(0, at) + std::to_string(n) + upload.substr(at);
    };
    std::string const mebibyte(1024 * 1024, 'x');
    auto const cy = sign_in("Cy");
    auto const anns = begin(ann), bens = begin(ben), cys = begin(cy);
    // The clock moves a second before each part so that the uploads have a clear order: Ann's last
    // part comes at 3 seconds and Ben's at 6. Together they fill the 6 MiB exactly.
    for (int n = 1; n <= 3; ++n) {
        now += 1000;
        ASSERT_EQ(call({"PUT", part(anns, n), ann.token, mebibyte}).status, 200);
    }
    for (int n = 1; n <= 3; ++n) {
        now += 1000;
        ASSERT_EQ(call({"PUT", part(bens, n), ben.token, mebibyte}).status, 200);
    }
    now += 1000;
    // There is no room left for Cy's part, so Ann's upload, idle since second 3, is dropped. That
    // frees 3 MiB, and Ben's 3 and Cy's 1 remain.
    EXPECT_EQ(call({"PUT", part(cys, 1), cy.token, mebibyte}).status, 200) << "a third account uploads";
    // The two refusals tell the cases apart: 429 means that Ben's upload still exists and is at
    // its own bound, 404 that Ann's is no longer known.
    EXPECT_EQ(call({"PUT", part(bens, 4), ben.token, "y"}).status, 429) << "the second account kept its upload";
    EXPECT_EQ(call({"PUT", part(anns, 4), ann.token, "y"}).status, 404) << "the oldest gave way";
}

}
}

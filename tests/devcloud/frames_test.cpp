/*
 * Runs one service in the test process and talks to it as clients do: plain HTTP requests for
 * sign-in, spaces, invitations and membership, and a socket for JSON frames. A frame carries a
 * stream name, a sequence number and a body; the tests send a body on a stream and then read until
 * the answer or news they expect turns up. The fixture signs two people in, makes a space and
 * lands the notes app before a test body runs, so the tests start from a known commit. The order
 * of reads matters, because frames passed over while waiting for one are gone for later waits.
 * Some tests also reach past the socket, to the service's control object for hooks and frame
 * order, or to the files it keeps in its state folder.
 */
#include "client.h"
#include "core/fingerprint.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/log.h"
#include "core/protocol/from_device_json.h"
#include "devcloud/service.h"
#include "fixtures/folder.h"
#include "fixtures/json_reading.h"
#include "fixtures/log_capture.h"
#include "fixtures/temp_path.h"
#include "socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace devcloud_test {
namespace {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;

using namespace zorv_fixtures::json_reading;

// Reads an integer whichever of the two integer types the parsed value holds. A negative one wraps
// round in the cast, so this suits ids, sequence numbers and commits. Anything else records a
// failure but does not stop the test, and the 0 returned then flows into the caller's comparison.
std::uint64_t number(json::Value const& value) {
    if (auto const* n = std::get_if<std::uint64_t>(&value.data))
        return *n;
    if (auto const* n = std::get_if<std::int64_t>(&value.data))
        return static_cast<std::uint64_t>(*n);
    ADD_FAILURE() << "not a number: " << json::compact(value);
    return 0;
}

// Gives the app's sources as the text of one JSON object, file name to file content. SetUp splices
// that text in unquoted as the value of "sources", so it has to stay a complete JSON value. The
// files are opened in binary mode to pass their bytes on unchanged.
std::string notes_folder() {
    json::Object folder;
    for (auto const& name : {"app.json", "app.tsx", "schema.ts"}) {
        std::ifstream in(fs::path(zorv_fixtures::folder()) / "devcloud" / "notes" / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        folder.add(name, bytes.str());
    }
    return json::compact(folder);
}

// Builds the body of a write that adds one row to the notes table. Both arguments are pasted into
// the JSON without escaping, so they must not hold quotes or backslashes. The id identifies the
// write itself, not the row: the row's id has to be read back with a query.
std::string insert(std::string const& id, std::string const& title) {
    return R"({"id":")" + id + R"(","sent_at_ms":1,"write":{"app":"notes","intent":"Add","edits":[)"
           R"({"kind":"insert","table":"notes","values":{"title":")" + title + R"("}}]}})";
}

// One service with the turn checks for the whole suite; each test makes its own space with
// the notes app, Ann its owner and Ben a member.
class Frames : public ::testing::Test {
protected:
    // The state folder is emptied before the service starts, so nothing left at that path from an
    // earlier run is loaded. release() hands ownership to the static raw pointer, and
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        folder = zorv_test::temp_path("devcloud-frames");
        fs::remove_all(folder);
        zorv_devcloud::Options options;
        options.state = folder;
        service = zorv_devcloud::Service::start(options).value().release();
    }
    // The service goes first and its state folder second, so the folder is not removed while the
    // service is still using it.
    static void TearDownTestSuite() {
        delete service;
        fs::remove_all(folder);
    }
    // The steps depend on each other: the tokens are needed to make the space, the space to
    // invite, the invitation's code for Ben to join, and the space and Ann's token to connect.
    // Only Ann gets a socket here; tests that need Ben connected open their own.
    void SetUp() override {
        port = service->port();
        ann = token_of("Ann");
        ben = token_of("Ben");
        space = text(at(parsed(ask(port, {"POST", "/spaces", ann, R"({"name":"F","letter":"F","color":"blue"})"}).body), "id"));
        auto invited = parsed(ask(port, {"POST", "/spaces/" + space + "/invitations", ann,
                                         R"({"whom":"anyone","days":1,"role":"member","domain":null})"})
                                  .body);
        ask(port, {"POST", "/invitations/accept", ben, R"({"code":")" + text(at(invited, "code")) + R"("})"});
        owner = std::make_unique<Socket>(port, space, ann);
        owner->hello();
        // The turn lands the notes app in the new space, and the tests' queries and writes name
        // that app. The wait for its answer comes before any test body, so no test races with the
        // landing.
        owner->send("turn", R"({"apply":{"id":"turn-1","author":"person:x","intent":"Make notes","apps":[)"
                            R"({"id":"notes","made_from":null,"sources":)" + notes_folder() + "}]}}");
        auto const turned = owner->until("turn", "");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // space without the app.
        ASSERT_TRUE(at(at(turned, "answer"), "landed").object()) << json::compact(turned);
        turn_commit = number(at(at(at(turned, "answer"), "landed"), "id"));
    }
    // Signs in over HTTP and returns the token. The device name is the same at each sign-in, and a
    // test that connects again with a token from here counts as the same device.
    std::string token_of(std::string const& name) {
        return text(at(parsed(ask(port, {"POST", "/sign-in/dev", {}, R"({"name":")" + name + R"(","device":"d"})"}).body),
                       "token"));
    }

    // The folder and the service are static because the whole suite shares them. The fields below
    // them are made anew for each test, as GoogleTest builds a fresh fixture object every time.
    static inline fs::path folder;
    static inline zorv_devcloud::Service* service = nullptr;
    std::uint16_t port = 0;
    std::string ann, ben, space;
    std::unique_ptr<Socket> owner;
    std::uint64_t turn_commit = 0;
};

TEST_F(Frames, SubscriptionsGetRowsAgainAfterEachCommitAndOldFingerprintsAreOutdated) {
    // A subscription names its query by fingerprint, not by text, so the test computes it from the
    // query's template. The query takes no values, hence one template part here and an empty
    // "values" list in the frame.
    std::vector<std::string> const parts{"select id, title from notes order by id"};
    auto const fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)).fmt();
    owner->send("query", R"({"subscribe":{"id":1,"query":{"app":"notes","fingerprint":")" + fingerprint + R"(","values":[]}}})");
    auto first = owner->until("query", "rows");
    EXPECT_EQ(at(at(first, "rows"), "rows").array()->size(), 0u) << json::compact(first);
    owner->send("write", insert("w1", "milk"));
    // Nothing is asked again here: the write's commit alone brings new rows to the open
    // subscription. The list went from 0 rows to 1.
    auto again = owner->until("query", "rows");
    ASSERT_EQ(at(at(again, "rows"), "rows").array()->size(), 1u) << json::compact(again);
    EXPECT_EQ(text(at(at(at(again, "rows"), "rows").array()->front(), "title")), "milk");

    owner->send("query", R"({"subscribe":{"id":2,"query":{"app":"notes","fingerprint":"00000000000000000000000000000000","values":[]}}})");
    auto outdated = owner->until("query", "outdated");
    EXPECT_EQ(number(at(at(outdated, "outdated"), "id")), 2u);

    // A one-off read is compiled from its text and narrowed as any read is.
    owner->send("query", R"({"once":{"id":3,"read":{"app":"notes","sql":"select title from notes where title = ?","values":["milk"]}}})");
    auto once = owner->until("query", "rows");
    EXPECT_EQ(json::compact(at(at(once, "rows"), "rows")), R"([{"title":"milk"}])");
    owner->send("query", R"({"once":{"id":4,"read":{"app":"notes","sql":"select nothing from nowhere","values":[]}}})");
    EXPECT_TRUE(at(owner->until("query", "refused"), "refused").object());
}

TEST_F(Frames, TypingStepsReachEveryConnectionTheTypistsToo) {
    // The row must exist and its id be known before anyone can type into it, so the write is
    // waited for and the id is read back with a one-off query.
    owner->send("write", insert("w1", "milk"));
    owner->until("write", "landed");
    owner->send("query", R"({"once":{"id":1,"read":{"app":"notes","sql":"select id from notes","values":[]}}})");
    auto const row = number(at(at(at(owner->until("query", "rows"), "rows"), "rows").array()->front(), "id"));
    Socket other(port, space, ben);
    other.hello();
    // Ben types into the title of the row Ann wrote.
    other.send("live", R"({"typing":{"app":"notes","text":"notes/)" + std::to_string(row) +
                           R"(/title","ask":{"join":{"by":")" + *service->control().account_named("Ben") + R"("}}}})");
    auto heard = owner->until("live", "typing");
    auto mine = other.until("live", "typing");
    EXPECT_EQ(text(at(at(at(heard, "typing"), "from"), "name")), "Ben") << json::compact(heard);
    // The whole bodies are compared, so the typist must hear exactly what the others hear.
    EXPECT_EQ(json::compact(heard), json::compact(mine));
}

TEST_F(Frames, UndoTakesTheTurnBackAndRedoBringsItBack) {
    // SetUp read as far as its turn's answer, which comes after that turn's landing news, so the
    // first "landed" heard below belongs to the undo. That turn is what added the app, so undoing
    // it reports notes as removed.
    owner->send("turn", R"({"undo":{"id":"undo-1","commit":)" + std::to_string(turn_commit) + "}}");
    // The news of the commit goes out as it lands, before the turn's answer.
    auto news = owner->until("space", "landed");
    EXPECT_EQ(json::compact(at(at(news, "landed"), "removed")), R"(["notes"])") << json::compact(news);
    auto undone = owner->until("turn", "");
    EXPECT_EQ(text(at(undone, "id")), "undo-1");
    EXPECT_TRUE(at(at(undone, "answer"), "landed").object()) << json::compact(undone);
    // Redo names the commit that undid the turn.
    auto const undo = number(at(at(at(undone, "answer"), "landed"), "id"));
    owner->send("turn", R"({"redo":{"id":"redo-1","commit":)" + std::to_string(undo) + "}}");
    auto redone = owner->until("turn", "");
    EXPECT_TRUE(at(at(redone, "answer"), "landed").object()) << json::compact(redone);
}

TEST_F(Frames, CallsGoToTheHookAndTheChatSettingLasts) {
    // No hook is set for this new space yet, so the call is still answered, with an outcome of
    // "threw" and a text.
    owner->send("call", R"({"id":"c1","sent_at_ms":1,"from":"a","app":"notes","function":"f","args":[]})");
    EXPECT_TRUE(at(at(owner->until("call", ""), "outcome"), "threw").string());
    service->control().answer_calls(space, [](protocol::CallAsk const& ask, std::string const&) {
        // The answer repeats the ask's id so the caller can match it to its call. Function "f"
        // gives "f!", and the last, empty member is what shows up as "emitted":[] in the frame.
        return protocol::CallNews{ask.id, protocol::called::Returned{json::Value(ask.function + "!")}, {}};
    });
    owner->send("call", R"({"id":"c2","sent_at_ms":1,"from":"a","app":"notes","function":"f","args":[]})");
    EXPECT_EQ(json::compact(owner->until("call", "")), R"({"id":"c2","outcome":{"returned":"f!"},"emitted":[]})");

    owner->send("space", R"({"chat_reads_data":false})");
    EXPECT_EQ(json::compact(at(at(owner->until("space", "landed"), "landed"), "chat_reads_data")), "false");
    // Ben's connection opens after the change, so it can learn of the setting only from its
    // snapshot. The hello is written out by hand to let the test read that snapshot itself.
    Socket later(port, space, ben);
    later.send("space", R"({"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}})");
    auto snapshot = later.until("space", "snapshot");
    EXPECT_EQ(json::compact(at(at(snapshot, "snapshot"), "chat_reads_data")), "false");
}

// A setting or a kept value whose file cannot be written is not told as landed: the asker
// and a later device see the space as it is kept, and the failure is in the log.
TEST_F(Frames, AChangeTheSpaceCannotKeepOnDiskIsNotToldAsLanded) {
    // The capture has to exist before the failing writes are sent, or their log lines would be
    // missed by the checks at the end.
    zorv_test::LogCapture log;
    // A folder in the place of each file: the rename over it fails, as on a full or
    // read-only disk (the tests run as root, so modes would not stop the write).
    for (auto const* name : {"chat.json", "stored.json"})
        fs::create_directories(folder / "spaces" / space / name / "in-the-way");

    owner->send("space", R"({"chat_reads_data":false})");
    owner->send("stored", R"({"app":"notes","key":"k","value":1})");
    // The search is a fence. Waiting directly for a "landed" that must not come would never
    // finish, so the test reads everything up to the search's answer; with frames answered in
    // order, the replies to the two earlier asks have been seen by then.
    owner->send("search", R"({"id":9,"words":"x"})");
    bool landed = false;
    json::Value remembered;
    while (true) {
        auto const frame = owner->next();
        auto const stream = text(at(frame, "stream"));
        if (stream == "space" && at(at(frame, "body"), "landed").object())
            landed = true;
        if (stream == "stored")
            remembered = at(frame, "body");
        if (stream == "search")
            break;
    }
    EXPECT_FALSE(landed) << "the chat setting was told as landed though chat.json was not written";
    // The service still answers on "stored", but with the values it really holds, and that list is
    // empty.
    EXPECT_EQ(json::compact(remembered), R"({"values":[]})");
    Socket later(port, space, ben);
    later.send("space", R"({"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}})");
    auto const snapshot = at(later.until("space", "snapshot"), "snapshot");
    EXPECT_EQ(json::compact(at(snapshot, "chat_reads_data")), "null") << "a kept true is written as absent";

    EXPECT_FALSE(log.errors("chat.json").empty()) << ::testing::PrintToString(log.lines(""));
    EXPECT_FALSE(log.errors("stored.json").empty()) << ::testing::PrintToString(log.lines(""));
}

// A kept-values file that cannot be read is never written over: it holds every member's
// values, and the value sent is not told as kept.
TEST_F(Frames, ADamagedKeptValuesFileIsLeftAsItIs) {
    zorv_test::LogCapture log;
    auto const file = folder / "spaces" / space / "stored.json";
    // The outer closing brace is missing, so the text does not parse as JSON although the entry
    // inside is whole.
    std::string const damaged = R"({"someone-else":[{"app":"notes","key":"a","value":1}])";
    {
        // The inner block closes the stream, which flushes the bytes to disk before the service is
        // asked to touch the file.
        std::ofstream out(file, std::ios::binary);
        out << damaged;
    }
    owner->send("stored", R"({"app":"notes","key":"k","value":1})");
    // Waiting for the answer also makes sure the service has dealt with the value before the file
    // is compared byte for byte.
    auto const remembered = at(owner->until("stored", ""), "values");
    EXPECT_EQ(json::compact(remembered), "[]");
    std::ifstream in(file, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), damaged) << "the damaged file was written over";
    EXPECT_FALSE(log.errors("stored.json").empty()) << ::testing::PrintToString(log.lines(""));
}

TEST_F(Frames, ControlRepeatsSwapsAndHoldsFrames) {
    // Searches answer in order; the control makes the order and the count wrong on purpose.
    auto seq_of = [](json::Value const& frame) { return number(at(frame, "seq")); };
    auto search = [&](int id) { owner->send("search", R"({"id":)" + std::to_string(id) + R"(,"words":"x"})"); };
    auto next_search = [&] {
        while (true) {
            auto frame = owner->next();
            if (text(at(frame, "stream")) == "search")
                return frame;
        }
    };
    service->control().repeat_next_frame(space);
    search(1);
    // The two reads run from left to right, so a is the frame that arrived first. One search was
    // sent, yet two frames are read.
    auto const a = next_search(), b = next_search();
    EXPECT_EQ(seq_of(a), seq_of(b)) << "a repeat carries the same seq";
    service->control().swap_next_frames(space);
    search(2);
    search(3);
    auto const c = next_search(), d = next_search();
    // With numbers starting at 1, searches 2 and 3 are answered by frames 2 and 3. Swapped, frame
    // 3 arrives first, so c is 3, d is 2, and 3 equals 2 + 1.
    EXPECT_EQ(seq_of(c), seq_of(d) + 1) << "swapped frames come out of order";
    service->control().hold_frames(space, true);
    search(4);
    search(5);
    service->control().hold_frames(space, false);
    auto const e = next_search(), f = next_search();
    EXPECT_EQ(seq_of(f), seq_of(e) + 1) << "held frames go in order when released";
}

}
}

namespace devcloud_test {
namespace {

// Ben removes himself with his own token, and both ends are checked: the list Ann hears and the
// fate of Ben's socket.
TEST_F(Frames, MembersThatJoinOrLeaveOverHttpAreHeardAsPeople) {
    auto const ben_id = *service->control().account_named("Ben");
    Socket other(port, space, ben);
    other.hello();
    EXPECT_EQ(ask(port, {"DELETE", "/spaces/" + space + "/members/" + ben_id, ben}).status, 204);
    // Ben's own connection closes; Ann hears the list without him.
    while (true) {
        auto people = owner->until("space", "people");
        auto const& members = *at(at(people, "people"), "members").array();
        // "people" frames may still list both members, for instance from when Ben joined, so the
        // loop passes over them until one member is left, and then checks that it is Ann.
        if (members.size() == 1) {
            EXPECT_NE(json::compact(people).find(*service->control().account_named("Ann")), std::string::npos);
            break;
        }
    }
    // Frames that were sent before the connection closed can still be read, so the reads go on
    // until one throws.
    EXPECT_THROW(
        {
            while (true)
                other.next_text();
        },
        std::exception);
}

}
}

namespace devcloud_test {
namespace {

TEST_F(Frames, TheSpaceStreamCountsOnAcrossADevicesConnectionsAndTheOthersStartAfresh) {
    owner->send("search", R"({"id":1,"words":"x"})");
    owner->until("search", "");
    owner->send("space", R"({"chat_reads_data":true})");
    owner->until("space", "landed");
    // The first connection is dropped before the second opens with the same token, so the two
    // follow one another on the same device.
    owner.reset();
    Socket again(port, space, ann);
    again.send("space", R"({"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}})");
    // next() is used here because the welcome has to be the very first frame, and because its
    // sequence number is needed along with its body.
    auto const welcome = again.next();
    ASSERT_TRUE(at(at(welcome, "body"), "welcome").object()) << json::compact(welcome);
    // Welcome, snapshot, the turn's landing and the chat setting's came before on "space".
    EXPECT_GT(number(at(welcome, "seq")), 4u);
    again.send("search", R"({"id":2,"words":"x"})");
    while (true) {
        auto frame = again.next();
        if (text(at(frame, "stream")) == "search") {
            // The earlier connection had already used number 1 on "search", so seeing 1 again
            // shows that this stream restarted.
            EXPECT_EQ(number(at(frame, "seq")), 1u);
            break;
        }
    }
}


TEST_F(Frames, AResentWriteIsAnsweredFromTheRecordAndAReusedIdWithOtherChangesIsRefused) {
    auto commit_of = [](json::Value const& news) { return number(at(at(at(news, "landed"), "commit"), "id")); };
    owner->send("write", insert("write-00c0ffee00c0ffee-1", "milk"));
    auto const first = owner->until("write", "landed");
    owner->send("write", insert("write-00c0ffee00c0ffee-1", "milk"));
    // The same id with the same edits gets the commit of the first write back, not a new one.
    EXPECT_EQ(commit_of(owner->until("write", "landed")), commit_of(first));
    owner->send("write", insert("write-00c0ffee00c0ffee-1", "bread"));
    EXPECT_TRUE(at(owner->until("write", "refused"), "refused").object());
    // The table itself settles it: one "milk" row means the resend added nothing, and no "bread"
    // means the refused write left no trace.
    owner->send("query", R"({"once":{"id":1,"read":{"app":"notes","sql":"select title from notes","values":[]}}})");
    EXPECT_EQ(json::compact(at(at(owner->until("query", "rows"), "rows"), "rows")), R"([{"title":"milk"}])");
}

TEST_F(Frames, OpenAnewSendsTheStateAgainFaultsAreKeptAndCloseEnds) {
    // The body is a bare JSON string, not an object, and it asks for the state on a connection
    // that is already open.
    owner->send("space", R"("open")");
    auto const again = owner->until("space", "snapshot");
    EXPECT_TRUE(at(at(again, "snapshot"), "apps").array()) << json::compact(again);

    protocol::space_ask::ReportFault fault;
    fault.app = turn_commit;
    fault.runtime = {0, 1, 0};
    fault.fault.kind = zorv_core::fault::FaultKind::RangeError;
    // The report is built from the protocol's own types and turned into JSON by to_json, so the
    // test need not spell out the frame's shape.
    owner->send("space", json::compact(protocol::to_json(protocol::SpaceAsk(fault))));
    owner->send("space", R"("close")");
    bool ended = false;
    try {
        // Frames already under way are read first, and the bound of 100 keeps the test from
        // looping on if the close does not come. Only the WebSocket "closed" code counts as a
        // proper end; another error code leaves ended false.
        for (int i = 0; i < 100; ++i)
            owner->next_text();
    } catch (boost::system::system_error const& closed) {
        ended = closed.code() == boost::beast::websocket::error::closed;
    }
    EXPECT_TRUE(ended);
    // The fault was sent before the close, so the file is read only once the close has been heard.
    std::ifstream in(folder / "spaces" / space / "faults.json", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto const kept = parsed(bytes.str());
    ASSERT_TRUE(kept.array()) << bytes.str();
    ASSERT_EQ(kept.array()->size(), 1u);
    // The kept entry names the sender by account id, which the report itself did not carry.
    EXPECT_EQ(text(at(kept.array()->front(), "member")), *service->control().account_named("Ann"));
    EXPECT_EQ(number(at(at(at(kept.array()->front(), "report"), "fault"), "app")), turn_commit);
    EXPECT_NE(json::compact(at(kept.array()->front(), "report")).find("range_error"), std::string::npos) << bytes.str();
}

// A member made guest stops seeing the app's rows at once: the change of role answers his
// live queries again, without waiting for a write.
TEST_F(Frames, AChangeOfRoleAnswersTheMembersLiveQueriesAtOnce) {
    owner->send("write", insert("w1", "milk"));
    owner->until("write", "landed");
    std::vector<std::string> const parts{"select id, title from notes order by id"};
    auto const fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)).fmt();
    Socket guest(port, space, ben);
    guest.hello();
    guest.send("query", R"({"subscribe":{"id":7,"query":{"app":"notes","fingerprint":")" + fingerprint + R"(","values":[]}}})");
    auto const rows = guest.until("query", "rows");
    ASSERT_EQ(at(at(rows, "rows"), "rows").array()->size(), 1u) << json::compact(rows);

    auto const ben_id = *service->control().account_named("Ben");
    // From here on no write is sent, so whatever reaches the guest's subscription is caused by the
    // change of role alone.
    ASSERT_EQ(ask(port, {"PUT", "/spaces/" + space + "/members/" + ben_id + "/role", ann, R"({"role":"guest"})"}).status, 204);
    auto const refused = guest.until("query", "refused");
    // The refusal carries the id given at subscribing, which ties it to that live query.
    EXPECT_EQ(number(at(at(refused, "refused"), "id")), 7u);
    EXPECT_NE(text(at(at(refused, "refused"), "words")).find("doesn't use the app"), std::string::npos)
        << json::compact(refused);

    ASSERT_EQ(ask(port, {"PUT", "/spaces/" + space + "/members/" + ben_id + "/role", ann, R"({"role":"member"})"}).status, 204);
    // Ben did not subscribe again. The refusal left his subscription in place, and regaining the
    // role brings its one row back.
    auto const back = guest.until("query", "rows");
    EXPECT_EQ(at(at(back, "rows"), "rows").array()->size(), 1u) << json::compact(back);
}

}
}

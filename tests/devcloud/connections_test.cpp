// The spaces' WebSocket connections under careless and crowding peers: connections that
// never greet or fall silent are let go, one account can't hold every connection, close
// codes no endpoint may send are refused, a crowd of greetings yields to the frames of
// those already conversing, one space's slow work or slow opening never holds another
// space's frames, one connection's burst holds another's write back by a few at most, and
// a connection the room stopped reading is not taken for silent.
#include "client.h"
#include "core/json.h"
#include "core/json/read.h"
#include "devcloud/service.h"
#include "data/store/sqlite_store.h"
#include "fixtures/json_reading.h"
#include "fixtures/notes_app.h"
#include "fixtures/temp_path.h"
#include "raw_socket.h"
#include "socket.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

namespace devcloud_test {
namespace {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
using namespace std::chrono_literals;

std::string const hello_frame =
    R"({"seq":1,"stream":"space","body":{"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}}})";

using namespace zorv_fixtures::json_reading;

class Connections : public ::testing::Test {
protected:
    void TearDown() override {
        service.reset();
        fs::remove_all(folder);
    }
    // The service with short bounds, Ann's space and Ben in it.
    void start(std::size_t per_account, std::chrono::milliseconds bounds = 300ms) {
        folder = zorv_test::temp_path(zorv_test::test_named("devcloud-connections-"));
        fs::remove_all(folder);
        serve(per_account, bounds);
        ann = token_of("Ann");
        ben = token_of("Ben");
        space = space_of(ann);
        auto invited = parsed(ask(port, {"POST", "/spaces/" + space + "/invitations", ann,
                                         R"({"whom":"anyone","days":1,"role":"member","domain":null})"})
                                  .body);
        ask(port, {"POST", "/invitations/accept", ben, R"({"code":")" + text(at(invited, "code")) + R"("})"});
    }
    // The service on the fixture's state folder (again).
    void serve(std::size_t per_account, std::chrono::milliseconds bounds) {
        zorv_devcloud::Options options;
        options.state = folder;
        options.turns = false;
        options.hello_time = bounds;
        options.silence_time = bounds + 100ms;
        options.connections_per_account = per_account;
        options.port = port;
        service = zorv_devcloud::Service::start(options).value();
        port = service->port();
    }
    // The notes app in the space, landed on its store as a turn would land it.
    void land_notes() {
        auto store = service->control().store_of(space);
        ASSERT_TRUE(store);
        ASSERT_TRUE(zorv_fixtures::notes_app::land(*store, zorv_fixtures::notes_app::titled(),
                                                   *service->control().account_named("Ann")));
    }
    std::string token_of(std::string const& name) {
        return text(at(parsed(ask(port, {"POST", "/sign-in/dev", {}, R"({"name":")" + name + R"(","device":"d"})"}).body),
                       "token"));
    }
    std::string space_of(std::string const& token) {
        return text(at(parsed(ask(port, {"POST", "/spaces", token, R"({"name":"C","letter":"C","color":"blue"})"}).body), "id"));
    }
    // A raw connection once the account has a place for it again (a closed one gives its
    // place back as the service sees it end).
    std::unique_ptr<RawSocket> seated(std::string const& token) {
        for (int i = 0; i < 500; ++i) {
            auto socket = std::make_unique<RawSocket>(port, space, token);
            if (socket->status != 429)
                return socket;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "the account got no place for a connection";
        return nullptr;
    }

    fs::path folder;
    std::unique_ptr<zorv_devcloud::Service> service;
    std::uint16_t port = 0;
    std::string ann, ben, space;
};

TEST_F(Connections, AConnectionWithoutAHelloIsLetGoAndOneThatGreetedStays) {
    start(256);
    Socket greeted(port, space, ann);
    greeted.hello();
    RawSocket silent(port, space, ann);
    ASSERT_EQ(silent.status, 101);
    EXPECT_EQ(silent.close_code(), std::optional<std::uint16_t>(1008)) << "no hello within the time";
    // The greeted connection, as old by now, still converses.
    greeted.send("search", R"({"id":1,"words":"x"})");
    EXPECT_TRUE(at(greeted.until("search", ""), "found").array());
}

// The close after a missing hello is not answered either: the connection is let go soon
// after, not held for as long as a close handshake may take.
TEST_F(Connections, AConnectionWithoutAHelloThatAnswersNoCloseIsLetGoSoon) {
    start(256, 300ms);
    RawSocket silent(port, space, ann);
    ASSERT_EQ(silent.status, 101);
    EXPECT_EQ(silent.close_code(), std::optional<std::uint16_t>(1008));
    EXPECT_TRUE(silent.ended_within(5s)) << "the transport is let go once the close went unanswered";
}

// Signing out closes the session's open connections at once; what such a connection sends
// afterwards changes nothing, and another session of the same account keeps its own.
TEST_F(Connections, AnEndedSessionsConnectionsCloseAtOnce) {
    start(256, 60s);
    auto const other_session = token_of("Ann");
    Socket kept(port, space, other_session);
    kept.hello();
    RawSocket ended(port, space, ann);
    ASSERT_EQ(ended.status, 101);
    ended.send_text(hello_frame);
    auto const look = [](std::string const& name) {
        return R"({"look":{"name":")" + name + R"(","letter":"C","color":"blue"}})";
    };
    kept.send("space", look("Before"));
    kept.until("space", "landed");
    ASSERT_EQ(ask(port, {"DELETE", "/session", ann}).status, 204);
    ended.send_text(R"({"seq":2,"stream":"space","body":)" + look("After") + "}");
    EXPECT_EQ(ended.close_code(), std::optional<std::uint16_t>(1000));
    EXPECT_EQ(RawSocket(port, space, ann).status, 401);
    // The room takes frames in order: once this search is answered, the late look was read.
    kept.send("search", R"({"id":1,"words":"x"})");
    kept.until("search", "");
    auto const listed = parsed(ask(port, {"GET", "/spaces", other_session}).body);
    ASSERT_TRUE(listed.array() && listed.array()->size() == 1) << json::compact(listed);
    EXPECT_EQ(text(at(listed.array()->front(), "name")), "Before");
}

TEST_F(Connections, ASilentConnectionIsLetGoAndOneThatAnswersPingsStays) {
    start(256);
    RawSocket silent(port, space, ann);
    ASSERT_EQ(silent.status, 101);
    silent.send_text(hello_frame);
    Socket listening(port, space, ben);
    listening.hello();
    // The raw one answers no ping; the other's library answers them while it reads.
    EXPECT_TRUE(listening.stays_open_for(1200ms)) << "a connection that answers pings is kept";
    EXPECT_TRUE(silent.ended_within(10s)) << "a connection silent past the bound is let go";
}

TEST_F(Connections, LiveConnectionsAreBoundedPerAccountAndTheRefusalSaysTheBound) {
    start(3);
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawSocket>(port, space, ann));
        ASSERT_EQ(held.back()->status, 101);
        held.back()->send_text(hello_frame);
    }
    RawSocket fourth(port, space, ann);
    EXPECT_EQ(fourth.status, 429);
    EXPECT_EQ(fourth.answer.substr(0, fourth.answer.find("\r\n")), "HTTP/1.1 429 Too Many Requests");
    EXPECT_NE(fourth.answer.find("3 live connections"), std::string::npos) << fourth.answer;
    RawSocket other(port, space, ben);
    EXPECT_EQ(other.status, 101) << "another account still connects";
    held.pop_back();
    auto again = seated(ann);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 101) << "a connection that ended gives its place back";
}

TEST_F(Connections, CloseCodesNoEndpointMaySendAreAnsweredWithProtocolError) {
    start(256);
    struct Row {
        std::uint16_t sent;
        std::uint16_t answered;
    };
    for (auto const row : {Row{5000, 1002}, Row{65535, 1002}, Row{999, 1002}, Row{1005, 1002}, Row{2999, 1002},
                           Row{1000, 1000}, Row{3000, 3000}, Row{4999, 4999}}) {
        RawSocket socket(port, space, ann);
        ASSERT_EQ(socket.status, 101);
        socket.send_text(hello_frame);
        socket.send_close(row.sent);
        EXPECT_EQ(socket.close_code(), std::optional<std::uint16_t>(row.answered)) << "for " << row.sent;
    }
}

// Ann's change of a setting, sent after 200 hellos, takes effect before most of them are
// answered: the snapshots answered after it hold the new setting.
TEST_F(Connections, AFrameIsNotHeldBehindACrowdOfGreetings) {
    start(256, 60s);
    Socket writer(port, space, ann);
    writer.hello();
    std::vector<std::unique_ptr<RawSocket>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<RawSocket>(port, space, ben));
        ASSERT_EQ(crowd.back()->status, 101);
    }
    for (auto& device : crowd)
        device->send_text(hello_frame);
    writer.send("space", R"({"chat_reads_data":false})");
    writer.until("space", "landed");
    std::size_t told = 0;
    for (auto& device : crowd) {
        while (true) {
            auto const frame = device->next();
            ASSERT_GE(frame.opcode, 0) << "every device is greeted";
            auto const value = parsed(frame.payload);
            auto const& snapshot = at(at(value, "body"), "snapshot");
            if (!snapshot.object())
                continue;
            told += at(snapshot, "chat_reads_data").data == json::Value(false).data ? 1 : 0;
            break;
        }
    }
    EXPECT_GT(told, crowd.size() / 2) << "of " << crowd.size() << " snapshots, " << told << " came after the change";
}

// Space A's room is busy (a call that does not return yet); space B converses meanwhile.
TEST_F(Connections, OneSpacesWorkNeverHoldsAnotherSpacesFrames) {
    start(256);
    auto const other_space = space_of(ben);
    Socket in_b(port, other_space, ben);
    in_b.hello();
    Socket in_a(port, space, ann);
    in_a.hello();
    std::promise<void> release;
    auto released = release.get_future().share();
    service->control().answer_calls(space, [released](protocol::CallAsk const& ask, std::string const&) {
        released.wait();
        return protocol::CallNews{ask.id, protocol::called::Returned{json::Value("done")}, {}};
    });
    in_a.send("call", R"({"id":"c1","sent_at_ms":1,"from":"a","app":"notes","function":"f","args":[]})");
    in_b.send("search", R"({"id":1,"words":"x"})");
    EXPECT_NO_THROW(in_b.until("search", "")) << "space B is answered while A's room is busy";
    release.set_value();
    EXPECT_EQ(text(at(in_a.until("call", ""), "id")), "c1");
}

// A write of the notes app carrying a title of `size` bytes, as a device writes it.
std::string note_write(std::string const& id, std::size_t size) {
    return R"({"id":")" + id + R"(","sent_at_ms":1,"write":{"app":"notes","intent":"Add","edits":[)" +
           R"({"kind":"insert","table":"notes","values":{"title":")" + std::string(size, 'x') + R"("}}]}})";
}

std::string const slow_call = R"({"id":"c1","sent_at_ms":1,"from":"a","app":"notes","function":"f","args":[]})";

std::uint64_t number(json::Value const& value) {
    auto const* n = std::get_if<std::uint64_t>(&value.data);
    return n ? *n : 0;
}

// The commit of a "landed" on the space stream, none for any other frame.
std::optional<std::uint64_t> landed_commit(json::Value const& frame) {
    auto const* body = at(frame, "body").object();
    auto const* landed = body ? body->find("landed") : nullptr;
    auto const* commit = landed && landed->object() ? landed->object()->find("commit") : nullptr;
    return commit ? std::optional(number(*commit)) : std::nullopt;
}

// A frame as a device numbers it on its stream.
std::string frame_text(std::string const& stream, std::uint64_t seq, std::string const& body) {
    return R"({"seq":)" + std::to_string(seq) + R"(,"stream":")" + stream + R"(","body":)" + body + "}";
}

// While the room is busy, Ann's connection sends a burst of 10 KB writes, which the
// service reads (her ping is answered after them); then Ben writes once, and the room is let
// go only once the service has read his write too (his ping answered after it). Ben hears
// every landing in the order the room made them: his own comes after one of Ann's, not
// after her whole burst.
TEST_F(Connections, OneConnectionsBurstHoldsAnothersWriteBackByOneWrite) {
    start(256, 60s);
    land_notes();
    RawSocket burst(port, space, ann);
    ASSERT_EQ(burst.status, 101);
    burst.send_text(hello_frame);
    while (burst.next().payload.find("\"snapshot\"") == std::string::npos) {
    }
    RawSocket other(port, space, ben);
    ASSERT_EQ(other.status, 101);
    other.send_text(hello_frame);
    while (other.next().payload.find("\"snapshot\"") == std::string::npos) {
    }
    std::promise<void> release;
    auto released = release.get_future().share();
    service->control().answer_calls(space, [released](protocol::CallAsk const& ask, std::string const&) {
        released.wait();
        return protocol::CallNews{ask.id, protocol::called::Returned{json::Value("done")}, {}};
    });
    burst.send_text(frame_text("call", 1, slow_call));
    constexpr int count = 20;
    for (int i = 1; i <= count; ++i)
        burst.send_text(frame_text("write", i, note_write("a" + std::to_string(i), 10 * 1024)));
    burst.send(0x9, "read");
    for (auto frame = burst.next(); frame.opcode != 0xA; frame = burst.next())
        ASSERT_GE(frame.opcode, 0) << "the service answers the ping";
    other.send_text(frame_text("write", 1, note_write("b", 10)));
    other.send(0x9, "read");
    for (auto frame = other.next(); frame.opcode != 0xA; frame = other.next())
        ASSERT_GE(frame.opcode, 0) << "the service answers Ben's ping";
    release.set_value();
    std::vector<std::uint64_t> heard;  // the landings Ben heard before his write's answer
    std::optional<std::uint64_t> own;
    while (!own) {
        auto const raw = other.next();
        ASSERT_GE(raw.opcode, 0) << "Ben's write is answered";
        if (raw.opcode != 0x1)
            continue;
        auto const frame = json::parse(raw.payload).value_or(json::Value());
        auto const commit = landed_commit(frame);
        if (text(at(frame, "stream")) == "write")
            own = number(at(at(at(at(frame, "body"), "landed"), "commit"), "id"));
        else if (commit)
            heard.push_back(*commit);
    }
    ASSERT_GT(*own, 0u) << "Ben's write landed";
    auto const before = std::count_if(heard.begin(), heard.end(), [&](std::uint64_t c) { return c < *own; });
    EXPECT_LE(before, 1) << "Ben's write landed after " << before << " of Ann's " << count;
}

// Ann's connection sends more than the room takes in of one connection while the room's
// work waits on a slow call, so the room stops reading it for longer than the silence
// bound; her device answers every ping meanwhile, but the pongs wait unread behind her
// frames. The connection stays, and every frame is answered once the room is free.
TEST_F(Connections, AConnectionTheRoomStoppedReadingIsNotTakenForSilent) {
    start(256);  // silent after 400 ms
    Socket device(port, space, ann);
    device.hello();
    service->control().answer_calls(space, [](protocol::CallAsk const& ask, std::string const&) {
        std::this_thread::sleep_for(1500ms);  // the room is busy for several silence bounds
        return protocol::CallNews{ask.id, protocol::called::Returned{json::Value("done")}, {}};
    });
    device.send("call", slow_call);
    constexpr int count = 30;  // 300 KB, more than one connection's share of the room's inbox
    for (int i = 0; i < count; ++i)
        device.send("write", note_write("w" + std::to_string(i), 10 * 1024));
    device.send("search", R"({"id":1,"words":"x"})");
    int answered = 0;
    try {
        while (true) {
            auto const frame = device.next();
            auto const stream = text(at(frame, "stream"));
            answered += stream == "write" ? 1 : 0;
            if (stream == "search")
                break;
        }
    } catch (std::exception const& e) {
        ADD_FAILURE() << "the connection ended after " << answered << " answers: " << e.what();
    }
    EXPECT_EQ(answered, count);
}

// Ann's space's store is locked by another program when the service, started again,
// opens that space for her device; a device of Ben's space connects meanwhile and is
// greeted. Once the lock goes, Ann's device is greeted too.
TEST_F(Connections, OneSpacesSlowOpeningHoldsNoOtherSpacesRequests) {
    start(256, 60s);
    auto const other_space = space_of(ben);
    service.reset();
    serve(256, 60s);  // no space is open
    Socket first_in_b(port, other_space, ben);
    first_in_b.hello();
    auto const file = fs::canonical(folder / "spaces" / space / "space.sqlite");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held (x);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::atomic<bool> greeted{false};
    std::thread opening([&] {
        try {
            Socket in_a(port, space, ann);
            in_a.hello();
            greeted = true;
        } catch (std::exception const&) {
        }
    });
    // The service is opening Ann's space once this process holds its file a second time.
    auto const holders = [&] {
        int n = 0;
        std::error_code ec;
        for (auto const& fd : fs::directory_iterator("/proc/self/fd", ec))
            n += fs::read_symlink(fd.path(), ec) == file ? 1 : 0;
        return n;
    };
    for (auto until = std::chrono::steady_clock::now() + 10s; holders() < 2 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    ASSERT_GE(holders(), 2) << "the service never began to open the space";
    EXPECT_NO_THROW({
        Socket in_b(port, other_space, ben);
        in_b.hello();
    }) << "Ben's space greets while Ann's opens";
    EXPECT_FALSE(greeted) << "Ann's space waited for its store";
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    opening.join();
    EXPECT_TRUE(greeted) << "Ann's space opened once its store was free";
}

}
}

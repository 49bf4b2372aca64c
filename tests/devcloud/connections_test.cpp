// The spaces' WebSocket connections under careless and crowding peers: connections that
// never greet or fall silent are let go, one account can't hold every connection, close
// codes no endpoint may send are refused, a crowd of greetings yields to the frames of
// those already conversing, and one space's slow work never holds another space's frames.
#include "client.h"
#include "core/json.h"
#include "core/json/read.h"
#include "devcloud/service.h"
#include "fixtures/json_reading.h"
#include "fixtures/temp_path.h"
#include "raw_socket.h"
#include "socket.h"

#include <gtest/gtest.h>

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
        zorv_devcloud::Options options;
        options.state = folder;
        options.turns = false;
        options.hello_time = bounds;
        options.silence_time = bounds + 100ms;
        options.connections_per_account = per_account;
        service = zorv_devcloud::Service::start(options).value();
        port = service->port();
        ann = token_of("Ann");
        ben = token_of("Ben");
        space = space_of(ann);
        auto invited = parsed(ask(port, {"POST", "/spaces/" + space + "/invitations", ann,
                                         R"({"whom":"anyone","days":1,"role":"member","domain":null})"})
                                  .body);
        ask(port, {"POST", "/invitations/accept", ben, R"({"code":")" + text(at(invited, "code")) + R"("})"});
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

}
}

/*
 * Runs a Link against a Python peer process over a local connection and checks what it sends, how
 * long it waits between attempts and which HomeReach it shows. The test's folder is the state
 * shared with the peer: the tests put welcome.txt and close.txt in it, the peer announces itself
 * in port and logs to heard.txt, which heard() and logged_at() read afresh at each poll. The order
 * matters: input files first, then Peer, then joined(), then a wait on the link.
 */
#include "cloud_fixture.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/frame_json.h"
#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
using home::HomeReach;

// A file that can't be opened gives an empty string, so a wait may poll heard.txt before the peer
// has made it.
std::string read_all(fs::path const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The python peer of peer.py, started for one test and ended by its id.
class Peer {
public:
    Peer(fs::path folder, std::string const& mode) : m_folder(std::move(folder)) {
        auto const port_file = m_folder / "port";
        // The shell puts the peer in the background and prints its process id, the only output
        // read here. The redirections keep the peer's own output out of that text and keep it from
        // holding the pipe open for as long as it runs.
        auto const pid = zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + ZORV_CLOUD_PEER + "' '" +
                                                   m_folder.string() + "' '" + port_file.string() + "' " + mode +
                                                   " </dev/null >/dev/null 2>&1 & echo $!");
        m_pid = std::stoi(pid);
        // At most 800 waits of 25 ms, so 20 s; after that the port is read anyway and comes out
        // empty. A port file left by an earlier peer would end the wait at once with the old port.
        for (int i = 0; i < 800 && !fs::exists(port_file); ++i)
            ::usleep(25000);  // waits for the peer to listen, not for a time
        m_port = read_all(port_file);
    }
    ~Peer() { ::kill(m_pid, SIGTERM); }
    std::string address() const { return "http://127.0.0.1:" + m_port; }

private:
    fs::path m_folder;
    pid_t m_pid = 0;
    std::string m_port;
};

class LinkPeer : public ::testing::Test {
protected:
    void SetUp() override {
        folder = zorv_test::temp_path(zorv_test::test_named("peer-"));
        fs::remove_all(folder);
        fs::create_directories(folder / "space");
        protocol::Welcome welcome;
        welcome.member = zorv_core::host::Member::make("m1", "Ann");
        protocol::Snapshot snapshot;
        snapshot.commit = 3;
        // These two frames are numbered 1 and 2 on the "space" stream. The 2 is what the second
        // hello must report as applied; the snapshot's commit, 3, is a different count.
        std::ofstream(folder / "welcome.txt")
            << protocol::write_frame(protocol::SpaceFrame{1, protocol::FromSpace(protocol::SpaceNews(welcome))}) << "\n"
            << protocol::write_frame(protocol::SpaceFrame{2, protocol::FromSpace(protocol::SpaceNews(snapshot))}) << "\n";
        access->keep_session({{"m1", "Ann", {}, {}, "d"}, "peer-token"});
    }
    void TearDown() override {
        if (link)
            link->stop();
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The fixture keeps the link as well as returning it, so a test may hold a plain reference
    // from *joined(peer) after the returned pointer is gone. Another call replaces the kept link,
    // which is why the tests that loop stop theirs first.
    std::shared_ptr<Link> joined(Peer const& peer) {
        (void)access->set_address(peer.address());
        access->keep_session({{"m1", "Ann", {}, {}, "d"}, "peer-token"});
        link = Link::of(folder / "space", home::Cloud{"s/1"});
        link->join("space", access);
        return link;
    }
    std::vector<std::pair<int, json::Value>> heard() const {
        std::vector<std::pair<int, json::Value>> frames;
        std::istringstream lines(read_all(folder / "heard.txt"));
        std::string line;
        while (std::getline(lines, line)) {
            auto const space = line.find(' ');
            auto const connection = std::stoi(line.substr(0, space));
            // Lines of connection 0, such as "0 path /spaces/s%2F1/connect", hold no JSON and must
            // be skipped before the parse.
            if (connection == 0)
                continue;
            frames.emplace_back(connection, json::parse(line.substr(space + 1)).value());
        }
        return frames;
    }
    fs::path folder;
    std::shared_ptr<CloudAccess> access = std::make_shared<CloudAccess>();
    std::shared_ptr<Link> link;
};

// A missing key, or a value that isn't an object, gives the shared empty value, so lookups can be
// nested without checks and a wrong frame fails a comparison instead. A found value is a reference
// into the argument, which has to outlive it.
json::Value const& at(json::Value const& value, std::string_view key) {
    static json::Value const none;
    auto const* object = value.object();
    auto const* found = object ? object->find(key) : nullptr;
    return found ? *found : none;
}

TEST_F(LinkPeer, HelloComesFirstAndAWriteIsResentUnderItsIdAfterAClose) {
    std::ofstream(folder / "close.txt") << "1000\n";
    Peer peer(folder, "talk");
    auto& link = *joined(peer);
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));
    protocol::WriteAsk ask;
    ask.write.app = "notes";
    auto const id = link.write(ask, [](protocol::WriteNews const&) {});
    auto const resent = [&] {
        for (auto const& [connection, frame] : heard())
            if (connection == 2 && at(frame, "stream") == json::Value("write"))
                return true;
        return false;
    };
    ASSERT_TRUE(cloud_test::wait_for(link, resent)) << read_all(folder / "heard.txt");
    auto const frames = heard();
    EXPECT_NE(read_all(folder / "heard.txt").find("0 path /spaces/s%2F1/connect"), std::string::npos);
    std::map<int, std::vector<json::Value>> by_connection;
    for (auto const& [connection, frame] : frames)
        by_connection[connection].push_back(frame);
    // Both connections must open the same way: numbering starts again at 1 on each, and "space"
    // and "write" count separately, so the hello and the write both have seq 1. Only the write's
    // id ties the second sending to the first.
    for (int connection : {1, 2}) {
        auto const& first = by_connection[connection].front();
        EXPECT_EQ(at(first, "seq"), json::Value(1u));
        EXPECT_EQ(at(first, "stream"), json::Value("space"));
        auto const& hello = at(at(first, "body"), "hello");
        EXPECT_EQ(at(hello, "protocol"), json::Value(1u));
        EXPECT_EQ(at(at(hello, "member"), "id"), json::Value("m1"));
        // The second hello carries the last applied "space" frame of the first connection.
        EXPECT_EQ(at(hello, "applied"), connection == 1 ? json::Value() : json::Value(2u)) << connection;
        // Without this flag a connection that carried no write at all would pass the loop
        // unnoticed.
        bool wrote = false;
        for (auto const& frame : by_connection[connection]) {
            if (at(frame, "stream") != json::Value("write"))
                continue;
            wrote = true;
            EXPECT_EQ(at(frame, "seq"), json::Value(1u));
            EXPECT_EQ(at(at(frame, "body"), "id"), json::Value(id));
        }
        EXPECT_TRUE(wrote) << connection;
    }
}

// The peer's clock at each "<connection> <word> <seconds>" line it logged, in order.
std::vector<double> logged_at(fs::path const& folder, std::string const& word) {
    std::vector<double> at;
    std::istringstream lines(read_all(folder / "heard.txt"));
    std::string line;
    // The spaces on both sides make the word match whole: in "3 open 12.5" the mark " open " is
    // found at 1, and the number is read from 7 on.
    auto const marked = " " + word + " ";
    while (std::getline(lines, line))
        if (auto const found = line.find(marked); found != std::string::npos)
            at.push_back(std::stod(line.substr(found + marked.size())));
    return at;
}

TEST_F(LinkPeer, ACloudThatBreaksEveryConnectionAfterTheHandshakeIsTriedWithTheGrowingBackOff) {
    Peer peer(folder, "break");
    auto& link = *joined(peer);
    auto const opened = [&] { return logged_at(folder, "open"); };
    // Waits 250 ms, 500 ms, 1 s, then 2 s: the fifth connection comes at least 2 s after the fourth.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return opened().size() >= 5; }, std::chrono::seconds(30)));
    // at[3] and at[4] are the fourth and fifth connections. The gaps are only checked from below,
    // a tenth of a second under the nominal 2 s and 1 s, so a slow machine can't fail them.
    auto const at = opened();
    EXPECT_GE(at[4] - at[3], 1.9) << "connections at " << at[0] << ", " << at[1] << ", " << at[2] << ", " << at[3]
                                  << ", " << at[4];
    EXPECT_GE(at[3] - at[2], 0.9);
    EXPECT_EQ(link.reach(), HomeReach::CutOff);
}

// Four connections broken at once let the back-off grow to 2 s; from the fifth on each
// connection takes in a snapshot and then ends its own way. Only a conversation longer than
// the longest wait starts the back-off again at 250 ms: a cloud that closes cleanly right
// after each snapshot is not greeted four times a second. A frame that breaks the protocol,
// or a close that asks to wait (1012, 1013), never starts it again, however long before it.
TEST_F(LinkPeer, TheBackOffStartsAgainAfterALongConversationOnly) {
    struct Row {
        std::string ending;
        bool starts_again;
    };
    for (auto const& row : {Row{"garble", false}, Row{"close-1000", false}, Row{"linger", true},
                            Row{"late-garble", false}, Row{"late-close-1000", true}, Row{"late-close-1013", false},
                            Row{"late-close-1012", false}}) {
        SCOPED_TRACE(row.ending);
        // Both files must go before the next peer starts: the old port would send the link to the
        // previous peer, and old log lines would count towards the six connections and shift every
        // index below.
        fs::remove(folder / "port");
        fs::remove(folder / "heard.txt");
        Peer peer(folder, "break-then-" + row.ending);
        auto& link = *joined(peer);
        ASSERT_TRUE(cloud_test::wait_for(link, [&] { return logged_at(folder, "open").size() >= 6; },
                                         std::chrono::seconds(30)));
        link.stop();
        auto const opened = logged_at(folder, "open");
        auto const broken = logged_at(folder, "broken");
        ASSERT_GE(broken.size(), 1u);
        EXPECT_GE(opened[4] - opened[3], 1.9) << "the back-off had grown to 2 s";
        // From the end of the fifth connection to the opening of the sixth. Measuring from the
        // fifth's opening would add the length of the conversation, which differs between the
        // rows.
        auto const waited = opened[5] - broken[0];
        if (row.starts_again)
            EXPECT_LT(waited, 1.5) << "250 ms and a new connection, far below 2 s, with room for a loaded machine";
        else
            EXPECT_GE(waited, 1.9) << "the back-off stays at 2 s";
    }
}

TEST_F(LinkPeer, RefusalsAndTheTooOldCloseEndTheThread) {
    struct Row {
        std::string mode;
        HomeReach reach;
    };
    // Each refusal status has a reach of its own except 500, which shows as CutOff, just like a
    // connection that breaks.
    for (auto const& row : {Row{"refuse-401", HomeReach::SignedOut}, Row{"refuse-403", HomeReach::NotAMember},
                            Row{"refuse-410", HomeReach::Gone}, Row{"refuse-500", HomeReach::CutOff}}) {
        fs::remove(folder / "port");
        Peer peer(folder, row.mode);
        auto& link = *joined(peer);
        EXPECT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == row.reach; })) << row.mode;
        link.stop();
    }
    fs::remove(folder / "port");
    // Written before the peer starts, as in the first test, but with 4426 in place of 1000: this
    // close must lead to TooOld, not to another connection that carries the write again.
    std::ofstream(folder / "close.txt") << "4426\n";
    Peer peer(folder, "talk");
    auto& link = *joined(peer);
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));
    protocol::WriteAsk ask;
    (void)link.write(ask, [](protocol::WriteNews const&) {});
    EXPECT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == HomeReach::TooOld; }));
}

}
}

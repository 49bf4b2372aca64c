// Scripted conversations between a device's link and a stand-in space.
#include "core/protocol/frame_json.h"
#include "core/protocol/link.h"
#include "core/protocol/space_end.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

Who who() { return Who{"m1", "Ann"}; }
SpaceLook look(std::string name) { return SpaceLook{std::move(name), "H", "#2160E8"}; }
Member ann() { return Member{"m1", "Ann", "blue"}; }

host::Query query(std::string app) {
    return host::Query{std::move(app), Fingerprint::from_str("00112233445566778899aabbccddeeff").value(), {}};
}

WriteAsk write_ask() { return WriteAsk{"", 100, host::Write{"notes", {}, "Change data"}, {}, {}}; }
CallAsk call_ask() { return CallAsk{"", 100, "notes", "calc", "sum", {1, 2}, {}, {}}; }

FromSpace welcome() { return SpaceNews(Welcome{1, Version{1, 0, 0}, ann(), std::nullopt}); }
FromSpace rows(std::uint64_t id) { return QueryNews(query_news::Rows{id, std::nullopt, {}}); }

// One device and the space it talks to, wired back to back.
struct Conversation {
    Link device{LinkSetup{"00c0ffee00c0ffee", Version{0, 0, 4}, who()}};
    SpaceEnd space;

    // A connection opens; gives what the device sent before any answer (the hello).
    std::vector<DeviceFrame> connect() {
        device.opened();
        space.opened();
        return heard();
    }
    // connect(), and the space welcomes the device; gives what the device sent after.
    std::vector<DeviceFrame> connect_and_welcome() {
        connect();
        say(welcome());
        return heard();
    }
    // What the device sent since last asked, as the space reads it.
    std::vector<DeviceFrame> heard() {
        std::vector<DeviceFrame> frames;
        for (auto const& text : device.take_outbox())
            frames.push_back(space.receive(text).value());
        return frames;
    }
    std::optional<Taken> say(FromSpace body) { return device.receive(space.send(std::move(body))).value(); }
    std::optional<Taken> say_text(std::string_view text) { return device.receive(text).value(); }
};

std::vector<Stream> streams_of(std::vector<DeviceFrame> const& frames) {
    std::vector<Stream> streams;
    for (auto const& frame : frames)
        streams.push_back(stream_of(frame.body));
    return streams;
}

template<class T>
T const& body_as(DeviceFrame const& frame) {
    return std::get<T>(frame.body);
}

std::optional<std::uint64_t> applied_of(DeviceFrame const& hello) {
    return std::get<space_ask::Hello>(body_as<SpaceAsk>(hello)).applied;
}

}

TEST(ProtocolLink, GreetsFirstWithSeqOneAndCountsEachStreamFromOne) {
    Link device{LinkSetup{"00c0ffee00c0ffee", Version{0, 0, 4}, who()}};
    device.opened();
    EXPECT_EQ(device.take_outbox(),
              std::vector<std::string>{R"({"seq":1,"stream":"space","body":{"hello":{"protocol":1,"zorv":"0.0.4","member":{"id":"m1","name":"Ann"}}}})"});

    Conversation c;
    c.connect();
    EXPECT_FALSE(c.device.is_conversing());
    c.say(welcome());
    EXPECT_TRUE(c.device.is_conversing());
    c.device.subscribe(query("notes"));
    c.device.search("milk");
    c.device.subscribe(query("notes"));
    auto const frames = c.heard();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].seq, 1u);  // the first "query" frame of the connection
    EXPECT_EQ(frames[1].seq, 1u);  // the first "search" frame
    EXPECT_EQ(frames[2].seq, 2u);
}

TEST(ProtocolLink, ReconnectRestartsCountersAndGreetsWithTheKeptSpaceSeq) {
    Conversation c;
    c.connect_and_welcome();                 // "space" seq 1
    c.say(SpaceNews(People{}));              // "space" seq 2
    c.say(rows(9));
    c.device.subscribe(query("notes"));
    EXPECT_EQ(c.heard().at(0).seq, 1u);
    c.device.closed();

    auto const hello = c.connect();
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].seq, 1u);
    EXPECT_EQ(applied_of(hello[0]), 2u);
    c.say(welcome());                        // the space numbers on: "space" seq 3
    EXPECT_EQ(c.device.applied(), 3u);
    auto const resent = c.heard();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].seq, 1u);            // the resent subscription starts "query" afresh
}

TEST(ProtocolLink, AWelcomeFromASpaceThatLostItsNumberingIsTakenInOncePerConnection) {
    Conversation c;
    c.connect_and_welcome();
    for (int i = 0; i < 8; ++i)
        c.say(SpaceNews(People{}));
    EXPECT_EQ(c.device.applied(), 9u);
    c.device.closed();
    auto const id = c.device.write(write_ask());

    // The space starts again without its numbering: its "space" stream counts from 1.
    c.space = SpaceEnd{};
    c.connect();
    auto const welcomed = c.say(welcome());
    ASSERT_TRUE(welcomed);
    EXPECT_TRUE(c.device.is_conversing());
    EXPECT_EQ(c.device.applied(), 1u);
    auto const resent = c.heard();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(body_as<WriteAsk>(resent[0]).id, id);
    EXPECT_TRUE(c.say(SpaceNews(Snapshot{})));  // seq 2, above the new number
    EXPECT_EQ(c.device.applied(), 2u);

    // Within the connection the numbering holds again: a repeated welcome or older news is dropped.
    EXPECT_FALSE(c.say_text(write_frame(SpaceFrame{1, welcome()})));
    EXPECT_FALSE(c.say_text(R"({"seq":2,"stream":"space","body":{"people":{"members":[]}}})"));
    EXPECT_TRUE(c.heard().empty());
}

TEST(ProtocolLink, TakesInOnlyFramesAboveTheHighestOfTheirStream) {
    Conversation c;
    c.connect_and_welcome();
    auto const space = [](int seq) { return R"({"seq":)" + std::to_string(seq) + R"(,"stream":"space","body":{"people":{"members":[]}}})"; };
    auto const stored = [](int seq) { return R"({"seq":)" + std::to_string(seq) + R"(,"stream":"stored","body":{"values":[]}})"; };
    auto const sheet = R"({"seq":4,"stream":"sheet","body":{"id":"s","kind":"approval","words":"Ok?"}})";

    EXPECT_TRUE(c.say_text(space(5)));
    EXPECT_FALSE(c.say_text(space(5)));      // the same seq again
    EXPECT_FALSE(c.say_text(space(4)));
    EXPECT_TRUE(c.say_text(space(9)));       // after a gap
    EXPECT_EQ(c.device.applied(), 9u);

    EXPECT_TRUE(c.say_text(stored(5)));
    EXPECT_FALSE(c.say_text(stored(3)));
    // Both sheet frames are read (a bad one fails), and every sheet question is dropped.
    EXPECT_TRUE(c.device.receive(sheet).has_value());
    EXPECT_TRUE(c.device.receive(sheet).has_value());
    EXPECT_FALSE(c.say_text(sheet));
    EXPECT_FALSE(c.device.receive(R"({"seq":4,"stream":"sheet","body":{"id":"s","kind":"quiz","words":"?"}})"));

    c.device.closed();
    c.connect();
    EXPECT_TRUE(c.say_text(stored(1)));      // a new connection starts the other streams afresh
    EXPECT_FALSE(c.say_text(space(9)));      // but not "space"
}

TEST(ProtocolLink, AnUnreadableMessageIsAnErrorAndTheNextOneIsRead) {
    Conversation c;
    c.connect_and_welcome();
    char const* bad[] = {"not json", R"({"seq":1,"stream":"presence","body":{}})", R"({"seq":1,"stream":"stored","body":{}})"};
    for (auto const* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(c.device.receive(text));
    }
    EXPECT_TRUE(c.say(Remembered{}));
}

TEST(ProtocolLink, EveryRequestIdComesFromOneCounter) {
    // Subscriptions share the counter of one-off reads, so no two askers on the
    // "query" stream hold the same id.
    Conversation c;
    c.connect_and_welcome();
    EXPECT_EQ(c.device.subscribe(query("notes")), 1u);
    EXPECT_EQ(c.device.read_once(OneOffRead{"notes", "select 1", {}, {}}), 2u);
    EXPECT_EQ(c.device.write(write_ask()), "write-00c0ffee00c0ffee-3");
    EXPECT_EQ(c.device.call(call_ask()), "call-00c0ffee00c0ffee-4");
    EXPECT_EQ(c.device.search("milk"), 5u);
    EXPECT_EQ(c.device.subscribe(query("notes")), 6u);
    EXPECT_EQ(c.device.read_once(OneOffRead{"notes", "select 2", {}, {}}), 7u);

    EXPECT_EQ(c.say(rows(2))->asker, Asker::OneOffRead);
    EXPECT_EQ(c.say(rows(2))->asker, Asker::None);  // the read stopped waiting
    EXPECT_EQ(c.say(rows(1))->asker, Asker::Subscription);
    EXPECT_EQ(c.say(rows(1))->asker, Asker::Subscription);
    EXPECT_EQ(c.say(QueryNews(query_news::Refused{7, "No."}))->asker, Asker::OneOffRead);
    EXPECT_EQ(c.say(WriteNews(write_news::Landed{"write-00c0ffee00c0ffee-3", host::Commit{4, 1}}))->asker, Asker::Write);
    EXPECT_EQ(c.say(CallNews{"call-00c0ffee00c0ffee-4", called::Returned{1}, {}})->asker, Asker::Call);
    EXPECT_EQ(c.say(SearchNews{5, {}})->asker, Asker::Search);
    EXPECT_EQ(c.say(SearchNews{5, {}})->asker, Asker::None);
}

TEST(ProtocolLink, AfterAWelcomeSendsKeptValuesLookAndWaitingRequestsInOrder) {
    Conversation c;
    // Made while no connection is open.
    auto const write_id = c.device.write(write_ask());
    c.device.turn(turn_ask::Undo{"turn-1", 3});
    c.device.search("milk");
    c.device.call(call_ask());
    auto const read_id = c.device.read_once(OneOffRead{"notes", "select 1", {}, {}});
    c.device.subscribe(query("notes"));
    c.device.tell(SpaceAsk(space_ask::Look{look("Old")}));
    c.device.tell(SpaceAsk(space_ask::Look{look("Home")}));
    c.device.remember(Remember{"notes", "sort", "date"});
    c.device.remember(Remember{"notes", "sort", "title"});
    c.device.tell(LiveSent(live_sent::Away{}));  // dropped: it waits for nothing

    auto const hello = c.connect();
    EXPECT_EQ(streams_of(hello), std::vector<Stream>{Stream::Space});
    c.device.remember(Remember{"notes", "filter", "open"});  // before the welcome: waits for it
    c.say(welcome());
    auto const sent = c.heard();
    EXPECT_EQ(streams_of(sent), (std::vector<Stream>{Stream::Stored, Stream::Stored, Stream::Space, Stream::Query,
                                                     Stream::Query, Stream::Write, Stream::Call, Stream::Search, Stream::Turn}));
    EXPECT_EQ(body_as<Remember>(sent[0]), (Remember{"notes", "sort", "title"}));  // the latest value per key
    EXPECT_EQ(body_as<Remember>(sent[1]), (Remember{"notes", "filter", "open"}));
    EXPECT_EQ(body_as<SpaceAsk>(sent[2]), SpaceAsk(space_ask::Look{look("Home")}));
    EXPECT_TRUE(std::holds_alternative<query_ask::Subscribe>(body_as<QueryAsk>(sent[3])));
    EXPECT_TRUE(std::holds_alternative<query_ask::Once>(body_as<QueryAsk>(sent[4])));
    EXPECT_EQ(body_as<WriteAsk>(sent[5]).id, write_id);  // the same id as when it was made

    // Answered requests stop waiting; the rest go again after the next welcome.
    c.say(WriteNews(write_news::Refused{write_id, "No."}));
    c.say(TurnNews{"turn-1", turn_answer::Refused{"No."}});
    c.say(rows(read_id));
    c.say(Remembered{{Remember{"notes", "sort", "title"}, Remember{"notes", "filter", "open"}}});
    auto const still_waiting = std::vector<Stream>{Stream::Query, Stream::Call, Stream::Search};
    c.say(welcome());  // every welcome sends again what waits
    EXPECT_EQ(streams_of(c.heard()), still_waiting);
    c.device.closed();
    EXPECT_EQ(streams_of(c.connect_and_welcome()), still_waiting);
}

TEST(ProtocolLink, AValueRememberedOfflineSurvivesTheSpacesOlderSet) {
    Conversation c;
    c.device.restore_kept({Remember{"notes", "sort", "date"}, Remember{"notes", "size", 2}});
    c.device.remember(Remember{"notes", "sort", "title"});
    EXPECT_EQ(c.device.kept(), (std::vector<Remember>{{"notes", "sort", "title"}, {"notes", "size", 2}}));

    c.connect_and_welcome();
    // A set the space sent before it read the new value does not erase it...
    c.say(Remembered{{Remember{"notes", "sort", "date"}}});
    EXPECT_EQ(c.device.kept(), (std::vector<Remember>{{"notes", "sort", "title"}}));
    // ...one that holds it answers it, and later sets are taken as they come.
    c.say(Remembered{{Remember{"notes", "sort", "title"}}});
    c.say(Remembered{{Remember{"notes", "sort", "date"}}});
    EXPECT_EQ(c.device.kept(), (std::vector<Remember>{{"notes", "sort", "date"}}));
}

TEST(ProtocolLink, AnOutdatedSubscriptionReopensOnceForItsApp) {
    Conversation c;
    c.connect_and_welcome();
    auto const notes = c.device.subscribe(query("notes"));
    auto const notes_again = c.device.subscribe(query("notes"));
    auto const tasks = c.device.subscribe(query("tasks"));
    c.heard();
    auto const outdated = [&](std::uint64_t id) {
        EXPECT_EQ(c.say(QueryNews(query_news::Outdated{id, "Changed."}))->asker, Asker::Subscription);
        return c.heard();
    };
    auto const open = std::vector<DeviceFrame>{DeviceFrame{2, SpaceAsk(space_ask::Open{})}};  // after the hello
    EXPECT_EQ(outdated(notes), open);
    EXPECT_TRUE(outdated(notes_again).empty());
    EXPECT_EQ(outdated(tasks)[0].body, open[0].body);

    // New sources of the app: an outdated answer opens again, once.
    AppState state;
    state.id = "notes";
    state.commit = 8;
    c.say(SpaceNews(Landed{8, {}, {}, {state}, {}, {}, {}}));
    EXPECT_EQ(outdated(notes_again)[0].body, open[0].body);
    EXPECT_TRUE(outdated(notes).empty());
}

TEST(ProtocolLink, DroppedSubscriptionsAndGivenUpTurnsAreNotSentAgain) {
    Conversation c;
    c.connect_and_welcome();
    auto const id = c.device.subscribe(query("notes"));
    c.device.turn(turn_ask::Redo{"turn-9", 2});
    c.heard();
    c.device.drop(id);
    auto const dropped = c.heard();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(body_as<QueryAsk>(dropped[0]), QueryAsk(query_ask::Drop{id}));
    c.device.give_up_turn("turn-9");
    EXPECT_EQ(c.say(TurnNews{"turn-9", turn_answer::Moved{}})->asker, Asker::None);
    EXPECT_EQ(c.say(rows(id))->asker, Asker::None);

    c.device.closed();
    EXPECT_TRUE(c.connect_and_welcome().empty());
}

TEST(ProtocolLink, SpaceEndNumbersItsSpaceStreamAcrossConnections) {
    SpaceEnd space;
    space.opened();
    auto const first = read_space_frame(space.send(welcome())).value();
    auto const query = read_space_frame(space.send(rows(1))).value();
    space.opened();
    auto const again = read_space_frame(space.send(welcome())).value();
    auto const query_again = read_space_frame(space.send(rows(1))).value();
    EXPECT_EQ(first.seq, 1u);
    EXPECT_EQ(again.seq, 2u);
    EXPECT_EQ(query.seq, 1u);
    EXPECT_EQ(query_again.seq, 1u);
    EXPECT_EQ(space.space_seq(), 2u);
}

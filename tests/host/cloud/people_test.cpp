#include "host/live/people.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zorv_host::live {
namespace {

namespace json = zorv_core::json;
using zorv_data::store::Envelope;
using zorv_data::store::LiveKind;
using zorv_core::host::Member;

// What another computer hears on the space's transport; waits are on arrivals, with a
// generous limit, never by sleeping.
struct Heard {
    std::mutex lock;
    std::condition_variable came;
    std::vector<Envelope> envelopes;

    void take(Envelope const& e) {
        {
            std::scoped_lock guard(lock);
            envelopes.push_back(e);
        }
        came.notify_all();
    }
    // The first message from `count` on that holds, or none within the limit.
    std::optional<Envelope> next(std::size_t& count, std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock guard(lock);
        if (!came.wait_for(guard, limit, [&] { return envelopes.size() > count; }))
            return std::nullopt;
        return envelopes[count++];
    }
    std::size_t size() {
        std::scoped_lock guard(lock);
        return envelopes.size();
    }
};

struct Setting {
    std::shared_ptr<zorv_data::store::Loopback> channel = std::make_shared<zorv_data::store::Loopback>();
    People people{Identity::of(Member::make("me", "Me"))};
    std::mutex clock_lock;
    Instant now{};
    Heard heard;
    zorv_data::store::StopListening stop;

    Setting() {
        people.set_clock([this] {
            std::scoped_lock guard(clock_lock);
            return now;
        });
        stop = channel->listen([this](Envelope const& e) {
                           if (e.from.id == "me")
                               heard.take(e);
                       }).value();
        people.connect(channel, Member::make("me", "Me"));
        people.start_pace("test-live");
    }
    ~Setting() {
        people.leave();
        stop();
    }
    void pass(std::chrono::milliseconds ms) {
        std::scoped_lock guard(clock_lock);
        now += ms;
    }
    void from_other(LiveKind kind, std::string app, json::Value value) {
        ASSERT_TRUE(channel->send(Envelope{Member::make("ben", "Ben"), std::move(app), kind, "", std::move(value)}.encode().value()));
    }
};

TEST(LivePeople, BeatsPointersAndGoneGoOutThroughThePaceThread) {
    Setting s;
    std::size_t at = 0;
    s.people.look_at(std::nullopt);
    auto beat = s.heard.next(at);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->kind, LiveKind::Presence);
    EXPECT_EQ(beat->app, "");
    EXPECT_EQ(beat->value, json::Value(nullptr));

    // Another app: its beat goes at once, not after the rest of the 5 s.
    s.people.look_at("notes");
    beat = s.heard.next(at);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->app, "notes");

    // A changed state waits for 50 ms after the last beat, then goes with the beat.
    ASSERT_TRUE(s.people.share_presence("notes", "editing"));
    s.pass(std::chrono::milliseconds(60));
    s.people.beat_now();
    beat = s.heard.next(at);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->kind, LiveKind::Presence);
    EXPECT_EQ(beat->value, json::Value("editing"));

    // A pointer over another app is not shared; over the app looked at it is, and leaving
    // the canvas is a null place. A coordinate that is not finite is null.
    s.people.share_pointer("other", "board", std::pair{1.0, 2.0});
    s.people.share_pointer("notes", "board", std::pair{1.0, std::numeric_limits<double>::quiet_NaN()});
    auto pointer = s.heard.next(at);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->kind, LiveKind::Pointer);
    EXPECT_EQ(pointer->topic, "board");
    EXPECT_EQ(pointer->value, json::Value(json::Array{1.0, nullptr}));
    s.pass(std::chrono::milliseconds(250));
    s.people.share_pointer("notes", "board", std::nullopt);
    pointer = s.heard.next(at);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->value, json::Value(nullptr));

    // Looking away tells the others once.
    s.people.look_away();
    s.people.look_away();
    auto gone = s.heard.next(at);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->kind, LiveKind::Gone);
    s.people.leave();
    EXPECT_EQ(s.heard.size(), at);  // nothing more was sent
}

TEST(LivePeople, ChannelMessagesAreHeldToTheirRateAndEventsToTheirSize) {
    Setting s;
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(s.people.send_live("notes", "moves", i));
    auto const over = s.people.send_live("notes", "moves", 30);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), rate_warning());
    EXPECT_TRUE(s.people.send_live("notes", "moves", 31));  // dropped, warned once a second
    std::size_t at = 0;
    for (int i = 0; i < 30; ++i) {
        auto const sent = s.heard.next(at);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->value, json::Value(i));
    }
    s.pass(std::chrono::seconds(1));
    EXPECT_TRUE(s.people.send_live("notes", "moves", 32));
    auto const later = s.heard.next(at);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->value, json::Value(32));

    // 4096 bytes of JSON go; one more is refused with the limit's sentence and nothing sent.
    EXPECT_TRUE(s.people.emit_live("notes", "saved", std::string(4094, 'a')));
    auto const refused = s.people.emit_live("notes", "saved", std::string(4095, 'a'));
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
    auto const event = s.heard.next(at);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, LiveKind::Event);
    s.people.leave();
    EXPECT_EQ(s.heard.size(), at);
}

TEST(LivePeople, OthersAreHeardAndForgottenWhenGoneOrQuiet) {
    // What the listener reaches outlives the people's thread, which may still call it as
    // the test ends.
    std::mutex lock;
    std::condition_variable left_came;
    std::vector<std::string> left;
    Setting s;
    s.people.on_left([&](std::string const& member) {
        {
            std::scoped_lock guard(lock);
            left.push_back(member);
        }
        left_came.notify_all();
    });
    auto const wait_left = [&](std::size_t n) {
        std::unique_lock guard(lock);
        return left_came.wait_for(guard, std::chrono::seconds(10), [&] { return left.size() >= n; });
    };
    auto const wait_seen = [&] {
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.people.seen().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !s.people.seen().empty();
    };
    s.from_other(LiveKind::Presence, "notes", "reading");
    ASSERT_TRUE(wait_seen());
    EXPECT_EQ(s.people.seen().at("ben").state, json::Value("reading"));
    EXPECT_EQ(s.people.seen().at("ben").app, std::optional<std::string>("notes"));
    s.from_other(LiveKind::Gone, "", nullptr);
    ASSERT_TRUE(wait_left(1));
    EXPECT_TRUE(s.people.seen().empty());

    // Heard again, then quiet for 15 s: forgotten at the next tick.
    s.from_other(LiveKind::Presence, "", nullptr);
    ASSERT_TRUE(wait_seen());
    s.pass(std::chrono::seconds(15));
    s.people.beat_now();  // nothing looked at: no beat, but the thread ticks within 1 s
    ASSERT_TRUE(wait_left(2));
    EXPECT_EQ(left, (std::vector<std::string>{"ben", "ben"}));
}

}
}

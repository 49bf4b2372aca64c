// What the live layer makes of the envelopes it hears: the notes it tells the window, in
// their order, and the lists the window reads back. Envelopes are handed to People::heard
// directly, as the pace thread would.
#include "core/typing/wire_json.h"
#include "host/live/people.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zorv_host::live {
namespace {

namespace json = zorv_core::json;
using zorv_core::host::Member;
using zorv_data::members::MemberRecord;
using zorv_data::store::Envelope;
using zorv_data::store::LiveKind;

struct Hearing {
    People people{Identity::of(Member::make("me", "Me"))};
    std::vector<LiveNote> notes;
    std::vector<zorv_core::host::AppEvent> events;
    std::vector<MemberRecord> records{{Member::make("me", "Me"), 1, 2, std::nullopt}};
    int reads = 0;

    Hearing() {
        people.on_note([this](LiveNote const& note) { notes.push_back(note); });
        people.on_event([this](zorv_core::host::AppEvent const& event) { events.push_back(event); });
        people.read_members_with([this]() -> std::optional<std::vector<MemberRecord>> {
            ++reads;
            return records;
        });
    }
    std::vector<LiveNote> hear(Member const& from, LiveKind kind, std::string app, std::string topic, json::Value value) {
        notes.clear();
        people.heard(Envelope{from, std::move(app), kind, std::move(topic), std::move(value)});
        return notes;
    }
};

Member const ben = Member::make("ben", "Ben");
Member const me = Member::make("me", "Me");
using Notes = std::vector<LiveNote>;

TEST(LiveNotes, PresenceMovesAndPointersTellTheirNotesInOrder) {
    Hearing h;
    EXPECT_EQ(h.hear(me, LiveKind::Presence, "a", "", 1), Notes{});  // our own, handed back
    EXPECT_TRUE(h.people.seen().empty());

    // Someone new without a record: the members are read again once.
    h.records.push_back({ben, 3, 4, std::nullopt});
    EXPECT_EQ(h.hear(ben, LiveKind::Presence, "a", "", 1), (Notes{note::Members{}, note::Presence{"a"}}));
    EXPECT_EQ(h.reads, 1);
    EXPECT_EQ(h.hear(ben, LiveKind::Presence, "a", "", 1), Notes{});  // the same again: only renewed
    EXPECT_EQ(h.hear(ben, LiveKind::Presence, "a", "", 2), (Notes{note::Presence{"a"}}));
    EXPECT_EQ(h.reads, 1);
    ASSERT_EQ(h.people.presence("a").size(), 1u);
    EXPECT_EQ(h.people.presence("a")[0].state, json::Value(2));

    // Pointer values: two finite numbers set it; anything else removes it.
    auto const inf = std::numeric_limits<double>::infinity();
    struct Row {
        json::Value value;
        bool set;
    };
    for (auto const& row : {Row{json::Array{1, 2}, true}, Row{json::Array{1}, false}, Row{json::Array{3.5, -1}, true},
                            Row{nullptr, false}, Row{json::Array{1.0, inf}, false}, Row{json::Array{"1", 2}, false}}) {
        EXPECT_EQ(h.hear(ben, LiveKind::Pointer, "a", "board", row.value), (Notes{note::Pointers{"a"}}));
        EXPECT_EQ(h.people.pointers("a").size(), row.set ? 1u : 0u) << json::compact(row.value);
    }
    h.hear(ben, LiveKind::Pointer, "a", "board", json::Array{5, 6});
    ASSERT_EQ(h.people.pointers("a").size(), 1u);
    EXPECT_EQ(h.people.pointers("a")[0], (zorv_core::host::Pointer{"ben", "Ben", ben.color, "board", 5, 6}));

    // From app a to app b: a's presence, the pointer left on a, then b's presence.
    EXPECT_EQ(h.hear(ben, LiveKind::Presence, "b", "", 2),
              (Notes{note::Presence{"a"}, note::Pointers{"a"}, note::Presence{"b"}}));
    EXPECT_TRUE(h.people.presence("a").empty());
    EXPECT_TRUE(h.people.pointers("a").empty());

    // The space without an app: here, in no app's presence.
    EXPECT_EQ(h.hear(ben, LiveKind::Presence, "", "", nullptr), (Notes{note::Presence{"b"}}));
    EXPECT_TRUE(h.people.presence("b").empty());
    auto const members = h.people.members(me, 99);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(members[1].here);

    EXPECT_EQ(h.hear(ben, LiveKind::Gone, "", "", nullptr), (Notes{note::Members{}}));
    EXPECT_EQ(h.hear(ben, LiveKind::Gone, "", "", nullptr), Notes{});  // no longer seen: nothing
    EXPECT_FALSE(h.people.members(me, 99)[1].here);
}

TEST(LiveNotes, ChannelEventsAndTypingStepsReachTheirListeners) {
    Hearing h;
    EXPECT_EQ(h.hear(ben, LiveKind::Channel, "a", "moves", 7), (Notes{note::Channel{"a", "moves", 7, ben}}));
    EXPECT_EQ(h.hear(me, LiveKind::Channel, "a", "moves", 7), Notes{});
    EXPECT_EQ(h.hear(ben, LiveKind::Event, "a", "saved", 1), Notes{});
    EXPECT_EQ(h.events, (std::vector<zorv_core::host::AppEvent>{{"a", "saved", 1}}));

    // Typing steps count whoever typed, our own too; an unreadable one is dropped.
    zorv_core::typing::TypingStep const step = zorv_core::typing::Kept{"me", 1, 2};
    EXPECT_EQ(h.hear(me, LiveKind::TypingStep, "a", "notes/1/title", zorv_core::typing::to_json(step)),
              (Notes{note::Typing{"a", "notes/1/title", step}}));
    EXPECT_EQ(h.hear(ben, LiveKind::TypingStep, "a", "notes/1/title", "nonsense"), Notes{});
    EXPECT_EQ(h.hear(ben, LiveKind::Typing, "a", "notes/1/title", nullptr), Notes{});
}

TEST(LiveNotes, MembersComeYouFirstThenThoseHereThenByNameInLowerCase) {
    Hearing h;
    h.records = {{Member::make("z", "bob"), 5, 6, std::nullopt},
                 {Member::make("y", "Anna"), 7, 8, std::nullopt},
                 {Member::make("me", "Old name"), 1, 2, std::nullopt}};
    h.people.refresh_members();
    h.hear(Member::make("x", "Carl"), LiveKind::Presence, "", "", nullptr);  // here, no record
    auto const list = h.people.members(me, 42);
    std::vector<std::string> names;
    for (auto const& m : list)
        names.push_back(m.member.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Me", "Carl", "Anna", "bob"}));
    EXPECT_TRUE(list[0].you);
    EXPECT_EQ(list[0].joined_at, 1);  // the record's times, the person's own name
    EXPECT_EQ(list[1].joined_at, 42);
    EXPECT_EQ(list[1].last_seen_at, 42);
    EXPECT_FALSE(list[2].here);

    // Without any record the person is still listed, here.
    Hearing bare;
    bare.records.clear();
    bare.people.refresh_members();
    ASSERT_EQ(bare.people.members(me, 3).size(), 1u);
    EXPECT_TRUE(bare.people.members(me, 3)[0].you);
}

TEST(LiveNotes, PeopleQuietFor15SecondsLeaveWithTheirNotes) {
    Hearing h;
    std::mutex lock;
    Instant now{};
    h.people.set_clock([&] {
        std::scoped_lock guard(lock);
        return now;
    });
    auto const channel = std::make_shared<zorv_data::store::Loopback>();
    std::mutex notes_lock;
    std::condition_variable told;
    std::vector<LiveNote> notes;
    h.people.on_note([&](LiveNote const& note) {
        {
            std::scoped_lock guard(notes_lock);
            notes.push_back(note);
        }
        told.notify_all();
    });
    h.people.connect(channel, me);
    h.people.start_pace("test-notes");
    h.people.heard(Envelope{ben, "a", LiveKind::Presence, "", 1});
    h.people.heard(Envelope{ben, "a", LiveKind::Pointer, "board", json::Array{1, 2}});
    {
        std::scoped_lock guard(notes_lock);
        notes.clear();
    }
    {
        std::scoped_lock guard(lock);
        now += std::chrono::seconds(15);
    }
    std::unique_lock guard(notes_lock);
    // The pace thread ticks within 1 s and forgets Ben with his presence and pointer.
    ASSERT_TRUE(told.wait_for(guard, std::chrono::seconds(10), [&] { return notes.size() >= 3; }));
    EXPECT_EQ(notes, (Notes{note::Members{}, note::Presence{"a"}, note::Pointers{"a"}}));
    guard.unlock();
    h.people.leave();
}

TEST(LiveNotes, ATypingAskGoesOutAsATypingMessageOfTheCell) {
    People people{Identity::of(me)};
    auto const channel = std::make_shared<zorv_data::store::Loopback>();
    std::mutex lock;
    std::condition_variable came;
    std::vector<Envelope> sent;
    auto stop = channel->listen([&](Envelope const& e) {
                           {
                               std::scoped_lock guard(lock);
                               sent.push_back(e);
                           }
                           came.notify_all();
                       }).value();
    people.connect(channel, me);
    people.start_pace("test-typing");
    zorv_core::typing::TypingAsk const ask = zorv_core::typing::Join{"me"};
    ASSERT_TRUE(people.share_typing("a", "notes/1/title", ask));
    // A cell name is a topic: over 200 bytes is refused with the limit's sentence.
    auto const long_cell = people.share_typing("a", std::string(201, 'c'), ask);
    ASSERT_FALSE(long_cell);
    EXPECT_NE(long_cell.error().find("200"), std::string::npos) << long_cell.error();
    std::unique_lock guard(lock);
    ASSERT_TRUE(came.wait_for(guard, std::chrono::seconds(10), [&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0].kind, LiveKind::Typing);
    EXPECT_EQ(sent[0].topic, "notes/1/title");
    EXPECT_EQ(sent[0].value, zorv_core::typing::to_json(ask));
    guard.unlock();
    people.leave();
    stop();
}

}
}

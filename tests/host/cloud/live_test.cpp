/*
 * Checks live messages (presence, pointers, typing, channel messages) on their way between two
 * computers sharing a cloud space. The first test runs the conversions alone, with no cloud: an
 * Envelope becomes a protocol message through live_sent_of, and envelope_of turns a heard message
 * back into an Envelope. The second sends encoded envelopes from Ann's LinkLive to Ben's. The
 * third goes through the spaces' own live layer and reads the notes their windows would get.
 * Messages arrive in the background, so the cloud tests wait until both links are reached, then
 * poll for what they expect.
 */
#include "cloud_fixture.h"
#include "core/typing/wire_json.h"
#include "host/cloud/calls.h"
#include "host/cloud/live.h"
#include "host/live/people.h"
#include "host/space/person.h"
#include "host/turns/answer.h"
#include "host/cloud/members.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
using zorv_data::store::Envelope;
using zorv_data::store::LiveKind;

// The sender is always m1, Ann; tests vary only the kind, app, topic and value.
Envelope envelope(LiveKind kind, std::string app, std::string topic, json::Value value) {
    return {zorv_core::host::Member::make("m1", "Ann"), std::move(app), kind, std::move(topic), std::move(value)};
}

// live_sent_of has three outcomes: a message, success with nothing to send, or an error. That is
// why .value() is taken first and the optional inside it is tested afterwards.
TEST(CloudLive, EnvelopesAsTheLinkSendsThem) {
    auto const inf = std::numeric_limits<double>::infinity();
    struct Row {
        json::Value value;
        std::optional<protocol::Point> at;
    };
    // Only two finite numbers make a point. One number, a string among them, infinity or null
    // still give a Pointer message, but with no position in it.
    for (auto const& row : {Row{json::Array{10, 20}, protocol::Point{10, 20}}, Row{json::Array{10}, std::nullopt},
                            Row{json::Array{10, "a"}, std::nullopt}, Row{json::Array{10.0, inf}, std::nullopt},
                            Row{nullptr, std::nullopt}}) {
        auto const body = live_sent_of(envelope(LiveKind::Pointer, "a", "canvas", row.value)).value();
        ASSERT_TRUE(body);
        EXPECT_EQ(std::get<protocol::live_sent::Pointer>(*body).at, row.at);
    }
    // An empty app name in the envelope becomes an absent app in the message, not an empty string.
    auto const presence = live_sent_of(envelope(LiveKind::Presence, "", "", 1)).value();
    EXPECT_FALSE(std::get<protocol::live_sent::Presence>(*presence).app);
    auto const join = zorv_core::typing::to_json(zorv_core::typing::TypingAsk{});
    EXPECT_TRUE(live_sent_of(envelope(LiveKind::Typing, "a", "cell", join)).value());
    // A typing value that can't be read as an ask, here the number 3, is an error. A TypingStep
    // below is no error: it succeeds with nothing to send.
    EXPECT_FALSE(live_sent_of(envelope(LiveKind::Typing, "a", "cell", 3)));
    EXPECT_FALSE(live_sent_of(envelope(LiveKind::TypingStep, "a", "cell", nullptr)).value());

    // The way back: Gone carries no value and a pointer may have no position, and both become a
    // null value in the envelope.
    auto const gone = envelope_of(protocol::LiveHeard(protocol::live_heard::Gone{zorv_core::host::Member::make("m2", "Ben")}));
    EXPECT_EQ(gone.kind, LiveKind::Gone);
    EXPECT_EQ(gone.value, json::Value(nullptr));
    auto const pointer = envelope_of(protocol::LiveHeard(protocol::live_heard::Pointer{zorv_core::host::Member::make("m2", "Ben"), "a", "c", std::nullopt}));
    EXPECT_EQ(pointer.value, json::Value(nullptr));
}

TEST(CloudLive, PresenceAndPointersReachTheOtherRoot) {
    cloud_test::CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& [ann, ann_space] = *made;
    auto const space = ann_space.link()->cloud_id();
    auto const joined = cloud_test::ben_joins(cloud, ann, space);
    ASSERT_TRUE(joined);
    auto& ben = *joined->root;
    // Ben's root opens the same space by its cloud id; "shared" is the name it goes by on his own
    // root.
    auto ben_space = open_cloud_space(ben, "shared", space);
    ASSERT_TRUE(ben_space);
    auto& ann_link = *ann_space.link();
    auto& ben_link = *ben_space->link();
    ASSERT_TRUE(cloud_test::wait_for(ann_link, [&] { return ann_link.reach() == home::HomeReach::Reached; }));
    ASSERT_TRUE(cloud_test::wait_for(ben_link, [&] { return ben_link.reach() == home::HomeReach::Reached; }));

    LinkLive ann_live(ann_space.link());
    LinkLive ben_live(ben_space->link());
    // Guards heard, which the listener fills while the test is polling it.
    std::mutex lock;
    std::vector<Envelope> heard;
    auto stop = ben_live.listen([&](Envelope const& e) {
        std::scoped_lock guard(lock);
        heard.push_back(e);
    }).value();
    ASSERT_TRUE(ann_live.send(envelope(LiveKind::Presence, "notes", "", "typing").encode().value()));
    ASSERT_TRUE(ann_live.send(envelope(LiveKind::Pointer, "notes", "board", json::Array{10, 20}).encode().value()));
    // Other live messages may come between; these two come in the order sent.
    auto const found = [&] {
        // Returns a copy taken under the lock, so the checks below run without holding up the
        // listener. Messages of other apps are dropped, which lets ours[0] and ours[1] be checked
        // by position.
        std::scoped_lock guard(lock);
        std::vector<Envelope> ours;
        for (auto const& e : heard)
            if (e.app == "notes")
                ours.push_back(e);
        return ours;
    };
    ASSERT_TRUE(cloud_test::wait_for(ben_link, [&] { return found().size() >= 2; }));
    auto const ours = found();
    EXPECT_EQ(ours[0].kind, LiveKind::Presence);
    EXPECT_EQ(ours[0].from.name, "Ann");
    EXPECT_EQ(ours[0].value, json::Value("typing"));
    EXPECT_EQ(ours[1].kind, LiveKind::Pointer);
    EXPECT_EQ(ours[1].topic, "board");
    // Sent as the integers 10 and 20, the position passes through a protocol::Point and is
    // compared as 10.0 and 20.0.
    EXPECT_EQ(ours[1].value, json::Value(json::Array{10.0, 20.0}));
    stop();
}

// Two roots share a space through the local cloud: what one shares reaches the other's
// window as notes, through the real live layer of each space, and a typing ask comes back
// as steps to both typists.
TEST(CloudLive, PresenceChannelMessagesAndTypingReachTheWindowsOfBothRoots) {
    cloud_test::CloudFixture cloud(true);
    auto ann_shared = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(ann_shared);
    auto& [ann, ann_space] = *ann_shared;
    auto& ann_link = *ann_space.link();
    ASSERT_TRUE(cloud_test::land_bare_notes(ann_space));
    zorv_core::host::Write write{"notes", {zorv_core::host::Edit(zorv_core::host::Insert{"notes", json::Object().add("title", "milk")})}, "Add milk"};
    ASSERT_TRUE(write_on_behalf(ann_space, write, {}));
    auto const row = read_for_client(ann_space, {"notes", "select id from notes", {}, std::nullopt}).value();
    ASSERT_EQ(row.size(), 1u);
    // A cell is named table, row id, column, with the id as compact JSON: id 7 gives
    // notes/7/title, while a text id would keep its quotes.
    auto const cell = "notes/" + json::compact(*row[0].find("id")) + "/title";

    auto const joined = cloud_test::ben_joins(cloud, ann, ann_link.cloud_id());
    ASSERT_TRUE(joined);
    auto& ben = *joined->root;
    auto ben_space = open_cloud_space(ben, "shared", ann_link.cloud_id()).value();
    auto& ben_link = *ben_space.link();
    ASSERT_TRUE(cloud_test::wait_for(ben_link, [&] { return ben_link.reach() == home::HomeReach::Reached; }));
    // Both queues start hearing before anything is shared, so the first notes can't be missed.
    auto ann_notes = space::NoteQueue::hearing(ann_space);
    auto ben_notes = space::NoteQueue::hearing(ben_space);
    std::vector<live::LiveNote> ann_heard, ben_heard;
    // take() hands over the waiting notes, so they are gathered in heard and the whole list is
    // searched at every poll. A note that came during an earlier wait therefore still counts.
    auto const seen_by = [&](space::NoteQueue& queue, std::vector<live::LiveNote>& heard, auto&& holds) {
        return cloud_test::wait_for(ben_link, [&] {
            for (auto& note : queue.take())
                heard.push_back(std::move(note));
            return std::any_of(heard.begin(), heard.end(), holds);
        });
    };

    // Ann looks at the notes app and shares her presence: Ben's window hears it.
    space::look_at(ann_space, std::string("notes"));
    ASSERT_TRUE(ann_space.people().share_presence("notes", "reading"));
    ASSERT_TRUE(seen_by(*ben_notes, ben_heard, [](live::LiveNote const& n) {
        auto const* p = std::get_if<live::note::Presence>(&n);
        return p && p->app == "notes";
    }));
    // Looking at the app shares a presence without a state first; the shared one follows.
    ASSERT_TRUE(cloud_test::wait_for(ben_link, [&] {
        auto const here = space::presence(ben_space, "notes");
        return !here.empty() && here[0].state == json::Value("reading");
    }));
    EXPECT_EQ(space::presence(ben_space, "notes")[0].member.name, "Ann");
    auto const members = space::members(ben_space);
    ASSERT_GE(members.size(), 2u);
    // Ben's list puts himself first, so Ann is looked for by name rather than by position.
    EXPECT_TRUE(members[0].you);
    EXPECT_TRUE(std::any_of(members.begin(), members.end(), [](auto const& m) { return m.member.name == "Ann" && m.here; }));

    // A channel message of Ann's app reaches Ben's, with its sender.
    ASSERT_TRUE(ann_space.people().send_live("notes", "moves", 3));
    ASSERT_TRUE(seen_by(*ben_notes, ben_heard, [](live::LiveNote const& n) {
        auto const* c = std::get_if<live::note::Channel>(&n);
        return c && c->topic == "moves" && c->sender.name == "Ann" && c->value == json::Value(3);
    }));

    // Ann joins the typing of the cell: the cloud's steps reach both windows.
    auto const me = ann.services().cloud->session()->account.id;
    // The join names Ann by the account id of her cloud session.
    ASSERT_TRUE(space::share_typing(ann_space, "notes", cell, zorv_core::typing::Join{me}));
    auto const typing = [&](live::LiveNote const& n) {
        auto const* t = std::get_if<live::note::Typing>(&n);
        return t && t->app == "notes" && t->cell == cell;
    };
    // Ann hears the typing of her own ask, and Ben hears it without having joined the cell.
    EXPECT_TRUE(seen_by(*ann_notes, ann_heard, typing));
    EXPECT_TRUE(seen_by(*ben_notes, ben_heard, typing));
}

}
}

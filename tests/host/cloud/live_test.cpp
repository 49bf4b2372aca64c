#include "cloud_fixture.h"
#include "core/typing/wire_json.h"
#include "host/cloud/live.h"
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

Envelope envelope(LiveKind kind, std::string app, std::string topic, json::Value value) {
    return {zorv_core::host::Member::make("m1", "Ann"), std::move(app), kind, std::move(topic), std::move(value)};
}

TEST(CloudLive, EnvelopesAsTheLinkSendsThem) {
    auto const inf = std::numeric_limits<double>::infinity();
    struct Row {
        json::Value value;
        std::optional<protocol::Point> at;
    };
    for (auto const& row : {Row{json::Array{10, 20}, protocol::Point{10, 20}}, Row{json::Array{10}, std::nullopt},
                            Row{json::Array{10, "a"}, std::nullopt}, Row{json::Array{10.0, inf}, std::nullopt},
                            Row{nullptr, std::nullopt}}) {
        auto const body = live_sent_of(envelope(LiveKind::Pointer, "a", "canvas", row.value)).value();
        ASSERT_TRUE(body);
        EXPECT_EQ(std::get<protocol::live_sent::Pointer>(*body).at, row.at);
    }
    auto const presence = live_sent_of(envelope(LiveKind::Presence, "", "", 1)).value();
    EXPECT_FALSE(std::get<protocol::live_sent::Presence>(*presence).app);
    auto const join = zorv_core::typing::to_json(zorv_core::typing::TypingAsk{});
    EXPECT_TRUE(live_sent_of(envelope(LiveKind::Typing, "a", "cell", join)).value());
    EXPECT_FALSE(live_sent_of(envelope(LiveKind::Typing, "a", "cell", 3)));
    EXPECT_FALSE(live_sent_of(envelope(LiveKind::TypingStep, "a", "cell", nullptr)).value());

    auto const gone = envelope_of(protocol::LiveHeard(protocol::live_heard::Gone{zorv_core::host::Member::make("m2", "Ben")}));
    EXPECT_EQ(gone.kind, LiveKind::Gone);
    EXPECT_EQ(gone.value, json::Value(nullptr));
    auto const pointer = envelope_of(protocol::LiveHeard(protocol::live_heard::Pointer{zorv_core::host::Member::make("m2", "Ben"), "a", "c", std::nullopt}));
    EXPECT_EQ(pointer.value, json::Value(nullptr));
}

TEST(CloudLive, PresenceAndPointersReachTheOtherRoot) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    auto ann_space = make_cloud_space(ann, "shared", {"Shared", "S", "blue"});
    ASSERT_TRUE(ann_space);
    auto const space = ann_space->link()->cloud_id();
    InvitationAsked asked;
    asked.whom = Whom::Anyone;
    auto const invitation = invite_to_cloud_space(ann, space, asked).value();
    auto& ben = cloud.root("ben");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ben, "Ben", "b"));
    ASSERT_TRUE(accept_cloud_offer(ben, find_cloud_invitation(ben, invitation.code).value()));
    auto ben_space = open_cloud_space(ben, "shared", space);
    ASSERT_TRUE(ben_space);
    auto& ann_link = *ann_space->link();
    auto& ben_link = *ben_space->link();
    ASSERT_TRUE(cloud_test::wait_for(ann_link, [&] { return ann_link.reach() == home::HomeReach::Reached; }));
    ASSERT_TRUE(cloud_test::wait_for(ben_link, [&] { return ben_link.reach() == home::HomeReach::Reached; }));

    LinkLive ann_live(ann_space->link());
    LinkLive ben_live(ben_space->link());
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
    EXPECT_EQ(ours[1].value, json::Value(json::Array{10.0, 20.0}));
    stop();
}

}
}

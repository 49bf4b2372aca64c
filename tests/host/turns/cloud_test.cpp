// Turns and data hosts of a space kept in the cloud, as far as this computer decides them:
// why a change can't go in now, and who is to see a changed layout.
#include "host/cloud/link.h"
#include "host/data_host/app_data.h"
#include "host/home.h"
#include "host/scratch.h"
#include "host/space/layout.h"
#include "host/turns/answer.h"
#include "host/turns/finish.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
namespace protocol = zorv_core::protocol;
using host_test::cloud_space;
using host_test::Scratch;
using zorv_host::home::HomeReach;

TEST(CloudTurns, AnUnreachedCloudTellsTheAgentWhy) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    space.link()->set_reach(HomeReach::Reached);
    auto copy = turns::work_copy(space, "chat-1");
    ASSERT_TRUE(copy) << copy.error().to_string();
    EXPECT_TRUE(fs::exists(copy->dir / "default-layout/app.json"));  // made from the link's copy
    struct Case {
        HomeReach reach;
        std::string words;
    } const cases[] = {
        {HomeReach::Connecting, "tallowin cloud can't be reached right now, so this change can't be applied there yet. "
                                "Tell the person their change goes in once tallowin cloud is back, and apply it again then"},
        {HomeReach::NotAMember, "The person isn't a member of this space any more, so no change can be applied to it. Tell "
                                "them someone in it can invite them again, and that Remove from this computer in the "
                                "space's menu takes it off this computer"},
        {HomeReach::Gone, "tallowin cloud doesn't have this space any more, so no change can be applied to it. Tell the "
                          "person, and that Remove from this computer in the space's menu takes it off this computer"},
    };
    for (auto const& c : cases) {
        space.link()->set_reach(c.reach);
        auto finished = turns::finish_turn_choosing(*copy, "agent:claude", "", turns::WhoSeesLayout::Unchosen);
        ASSERT_TRUE(finished);
        EXPECT_EQ(*finished, turns::TurnOutcome{(turns::turn_outcome::Problems{{{"AGENTS.md", c.words, 1, 1}}})});
    }
}

// A person who may change the shared layout and keeps none of their own is asked who is to
// see the agent's layout; one who may not gets their own layout without a question.
TEST(CloudTurns, AChangedSharedLayoutAsksWhoIsToSeeIt) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    space.link()->set_reach(HomeReach::Reached);
    space.link()->set_held_roles({{}, zorv_core::roles::SpaceRole::Admin});
    auto made = turns::work_copy(space, "chat-1");
    ASSERT_TRUE(made) << made.error().to_string();
    auto copy = *made;
    auto const app_tsx = copy.dir / "default-layout/app.tsx";
    host_test::write_file(app_tsx, host_test::read_file(app_tsx) + "\n");
    auto asked = turns::finish_turn_choosing(copy, "agent:claude", "", turns::WhoSeesLayout::Unchosen);
    ASSERT_TRUE(asked) << asked.error().to_string();
    EXPECT_EQ(*asked, turns::TurnOutcome{turns::turn_outcome::AskWhoSeesLayout{}});
    space.link()->set_held_roles({{}, zorv_core::roles::SpaceRole::Member});
    auto chosen = turns::finish_turn_choosing(copy, "agent:claude", "", turns::WhoSeesLayout::Unchosen);
    ASSERT_TRUE(chosen) << chosen.error().to_string();
    // Asked as the person's own layout, which no cloud client carries yet: it comes back as
    // the cloud being out of reach.
    ASSERT_TRUE(std::holds_alternative<turns::turn_outcome::Problems>(*chosen));
    EXPECT_EQ(std::get<turns::turn_outcome::Problems>(*chosen).problems.at(0).message, turns::unreached_words(space));
}

TEST(CloudTurns, TheLayoutShowsNoNoteWhereTheSpaceIsGoneForThePerson) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    auto layout = zorv_host::data_host::AppData::of(space, "default-layout");
    auto notes = zorv_host::data_host::AppData::of(space, "notes");
    space.link()->set_reach(HomeReach::Reached);
    EXPECT_EQ(notes->note(), std::nullopt);
    for (auto reach : {HomeReach::NotAMember, HomeReach::Gone}) {
        space.link()->set_reach(reach);
        EXPECT_EQ(layout->note(), std::nullopt);
        EXPECT_EQ(notes->note(), zorv_host::cloud::note_of(reach));  // the link says why
    }
    space.link()->set_reach(HomeReach::Connecting);
    EXPECT_EQ(layout->note(), zorv_host::cloud::unreached_text());
}

}

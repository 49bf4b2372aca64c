/*
 * Checks which layout a person sees in a space and what happens when they choose another, on this
 * computer and in the cloud. Asked receives the turns the choices ask for, keeps them and gives a
 * preset answer, so a test can read what was asked or see that nothing was. A cloud space takes
 * its state from its link, which keep_own_layout fills before layout_seen or a choice reads it. On
 * this computer, going back to the official layout works on the folder and the store without a
 * turn.
 */
#include "host/space/layout.h"

#include "data/store/store.h"
#include "host/cloud/link.h"
#include "host/files.h"
#include "host/home.h"
#include "host/space/sources.h"
#include "host/typing/sdk.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using host_test::cloud_space;
using host_test::Scratch;
using zorv_host::space::SeenLayout;
using zorv_host::space::Space;

// Keeps the turns asked and answers each with `answer`.
struct Asked {
    // Landed unless a test sets something else. No value means that the cloud couldn't be reached.
    std::optional<protocol::TurnAnswer> answer = protocol::turn_answer::Landed{};
    std::vector<protocol::turn_ask::Apply> turns;
    zorv_host::space::TurnAnswering answering() {
        // The lambda holds a pointer to this object, so the Asked has to stay in place for as long
        // as the function is in use.
        return [this](Space const&, protocol::TurnAsk ask) -> zorv_core::Result<std::optional<protocol::TurnAnswer>> {
            // std::get throws on another kind of ask, so a choice that sent one would fail its
            // test.
            turns.push_back(std::get<protocol::turn_ask::Apply>(std::move(ask)));
            return answer;
        };
    }
};

void keep_own_layout(Space const& space, zorv_host::space::Files files, std::optional<std::uint64_t> forked_from) {
    // The snapshot is changed as a copy and kept whole, so what else it holds stays as it was.
    auto snapshot = space.link()->snapshot();
    protocol::OwnLayout own;
    own.sources.files = std::move(files);
    // This number comes back as made_from of the person's own layout in the turn below.
    own.commit = 9;
    own.forked_from = forked_from;
    snapshot.own_layout = own;
    space.link()->keep(snapshot);
}

TEST(LayoutSeen, OnThisComputerOnlyTheSpacesLayoutWhichThePersonMayChange) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    EXPECT_EQ(zorv_host::space::layout_seen(space), (SeenLayout{false, false, false, false, true}));
    auto const manifest = space.apps_dir() / "default-layout/app.json";
    auto text = host_test::read_file(manifest);
    // The key goes right behind the first brace and brings its own comma, so the rest of the
    // manifest stays valid JSON. Nothing is landed here, so the forked flag below comes from the
    // file on disk.
    text.insert(text.find('{') + 1, "\"forkedFrom\": \"default-layout\", ");
    host_test::write_file(manifest, text);
    EXPECT_TRUE(zorv_host::space::layout_seen(space).forked);
    Asked asked;
    EXPECT_EQ(zorv_host::space::use_space_layout(space, asked.answering()).error().to_string(),
              "a space on this computer has only the space's layout");
    EXPECT_EQ(zorv_host::space::use_own_layout_for_everyone(space, asked.answering()).error().to_string(),
              "there is no layout of your own to use for everyone");
    // Both choices were refused before a turn was asked.
    EXPECT_TRUE(asked.turns.empty());
}

TEST(LayoutSeen, InTheCloudFollowsTheLinksCopyAndTheMembersRole) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    EXPECT_EQ(zorv_host::space::layout_seen(space), (SeenLayout{true, false, false, false, false}));
    space.link()->set_held_roles({{}, zorv_core::roles::SpaceRole::Admin});
    keep_own_layout(space, {{"app.json", "{}"}}, 6);
    // The last flag was false before the Admin role was held and is true now, as it is for a space
    // on this computer.
    EXPECT_EQ(zorv_host::space::layout_seen(space), (SeenLayout{true, true, false, true, true}));
    // An own layout is present in the snapshot, but without files it counts as none.
    keep_own_layout(space, {}, 7);  // no files: no own layout
    EXPECT_FALSE(zorv_host::space::layout_seen(space).own);
    Asked asked;
    EXPECT_FALSE(zorv_host::space::use_own_layout_for_everyone(space, asked.answering()));
}

TEST(LayoutChoices, OwnLayoutForEveryoneIsOneTurnOfBothApps) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    zorv_host::space::Files const mine{{"app.json", "{\"mine\":1}"}, {"app.tsx", "x"}};
    keep_own_layout(space, mine, 7);
    Asked asked;
    ASSERT_TRUE(zorv_host::space::use_own_layout_for_everyone(space, asked.answering()));
    // One turn carries both changes. With two turns, one could land without the other.
    ASSERT_EQ(asked.turns.size(), 1u);
    auto const& turn = asked.turns[0];
    EXPECT_EQ(turn.intent, "Use my own layout for everyone");
    EXPECT_EQ(turn.author, "person:m1");
    ASSERT_EQ(turn.apps.size(), 2u);
    EXPECT_EQ(turn.apps[0].id, "default-layout");
    // The space's layout is based on the version the own layout was forked from, 7, and not on the
    // own layout's commit.
    EXPECT_EQ(turn.apps[0].made_from, 7u);
    EXPECT_EQ(turn.apps[0].sources.files, mine);
    // The own layout's id is the layout's id, an @ and the member's id, m1 here.
    EXPECT_EQ(turn.apps[1].id, "default-layout@m1");
    EXPECT_EQ(turn.apps[1].made_from, 9u);
    // Empty sources take the own layout away, in line with the rule above that a layout without
    // files is none.
    EXPECT_TRUE(turn.apps[1].sources.files.empty());
}

TEST(LayoutChoices, AnswersThatDontLandAreErrors) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    struct Case {
        std::optional<protocol::TurnAnswer> answer;
        std::string error;
    } const cases[] = {
        {protocol::turn_answer::Refused{"Only owners may."}, "Only owners may."},
        {std::nullopt, "tallowin cloud can't be reached right now. What's kept there shows again once it's back."},
        {protocol::turn_answer::Moved{{"default-layout"}}, "the layout didn't change: Moved([\"default-layout\"])"},
    };
    // A refusal's sentence is passed on word for word, a missing answer gets its own sentence, and
    // Moved is printed with the apps it names.
    for (auto const& c : cases) {
        Asked asked{c.answer, {}};
        auto used = zorv_host::space::use_official_layout(space, asked.answering());
        ASSERT_FALSE(used);
        EXPECT_EQ(used.error().to_string(), c.error);
        // One turn for each case: a choice that didn't land isn't tried again.
        EXPECT_EQ(asked.turns.size(), 1u);
    }
    // Without a member id the choice fails too, with a different sentence from the one for a
    // missing answer.
    space.link()->set_member_id(std::nullopt);
    Asked asked;
    EXPECT_EQ(zorv_host::space::use_space_layout(space, asked.answering()).error().to_string(),
              "tallowin cloud isn't reached");
}

TEST(LayoutChoices, BackToTheOfficialLayoutOnThisComputerRewritesAndRecordsIt) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    auto const folder = space.apps_dir() / "default-layout";
    // One changed source, one extra source and one outdated generated file: the first two have to
    // go back to the official set, and the third has to be written anew.
    host_test::write_file(folder / "app.tsx", "changed");
    host_test::write_file(folder / "extra.tsx", "extra");
    host_test::write_file(folder / ".zorv/zorv.d.ts", "typings");
    Asked asked;
    ASSERT_TRUE(zorv_host::space::use_official_layout(space, asked.answering()));
    EXPECT_TRUE(asked.turns.empty());
    auto const official = zorv_host::space::official_sources().value();
    // Equality with the official sources also shows that extra.tsx is gone.
    EXPECT_EQ(zorv_host::files::collect(folder).value(), official);
    // The generated files are written again from the layout's sources.
    EXPECT_EQ(host_test::read_file(folder / ".zorv/zorv.d.ts"), zorv_host::typing::sdk::zorv_typings());
    EXPECT_EQ(space.newest_author(), "zorv:host");  // the same files as recorded: no new version
    // Lands a version that differs from the official one by a single newline in app.tsx. Now the
    // recorded sources differ and not just the folder, so going back makes a new version with the
    // person as its author.
    host_test::land(space, {{"default-layout", [&] {
                                 auto changed = official;
                                 changed["app.tsx"] += "\n";
                                 return changed;
                             }()}});
    ASSERT_TRUE(zorv_host::space::use_official_layout(space, asked.answering()));
    EXPECT_EQ(zorv_host::space::sources(space, "default-layout")->files, official);
    EXPECT_EQ(space.newest_author(), "person:m1");
}

TEST(PlaceSeenLayout, WritesTheOfficialLayoutWhenNoneIsRecorded) {
    Scratch scratch;
    auto space = cloud_space(scratch);
    // An empty snapshot: the link has no layout to offer, neither the space's nor the person's
    // own.
    space.link()->keep({});
    zorv_host::space::place_seen_layout(space);
    EXPECT_EQ(zorv_host::files::collect(space.apps_dir() / "default-layout").value(),
              zorv_host::space::official_sources().value());
}

}

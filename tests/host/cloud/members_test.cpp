/*
 * Takes two people through a shared cloud space against the fixture's service: reading an
 * invitation code, joining by it, managing members and keeping conversations. Ann makes the space
 * and invites; Ben signs in on a root of his own, finds the invitation and accepts it, and the
 * order matters because each step is refused until the one before it is done. Direct calls are
 * checked by their results, while what arrives over a space's link is awaited with wait_for.
 * Failures are compared as CloudProblem values, so a changed reason breaks a test just as a
 * changed outcome does.
 */
#include "cloud_fixture.h"
#include "host/cloud/members.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/views.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

using cloud_test::CloudFixture;
using cloud_test::wait_for;
using zorv_core::roles::SpaceRole;

// Bare text is trimmed and taken whole if it is made of letters, digits, spaces and hyphens. A
// link must start with a lower-case https or tallowin scheme and have join right after the host,
// or in the host's place for tallowin.
TEST(CloudInvitations, CodesInPastedTextAndLinks) {
    struct Row {
        std::string text;
        // Empty where the text holds no code, which is different from a code that the cloud
        // doesn't know.
        std::optional<std::string> code;
    };
    // The code in a link ends at the next slash, question mark or hash, so abc12/more gives abc12.
    // Two hyphens with a space between them use allowed characters but hold no letter or digit, so
    // they are no code.
    std::vector<Row> const rows{
        {"  ab-12  ", "ab-12"},
        {"ab 12", "ab 12"},
        {"https://cloud.example.org/join/abc12", "abc12"},
        {"https://cloud.example.org/join/abc12?x=1", "abc12"},
        {"https://cloud.example.org/join/abc12#top", "abc12"},
        {"https://cloud.example.org/join/abc12/more", "abc12"},
        {"tallowin://join/abc12", "abc12"},
        {"tallowin://abc12", std::nullopt},
        {"HTTPS://cloud.example.org/join/abc12", std::nullopt},
        {"ftp://cloud.example.org/join/abc12", std::nullopt},
        {"https://cloud.example.org/x/join/abc12", std::nullopt},
        {"https://cloud.example.org", std::nullopt},
        {"- -", std::nullopt},
        {"ab_12", std::nullopt},
        {"\xC3\xA9t\xC3\xA9", std::nullopt},
    };
    for (auto const& row : rows)
        EXPECT_EQ(invitation_code_in(row.text), row.code) << row.text;
}

// The person's role in a space made or joined here reads right at once, before the cloud
// has sent the space's members: the owner's for the maker, the invitation's for the guest.
TEST(CloudInvitations, ASpaceMadeOrJoinedHereReadsThePersonsRoleAtOnce) {
    CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    // Both names refer into made, which must therefore outlive them.
    auto& [ann, shared] = *made;
    EXPECT_EQ(role(shared), SpaceRole::Owner);
    EXPECT_TRUE(knows_my_roles(shared));

    InvitationAsked asked;
    asked.whom = Whom::Anyone;
    asked.role = SpaceRole::Guest;
    auto const taken = cloud_test::join_by_invitation(cloud, ann, shared.link()->cloud_id(), asked, "ben", "Ben", "b");
    ASSERT_TRUE(taken);
    auto& ben = *taken->root;
    auto const& offered = taken->offer;
    // While the space's frames are held, the link hears no members: the role is the one
    // kept on joining.
    cloud.service().control().hold_frames(offered.space.id, true);
    // With the frames held, the role passed here is the one source for what role() answers below.
    auto const joined = open_cloud_space(ben, "ours", offered.space.id, offered.role);
    ASSERT_TRUE(joined) << joined.error().to_string();
    EXPECT_EQ(role(*joined), SpaceRole::Guest);
    EXPECT_TRUE(knows_my_roles(*joined));
    // One member is known so far, Ben himself; Ann's record has to come from the cloud.
    auto const kept = joined->link()->snapshot().members;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].member.name, "Ben");

    // Then the cloud's members say the same.
    cloud.service().control().hold_frames(offered.space.id, false);
    auto& link = *joined->link();
    // Two members are the maker and the guest. Waiting for both makes sure that the role read next
    // comes after the cloud's list has arrived, not from the one kept on joining.
    ASSERT_TRUE(wait_for(link, [&] { return link.snapshot().members.size() == 2; }));
    EXPECT_EQ(role(*joined), SpaceRole::Guest);
}

// Follows one invitation from making to taking back, and tries the calls that must be refused
// along the way at the point where each refusal applies.
TEST(CloudInvitations, InviteFindAcceptAndTheMembersOnTwoRoots) {
    CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& ann = made->ann;
    auto const space = made->space.link()->cloud_id();

    InvitationAsked asked;
    asked.whom = Whom::Anyone;
    auto const invitation = invite_to_cloud_space(ann, space, asked);
    ASSERT_TRUE(invitation) << debug(invitation.error());
    EXPECT_EQ(cloud_invitations(ann, space).value().size(), 1u);

    auto& ben = cloud.root("ben");
    // Tried before the sign-in on purpose: even a valid code can't be looked up by a root that is
    // signed out.
    EXPECT_EQ(find_cloud_invitation(ben, invitation->code).error(), signed_out());
    auto const signed_in = sign_in_to_cloud_by_name(ben, "Ben", "b");
    ASSERT_TRUE(signed_in);
    // Being signed in isn't enough to read the members; Ben hasn't accepted yet.
    EXPECT_EQ(cloud_space_members(ben, space).error(), CloudProblem{problem::NotAMember{}});
    // An unknown code gets the same problem as an invitation that was taken back, as the end of
    // this test shows.
    EXPECT_EQ(find_cloud_invitation(ben, "nothing-like-it").error(), CloudProblem{problem::InvitationNotOpen{}});
    // The padding stands for a careless paste; the lookup has to trim it before asking.
    auto const offered = find_cloud_invitation(ben, "  " + invitation->code + " ");
    ASSERT_TRUE(offered) << debug(offered.error());
    EXPECT_TRUE(offered->by_code());
    EXPECT_EQ(offered->space.id, space);
    auto const joined = accept_cloud_offer(ben, *offered);
    ASSERT_TRUE(joined) << debug(joined.error());
    EXPECT_EQ(joined->name, "Shared");

    auto const opened = open_cloud_space(ben, "ours", space);
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& link = *opened->link();
    ASSERT_TRUE(wait_for(link, [&] { return link.reach() == home::HomeReach::Reached; }));

    auto const members = cloud_space_members(ann, space).value();
    ASSERT_EQ(members.size(), 2u);
    // The order of the members isn't assumed, so the owner is picked by role. Ben is a member by
    // now, yet his attempt to remove the owner is answered with NotAMember.
    EXPECT_EQ(remove_from_cloud_space(ben, space, members[0].role == SpaceRole::Owner ? members[0].id : members[1].id).error(),
              CloudProblem{problem::NotAMember{}});
    // The last argument gives the app role when true and takes it away when false.
    auto const held = hold_cloud_app_role(ann, space, signed_in->account.id, "sales-lead", true);
    EXPECT_TRUE(held) << debug(held.error());
    EXPECT_TRUE(hold_cloud_app_role(ann, space, signed_in->account.id, "sales-lead", false));
    // A role name with a slash stays one segment: the cloud reads it as a (bad) role name.
    auto const slashed = hold_cloud_app_role(ann, space, signed_in->account.id, "a/b", true);
    ASSERT_FALSE(slashed);
    EXPECT_NE(words(slashed.error()).find("an app role's name is at most 40"), std::string::npos) << debug(slashed.error());
    // Ben's joining didn't use up the invitation for anyone, so it is still open to be taken back;
    // a second attempt finds nothing open.
    EXPECT_TRUE(take_back_cloud_invitation(ann, space, invitation->id));
    EXPECT_EQ(take_back_cloud_invitation(ann, space, invitation->id).error(), CloudProblem{problem::InvitationNotOpen{}});
}

}
}

#include "host/cloud/conversations.h"
#include "host/space/look.h"

namespace zorv_host::cloud {
namespace {

// One conversation goes through its whole life, and the record must come back equal to what was
// kept, not merely present.
TEST(CloudConversations, KeptReadListedAndDropped) {
    CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& space = made->space;
    auto const record = zorv_core::json::Value(zorv_core::json::Object{}.add("id", "c-1").add("title", "Plans"));
    auto const kept = keep_conversation(space, "c-1", record);
    ASSERT_TRUE(kept) << debug(kept.error());
    EXPECT_EQ(kept_conversation(space, "c-1").value(), record);
    auto const listed = kept_conversations(space);
    ASSERT_TRUE(listed) << debug(listed.error());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].id, "c-1");
    EXPECT_TRUE(drop_conversation(space, "c-1"));
    // An empty list is a success, so value() holds here even with nothing kept.
    EXPECT_TRUE(kept_conversations(space).value().empty());
}

// A space on this computer keeps its conversations here: it lists none, keeping and dropping
// one change nothing, and reading one says where they are; no request is made.
TEST(CloudConversations, ASpaceOnThisComputerKeepsThemHere) {
    CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto space = ann.create_space("notes");
    ASSERT_TRUE(space) << space.error().to_string();
    // Having no link is what makes this a space on this computer, and the rest of the test depends
    // on it.
    ASSERT_FALSE(space->link());
    auto const listed = kept_conversations(*space);
    ASSERT_TRUE(listed) << debug(listed.error());
    EXPECT_TRUE(listed->empty());
    EXPECT_TRUE(keep_conversation(*space, "c-1", zorv_core::json::Object{}));
    EXPECT_TRUE(drop_conversation(*space, "c-1"));
    // Reading is the one call of the four that fails, because an empty answer could be taken for a
    // conversation that doesn't exist.
    auto const read = kept_conversation(*space, "c-1");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(),
              CloudProblem::failed("the space " + space::name(*space) + " keeps its conversations on this computer"));
}

}
}

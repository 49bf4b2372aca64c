// The live state over the real cloud client against the tallowin-devcloud program, started
// for each test and ended by its id: two data roots sign in by name, share a cloud space by
// an invitation, and list and change its members and roles; spaces move up, are copied for
// support and previewed for an import. The window over the same live state:
// live_cloud_window_test.cpp.
#include "live_cloud.h"

#include "app/chat_loop/loop.h"
#include "app/live/account.h"
#include "app/live/import_runs.h"
#include "app/live/kept_conversations.h"
#include "app/live/pool_asio.h"
#include "landed.h"

#include "host/cloud/link.h"
#include "host/cloud/members.h"
#include "host/home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>
#include <tuple>

using namespace zorv_test::live_cloud;

namespace {

TEST_F(LiveCloud, SignInMakeASpaceInviteASecondRootAndChangeItsMembers) {
    Root ada("ada", cloud->address);
    EXPECT_EQ(ada.finish(ada.state->check_cloud()), live::account::CloudReach::Reachable);
    EXPECT_TRUE(std::holds_alternative<live::account::signed_in::SignedOut>(ada.state->cloud().signed_in));
    auto const signed_out = ada.finish(ada.state->cloud_spaces());
    ASSERT_FALSE(signed_out);
    EXPECT_EQ(signed_out.error().kind, live::cloud::Problem::Kind::SignedOut);

    auto signed_in = ada.finish(ada.state->sign_in_by_name(" Ada "));
    ASSERT_TRUE(signed_in) << trouble_of(signed_in);
    EXPECT_EQ(signed_in->name, "Ada");
    EXPECT_EQ(signed_in->device, "Studio");
    auto const model = ada.state->cloud();
    auto const* shown = std::get_if<live::account::signed_in::Account>(&model.signed_in);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "Ada");
    EXPECT_EQ(shown->picture, std::nullopt);  // the service keeps no picture for the account
    EXPECT_EQ(ada.finish(ada.state->check_cloud_session()).value().id, signed_in->id);

    auto made = ada.finish(ada.state->create_cloud_space("Team", "", "green"));
    ASSERT_TRUE(made) << trouble_of(made);
    EXPECT_EQ(*made, "team");
    auto listed = ada.finish(ada.state->cloud_spaces());
    ASSERT_TRUE(listed) << trouble_of(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "Team");
    EXPECT_EQ((*listed)[0].color, "green");
    EXPECT_EQ(ada.state->space_from_cloud((*listed)[0].id), "team");
    EXPECT_EQ(ada.state->cloud().spaces_there, std::vector<std::string>{"Team"});
    EXPECT_EQ(ada.state->data().value().workspace.spaces.size(), 2u);

    auto local_invite = ada.finish(ada.state->invite_to_cloud_space("home", {}));
    ASSERT_FALSE(local_invite);
    live::cloud::InvitationAsked asked;
    asked.whom = zorv_host::cloud::Whom::One;
    auto invitation = ada.finish(ada.state->invite_to_cloud_space("team", asked));
    ASSERT_TRUE(invitation) << trouble_of(invitation);
    auto open = ada.finish(ada.state->cloud_invitations("team"));
    ASSERT_TRUE(open) << trouble_of(open);
    ASSERT_EQ(open->size(), 1u);
    EXPECT_EQ((*open)[0].id, invitation->id);

    // A second data root: another account finds the invitation by its link and accepts it.
    Root grace("grace", cloud->address);
    ASSERT_TRUE(grace.finish(grace.state->sign_in_by_name("Grace")));
    // The code is one a link may carry, so that the link can be pasted back.
    EXPECT_EQ(zorv_host::cloud::invitation_code_in(invitation->link), invitation->code) << invitation->link;
    auto offered = grace.finish(grace.state->find_cloud_invitation(invitation->code));
    ASSERT_TRUE(offered) << trouble_of(offered) << " " << invitation->code;
    EXPECT_EQ(offered->space.name, "Team");
    EXPECT_EQ(offered->role, SpaceRole::Member);
    auto joined = grace.finish(grace.state->accept_cloud_offer(*offered));
    ASSERT_TRUE(joined) << trouble_of(joined);
    EXPECT_EQ(*joined, "team");
    EXPECT_EQ(grace.state->space_from_cloud((*listed)[0].id), "team");
    auto grace_spaces = grace.finish(grace.state->cloud_spaces());
    ASSERT_TRUE(grace_spaces);
    EXPECT_EQ(grace_spaces->size(), 1u);
    // The invitation was for one person, and is used.
    auto used = grace.finish(grace.state->find_cloud_invitation(invitation->code));
    ASSERT_FALSE(used);
    EXPECT_EQ(used.error().kind, live::cloud::Problem::Kind::InvitationNotOpen);

    auto members = ada.finish(ada.state->cloud_space_members("team"));
    ASSERT_TRUE(members) << trouble_of(members);
    ASSERT_EQ(members->size(), 2u);
    auto find = [](std::vector<live::Live::Member> const& in, std::string const& name) {
        auto found = std::find_if(in.begin(), in.end(), [&](auto const& m) { return m.name == name; });
        return found == in.end() ? live::Live::Member{} : *found;
    };
    EXPECT_EQ(find(*members, "Ada").role, SpaceRole::Owner);
    EXPECT_TRUE(find(*members, "Ada").me);
    auto const grace_id = find(*members, "Grace").id;
    EXPECT_EQ(find(*members, "Grace").role, SpaceRole::Member);
    EXPECT_FALSE(find(*members, "Grace").me);

    // A member may not change roles; the owner may, and the change shows on both roots.
    auto refused = grace.finish(grace.state->give_cloud_role("team", signed_in->id, SpaceRole::Guest));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, live::cloud::Problem::Kind::NotYourRole);
    ASSERT_TRUE(ada.finish(ada.state->give_cloud_role("team", grace_id, SpaceRole::Admin)));
    auto seen = grace.finish(grace.state->cloud_space_members("team"));
    ASSERT_TRUE(seen) << trouble_of(seen);
    EXPECT_EQ(find(*seen, "Grace").role, SpaceRole::Admin);
    EXPECT_TRUE(find(*seen, "Grace").me);
    auto held = ada.finish(ada.state->hold_cloud_app_role("team", grace_id, "editor", true));
    EXPECT_TRUE(held) << trouble_of(held);
    EXPECT_TRUE(ada.finish(ada.state->hold_cloud_app_role("team", grace_id, "editor", false)));
    // A role named "a/b" travels as one path segment, which the service refuses as a name
    // (a second segment would have answered 404, a route of none).
    auto slash = ada.finish(ada.state->hold_cloud_app_role("team", grace_id, "a/b", true));
    ASSERT_FALSE(slash);
    EXPECT_EQ(slash.error().kind, live::cloud::Problem::Kind::Refused);
    EXPECT_EQ(slash.error().text.rfind("400 ", 0), 0u) << slash.error().text;

    // A conversation kept in the cloud comes back to its account's root once the copy here
    // is gone, but not while its loop runs there, and never to another account's root.
    auto record = zorv_mac::chat_loop::record::Record::make(zorv_core::agent::AgentKind::ClaudeCode);
    record.title = "Plan the week";
    auto team = grace.state->host()->space("team").value();
    ASSERT_TRUE(record.save(team.folder()));
    zorv_mac::chat_loop::kept::keep_every_conversation_in_cloud(*live::conversations_in_cloud(team));
    EXPECT_TRUE(ada.finish(ada.state->conversations_from_cloud("team", {})).empty()) << "kept for Grace alone";
    ASSERT_TRUE(record.remove(team.folder()));
    EXPECT_TRUE(grace.finish(grace.state->conversations_from_cloud("team", {record.id})).empty());
    auto brought = grace.finish(grace.state->conversations_from_cloud("team", {}));
    ASSERT_EQ(brought.size(), 1u);
    EXPECT_EQ(brought[0], record);
    EXPECT_EQ(grace.state->record("team", record.id).value().title, "Plan the week");
    EXPECT_TRUE(grace.finish(grace.state->conversations_from_cloud("home", {})).empty());
    auto [sender, receiver] = zorv_agent::channel::make<zorv_mac::model::chat::Conversation>(grace.pool.get_executor());
    EXPECT_NE(grace.state->chat_loop("team", brought[0], sender, zorv_mac::live::pool_of(grace.pool.get_executor())), nullptr);
    EXPECT_EQ(grace.state->chat_loop("nowhere", brought[0], sender, zorv_mac::live::pool_of(grace.pool.get_executor())), nullptr);

    // The owner stays; the member leaves.
    auto owner = ada.finish(ada.state->leave_cloud_space("team"));
    ASSERT_FALSE(owner);
    EXPECT_EQ(owner.error().kind, live::cloud::Problem::Kind::OwnerStays);
    ASSERT_TRUE(grace.finish(grace.state->leave_cloud_space("team")));
    auto after = ada.finish(ada.state->cloud_space_members("team"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 1u);
}

TEST_F(LiveCloud, TheNextOpeningResumesTheKeptSignInAndSigningOutForgetsIt) {
    auto secrets = std::make_shared<zorv_mac::secrets::Memory>();
    Root ada("resume", cloud->address, secrets);
    auto signed_in = ada.finish(ada.state->sign_in_by_name("Ada"));
    ASSERT_TRUE(signed_in) << trouble_of(signed_in);
    // The item is named by the cloud's address exactly as the host keeps it, port and all.
    auto const entry = cloud->address + " for " + ada.root.path.string();
    ASSERT_TRUE(secrets->read(entry).value());

    ada.reopen(cloud->address);
    EXPECT_TRUE(std::holds_alternative<live::account::signed_in::SignedOut>(ada.state->cloud().signed_in));
    auto resumed = ada.state->kept_session().resume();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->id, signed_in->id);
    EXPECT_EQ(ada.finish(ada.state->check_cloud_session()).value().name, "Ada");
    EXPECT_TRUE(ada.finish(ada.state->cloud_spaces()));

    EXPECT_TRUE(ada.finish(ada.state->sign_out_of_cloud()));
    EXPECT_EQ(secrets->read(entry).value(), std::nullopt);
    EXPECT_EQ(ada.finish(ada.state->cloud_spaces()).error().kind, live::cloud::Problem::Kind::SignedOut);
}

TEST_F(LiveCloud, AWebSignInFinishesWithTheProofKeyOfItsBeginning) {
    Root lin("web", cloud->address);
    std::string opened;
    // The browser is curl: it loads the sign-in page and follows its button's link.
    lin.browser = [&](std::string const& address) -> std::optional<std::string> {
        opened = address;
        auto page = zorv_test::command_output("curl -s '" + address + "&name=Lin&email=lin%40example.org'");
        std::smatch link;
        if (!std::regex_search(page, link, std::regex("href=\"(tallowin://signed-in\\?code=[^\"]+)\"")))
            return std::nullopt;
        return link[1].str();
    };
    auto signed_in = lin.finish(lin.state->sign_in_with_google());
    ASSERT_TRUE(signed_in) << trouble_of(signed_in);
    ASSERT_TRUE(*signed_in) << "no callback from the page at " << opened;
    EXPECT_EQ(opened.rfind(cloud->address + "/sign-in/google?challenge=", 0), 0u) << opened;
    EXPECT_EQ((*signed_in)->name, "Lin");
    EXPECT_EQ((*signed_in)->email, "lin@example.org");
    EXPECT_TRUE(lin.secrets->read(cloud->address + " for " + lin.root.path.string()).value());

    // A callback with another code is refused and keeps the sign-in there is.
    lin.browser = [](std::string const&) { return std::optional<std::string>("tallowin://signed-in?code=made-up"); };
    auto refused = lin.finish(lin.state->sign_in_with_google());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, live::cloud::Problem::Kind::SignInRefused);
    EXPECT_TRUE(std::holds_alternative<live::account::signed_in::Account>(lin.state->cloud().signed_in));

    // The account's MCP clients: none yet, with this account's spaces to choose from.
    ASSERT_TRUE(lin.finish(lin.state->create_cloud_space("Notes", "", "blue")));
    auto mcp = lin.finish(lin.state->fetch_cloud_mcp());
    ASSERT_TRUE(mcp) << trouble_of(mcp);
    EXPECT_TRUE(mcp->clients.empty());
    ASSERT_EQ(mcp->spaces.size(), 1u);
    EXPECT_EQ(mcp->spaces[0].name, "Notes");
}

TEST_F(LiveCloud, ALocalSpaceMovesUpWithItsCopyLeftHereAndComesBackAsANewSpace) {
    Root ada("move", cloud->address);
    ASSERT_TRUE(ada.finish(ada.state->sign_in_by_name("Ada")));
    auto const made = ada.state->create_space("Trip", "", "blue");
    ASSERT_TRUE(made);
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(ada.pool.get_executor());
    auto moved = ada.finish(ada.state->move_to_cloud(*made, sender));
    ASSERT_TRUE(moved) << trouble_of(moved);
    auto listed = ada.finish(ada.state->cloud_spaces());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "Trip");
    EXPECT_EQ(ada.state->space_from_cloud((*listed)[0].id), *made);
    auto spaces = ada.state->spaces({}).value();
    auto trip = std::find_if(spaces.workspace.spaces.begin(), spaces.workspace.spaces.end(), [&](auto const& s) { return s.id == *made; });
    ASSERT_NE(trip, spaces.workspace.spaces.end());
    EXPECT_TRUE(trip->in_cloud);
    EXPECT_TRUE(trip->copy_left);
    EXPECT_EQ(trip->role, SpaceRole::Owner) << "who moved it owns it";

    // Bringing reads the cloud space through its link: wait until the moved space reached it.
    auto const link = ada.reached_link(*made);
    ASSERT_TRUE(link);
    ASSERT_EQ(link->reach(), zorv_host::home::HomeReach::Reached);
    auto brought = ada.finish(ada.state->bring_to_this_mac(*made, sender));
    ASSERT_TRUE(brought) << trouble_of(brought);
    EXPECT_NE(brought->id, *made);
    EXPECT_EQ(brought->look.name, "Trip");
    ASSERT_TRUE(ada.state->keep_brought_space(*brought));
    EXPECT_FALSE(ada.state->host()->space(brought->id).value().in_cloud());
}

// A copy of a space on this computer is packed and sent from here; its steps reach the sheet.
TEST_F(LiveCloud, ASupportCopyOfALocalSpaceReportsItsStepsAndTheDayItLastsUntil) {
    Root ada("support", cloud->address);
    ASSERT_TRUE(ada.finish(ada.state->sign_in_by_name("Ada")));
    auto const made = ada.state->create_space("Trip", "", "blue");
    ASSERT_TRUE(made);
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(ada.pool.get_executor());
    auto sent = ada.finish(ada.state->send_to_support(*made, std::move(sender)));
    ASSERT_TRUE(sent) << trouble_of(sent);
    EXPECT_FALSE(sent->reference.empty());
    auto const now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    EXPECT_GT(sent->until_ms, static_cast<std::uint64_t>(now.count()));
    std::vector<std::string> steps;
    for (auto polled = receiver.poll(); auto* moving = std::get_if<live::cloud::Moving>(&polled); polled = receiver.poll())
        steps.push_back(moving->step);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "sending"), steps.end()) << steps.size();
}

// An export previewed into a cloud space has the service check the ids it would keep; when
// the service can't be reached, the person reads the cloud's own sentence for that.
TEST_F(LiveCloud, AnExportPreviewsIdsAreCheckedByTheServiceAndItsSilenceIsSaidInWords) {
    namespace catalog = zorv_data::catalog;
    Root ada("preview", cloud->address);
    ASSERT_TRUE(ada.finish(ada.state->sign_in_by_name("Ada")));
    auto made = ada.finish(ada.state->create_cloud_space("Team", "", "green"));
    ASSERT_TRUE(made) << trouble_of(made);
    // The check goes through the space's link: wait until it reached the service.
    auto const link = ada.reached_link(*made);
    ASSERT_TRUE(link);

    // The space's schema as the import sheet would pass it: a notes table with a title.
    catalog::CatalogTable notes;
    notes.id = catalog::TableId{900};
    notes.app = notes.name = "notes";
    notes.physical = "t900";
    notes.columns = {catalog::CatalogColumn{1, "title", "c1", catalog::ColumnKind{catalog::KindType::Text, {}}, false,
                                            std::nullopt, false, true}};
    notes.next = 2;
    zorv_host::exports::ImportSchema schema;
    schema.tables.tables = {notes};
    schema.member = "ada";
    schema.integer_range = zorv_host::exports::IntegerRange::Bits53;
    zorv_data::import::parse::ExportTableSource table{"notes", "notes", {"id", "title"}, {}, {}};
    table.rows.push_back(zorv_core::json::Object{}.add("id", 4).add("title", "Milk"));
    live::safety::ExportToPreview source{{table}, std::nullopt, std::nullopt, std::nullopt};

    auto checked = ada.finish(ada.state->preview_import_export(*made, source, schema, true));
    ASSERT_TRUE(checked) << checked.error();
    ASSERT_EQ(checked->tables.size(), 1u);

    cloud.reset();
    auto unchecked = ada.finish(ada.state->preview_import_export(*made, source, schema, true));
    ASSERT_FALSE(unchecked);
    EXPECT_EQ(unchecked.error(), live::cloud::trouble({live::cloud::Problem::Kind::NoAnswer, {}}));
}

// A failed import reaches the window's runs as the cloud problem it met: signed out is
// final and asks for a sign-in; a cloud that doesn't answer may be tried again.
TEST_F(LiveCloud, AnImportsCloudProblemReachesItsRunWithItsKind) {
    namespace imports = live::imports;
    Root ada("import", cloud->address);
    ASSERT_TRUE(ada.finish(ada.state->sign_in_by_name("Ada")));
    auto made = ada.finish(ada.state->create_cloud_space("Team", "", "green"));
    ASSERT_TRUE(made) << trouble_of(made);
    ASSERT_TRUE(ada.reached_link(*made));

    zorv_data::import::preview::TablePreview notes;
    notes.app = notes.table = "notes";
    notes.rows.push_back({std::nullopt, zorv_core::json::Object{}.add("title", "Milk"), {}});
    imports::ImportRuns runs;
    auto run = [&](std::uint64_t number) {
        imports::PendingImport pending;
        pending.request_id = "imp-" + std::to_string(number);
        pending.space = *made;
        pending.space_name = "Team";
        pending.what = "notes";
        pending.run = number;
        runs.start(pending);
        auto result = ada.finish(ada.state->import_data(*made, pending.request_id, std::nullopt, "Import notes", {notes}));
        return runs.finish(number, imports::result_of(result));
    };

    ASSERT_TRUE(ada.finish(ada.state->sign_out_of_cloud()));
    auto const signed_out = run(1);
    ASSERT_TRUE(signed_out);
    auto const* failed = std::get_if<imports::end::Failed>(&*signed_out);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->words, "Sign in to tallowin cloud first, in Settings \u203a tallowin cloud.");
    EXPECT_FALSE(runs.waiting);

    ASSERT_TRUE(ada.finish(ada.state->sign_in_by_name("Ada")));
    cloud.reset();
    auto const unanswered = run(2);
    ASSERT_TRUE(unanswered);
    auto const* retry = std::get_if<imports::end::CanRetry>(&*unanswered);
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->words,
              "tallowin cloud didn't answer. Check its address in Settings \u203a tallowin cloud, and that this computer is online.");
    EXPECT_EQ(retry->detail, "tallowin cloud didn't answer at its address");
    EXPECT_TRUE(runs.waiting);
}

}

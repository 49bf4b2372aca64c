// The live state over the real cloud client against the tallowin-devcloud program, started
// for each test and ended by its id: two data roots sign in by name, share a cloud space by
// an invitation, and list and change its members and roles. The program's path comes in
// ZORV_DEVCLOUD_PROGRAM (ctest's app.live_cloud sets it); without it the tests are skipped.
#include "app/live/live.h"

#include "app/chat_loop/loop.h"
#include "app/chat_loop/store.h"
#include "app/live/kept_conversations.h"
#include "app/secrets/memory.h"
#include "devcloud.h"
#include "fixtures/command_output.h"
#include "store_fixture.h"

#include "host/cloud/link.h"
#include "host/home.h"

#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
using zorv_test::DevCloud;
using zorv_core::roles::SpaceRole;

std::shared_ptr<zorv_runtime::compile::CompileService> compiler() {
    static auto started = zorv_runtime::compile::CompileService::start({});
    return started;
}

// A folder of the test, removed at the end; a cloud space's link that is ending may still
// be writing its last file then, so what can't be removed is left.
struct Folder {
    std::filesystem::path path;
    explicit Folder(std::string const& name) : path(zorv_test::temp_path(name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A data root with its live state over the real client, its pool run by hand.
struct Root {
    Folder root;
    boost::asio::io_context pool;
    std::shared_ptr<zorv_mac::secrets::Secrets> secrets;
    std::unique_ptr<live::Live> state;
    // The browser of the web sign-in: the address it opens, and the callback it gives.
    std::function<std::optional<std::string>(std::string const&)> browser;

    Root(std::string const& name, std::string const& address,
         std::shared_ptr<zorv_mac::secrets::Secrets> kept = std::make_shared<zorv_mac::secrets::Memory>())
        : root("live-cloud-" + name), secrets(std::move(kept)) {
        reopen(address);
    }
    void reopen(std::string const& address) {
        state.reset();
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        opening.mac.cloud_secrets = secrets;
        opening.mac.web_sign_in = [this](std::string const& address, std::function<void(std::optional<std::string>)> done) {
            done(browser ? browser(address) : std::nullopt);
        };
        opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        opening.pool = pool.get_executor();
        opening.compiler = compiler();
        opening.chats = zorv_mac::chat_loop::record_store({});
        state = std::move(live::Live::open(std::move(opening)).value());
        EXPECT_TRUE(state->set_cloud_address(address + "/"));
        EXPECT_EQ(state->cloud_address(), address);
    }
    ~Root() { state.reset(); }
    template<class T>
    T finish(live::Task<T> task) {
        pool.restart();
        pool.run();
        return task.wait();
    }
};

class LiveCloud : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
            GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
        cloud = std::make_unique<DevCloud>(folder.path);
        ASSERT_FALSE(cloud->address.empty()) << "tallowin-devcloud didn't start";
    }
    void TearDown() override { cloud.reset(); }

    Folder folder{"live-cloud-service"};
    std::unique_ptr<DevCloud> cloud;
};

template<class T>
std::string trouble_of(live::cloud::Answer<T> const& answer) {
    return answer ? std::string() : live::cloud::trouble(answer.error()) + " (" + answer.error().text + ")";
}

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
    // By its code: the service's codes may hold "_", which a link's code may not.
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

    // A conversation kept in the cloud by one root is brought to the other, but not while
    // its loop runs there.
    auto record = zorv_mac::chat_loop::record::Record::make(zorv_core::agent::AgentKind::ClaudeCode);
    record.title = "Plan the week";
    auto team = ada.state->host()->space("team").value();
    ASSERT_TRUE(record.save(team.folder()));
    zorv_mac::chat_loop::kept::keep_every_conversation_in_cloud(*live::conversations_in_cloud(team));
    EXPECT_TRUE(grace.finish(grace.state->conversations_from_cloud("team", {record.id})).empty());
    auto brought = grace.finish(grace.state->conversations_from_cloud("team", {}));
    ASSERT_EQ(brought.size(), 1u);
    EXPECT_EQ(brought[0], record);
    EXPECT_EQ(grace.state->record("team", record.id).value().title, "Plan the week");
    EXPECT_TRUE(grace.finish(grace.state->conversations_from_cloud("home", {})).empty());
    auto [sender, receiver] = zorv_agent::channel::make<zorv_mac::model::chat::Conversation>(grace.pool.get_executor());
    EXPECT_NE(grace.state->chat_loop("team", brought[0], sender, grace.pool.get_executor()), nullptr);
    EXPECT_EQ(grace.state->chat_loop("nowhere", brought[0], sender, grace.pool.get_executor()), nullptr);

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

    // Bringing reads the cloud space through its link: wait until the moved space reached it.
    auto const link = ada.state->host()->space(*made).value().link();
    ASSERT_TRUE(link);
    for (int i = 0; i < 2000 && link->reach() != zorv_host::home::HomeReach::Reached; ++i)
        ::usleep(10000);
    ASSERT_EQ(link->reach(), zorv_host::home::HomeReach::Reached);
    auto brought = ada.finish(ada.state->bring_to_this_mac(*made, sender));
    ASSERT_TRUE(brought) << trouble_of(brought);
    EXPECT_NE(brought->id, *made);
    EXPECT_EQ(brought->look.name, "Trip");
    ASSERT_TRUE(ada.state->keep_brought_space(*brought));
    EXPECT_FALSE(ada.state->host()->space(brought->id).value().in_cloud());
}

}

/*
 * Drives the app's live state through cloud sign-in, spaces, roles, invitations, remote clients
 * and moves, against a fake cloud. Apart from the JSON test, the tests build a Setting, and the
 * tasks they start on its state go through finish, which runs the pool and takes the answer. They
 * then look at that answer, at the calls the fake recorded, and at what the secrets and the space
 * folders hold. Resetting the fake's session and calling resume plays a new start of the app. The
 * last test uses the desktop's keyring and is skipped unless its environment variable asks for it.
 */
#include "app/live/account.h"
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/live/text.h"

#include "app/secrets/memory.h"
#include "app/services/secret_service.h"
#include "host/cloud/link.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/live/people.h"
#include "live_fake_cloud.h"
#include "store_fixture.h"

#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace account = zorv_mac::live::account;
using live_test::FakeCloud;

// Writing and reading are both pinned, since the text has to survive from one start to the next.
// An absent email is written as null, a missing one reads back as absent, and unknown keys such as
// x and y are passed over.
TEST(KeptSignIn, IsCompactJsonInKeyOrderWithNullsAndReadsBackStrictly) {
    live::cloud::SignIn sign_in{{"a1", "Ada", std::nullopt, std::string("https://x/p.png"), "Studio"}, "tok"};
    auto text = account::sign_in_text(sign_in);
    EXPECT_EQ(text, R"({"account":{"id":"a1","name":"Ada","email":null,"picture":"https://x/p.png","device":"Studio"},"token":"tok"})");
    EXPECT_EQ(account::read_sign_in(text), sign_in);
    EXPECT_EQ(account::read_sign_in(R"({"account":{"id":"a1","name":"Ada","device":"S","x":1},"token":"t","y":2})")->account.email,
              std::nullopt);
    // Refused with nullopt: missing members, text that isn't JSON, anything after the closing
    // brace, a key given twice at either level, and an id that is a number instead of a string.
    for (auto const* bad : {"{}", "not json", R"({"account":{"id":"a1","name":"Ada","device":"S"}})",
                            R"({"account":{"id":"a1","name":"Ada","device":"S"},"token":"t"} x)",
                            R"({"account":{"id":"a1","name":"Ada","device":"S"},"token":"t","token":"u"})",
                            R"({"account":{"id":"a1","id":"a2","name":"Ada","device":"S"},"token":"t"})",
                            R"({"account":{"id":1,"name":"Ada","device":"S"},"token":"t"})"})
        EXPECT_EQ(account::read_sign_in(bad), std::nullopt) << bad;
}

// One opened app state with its own temporary root, pool and fake cloud. Members are destroyed in
// reverse order, so state goes before the secrets, cloud, pool and root it was opened with; keep
// it declared below them.
struct Setting {
    zorv_test::TempRoot root{"live-account"};
    boost::asio::io_context pool;
    std::shared_ptr<FakeCloud> cloud = std::make_shared<FakeCloud>();
    std::shared_ptr<zorv_mac::secrets::Secrets> secrets;
    std::unique_ptr<live::Live> state;

    std::vector<std::function<void(std::optional<std::string>)>> browser;  // the sign-ins waiting for the browser

    // A test can hand in its own secrets, as the keyring test does; otherwise each Setting starts
    // with an empty store in memory.
    explicit Setting(std::shared_ptr<zorv_mac::secrets::Secrets> kept = std::make_shared<zorv_mac::secrets::Memory>())
        : secrets(std::move(kept)) {
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        // Plays the browser: the first argument is ignored and done is put aside. A test finishes
        // the nth sign-in by calling browser[n] with the address the browser came back to, or with
        // nullopt for a closed window.
        opening.mac.web_sign_in = [this](std::string const&, std::function<void(std::optional<std::string>)> done) {
            browser.push_back(std::move(done));
        };
        opening.mac.cloud_secrets = secrets;
        opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.cloud = cloud;
        // Static, so the compile service starts with the first Setting and the later ones in the
        // process share it.
        static auto compiler = zorv_runtime::compile::CompileService::start({});
        opening.compiler = compiler;
        state = std::move(live::Live::open(std::move(opening)).value());
    }
    // Runs the pool on the calling thread until it has no work left, then takes the task's answer.
    // A callback the task waits for, such as the browser's, has to be called before this, or wait
    // has no answer to take.
    template<class T>
    T finish(live::Task<T> task) {
        // run leaves the context stopped when it runs out of work; without restart, a second
        // finish in the same test would return from run at once and do nothing.
        pool.restart();
        pool.run();
        return task.wait();
    }
    // The name the sign-in is kept under: the cloud's address, " for ", then the root's path. It
    // holds only while the cloud is at its default address; a test that moves the cloud builds the
    // name itself.
    std::string entry() const { return std::string(live::cloud::default_address) + " for " + root.path.string(); }
};

TEST(CloudAccount, SigningInKeepsTheSignInTheNextStartResumesItAndSigningOutForgetsIt) {
    Setting setting;
    EXPECT_TRUE(setting.cloud->waiting);  // the opening makes cloud spaces wait for the keyring
    EXPECT_EQ(account::keychain_entry(*setting.cloud, setting.root.path), setting.entry());
    // The typed name is trimmed: "  Ada " signs in as "Ada". The device comes from the computer
    // name given at the opening.
    auto signed_in = setting.finish(setting.state->sign_in_by_name("  Ada "));
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->name, "Ada");
    EXPECT_EQ(signed_in->device, "Studio");
    auto kept = setting.secrets->read(setting.entry()).value();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, account::sign_in_text(*setting.cloud->session));
    EXPECT_TRUE(std::holds_alternative<account::signed_in::Account>(setting.state->cloud().signed_in));
    // The model names the account's picture only once its file is on disk.
    EXPECT_EQ(std::get<account::signed_in::Account>(setting.state->cloud().signed_in).picture, std::nullopt);
    // No new sign-in is needed for the picture to show up: the model is built from the cloud's
    // present state each time cloud() is called.
    setting.cloud->picture_on_disk = setting.root.path / "account" / "picture-1";
    EXPECT_EQ(std::get<account::signed_in::Account>(setting.state->cloud().signed_in).picture, setting.cloud->picture_on_disk);

    setting.cloud->session.reset();  // the next start
    // With the session reset, the kept item is the only source left, so an answer here proves that
    // it was read back. Resuming also has to end the wait that the opening began.
    auto resumed = setting.state->kept_session().resume();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->id, "acct-Ada");
    EXPECT_FALSE(setting.cloud->waiting);

    // Signing out must clear both the secrets and the session. An item left behind would sign the
    // person in again at the next start.
    EXPECT_TRUE(setting.finish(setting.state->sign_out_of_cloud()));
    EXPECT_EQ(setting.secrets->read(setting.entry()).value(), std::nullopt);
    EXPECT_EQ(setting.cloud->account(), std::nullopt);
}

// The item follows the address as the host keeps it: a local cloud on another port is
// another item. An item an earlier build kept without the port moves to the address's own.
TEST(CloudAccount, TheKeptSignInIsNamedByTheWholeAddressAndAnItemWithoutThePortMoves) {
    Setting setting;
    ASSERT_TRUE(setting.cloud->reach_at("http://127.0.0.1:45817"));
    ASSERT_TRUE(setting.finish(setting.state->sign_in_by_name("Ada")));
    auto const entry = "http://127.0.0.1:45817 for " + setting.root.path.string();
    auto const kept = setting.secrets->read(entry).value();
    ASSERT_TRUE(kept);
    setting.cloud->session.reset();  // the next start, on another port
    ASSERT_TRUE(setting.cloud->reach_at("http://127.0.0.1:36853"));
    // The item was kept for port 45817, and the cloud is now at 36853, so no item matches and
    // nobody is signed in.
    EXPECT_FALSE(setting.state->kept_session().resume());

    auto const without_port = "http://127.0.0.1 for " + setting.root.path.string();
    auto const on_new_port = "http://127.0.0.1:36853 for " + setting.root.path.string();
    // Scheme and host without a port, under the same root. resume falls back to this name, signs
    // in from it, keeps the same text under the name with the port and removes this one.
    ASSERT_TRUE(setting.secrets->keep(without_port, *kept));
    auto resumed = setting.state->kept_session().resume();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->id, "acct-Ada");
    EXPECT_EQ(setting.secrets->read(on_new_port).value(), kept);
    EXPECT_EQ(setting.secrets->read(without_port).value(), std::nullopt);

    // An item of the address's own wins over one left without the port, which stays.
    ASSERT_TRUE(setting.secrets->keep(without_port, "{}"));
    setting.cloud->session.reset();
    // "{}" is no readable sign-in, so an answer here shows that the item with the port was the one
    // used.
    EXPECT_TRUE(setting.state->kept_session().resume());
    EXPECT_EQ(setting.secrets->read(on_new_port).value(), kept);
    EXPECT_EQ(setting.secrets->read(without_port).value(), std::string("{}"));
}

TEST(CloudAccount, AGoogleSignInWaitsForTheBrowserAndAClosedWindowIsNoProblem) {
    Setting setting;
    auto closed = setting.state->sign_in_with_google();
    // The browser is asked while sign_in_with_google is being called, before the pool has run, so
    // the test can answer it before finish.
    ASSERT_EQ(setting.browser.size(), 1u);
    setting.browser[0](std::nullopt);
    auto none = setting.finish(std::move(closed));
    // Two layers: the outer result says that nothing failed, and the empty optional inside says
    // that nobody signed in. The fake recorded only "begin", so the sign-in went no further with
    // the cloud.
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, std::nullopt);
    EXPECT_EQ(setting.cloud->calls, std::vector<std::string>{"begin"});

    auto wrong = setting.state->sign_in_with_google();
    // This address carries a code but isn't the signed-in one, so the code alone doesn't count and
    // the answer is a problem, unlike the closed window above.
    setting.browser[1](std::string("tallowin://elsewhere?code=1"));
    auto refused = setting.finish(std::move(wrong));
    ASSERT_FALSE(refused);
    EXPECT_EQ(live::cloud::trouble(refused.error()), "Google didn't sign you in. Try again, and choose the account to use.");

    auto right = setting.state->sign_in_with_google();
    setting.browser[2](std::string("tallowin://signed-in?code=abc"));
    auto signed_in = setting.finish(std::move(right));
    // The result comes first, then the optional inside it; a closed window would pass this check
    // and fail the next.
    ASSERT_TRUE(signed_in);
    ASSERT_TRUE(*signed_in);
    EXPECT_EQ((*signed_in)->email, "grace@example.org");
    EXPECT_EQ((*signed_in)->device, "Studio");
    EXPECT_TRUE(setting.secrets->read(setting.entry()).value());
}

TEST(CloudAccount, AnUnreadableKeptItemIsForgottenAndTheWaitStillEnds) {
    Setting setting;
    // "{}" has neither account nor token. resume has to remove such an item, which would fail
    // again at each start, and still end the wait, or cloud spaces would go on waiting for a
    // sign-in that can't come.
    ASSERT_TRUE(setting.secrets->keep(setting.entry(), "{}"));
    EXPECT_EQ(setting.state->kept_session().resume(), std::nullopt);
    EXPECT_FALSE(setting.cloud->waiting);
    EXPECT_EQ(setting.secrets->read(setting.entry()).value(), std::nullopt);
}

TEST(CloudAccount, ACheckTheCloudNoLongerKnowsForgetsTheItemOtherProblemsKeepIt) {
    Setting setting;
    ASSERT_TRUE(setting.finish(setting.state->sign_in_by_name("Ada")));
    // The cloud stops knowing the session while the app still holds it. The check then answers
    // SignedOut and removes the kept item, so the next start doesn't resume a dead session.
    setting.cloud->session_known = false;
    auto checked = setting.finish(setting.state->check_cloud_session());
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().kind, live::cloud::Problem::Kind::SignedOut);
    EXPECT_EQ(setting.secrets->read(setting.entry()).value(), std::nullopt);
    // Reaching the cloud is a separate question from being signed in: the session is gone, yet the
    // cloud counts as Reachable until the fake's own switch is turned off.
    EXPECT_EQ(setting.finish(setting.state->check_cloud()), account::CloudReach::Reachable);
    setting.cloud->reachable = false;
    EXPECT_EQ(setting.finish(setting.state->check_cloud()), account::CloudReach::Unreachable);
}

TEST(CloudAccount, SettingTheSameAddressAgainChangesNothing) {
    Setting setting;
    // A result with a flag inside: an error for an address that can't be used, otherwise whether
    // the kept address changed.
    auto changed = setting.state->set_cloud_address(live::cloud::default_address);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(*changed);  // the kept address was empty
    EXPECT_EQ(zorv_mac::preferences::Preferences::load(setting.root.path).cloud, live::cloud::default_address);
    // The address is tidied before it is compared: without the outer spaces and the trailing slash
    // it equals the kept one, so the flag is false.
    auto again = setting.state->set_cloud_address(std::string("  ") + live::cloud::default_address + "/ ");
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    auto bad = setting.state->set_cloud_address("cloud.example.org");
    ASSERT_FALSE(bad);
    EXPECT_EQ(live::cloud::trouble(bad.error()), "That doesn't look like an address. It starts with http:// or https://.");
}

TEST(CloudSpaces, ASpaceOnThisComputerMakesNoCallAndACloudSpaceIsAddressedByItsCloudId) {
    Setting setting;
    // home lives on this computer, so both requests below are turned down before the cloud is
    // asked; the empty list of calls confirms it.
    auto members = setting.finish(setting.state->cloud_space_members("home"));
    ASSERT_FALSE(members);
    EXPECT_EQ(members.error(), live::cloud::failed("only a space in tallowin cloud has members to list"));
    EXPECT_EQ(setting.finish(setting.state->give_cloud_role("home", "m2", zorv_core::roles::SpaceRole::Admin)).error(),
              live::cloud::failed("only a space in tallowin cloud has roles"));
    EXPECT_TRUE(setting.cloud->calls.empty());

    // Takes the id that the name Team would give, so the cloud space has to land in team-2 and
    // leave this folder alone.
    fs::create_directories(setting.root.path / "spaces" / "team");
    live::cloud::CloudSpace team{"c-team", "Team", "", "green"};
    auto local = live::Live::kept_on_this_mac(*setting.state->host(), *setting.cloud, setting.state->kept_from_cloud(), team);
    ASSERT_TRUE(local) << live::cloud::trouble(local.error());
    EXPECT_EQ(*local, "team-2");
    // The cloud space came with an empty letter, so its file gets the first letter of the name:
    // "Team" gives "T".
    EXPECT_EQ(live::space_file::space_file_in("team-2", setting.root.path / "spaces" / "team-2").letter, "T");
    auto again = live::Live::kept_on_this_mac(*setting.state->host(), *setting.cloud, setting.state->kept_from_cloud(), team);
    EXPECT_EQ(again.value(), "team-2");
    EXPECT_EQ(setting.cloud->calls.size(), 1u);  // nothing opened the second time
    // Looks up the id used here by the cloud's id; the two differ, and a cloud space that hasn't
    // been opened here gives nullopt.
    EXPECT_EQ(setting.state->space_from_cloud("c-team"), "team-2");
    EXPECT_EQ(setting.state->cloud().spaces_there, std::vector<std::string>{"Team"});
    EXPECT_EQ(setting.state->space_from_cloud("c-other"), std::nullopt);
    // Opening a cloud space already here (its order not kept, say) gives that space again.
    EXPECT_EQ(setting.finish(setting.state->open_cloud_space(team)).value(), "team-2");
    EXPECT_EQ(setting.cloud->calls.size(), 1u);

    // Members: colours from the live members here, "me" only when signed in as them.
    zorv_core::protocol::Snapshot snapshot;
    snapshot.members.push_back({zorv_core::host::Member::make("acct-Ada", "Ada"), 0, 0, true, zorv_core::roles::SpaceRole::Owner, {}});
    auto team_space = setting.state->host()->space("team-2").value();
    team_space.link()->keep(snapshot);
    team_space.people().refresh_members();  // as the news of a snapshot does
    setting.cloud->listed_members = {{"acct-Ada", "Ada", zorv_core::roles::SpaceRole::Owner, 5}, {"m2", "Bo", zorv_core::roles::SpaceRole::Member, 6}};
    // Ada is in the list, but with nobody signed in there is no account to compare her id with, so
    // no row is marked as me.
    auto signed_out = setting.finish(setting.state->cloud_space_members("team-2")).value();
    EXPECT_FALSE(signed_out[0].me);
    ASSERT_TRUE(setting.finish(setting.state->sign_in_by_name("Ada")));
    auto listed = setting.finish(setting.state->cloud_space_members("team-2")).value();
    EXPECT_TRUE(listed[0].me);
    EXPECT_EQ(listed[0].color, zorv_core::host::Member::make("acct-Ada", "Ada").color);
    // The cloud lists Bo, but the snapshot kept here holds only Ada, so there is no live member to
    // take a colour from.
    EXPECT_EQ(listed[1].color, std::nullopt);
    // Someone here whose record hasn't reached this computer yet is among the live members.
    auto const bo = zorv_core::host::Member::make("m2", "Bo");
    team_space.people().heard(
        zorv_data::store::Envelope{bo, "", zorv_data::store::LiveKind::Presence, "", nullptr});
    EXPECT_EQ(setting.finish(setting.state->cloud_space_members("team-2")).value()[1].color, bo.color);

    // A role's name goes to the client as it is; the client encodes it for the path.
    ASSERT_TRUE(setting.finish(setting.state->hold_cloud_app_role("team-2", "m2", "a/b", true)));
    // The caller names the space team-2, and the call goes out with c-team, its id in the cloud.
    EXPECT_EQ(setting.cloud->calls.back(), "hold c-team m2 a/b");
    ASSERT_TRUE(setting.finish(setting.state->choose_cloud_changers("team-2", "todo", zorv_core::roles::AppChangers::Admins)));
    EXPECT_EQ(setting.cloud->calls.back(), "changers c-team todo admins");
    EXPECT_EQ(setting.finish(setting.state->choose_cloud_users("home", "todo", {})).error(),
              live::cloud::failed("only a space in tallowin cloud has roles"));
    ASSERT_TRUE(setting.finish(setting.state->leave_cloud_space("team-2")));
    // Leaving is removing oneself: the member id acct-Ada comes from the signed-in account, so
    // leaving depends on being signed in.
    EXPECT_EQ(setting.cloud->calls.back(), "remove c-team acct-Ada");
}

TEST(CloudSpaces, InvitationsNeedACloudSpaceAndAnAcceptedOneLandsHereOnce) {
    Setting setting;
    auto local = setting.finish(setting.state->invite_to_cloud_space("home", {}));
    ASSERT_FALSE(local);
    EXPECT_EQ(local.error(), live::cloud::failed("only a space in tallowin cloud takes invitations"));
    EXPECT_TRUE(setting.cloud->calls.empty());

    // Both alternatives are std::string, so the type can't choose between them; in_place_index<0>
    // says which one holds "code1".
    live::cloud::Offered offered{{"c-team", "Team", "", "green"}, "Ada", zorv_core::roles::SpaceRole::Member, std::nullopt,
                                 std::variant<std::string, std::string>(std::in_place_index<0>, "code1")};
    auto accepted = setting.finish(setting.state->accept_cloud_offer(offered));
    ASSERT_TRUE(accepted) << live::cloud::trouble(accepted.error());
    EXPECT_EQ(*accepted, "team");
    auto again = setting.finish(setting.state->accept_cloud_offer(offered));
    EXPECT_EQ(again.value(), "team");
    // Other calls are recorded too, so only those starting with "open " are counted. The second
    // accept finds the space already here and gives the same id without opening it again.
    EXPECT_EQ(std::count_if(setting.cloud->calls.begin(), setting.cloud->calls.end(), [](auto const& c) { return c.rfind("open ", 0) == 0; }), 1);
    EXPECT_EQ(setting.finish(setting.state->invite_to_cloud_space("team", {})).value().id, "i1");
    ASSERT_TRUE(setting.finish(setting.state->take_back_cloud_invitation("team", "i1")));
    EXPECT_EQ(setting.cloud->calls.back(), "take back c-team i1");
    EXPECT_EQ(setting.finish(setting.state->find_cloud_invitation("zz")).error().kind, live::cloud::Problem::Kind::InvitationNotOpen);
}

// A space just made in the cloud or joined reads the person's role from how it came (the
// member record its link keeps on arriving) until the cloud's members replace it.
TEST(CloudSpaces, ASpaceThatJustCameReadsThePersonsRoleFromHowItCame) {
    using zorv_core::roles::SpaceRole;
    Setting setting;
    ASSERT_TRUE(setting.finish(setting.state->sign_in_by_name("Ada")));
    // Reads the data afresh on each call, so it sees what the link has kept since the last one.
    // The role is copied out because space points into data, which ends with the call; nullopt
    // means no data or no such space.
    auto role_of = [&](std::string const& id) {
        auto data = setting.state->data();
        auto const* space = data ? data->workspace.find(id) : nullptr;
        return space ? std::optional(space->role) : std::nullopt;
    };
    auto made = setting.finish(setting.state->create_cloud_space("Team", "", "green"));
    ASSERT_TRUE(made) << live::cloud::trouble(made.error());
    ASSERT_TRUE(setting.state->host()->space(*made).value().link());
    EXPECT_EQ(role_of(*made), SpaceRole::Owner);

    live::cloud::Offered offered{{"c-club", "Club", "", "blue"}, "Bo", SpaceRole::Guest, std::nullopt,
                                 std::variant<std::string, std::string>(std::in_place_index<0>, "code1")};
    auto joined = setting.finish(setting.state->accept_cloud_offer(offered));
    ASSERT_TRUE(joined);
    // No snapshot has been kept for this space, so Guest can only come from the offer.
    EXPECT_EQ(role_of(*joined), SpaceRole::Guest);

    // The owner handed the space on: once the link lists Ada, she reads as an admin.
    auto link = setting.state->host()->space(*made).value().link();
    // Setting the member id lists nobody yet: the role stays as it was until a snapshot containing
    // acct-Ada is kept.
    link->set_member_id("acct-Ada");
    EXPECT_EQ(role_of(*made), SpaceRole::Owner);  // the record kept when she made it
    zorv_core::protocol::Snapshot snapshot;
    snapshot.members.push_back({zorv_core::host::Member::make("acct-Ada", "Ada"), 0, 0, true, SpaceRole::Admin, {"review", "ledger"}});
    // Two apps need "review"; "ledger" is held only, as a role given by name is.
    for (auto const* name : {"Notes", "Tasks"}) {
        zorv_core::protocol::AppState app;
        // Id and name differ on purpose: the id is "notes" and the name "Notes", and the rows
        // expected below show the name.
        app.id = live::text::lower(name);
        app.manifest.id = app.id;
        app.manifest.name = name;
        app.manifest.roles = {"review"};
        snapshot.apps.push_back(app);
    }
    link->keep(snapshot);
    EXPECT_EQ(role_of(*made), SpaceRole::Admin);
    auto data = setting.state->data();
    ASSERT_TRUE(data);
    using AppRole = live::workspace::AppRole;
    // Each row holds a role, its holders and the apps that need it. Both apps share one "review"
    // row, "ledger" has a holder but an empty list of apps, and it comes first although Ada's
    // record names it second.
    EXPECT_EQ(data->workspace.find(*made)->app_roles,
              (std::vector<AppRole>{{"ledger", {"acct-Ada"}, {}}, {"review", {"acct-Ada"}, {"Notes", "Tasks"}}}));
}

TEST(CloudSpaces, TheRolesOfTheSignedInPersonAreKnownOnceTheSpacesMembersListThem) {
    Setting setting;
    auto& host = *setting.state->host();
    // A cloud that doesn't answer on this computer: the link stays on its kept state.
    ASSERT_TRUE(zorv_host::cloud::reach_cloud_at(host, "http://127.0.0.1:9"));
    // The session is given to the host directly, without a sign-in task, so that the host knows
    // who Ada is before any snapshot lists her.
    zorv_host::cloud::use_cloud_session(host, {{"acct-Ada", "Ada", std::nullopt, std::nullopt, "Studio"}, "tok"});
    fs::create_directories(setting.root.path / "spaces");
    auto local = live::Live::kept_on_this_mac(host, *setting.cloud, setting.state->kept_from_cloud(), {"c-team", "Team", "T", "green"});
    ASSERT_TRUE(local) << live::cloud::trouble(local.error());
    // Kept until the end of the test, because role_news compares the spaces as they were before
    // the snapshot with those after it.
    auto before = setting.state->data();
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->workspace.find(*local)->knows_my_roles) << "no snapshot lists Ada yet";

    zorv_core::protocol::Snapshot snapshot;
    snapshot.members.push_back({zorv_core::host::Member::make("acct-Ada", "Ada"), 0, 0, true, zorv_core::roles::SpaceRole::Owner, {}});
    host.space(*local).value().link()->keep(snapshot);
    auto after = setting.state->data();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->workspace.find(*local)->knows_my_roles);
    EXPECT_FALSE(live::workspace::role_news(before->workspace.spaces, after->workspace.spaces))
        << "the first list of members is no change of role";
}

TEST(CloudSpaces, LeavingWhileSignedOutMakesNoCall) {
    Setting setting;
    // An empty name leaves nothing to build an id from, so the space falls back to "space".
    auto space = live::Live::kept_on_this_mac(*setting.state->host(), *setting.cloud, {}, {"c1", "", "", "blue"});
    ASSERT_TRUE(space);
    EXPECT_EQ(*space, "space");
    // Counted after the space was opened, since opening it is a recorded call of its own; only a
    // call made by leaving would change the number.
    auto calls = setting.cloud->calls.size();
    auto left = setting.finish(setting.state->leave_cloud_space("space"));
    ASSERT_FALSE(left);
    EXPECT_EQ(left.error().kind, live::cloud::Problem::Kind::SignedOut);
    EXPECT_EQ(setting.cloud->calls.size(), calls);
}

TEST(CloudMcp, RemoteClientsBecomeRowsAndUndoAnswersInSentences) {
    Setting setting;
    setting.cloud->spaces_there = {{"c1", "Team", "T", "blue"}};
    live::cloud::McpClient remote;
    remote.id = "r1";
    remote.client_id = "secret-client-id";
    remote.name = "Remote bot";
    remote.changes = {{"c1", "Team", 4, "add", -3, false, true}};
    setting.cloud->clients = {remote};
    auto fetched = setting.finish(setting.state->fetch_cloud_mcp());
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->spaces, (std::vector<live::mcp_model::SpaceChoice>{{"c1", "Team"}}));
    ASSERT_EQ(fetched->clients.size(), 1u);
    // The change came with the time -3. A time before zero becomes 0 in the row instead of
    // wrapping round to a huge number.
    EXPECT_EQ(fetched->clients[0].changes[0].at_ms, 0u);

    // Three answers are tried in turn. A sentence from the cloud is passed on word for word; a
    // Problem becomes a general sentence, so its raw "500: boom" isn't shown; an empty optional
    // means that the change was undone.
    setting.cloud->undo_answer = std::optional<std::string>("That change was taken back already.");
    EXPECT_EQ(setting.finish(setting.state->undo_cloud_mcp_change("c1", 4)).error(), "That change was taken back already.");
    setting.cloud->undo_answer = tl::unexpected(live::cloud::Problem{live::cloud::Problem::Kind::Refused, "500: boom"});
    EXPECT_EQ(setting.finish(setting.state->undo_cloud_mcp_change("c1", 4)).error(),
              "tallowin cloud answered, but something went wrong. Try again in a moment.");
    setting.cloud->undo_answer = std::optional<std::string>{};
    EXPECT_TRUE(setting.finish(setting.state->undo_cloud_mcp_change("c1", 4)));

    // A space on this computer is always read by the chat's agent: nothing to change there.
    EXPECT_EQ(setting.finish(setting.state->let_chat_read_data("home", false)).error(),
              "tallowin cloud didn't hear this, so nothing changed. Try again once the space is reached.");
    // The endpoint is made from the cloud's address and "/mcp" and is there even while nobody is
    // signed in.
    auto model = setting.state->mcp();
    EXPECT_EQ(model.cloud.endpoint, std::string(live::cloud::default_address) + "/mcp");
    EXPECT_FALSE(model.cloud.signed_in);
}

TEST(CloudCarry, ReportsGoOverTheChannelWhichClosesWhenTheTaskEnds) {
    Setting setting;
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(setting.pool.get_executor());
    // The sender is moved into the task, so the test keeps no sending end that could hold the
    // channel open after the move is done.
    auto moved = setting.finish(setting.state->move_to_cloud("home", std::move(sender)));
    ASSERT_TRUE(moved);
    EXPECT_EQ(setting.cloud->calls.back(), "move home Personal");
    std::vector<std::string> steps;
    // finish has already run the move, so its reports are queued and poll gives them one by one,
    // then Closed. Whatever else poll might give fails the check and leaves through break, so the
    // loop can't spin for ever.
    for (;;) {
        auto polled = receiver.poll();
        if (auto* moving = std::get_if<live::cloud::Moving>(&polled)) {
            steps.push_back(moving->step);
            continue;
        }
        EXPECT_TRUE(std::holds_alternative<zorv_agent::channel::Closed>(polled));
        break;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"packing", "sending"}));

    auto [none_sender, none_receiver] = zorv_agent::channel::make<live::cloud::Moving>(setting.pool.get_executor());
    // A move that fails before its first report must close the channel too, or whoever listens
    // would wait for reports that never come.
    auto unknown = setting.finish(setting.state->move_to_cloud("nowhere", std::move(none_sender)));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), live::cloud::failed("the space nowhere didn't open"));
    EXPECT_TRUE(std::holds_alternative<zorv_agent::channel::Closed>(none_receiver.poll()));
}

TEST(CloudCarry, ABroughtSpaceIsNamedFromItsLookAndTakesAFreeId) {
    Setting setting;
    // The new id is made from the name Garden and not from the old id home. garden and garden-2
    // are taken by the folders made below, so the space becomes garden-3.
    ASSERT_TRUE(setting.state->edit_space("home", "Garden", "", "green"));
    fs::create_directories(setting.root.path / "spaces" / "garden");
    fs::create_directories(setting.root.path / "spaces" / "garden-2");
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(setting.pool.get_executor());
    auto brought = setting.finish(setting.state->bring_to_this_mac("home", std::move(sender)));
    ASSERT_TRUE(brought);
    EXPECT_EQ(brought->id, "garden-3");
    EXPECT_EQ(brought->look.name, "Garden");  // the cloud sent no look: the old file's
    auto [other_sender, other_receiver] = zorv_agent::channel::make<live::cloud::Moving>(setting.pool.get_executor());
    // No space called gone is here, so there is no file to fall back on when the cloud sends no
    // look, and without a name no id can be made.
    auto nameless = setting.finish(setting.state->bring_to_this_mac("gone", std::move(other_sender)));
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error(), live::cloud::failed("the space gone has no name to bring"));
    auto [support_sender, support_receiver] = zorv_agent::channel::make<live::cloud::Moving>(setting.pool.get_executor());
    EXPECT_EQ(setting.finish(setting.state->send_to_support("home", std::move(support_sender))).value().reference, "ref-1");
}

// Under ZORV_KEYRING_TEST=keyring (tests/app/keyring.sh): the sign-in kept through the
// desktop's Secret Service reads back with secret-tool.
TEST(CloudAccountKeyring, AKeptSignInReadsBackWithSecretTool) {
    auto const* mode = std::getenv("ZORV_KEYRING_TEST");
    if (!mode || std::string(mode) != "keyring")
        GTEST_SKIP() << "runs under tests/app/keyring.sh";
    // The state keeps its sign-in in the desktop's keyring here instead of in memory. The name
    // given is also the service that secret-tool searches for below.
    Setting setting(zorv_mac::services::secret_service("tallowin cloud"));
    ASSERT_TRUE(setting.finish(setting.state->sign_in_by_name("Ada")));
    // The service name and the entry contain spaces; the single quotes keep each of them one
    // argument for the shell.
    auto lookup = "secret-tool lookup service 'tallowin cloud' account '" + setting.entry() + "'";
    EXPECT_EQ(zorv_test::command_output(lookup), account::sign_in_text(*setting.cloud->session));
    // lookup prints only the secret, so the label needs search; 2>&1 also catches what it writes
    // to standard error.
    EXPECT_NE(zorv_test::command_output("secret-tool search service 'tallowin cloud' account '" + setting.entry() + "' 2>&1")
                  .find("label = tallowin cloud"),
              std::string::npos);
    EXPECT_TRUE(setting.finish(setting.state->sign_out_of_cloud()));
    // lookup prints nothing when no item matches, so the empty text shows that signing out removed
    // the item from the keyring itself.
    EXPECT_EQ(zorv_test::command_output(lookup), "");
}

}

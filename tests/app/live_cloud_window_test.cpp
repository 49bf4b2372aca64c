// Windows over the live state against the tallowin-devcloud program (the fixture of
// live_cloud.h): a space shared through the window's flows and sheets, an invitation to a
// space whose copy here is no member, moving and leaving spaces with their screens, the
// import sheet in a cloud space, and a member's presence reaching the running app.
#include "live_cloud.h"

#include "app/dataflows/data_flows.h"
#include "app/flows/flows.h"
#include "app/live/kept_conversations.h"
#include "app/live/pool_asio.h"
#include "app/shell/app_area.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/data_sheets.h"
#include "app/shell/flows_window.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "gui/headless/host.h"
#include "dataflows_fake.h"
#include "flows_settling.h"
#include "landed.h"

#include "host/cloud/link.h"
#include "host/cloud/members.h"
#include "host/home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>
#include <tuple>
#include <utility>

using namespace zorv_test::live_cloud;

namespace {

// Asks nothing of a program; with `looks` set, what the person looks at reaches that live
// state's space host, as the program's own outside does.
struct Quiet final : zorv_mac::shell::Outside {
    live::Live* looks = nullptr;
    void ask(zorv_mac::shell::Ask asked) override {
        if (auto const* look = std::get_if<zorv_mac::shell::ask::LookAt>(&asked); look && looks)
            looks->host()->look_at(look->space, look->app);
    }
};

// Runs the flows' tasks of `at` and their write-backs on `ui`, in rounds 2 ms apart, until
// `done` holds after one, for at most 30 seconds of real time: the cloud's answers come on
// threads of their own, later on a loaded machine. Then `window` draws what they left.
void settle_root_until(Root& at, boost::asio::io_context& ui, gui::headless::TestWindow& window, std::function<bool()> const& done) {
    auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool first = true;
    zorv_test::settle_flows(at.pool, ui, window, [&] {
        if (std::exchange(first, false))
            return true;
        if (done() || std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    });
}

// A data root's window: the Shell over its live state, the flows over both, drawn in a
// headless window whose sheets are pressed by their element ids.
struct RootWindow {
    Root& at;
    Quiet outside;
    boost::asio::io_context ui;
    zorv_mac::flows::LiveOps ops;
    std::unique_ptr<zorv_mac::shell::Shell> shell;
    std::unique_ptr<zorv_mac::shell::FlowsWindow> side;
    std::unique_ptr<zorv_mac::flows::Flows> flows;
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> w;

    explicit RootWindow(Root& root) : at(root), ops(*root.state, zorv_mac::live::pool_of(root.pool.get_executor())) {
        zorv_mac::shell::Start start;
        start.data = at.state->data().value();
        start.space = "home";
        shell = std::make_unique<zorv_mac::shell::Shell>(std::move(start), outside);
        side = std::make_unique<zorv_mac::shell::FlowsWindow>(*shell, at.state.get(), &host.app(), std::function<void()>{});
        flows = std::make_unique<zorv_mac::flows::Flows>(ops, *side, zorv_mac::live::pool_of(ui.get_executor()));
        shell->flows = flows.get();
        w = host.open({1280, 860}, [this](gui::Window& window, gui::App& app) { return zorv_mac::shell::render(*shell, window, app); });
    }
    ~RootWindow() {
        shell->flows = nullptr;
        flows.reset();
    }
    // Runs the flows' work until nothing is under way, then draws.
    void settle() {
        settle_root_until(at, ui, *w, [this] { return shell->store_work.under_way() == 0; });
    }
    bool press(std::string const& id) {
        bool pressed = w->click_element(id);
        settle();
        return pressed;
    }
    bool signed_in() const { return std::holds_alternative<live::account::signed_in::Account>(shell->data.settings.cloud.signed_in); }
    // Signs in by name through the sign-in field, as the person types it.
    bool sign_in(std::string const& name) {
        shell->on_field(zorv_mac::shell::FieldId::SignInName, zorv_mac::shell::field_event::Submitted{name});
        settle();
        return signed_in();
    }
    // Lands the app `id` of `files` in the space `space` and lists it in the window; the
    // landing's problem, empty when it landed.
    std::string land_listed(std::string const& space, std::string const& id, std::map<std::string, std::string> const& files) {
        auto problem = zorv_test::land(at.state->host()->space(space).value(), id, files);
        zorv_mac::shell::chrome::refresh_spaces(*at.state, *shell);
        settle();
        return problem;
    }
    // Makes an invitation to the space `space` with the sheet's first choices; its link, empty
    // when none was made.
    std::string invitation_to(std::string const& space) {
        flows->invite_to(space);
        flows->make_invitation(space);
        settle();
        auto const* made = std::get_if<zorv_mac::flows::made::Made>(&flows->inviting.link);
        return made ? made->invitation.link : "";
    }
    // The cloud's id of the member named `name` of the space `space`, empty when it has none.
    std::string member_id(std::string const& space, std::string const& name) {
        auto members = at.finish(at.state->cloud_space_members(space));
        if (!members)
            return "";
        auto member = std::find_if(members->begin(), members->end(), [&](auto const& m) { return m.name == name; });
        return member == members->end() ? "" : member->id;
    }
    // Moves the space `space` of this computer to the cloud through its sheet; why it did
    // not move, empty when it moved.
    std::string carry_to_cloud(std::string const& space) {
        namespace carrying = zorv_mac::flows::carrying;
        flows->ask_to_carry(space, zorv_mac::shell::CarryKind::ToCloud);
        flows->carry();
        settle();
        if (std::holds_alternative<carrying::Moved>(flows->carry_state))
            return "";
        auto const* failed = std::get_if<carrying::Failed>(&flows->carry_state);
        return failed ? failed->sentence : "not moved";
    }
};

}

TEST_F(LiveCloud, TheWindowSharesASpaceThroughItsFlowsAndSheets) {
    namespace flows = zorv_mac::flows;
    namespace ov = zorv_mac::shell::overlay;
    using zorv_mac::shell::FieldId;
    Root ada_root("window-ada", cloud->address);
    RootWindow ada(ada_root);
    ASSERT_TRUE(ada.sign_in("Ada")) << ada.shell->data.settings.cloud.sign_in_trouble.value_or("");

    ada.flows->make_cloud_space("Team", "T", "green");
    ada.settle();
    ASSERT_FALSE(ada.flows->new_space_work.failed()) << ada.flows->new_space_work.sentence;
    EXPECT_EQ(ada.shell->nav.space, "team") << "the new cloud space opens";
    ASSERT_TRUE(ada.shell->open_space() && ada.shell->open_space()->in_cloud);
    EXPECT_EQ(ada.shell->open_space()->role, SpaceRole::Owner) << "the maker is the owner from the start";

    // The invite sheet: one person, a member; the link is made and copied.
    ada.flows->invite_to("team");
    ada.settle();
    ASSERT_TRUE(ada.w->bounds("invite-sheet") || ada.shell->overlay);
    ada.flows->choose_invitation(flows::InviteChoice::Whom, "one");
    ada.flows->make_invitation("team");
    ada.settle();
    auto const* made = std::get_if<flows::made::Made>(&ada.flows->inviting.link);
    ASSERT_TRUE(made) << (std::holds_alternative<flows::made::Failed>(ada.flows->inviting.link)
                              ? std::get<flows::made::Failed>(ada.flows->inviting.link).sentence
                              : "no link");
    auto const link = made->invitation.link;
    ASSERT_FALSE(ada.side->copied.empty());
    EXPECT_EQ(ada.side->copied.back(), link) << "the link is on the clipboard";
    auto const* open = std::get_if<flows::listing::Listed>(&ada.flows->inviting.listing);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->rows.size(), 1u);

    // A second data root pastes the link into the join field, is offered the space and joins.
    Root grace_root("window-grace", cloud->address);
    RootWindow grace(grace_root);
    ASSERT_TRUE(grace.sign_in("Grace"));
    grace.shell->on_field(FieldId::InvitationLink, zorv_mac::shell::field_event::Submitted{link});
    grace.settle();
    ASSERT_TRUE(std::holds_alternative<flows::join::Offered>(grace.flows->join))
        << (std::holds_alternative<flows::join::Failed>(grace.flows->join) ? std::get<flows::join::Failed>(grace.flows->join).sentence
                                                                             : "no offer for " + link);
    EXPECT_EQ(std::get<flows::join::Offered>(grace.flows->join).offer.space.name, "Team");
    grace.flows->accept_offer();
    grace.settle();
    EXPECT_EQ(grace.shell->nav.space, "team") << "the joined space opens";
    ASSERT_NE(grace.shell->data.workspace.find("team"), nullptr);
    EXPECT_EQ(grace.shell->data.workspace.find("team")->role, SpaceRole::Member);

    // The members sheet lists both; the owner makes Grace an admin from her member sheet.
    ada.flows->show_members("team");
    ada.settle();
    auto const* listed = std::get_if<flows::members::Listed>(&ada.flows->member_listing);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->members.size(), 2u);
    auto grace_member = *std::find_if(listed->members.begin(), listed->members.end(), [](auto const& m) { return m.name == "Grace"; });
    ASSERT_TRUE(ada.press("member-change-" + grace_member.id));
    ASSERT_TRUE(zorv_mac::shell::holds<ov::MemberSheet>(ada.shell->overlay));
    ASSERT_TRUE(ada.press("member-role-admin"));
    EXPECT_FALSE(ada.flows->role_work.failed()) << ada.flows->role_work.sentence;
    listed = std::get_if<flows::members::Listed>(&ada.flows->member_listing);
    ASSERT_TRUE(listed);
    auto now = std::find_if(listed->members.begin(), listed->members.end(), [](auto const& m) { return m.name == "Grace"; });
    ASSERT_NE(now, listed->members.end());
    EXPECT_EQ(now->role, SpaceRole::Admin);

    // Grace leaves from the leave sheet: the space goes from her computer to the Trash.
    grace.shell->show(ov::LeaveSpace{"team"});
    grace.w->window().refresh();
    grace.w->run_until_idle();
    ASSERT_TRUE(grace.press("leave-space-confirm"));
    EXPECT_FALSE(grace.flows->removal_work.failed()) << grace.flows->removal_work.sentence;
    EXPECT_EQ(grace.shell->data.workspace.find("team"), nullptr);
    auto const left = grace_root.root.path / "spaces" / "team";
    EXPECT_FALSE(fs::exists(left));
    if (desktop())
        EXPECT_NE(zorv_test::command_output("trash-list").find(left.string()), std::string::npos) << "the desktop's Trash holds it";
    else
        EXPECT_TRUE(fs::exists(grace_root.root.path / "trash" / "team"));
    ada.flows->list_members("team");
    ada.settle();
    listed = std::get_if<flows::members::Listed>(&ada.flows->member_listing);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->members.size(), 1u);

    // Each root's sign-in is an item of the keyring; signing out takes Ada's away.
    if (desktop()) {
        auto const ada_item = " for " + ada_root.root.path.string();
        auto const grace_item = " for " + grace_root.root.path.string();
        auto kept = kept_sign_ins();
        EXPECT_NE(kept.find(ada_item), std::string::npos) << kept;
        EXPECT_NE(kept.find(grace_item), std::string::npos) << kept;
        ada.flows->sign_out_of_cloud();
        ada.settle();
        EXPECT_FALSE(ada.signed_in());
        kept = kept_sign_ins();
        EXPECT_EQ(kept.find(ada_item), std::string::npos) << kept;
        EXPECT_NE(kept.find(grace_item), std::string::npos) << kept;
    }
}

// Grace was removed from Team and keeps its copy here. A new invitation to it offers the
// join again, instead of opening the copy that is no member; a link naming another cloud is
// said to, and its code is sent nowhere.
TEST_F(LiveCloud, AnInvitationToASpaceWhoseCopyHereIsNoMemberAnyMoreOffersTheJoin) {
    namespace flows = zorv_mac::flows;
    using zorv_mac::shell::FieldId;
    using zorv_mac::shell::field_event::Submitted;
    Root ada_root("again-ada", cloud->address);
    RootWindow ada(ada_root);
    ASSERT_TRUE(ada.sign_in("Ada"));
    ada.flows->make_cloud_space("Team", "T", "green");
    ada.settle();
    auto const first = ada.invitation_to("team");
    ASSERT_NE(first, "");

    Root grace_root("again-grace", cloud->address);
    RootWindow grace(grace_root);
    ASSERT_TRUE(grace.sign_in("Grace"));
    auto offered = [&](std::string const& link) {
        grace.shell->on_field(FieldId::InvitationLink, Submitted{link});
        grace.settle();
        return std::holds_alternative<flows::join::Offered>(grace.flows->join);
    };
    ASSERT_TRUE(offered(first));
    grace.flows->accept_offer();
    grace.settle();
    ASSERT_EQ(grace.shell->nav.space, "team");

    auto const grace_id = ada.member_id("team", "Grace");
    ASSERT_NE(grace_id, "");
    ASSERT_TRUE(ada_root.finish(ada_root.state->remove_cloud_member("team", grace_id)));
    // Grace's copy opens again, as after a restart, and learns it isn't a member any more.
    grace_root.state->host()->close_space("team");
    auto reach_is = [&](live::workspace::SpaceReach reach) {
        for (int i = 0; i < 1000; ++i) {
            zorv_mac::shell::chrome::refresh_spaces(*grace_root.state, *grace.shell);
            grace.settle();
            if (auto const* entry = grace.shell->data.workspace.find("team"); entry && entry->reach == reach)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(reach_is(live::workspace::SpaceReach::NotAMember));

    auto const again = ada.invitation_to("team");
    ASSERT_EQ(again.rfind(cloud->address + "/", 0), 0u) << again;
    auto const elsewhere = "http://127.0.0.1:9" + again.substr(cloud->address.size());
    std::string const said = "That invitation names another cloud, at http://127.0.0.1:9, not the one tallowin uses "
                             "here, so its code wasn't sent anywhere.";
    EXPECT_FALSE(offered(elsewhere));
    EXPECT_EQ(grace.flows->shelf.join_trouble, said);
    EXPECT_FALSE(grace.shell->overlay) << "nothing was looked up";
    grace.flows->open_invitation_link(elsewhere);  // as a link opened with the program
    ASSERT_TRUE(std::holds_alternative<flows::join::Failed>(grace.flows->join));
    EXPECT_EQ(std::get<flows::join::Failed>(grace.flows->join).sentence, said);
    grace.flows->decline_offer();

    ASSERT_TRUE(offered(again)) << "the copy here is no member: the join is offered";
    EXPECT_EQ(std::get<flows::join::Offered>(grace.flows->join).offer.space.name, "Team");
    grace.flows->accept_offer();
    grace.settle();
    EXPECT_EQ(grace.shell->nav.space, "team") << "the kept copy opens, a member again";
    EXPECT_TRUE(reach_is(live::workspace::SpaceReach::There));
}

// A member removed while their window is open: once their copy learns it isn't a member
// any more, their home lists them no longer as "You", and the notice of their last role
// change in the space goes with their membership.
TEST_F(LiveCloud, ARemovedMembersHomeNoLongerListsThemAndTheirRoleNoticeGoes) {
    namespace flows = zorv_mac::flows;
    using zorv_mac::shell::FieldId;
    using zorv_mac::shell::field_event::Submitted;
    Root ada_root("removed-ada", cloud->address);
    RootWindow ada(ada_root);
    ASSERT_TRUE(ada.sign_in("Ada"));
    ada.flows->make_cloud_space("Team", "T", "green");
    ada.settle();
    auto const link = ada.invitation_to("team");
    ASSERT_NE(link, "");
    Root grace_root("removed-grace", cloud->address);
    RootWindow grace(grace_root);
    ASSERT_TRUE(grace.sign_in("Grace"));
    grace.shell->on_field(FieldId::InvitationLink, Submitted{link});
    grace.settle();
    ASSERT_TRUE(std::holds_alternative<flows::join::Offered>(grace.flows->join));
    grace.flows->accept_offer();
    grace.settle();
    ASSERT_EQ(grace.shell->nav.space, "team");

    auto const grace_id = ada.member_id("team", "Grace");
    ASSERT_NE(grace_id, "");
    auto graces_window_until = [&](std::function<bool()> const& done) {
        for (int i = 0; i < 1000; ++i) {
            zorv_mac::shell::chrome::refresh_spaces(*grace_root.state, *grace.shell);
            grace.settle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    std::string const news = "You're now an admin of Team.";
    ASSERT_TRUE(ada_root.finish(ada_root.state->give_cloud_role("team", grace_id, zorv_core::roles::SpaceRole::Admin)));
    ASSERT_TRUE(graces_window_until([&] { return grace.shell->notice && grace.shell->notice->text == news; }));
    auto lists_grace_as_you = [&] {
        auto home = grace.shell->data.homes.find("team");
        return home != grace.shell->data.homes.end() &&
               std::any_of(home->second.people.begin(), home->second.people.end(), [](auto const& p) { return p.you; });
    };
    EXPECT_TRUE(lists_grace_as_you());

    ASSERT_TRUE(ada_root.finish(ada_root.state->remove_cloud_member("team", grace_id)));
    ASSERT_TRUE(graces_window_until([&] {
        auto const* entry = grace.shell->data.workspace.find("team");
        return entry && entry->reach == live::workspace::SpaceReach::NotAMember;
    })) << "the open copy learns it without a restart";
    EXPECT_FALSE(lists_grace_as_you());
    EXPECT_FALSE(grace.shell->notice && grace.shell->notice->text == news) << "the old role news is gone";
    EXPECT_FALSE(grace.shell->notice && grace.shell->notice->text.rfind("You're now", 0) == 0) << grace.shell->notice->text;
}

// The service's own links name it at 127.0.0.1; a person whose cloud address says
// localhost (or the other way round) is offered the join, as the service answers both.
TEST_F(LiveCloud, AnInvitationNamingTheCloudByAnotherLoopbackNameIsOfThisCloud) {
    namespace flows = zorv_mac::flows;
    using zorv_mac::shell::FieldId;
    using zorv_mac::shell::field_event::Submitted;
    std::string const numeric = "http://127.0.0.1:";
    ASSERT_EQ(cloud->address.rfind(numeric, 0), 0u) << cloud->address;
    auto const port = cloud->address.substr(numeric.size());
    Root ada_root("loopback-ada", cloud->address);
    RootWindow ada(ada_root);
    ASSERT_TRUE(ada.sign_in("Ada"));
    ada.flows->make_cloud_space("Team", "T", "green");
    ada.settle();
    auto const link = ada.invitation_to("team");
    ASSERT_NE(link, "");
    ASSERT_EQ(link.rfind(cloud->address + "/join/", 0), 0u) << link;

    struct Case {
        std::string who;
        std::string address;  // the person's cloud address
        std::string link;     // the link as it reached them
    };
    for (auto const& c : {Case{"grace", "http://localhost:" + port, link},
                          Case{"lin", cloud->address, "http://localhost:" + port + link.substr(cloud->address.size())}}) {
        SCOPED_TRACE(c.who);
        Root root("loopback-" + c.who, c.address);
        RootWindow window(root);
        ASSERT_TRUE(window.sign_in(c.who));
        window.shell->on_field(FieldId::InvitationLink, Submitted{c.link});
        window.settle();
        EXPECT_EQ(window.flows->shelf.join_trouble, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<flows::join::Offered>(window.flows->join));
        EXPECT_EQ(std::get<flows::join::Offered>(window.flows->join).offer.space.name, "Team");
    }
}

// A space moved to the cloud while one of its apps runs in the window: the screen that read
// the store on this computer goes with the move, so the app starts again over the cloud
// link when it is next shown, with its rows, instead of staying on the closed store.
TEST_F(LiveCloud, MovingASpaceEndsTheScreensThatRanOverItsStoreOnThisComputer) {
    namespace flows = zorv_mac::flows;
    namespace app_area = zorv_mac::shell::app_area;
    Root ada_root("move-screens", cloud->address);
    RootWindow ada(ada_root);
    ada.shell->running.apps =
        std::make_shared<app_area::LiveApps>(zorv_runtime::Locale::English, 1, app_area::TheMac{}, nullptr, nullptr, nullptr);
    ada.shell->running.open_space = [host = ada_root.state->host()](std::string const& id) { return host->space(id); };
    ASSERT_TRUE(ada.sign_in("Ada"));
    auto const todo = todo_app();
    ASSERT_EQ(ada.land_listed("home", "todo", todo), "");
    ASSERT_TRUE(ada.press("app-todo"));
    ASSERT_NE(ada.shell->running.apps->find("home", "todo"), nullptr) << "the app runs in the window";

    ASSERT_EQ(ada.carry_to_cloud("home"), "");
    ASSERT_TRUE(ada.shell->open_space() && ada.shell->open_space()->in_cloud);
    EXPECT_EQ(ada.shell->running.apps->find("home", "todo"), nullptr)
        << "the screen over the store on this computer is gone with the move";
}

// A space Ada made on her computer and moved to the cloud, shared with Grace: each home
// names the to-do app's maker as its person sees them, both windows colour Ada alike, and
// leaving the space ends Grace's running screen of it.
TEST_F(LiveCloud, ASharedSpaceNamesItsAppsMakerAndLeavingItEndsTheScreensOfIt) {
    namespace flows = zorv_mac::flows;
    namespace app_area = zorv_mac::shell::app_area;
    namespace ov = zorv_mac::shell::overlay;
    using zorv_mac::shell::FieldId;
    auto const faults = std::make_shared<std::vector<std::string>>();
    auto const run_apps = [faults](RootWindow& w, Root& root) {
        auto heard = std::make_shared<std::function<void(app_area::AppFault)> const>(
            [faults](app_area::AppFault fault) { faults->push_back(fault.message); });
        w.shell->running.apps =
            std::make_shared<app_area::LiveApps>(zorv_runtime::Locale::English, 1, app_area::TheMac{}, heard, nullptr, nullptr);
        w.shell->running.open_space = [host = root.state->host()](std::string const& id) { return host->space(id); };
    };
    auto const card = [](RootWindow& w, std::string const& space) -> std::string {
        auto found = w.shell->data.homes.find(space);
        if (found == w.shell->data.homes.end() || found->second.apps.empty())
            return "no card";
        return found->second.apps.front().made_by;
    };
    auto const colour_of = [](RootWindow& w, std::string const& space, std::string const& name) -> std::string {
        auto found = w.shell->data.homes.find(space);
        if (found == w.shell->data.homes.end())
            return "no home";
        for (auto const& person : found->second.people)
            if (person.name == name)
                return person.color;
        return "not listed";
    };

    Root ada_root("maker-ada", cloud->address);
    RootWindow ada(ada_root);
    ASSERT_TRUE(ada.sign_in("Ada"));
    auto const todo = todo_app();
    ASSERT_EQ(ada.land_listed("home", "todo", todo), "");
    EXPECT_EQ(card(ada, "home"), "Made by you");

    ASSERT_EQ(ada.carry_to_cloud("home"), "");
    ada.flows->invite_to("home");
    ada.settle();
    ada.flows->choose_invitation(flows::InviteChoice::Whom, "one");
    ada.flows->make_invitation("home");
    ada.settle();
    auto const* made = std::get_if<flows::made::Made>(&ada.flows->inviting.link);
    ASSERT_TRUE(made);

    Root grace_root("maker-grace", cloud->address);
    RootWindow grace(grace_root);
    run_apps(grace, grace_root);
    ASSERT_TRUE(grace.sign_in("Grace"));
    grace.shell->on_field(FieldId::InvitationLink, zorv_mac::shell::field_event::Submitted{made->invitation.link});
    grace.settle();
    ASSERT_TRUE(std::holds_alternative<flows::join::Offered>(grace.flows->join));
    grace.flows->accept_offer();
    grace.settle();
    auto const shared = grace.shell->nav.space;
    ASSERT_NE(grace.shell->data.workspace.find(shared), nullptr);
    // Grace's link hears the space's apps and members on a thread of its own.
    for (int i = 0; i < 500; ++i) {
        zorv_mac::shell::chrome::refresh_spaces(*grace_root.state, *grace.shell);
        grace.settle();
        if (card(grace, shared) != "no card" && colour_of(grace, shared, "Ada") != "not listed")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    zorv_mac::shell::chrome::refresh_spaces(*ada_root.state, *ada.shell);
    ada.settle();
    EXPECT_EQ(card(grace, shared), "Made by Ada") << "Grace's home names the app's maker";
    EXPECT_EQ(card(ada, "home"), "Made by you") << "Ada's home says she made it";
    // The colour follows the member id alone: in the cloud Ada is her account, in both windows.
    auto const account = ada_root.state->host()->space("home").value().link()->member_id();
    ASSERT_TRUE(account);
    auto const ada_there = zorv_core::host::Member::make(*account, "Ada").color;
    EXPECT_EQ(colour_of(ada, "home", "Ada"), ada_there);
    EXPECT_EQ(colour_of(grace, shared, "Ada"), ada_there) << "Grace's window colours Ada as Ada's does";

    ASSERT_TRUE(grace.press("app-todo"));
    ASSERT_NE(grace.shell->running.apps->find(shared, "todo"), nullptr) << "the app has a screen in Grace's window";
    // The app is listed once its code is all on Grace's computer: its first pages are its
    // own, not a fault of a missing entry file.
    for (int i = 0; i < 500; ++i) {
        auto const* screen = grace.shell->running.apps->find(shared, "todo");
        if (screen && screen->drawn())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        grace.w->window().refresh();
        grace.settle();
    }
    auto const* running = grace.shell->running.apps->find(shared, "todo");
    ASSERT_TRUE(running && running->app() && running->drawn()) << "the app runs in Grace's window";
    EXPECT_TRUE(faults->empty()) << ::testing::PrintToString(*faults);
    grace.shell->show(ov::LeaveSpace{shared});
    grace.w->window().refresh();
    grace.w->run_until_idle();
    ASSERT_TRUE(grace.press("leave-space-confirm"));
    // The cloud's answer to the leave may come after the flows fell quiet once.
    for (int i = 0; i < 500 && grace.shell->data.workspace.find(shared); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        grace.settle();
    }
    EXPECT_FALSE(grace.flows->removal_work.failed()) << grace.flows->removal_work.sentence;
    EXPECT_EQ(grace.shell->data.workspace.find(shared), nullptr);
    EXPECT_EQ(grace.shell->running.apps->find(shared, "todo"), nullptr) << "the left space's screens end with it";
}

// A CSV brought into a cloud space through the window's import sheet: the sheet offers the
// tables of the space's apps, the rows land in the service's store as one change, and the
// notice's Undo takes them back there. The service's own export counts the rows.
TEST_F(LiveCloud, TheImportSheetBringsRowsIntoACloudSpaceAndUndoTakesThemBack) {
    namespace df = zorv_mac::dataflows;
    Root ada_root("import", cloud->address);
    ASSERT_TRUE(ada_root.finish(ada_root.state->sign_in_by_name("Ada")));
    auto const made = ada_root.state->create_space("Trip", "", "blue");
    ASSERT_TRUE(made);
    auto const todo = todo_app();
    ASSERT_EQ(zorv_test::land(ada_root.state->host()->space(*made).value(), "todo", todo), "");
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(ada_root.pool.get_executor());
    auto moved = ada_root.finish(ada_root.state->move_to_cloud(*made, sender));
    ASSERT_TRUE(moved) << trouble_of(moved);
    auto const link = ada_root.reached_link(*made, "todo");
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->app("todo")) << "the moved space's apps reached its link";

    RootWindow ada(ada_root);
    df::LiveDataOps ops(*ada_root.state, zorv_mac::live::pool_of(ada_root.pool.get_executor()),
                        [&] { zorv_mac::shell::chrome::refresh_spaces(*ada_root.state, *ada.shell); });
    df::testing::FakeDialogs dialogs;
    df::DataFlows data(*ada.shell, ops, dialogs, zorv_mac::live::pool_of(ada.ui.get_executor()));
    ada.host.app().global<zorv_mac::shell::DataFlowsOf>().flows = &data;
    auto settle_until = [&](std::function<bool()> const& done) { settle_root_until(ada_root, ada.ui, *ada.w, done); };
    int exports = 0;
    auto const rows_there = [&]() -> std::optional<std::uint64_t> {
        auto const out = ada_root.root.path / ("out-" + std::to_string(++exports));
        fs::create_directories(out);
        auto exported = ada_root.finish(ada_root.state->export_space(*made, {"todo"}, false, out));
        EXPECT_TRUE(exported) << trouble_of(exported);
        return exported ? std::optional(exported->first.rows()) : std::nullopt;
    };

    data.show_import(*made);
    settle_until([&] { return !std::holds_alternative<df::importing::Loading>(data.importing); });
    auto const* choosing = std::get_if<df::importing::Choosing>(&data.importing);
    ASSERT_TRUE(choosing) << (std::holds_alternative<df::importing::Failed>(data.importing)
                                  ? std::get<df::importing::Failed>(data.importing).text : "");
    EXPECT_EQ(df::writable_apps(choosing->schema), (std::vector<std::pair<std::string, std::string>>{{"todo", "To-do"}}));
    ASSERT_TRUE(ada.w->click_element("import-choose-file"));
    zorv_test::put_file(ada_root.root.path / "tasks.csv", "title\r\nMilk\r\nBread\r\n");
    dialogs.answer({ada_root.root.path / "tasks.csv"});
    settle_until([&] { return std::holds_alternative<df::SingleImport>(data.importing); });
    auto const* single = std::get_if<df::SingleImport>(&data.importing);
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->cloud);
    EXPECT_EQ(single->preview.rows.size(), 2u);
    ASSERT_TRUE(ada.w->click_element("import-confirm"));
    settle_until([&] { return !data.runs.running; });
    ASSERT_TRUE(ada.shell->notice);
    EXPECT_EQ(ada.shell->notice->text, "Imported 2 rows into To-do (tasks) in Trip.");
    EXPECT_FALSE(ada.shell->overlay);
    EXPECT_EQ(rows_there(), 2u);

    ASSERT_TRUE(ada.shell->notice->undo);
    data.undo_import(*made, ada.shell->notice->undo->change);
    settle_until([&] { return ada.shell->notice && !ada.shell->notice->undo; });
    EXPECT_EQ(ada.shell->notice->text, "Undid the import.");
    EXPECT_EQ(rows_there(), 0u);
    ada.host.app().global<zorv_mac::shell::DataFlowsOf>().flows = nullptr;
}

namespace {

// An app that shares whether its person is typing (a button starts it) and shows everyone
// here by name with what they share.
std::map<std::string, std::string> presence_app() {
    return {{"app.json", R"({"id": "who", "name": "Who's here", "icon": "list", "color": "blue"})"},
            {"app.tsx", "import { Box, Button, Text, usePresence, useState } from \"zorv\";\n\n"
                        "export default function Who() {\n"
                        "  const [typing, setTyping] = useState(false);\n"
                        "  const here = usePresence({ typing });\n"
                        "  return (\n    <Box gap={4} padding={4}>\n"
                        "      {here.map((p) => <Text key={p.member.id}>{`${p.member.name} ${p.state && p.state.typing ? \"types\" : \"reads\"}`}</Text>)}\n"
                        "      <Button label=\"Type\" onPress={() => setTyping(true)} />\n"
                        "    </Box>\n  );\n}\n"}};
}

// A root's window with its app screens running on the real runtime, as the program runs them.
struct AppsWindow {
    RootWindow window;
    explicit AppsWindow(Root& root) : window(root) {
        window.outside.looks = root.state.get();
        auto faults = std::make_shared<std::function<void(zorv_mac::shell::app_area::AppFault)> const>(
            [](zorv_mac::shell::app_area::AppFault fault) { ADD_FAILURE() << fault.message; });
        window.shell->running.apps = std::make_shared<zorv_mac::shell::app_area::LiveApps>(
            zorv_runtime::Locale::English, 1, zorv_mac::shell::app_area::TheMac{}, faults, nullptr, nullptr);
        window.shell->running.open_space = [host = root.state->host()](std::string const& id) { return host->space(id); };
    }
    void open(std::string const& space, std::string const& app) {
        window.shell->navigate([&](zorv_mac::nav::Nav& nav) {
            nav.open_space(space);
            nav.screen = zorv_mac::nav::App{app};
        });
        window.settle();
    }
    // The texts of the app's tree as its last batch left them.
    std::set<std::string> texts(std::string const& space, std::string const& app) const {
        std::set<std::string> out;
        if (auto const* screen = window.shell->running.apps->find(space, app))
            for (auto const& [id, node] : screen->view().read().mirror().nodes())
                if (node.is_text())
                    out.insert(node.text);
        return out;
    }
    std::optional<std::string> button(std::string const& space, std::string const& app) const {
        if (auto const* screen = window.shell->running.apps->find(space, app))
            for (auto const& [id, node] : screen->view().read().mirror().nodes())
                if (node.kind == zorv_core::tree::Kind::Button)
                    return "node#" + std::to_string(id);
        return std::nullopt;
    }
};

std::string joined(std::set<std::string> const& texts) {
    std::string all;
    for (auto const& t : texts)
        all += (all.empty() ? "" : " | ") + t;
    return all;
}

}

// Two people signed in by name in their windows against the local cloud, both looking at
// one app of a shared space: what the second shares as her presence reaches the first one's
// running app as its "presence" value, and his app draws it; her change follows.
TEST_F(LiveCloud, AMembersPresenceReachesTheRunningAppThroughTheWindow) {
    namespace flows = zorv_mac::flows;
    using zorv_mac::shell::FieldId;
    Root ada_root("presence-ada", cloud->address);
    AppsWindow ada(ada_root);
    ASSERT_TRUE(ada.window.sign_in("Ada")) << ada.window.shell->data.settings.cloud.sign_in_trouble.value_or("");

    // Ada's space with the app goes to the cloud, and an invitation is made for it.
    auto const made = ada_root.state->create_space("Team", "", "green");
    ASSERT_TRUE(made);
    ASSERT_EQ(zorv_test::land(ada_root.state->host()->space(*made).value(), "who", presence_app()), "");
    auto [sender, receiver] = zorv_agent::channel::make<live::cloud::Moving>(ada_root.pool.get_executor());
    auto moved = ada_root.finish(ada_root.state->move_to_cloud(*made, sender));
    ASSERT_TRUE(moved) << trouble_of(moved);
    auto const ada_link = ada_root.reached_link(*made, "who");
    ASSERT_TRUE(ada_link);
    ASSERT_TRUE(ada_link->app("who")) << "the moved space's app reached its link";
    zorv_mac::shell::chrome::refresh_spaces(*ada_root.state, *ada.window.shell);
    live::cloud::InvitationAsked asked;
    asked.whom = zorv_host::cloud::Whom::One;
    auto invitation = ada_root.finish(ada_root.state->invite_to_cloud_space(*made, asked));
    ASSERT_TRUE(invitation) << trouble_of(invitation);

    // Grace signs in by name in her window and joins by the invitation's link.
    Root grace_root("presence-grace", cloud->address);
    AppsWindow grace(grace_root);
    ASSERT_TRUE(grace.window.sign_in("Grace"));
    grace.window.shell->on_field(FieldId::InvitationLink, zorv_mac::shell::field_event::Submitted{invitation->link});
    grace.window.settle();
    ASSERT_TRUE(std::holds_alternative<flows::join::Offered>(grace.window.flows->join));
    grace.window.flows->accept_offer();
    grace.window.settle();
    auto const joined_space = grace.window.shell->nav.space;
    ASSERT_NE(grace.window.shell->data.workspace.find(joined_space), nullptr);
    auto const link = grace_root.reached_link(joined_space, "who");
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->app("who")) << "the shared app reached Grace's computer";
    zorv_mac::shell::chrome::refresh_spaces(*grace_root.state, *grace.window.shell);

    // Both look at the app; both windows run until Ada's app shows Grace there.
    ada.open(*made, "who");
    grace.open(joined_space, "who");
    // A cloud space lists the app once its link has read it: until then the window is
    // given the spaces again and opens the app once it is listed.
    auto until = [&](std::function<bool()> const& done) {
        auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (auto const& [root, window, space] : std::vector<std::tuple<Root*, AppsWindow*, std::string>>{
                     {&ada_root, &ada, *made}, {&grace_root, &grace, joined_space}})
                if (!window->window.shell->running.apps->find(space, "who")) {
                    zorv_mac::shell::chrome::refresh_spaces(*root->state, *window->window.shell);
                    window->open(space, "who");
                }
            ada.window.settle();
            grace.window.settle();
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return ada.texts(*made, "who").count("Grace reads") > 0; }))
        << "Ada's app shows: " << joined(ada.texts(*made, "who"));
    EXPECT_TRUE(until([&] { return grace.texts(joined_space, "who").count("Ada reads") > 0; }))
        << "Grace's app shows: " << joined(grace.texts(joined_space, "who"));

    // Grace starts typing in her app: her new presence reaches Ada's app, and his window draws it.
    auto const type = grace.button(joined_space, "who");
    ASSERT_TRUE(type);
    ASSERT_TRUE(grace.window.w->click_element(*type));
    ASSERT_TRUE(until([&] { return ada.texts(*made, "who").count("Grace types") > 0; }))
        << "Ada's app shows: " << joined(ada.texts(*made, "who"));
    EXPECT_EQ(ada.texts(*made, "who").count("Grace reads"), 0u);
    EXPECT_TRUE(ada.window.w->bounds("app-header")) << "Ada's window shows the app's screen";
}

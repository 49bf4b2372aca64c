/*
 * Drives the sharing flows through a real shell over FakeOps and checks the state they leave, the
 * operations they start and the sheets drawn from it. A test fills a field or calls a flow, the
 * flow takes a held task from the fake, and rig.give resolves that task and runs the write-back on
 * the UI loop; the flows, the shell or the log then tell the outcome. As an answer arrives just
 * when the test gives it, late and overlapping answers can be staged in an exact order. Tests that
 * look at sheets add a Drawn window, which needs a new frame after a change.
 */
#include "app/flows/flows.h"

#include "app/keys.h"
#include "app/person_answer.h"

#include "app/live/pool_asio.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/flows_window.h"
#include "app/shell/space_sheet.h"
#include "fixtures/golden_png.h"
#include "app/shell/view.h"
#include "gui/headless/host.h"
#include "host/mcp/caller.h"
#include "flows_fake.h"
#include "screens/fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv_mac::flows {
namespace {

using testing::FakeOps;
using testing::refused;
using testing::code_of;
using testing::open_invitation;
using testing::invitation;
using Kind = cloud::Problem::Kind;
namespace si = live::account::signed_in;
namespace ov = shell::overlay;
using live::account::CloudReach;

// Swallows what the shell asks of the world outside it, so a test has no effect there.
struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

live::workspace::Space space(std::string id, std::string name, bool in_cloud = true, SpaceRole role = SpaceRole::Owner) {
    live::workspace::Space s;
    s.id = std::move(id);
    s.name = std::move(name);
    // Reads the name from s, since the parameter has been moved from by now. substr(0, 1) is one
    // byte, enough for the ASCII names used here, and an empty name gives an empty letter.
    s.letter = s.name.substr(0, 1);
    s.in_cloud = in_cloud;
    s.role = role;
    return s;
}

// Two spaces in a fixed order that later tests index: 0 is Team, in the cloud, owned and open; 1
// is Home, on this computer alone. Without signed_in the account keeps its default state.
shell::Start start(bool signed_in = true) {
    shell::Start st;
    st.data.workspace.spaces = {space("team", "Team"), space("home", "Home", false)};
    if (signed_in)
        st.data.settings.cloud.signed_in = si::Account{"Ada", {}, {}, "laptop"};
    st.space = "team";
    return st;
}

Member member(std::string id, std::string name, SpaceRole role, bool me = false) {
    Member m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.role = role;
    m.me = me;
    return m;
}

// The UI loop at the base outlives the fake, whose progress channel rings on it.
struct Rig : testing::UiLoop {
    // The order of the members is the order they are built in, each over earlier ones: the shell
    // takes outside, the inner window the shell, the logged window the inner one, and the flows
    // the fake and the logged window. They end in reverse, the flows first.
    Quiet outside;
    shell::Shell shell;
    shell::FlowsWindow inner;
    testing::LoggedWindow window;
    FakeOps ops;
    Flows flows;
    explicit Rig(shell::Start s = start())
        : shell(std::move(s), outside), inner(shell, nullptr, nullptr, {}), window(inner), flows(ops, window, zorv_mac::live::pool_of(io.get_executor())) {
        // The shell and the flows need each other. The flows are built over the shell's window, so
        // the way back is a pointer set once both exist.
        shell.flows = &flows;
        // The fake and the shell begin with the same account, so ops.cloud() doesn't contradict
        // what the shell shows.
        ops.cloud_model.signed_in = shell.data.settings.cloud.signed_in;
    }
    live::account::CloudModel& cloud_model() { return shell.data.settings.cloud; }
    // The position of the open sheet in the shell::Overlay variant, as text. Checks such as "11"
    // or "18" depend on the order of its alternatives and have to follow when one is inserted or
    // moved.
    std::string slot() const { return shell.overlay ? std::to_string(shell.overlay->index()) : "none"; }
};

// ---- pure rules ----------------------------------------------------------------------------

TEST(FlowWords, TimeBytesAndCapitals) {
    // An hour in milliseconds. The switch from one day to two lies at a day and a half: 35 h 59
    // min is still "a day", 36 h is "2 days". Nothing goes below "a day", not even 0.
    constexpr std::uint64_t h = 3'600'000;
    struct { std::uint64_t left; char const* text; } days[] = {
        {30 * h, "a day"}, {35 * h + 59 * 60'000, "a day"}, {36 * h, "2 days"}, {40 * h, "2 days"}, {0, "a day"}, {7 * 24 * h, "7 days"}};
    // The end comes first and the present second; the time left is the difference of the two.
    for (auto const& row : days)
        EXPECT_EQ(time_left(1'000'000'000 + row.left, 1'000'000'000), row.text) << row.left;
    // The end lies before the present here. The times are unsigned, so a plain subtraction would
    // wrap round to a huge number of days.
    EXPECT_EQ(time_left(5, 10), "a day") << "already past";
    // One decimal below 10 of a unit, whole numbers from there on. The unit is chosen from the
    // bytes before rounding: 9'999 bytes are 9.999 KB, so they take a decimal and read "10.0 KB",
    // not "10 KB".
    struct { std::uint64_t bytes; char const* text; } sizes[] = {
        {0, "0.0 KB"}, {500, "0.5 KB"}, {999, "1.0 KB"}, {9'999, "10.0 KB"}, {2'500'000, "2.5 MB"}, {12'345'678, "12 MB"},
        // The unit moves up only from 1000 of it, so rounding may write 1000; the last unit keeps counting.
        {999'499, "999 KB"}, {999'999, "1000 KB"}, {1'000'000, "1.0 MB"}, {9'999'999, "10.0 MB"},
        {999'999'999, "1000 MB"}, {1'000'000'000, "1.0 GB"}, {999'999'999'999'999, "1000 TB"},
        {3'000'000'000'000'000, "3000 TB"},
        // An exact half in decimal rounds up, where a double holds 1.15 a little under it.
        {1'150, "1.2 KB"}, {1'250, "1.3 KB"}, {12'500, "13 KB"}, {1'150'000, "1.2 MB"}};
    for (auto const& row : sizes)
        EXPECT_EQ(bytes_text(row.bytes), row.text) << row.bytes;
    // The bytes C3 9F are the German sharp s, whose capital is the two letters SS, so the text
    // grows by a letter. An empty text and one that starts with a quotation mark come back as they
    // were.
    EXPECT_EQ(capitalized("\xC3\x9F" "a"), "SSa");
    EXPECT_EQ(capitalized(""), "");
    EXPECT_EQ(capitalized("\"x\" is"), "\"x\" is");
}

TEST(FlowWords, RoleChoicesAndWhoMayChange) {
    using R = SpaceRole;
    // Shortens a list of roles to the first letters of their labels: "AMG" is admin, member, guest
    // in that order.
    auto names = [](std::vector<R> roles) {
        std::string out;
        for (auto r : roles)
            out += std::string(role_label(r)).substr(0, 1);
        return out;
    };
    // Person first, then the member looked at. A single letter, as for an admin looking at an
    // admin, is just the role already held, so there is nothing to change to; an owner's own role
    // has no choices at all.
    struct { R person, member; char const* choices; } rows[] = {
        {R::Owner, R::Owner, ""}, {R::Owner, R::Admin, "AMG"}, {R::Owner, R::Guest, "AMG"}, {R::Admin, R::Admin, "A"},
        {R::Admin, R::Member, "MG"}, {R::Admin, R::Guest, "MG"}, {R::Member, R::Guest, "G"}, {R::Guest, R::Admin, "A"}};
    for (auto const& row : rows)
        EXPECT_EQ(names(role_choices(row.person, row.member)), row.choices);
    // The flag in the middle says whether the member is the person themself. An admin may change
    // their own role but not that of another admin or of the owner, while an owner may change an
    // admin.
    EXPECT_TRUE(may_change_member(R::Admin, true, R::Admin));
    EXPECT_FALSE(may_change_member(R::Admin, false, R::Admin));
    EXPECT_FALSE(may_change_member(R::Admin, false, R::Owner));
    EXPECT_TRUE(may_change_member(R::Owner, false, R::Admin));
    EXPECT_FALSE(may_change_member(R::Member, true, R::Member));
    // An owner can't take themself out of the space, and an admin can remove a guest but not
    // another admin.
    EXPECT_FALSE(may_remove(R::Owner, true, R::Owner));
    EXPECT_TRUE(may_remove(R::Admin, false, R::Guest));
    EXPECT_FALSE(may_remove(R::Admin, false, R::Admin));
}

TEST(FlowWords, RemoteClientTroubleByProblemAndOperation) {
    // A lost sign-in reads the same for a revoke and a load, while the other two sentences speak
    // of the operation that failed. The detail "x" of a refusal doesn't get into the sentence.
    EXPECT_EQ(cloud_mcp_trouble({Kind::SignedOut, ""}, McpOp::Revoke), cloud_mcp_trouble({Kind::SignedOut, ""}, McpOp::Load));
    EXPECT_EQ(cloud_mcp_trouble({Kind::NoAnswer, ""}, McpOp::Change),
              "Couldn't reach tallowin cloud, so this change wasn't saved. Check your connection and try again.");
    EXPECT_EQ(cloud_mcp_trouble({Kind::Refused, "x"}, McpOp::Revoke),
              "tallowin cloud didn't revoke that client, so the confirmed list was reloaded. Try again in a moment.");
}

// ---- the cloud account ---------------------------------------------------------------------

TEST(FlowAccount, SignInRefusalsSpeakOfTheNameOnlyForTheNameSignIn) {
    Rig rig(start(false));
    // Three ASCII spaces, two ideographic spaces, and a no-break space with a tab. Trimming ASCII
    // blanks alone would send the last two off as names.
    for (auto const* blank : {"   ", "\xE3\x80\x80\xE3\x80\x80", "\xC2\xA0\t"}) {
        rig.shell.fields[shell::FieldId::SignInName] = blank;
        rig.flows.sign_in_by_name();
    }
    EXPECT_EQ(rig.ops.by_name.calls, 0) << "a blank name does nothing, ideographic spaces too";
    rig.shell.fields[shell::FieldId::SignInName] = "\xE3\x80\x80 Ada ";
    // The name goes out trimmed of both kinds of space. The Google sign-in right after finds this
    // one unanswered and starts nothing.
    rig.flows.sign_in_by_name();
    rig.flows.sign_in_with_google();
    EXPECT_EQ(rig.ops.google.calls, 0) << "one sign-in at a time";
    EXPECT_EQ(rig.ops.log.back(), "sign in Ada");
    // The text starts with the status 400, the one refusal that gets a sentence about the name.
    // The detail goes to the log and not to the person.
    rig.give(rig.ops.by_name, refused<cloud::Account>(Kind::Refused, "400 A name is needed to sign in."));
    EXPECT_EQ(rig.cloud_model().sign_in_trouble, "tallowin cloud didn't take that name. Use one of at most 64 letters.");
    EXPECT_EQ(rig.window.logged,
              std::vector<std::string>{"tallowin cloud didn't sign this computer in: 400 A name is needed to sign in."});

    // Only the cloud's refusal of the name speaks of the name; an answer that can't be read
    // or another status is the cloud's trouble.
    for (auto const& problem : {cloud::Problem{Kind::Refused, "http://127.0.0.1:9 isn't tallowin cloud"},
                                cloud::Problem{Kind::Refused, "500 "}, cloud::Problem{Kind::NoAnswer, ""}}) {
        SCOPED_TRACE(problem.text);
        rig.flows.sign_in_by_name();
        rig.give(rig.ops.by_name, refused<cloud::Account>(problem.kind, problem.text));
        EXPECT_EQ(rig.cloud_model().sign_in_trouble, cloud::trouble(problem));
    }

    rig.flows.sign_in_with_google();
    rig.give(rig.ops.google, refused<std::optional<cloud::Account>>(Kind::Refused, "no"));
    EXPECT_EQ(rig.cloud_model().sign_in_trouble, cloud::trouble({Kind::Refused, "no"})) << "Google's refusal is not about a name";
    rig.flows.sign_in_with_google();
    // Earlier refusals have already left lines, so the check compares counts rather than expecting
    // an empty log.
    auto const logged = rig.window.logged.size();
    rig.give(rig.ops.google, refused<std::optional<cloud::Account>>(Kind::SignInRefused));
    EXPECT_EQ(rig.window.logged.size(), logged) << "SignInRefused has words of its own and is not logged";

    rig.flows.sign_in_with_google();
    // An answer without an account stands for a browser that brought none: the sign-in ends
    // quietly and no waiting invitations are looked for.
    rig.give(rig.ops.google, cloud::Answer<std::optional<cloud::Account>>(std::nullopt));
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in));
    EXPECT_EQ(rig.ops.waiting.calls, 0);

    rig.flows.sign_in_with_google();
    rig.flows.cancel_sign_in();
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in)) << "a browser left open has a way out";
    // Cancelling doesn't take the task back, so its answer still lands. It must not sign the
    // person in after they gave up.
    rig.give(rig.ops.google, cloud::Answer<std::optional<cloud::Account>>(cloud::Account{"1", "Ada", {}, {}, "laptop"}));
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in)) << "the late answer is dropped";
}

TEST(FlowAccount, AWaitForTheBrowserEndsOnItsOwnAsNoAccount) {
    Rig rig(start(false));
    // Has to be set before the sign-in starts. One millisecond lets the wait run out within the
    // test.
    rig.flows.sign_in_wait = std::chrono::milliseconds(1);
    rig.flows.sign_in_with_google();
    ASSERT_TRUE(std::holds_alternative<si::SigningIn>(rig.cloud_model().signed_in));
    // settle() just polls and wouldn't wait for a timer, so the loop is run here for up to 5 ms a
    // turn until the state changes. The 2000 turns cap this at about ten seconds, so a timer that
    // doesn't fire fails the test instead of hanging it.
    for (int i = 0; i < 2000 && std::holds_alternative<si::SigningIn>(rig.cloud_model().signed_in); ++i) {
        rig.io.restart();
        rig.io.run_one_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in));
    EXPECT_EQ(rig.cloud_model().sign_in_trouble, std::nullopt) << "no sentence, as when the browser gave no answer";
    // The fake still holds the promise of the sign-in that timed out, so this answers the old
    // attempt.
    rig.give(rig.ops.google, cloud::Answer<std::optional<cloud::Account>>(cloud::Account{"1", "Ada", {}, {}, "laptop"}));
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in)) << "the late answer is dropped";

    // A sign-in answered in time is not ended by its timer.
    rig.flows.sign_in_wait = std::chrono::hours(1);
    rig.flows.sign_in_with_google();
    rig.ops.cloud_model.signed_in = si::Account{"Ada", {}, {}, "laptop"};  // what the live state then knows
    rig.give(rig.ops.google, cloud::Answer<std::optional<cloud::Account>>(cloud::Account{"1", "Ada", {}, {}, "laptop"}));
    // Gives the loop up to 40 ms to run anything a timer may still post; the account has to
    // survive it.
    for (int i = 0; i < 20; ++i) {
        rig.io.restart();
        rig.io.run_one_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(std::holds_alternative<si::Account>(rig.cloud_model().signed_in));
}

TEST(FlowAccount, ASignInOpensThePendingInvitationInsteadOfTheWaitingOnes) {
    Rig rig(start(false));
    // Without an account the code can't be looked up, so it is kept until a sign-in succeeds.
    rig.flows.open_invitation("ABC");
    EXPECT_EQ(rig.ops.find.calls, 0) << "signed out: the code waits";
    rig.shell.fields[shell::FieldId::SignInName] = "Ada";
    rig.flows.sign_in_by_name();
    // Set before the answer is given, because the write-back runs inside give() and the live state
    // would know the account by then.
    rig.ops.cloud_model.signed_in = si::Account{"Ada", {}, {}, "laptop"};
    rig.give(rig.ops.by_name, cloud::Answer<cloud::Account>(cloud::Account{"1", "Ada", {}, {}, "laptop"}));
    // The kept code is looked up, and the search for waiting invitations is left out, so two
    // sources don't compete for the join sheet.
    EXPECT_EQ(rig.ops.find.calls, 1);
    EXPECT_EQ(rig.ops.waiting.calls, 0);
    EXPECT_EQ(rig.slot(), "11") << "the join sheet";
    // No check was answered in this test: the sign-in itself shows that the cloud can be reached.
    EXPECT_EQ(rig.cloud_model().reach, CloudReach::Reachable);
}

TEST(FlowAccount, TheNewestCheckDecidesTheReachButAnEndedSessionAlwaysEnds) {
    Rig rig;
    // Two checks overlap. The fake queues them, so the first give below answers the older one and
    // a later give the newer.
    rig.flows.check_cloud();
    rig.flows.check_cloud();
    rig.give(rig.ops.check, CloudReach::Unreachable);  // the older check
    EXPECT_EQ(rig.cloud_model().reach, CloudReach::Checking);
    // Which check found out doesn't matter here: a session that ended has ended, whereas a reach
    // may be outdated by a newer check.
    rig.give(rig.ops.session, refused<cloud::Account>(Kind::SignedOut));
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in)) << "older check, still ended";
    EXPECT_EQ(rig.cloud_model().sign_in_trouble, "Your sign-in ended. Sign in again to reach your shared spaces.");
    rig.give(rig.ops.check, CloudReach::Reachable);
    EXPECT_EQ(rig.cloud_model().reach, CloudReach::Reachable);

    // This check is still open when the address is refused. Its answer comes last and speaks of
    // the earlier address, so it must not hide the refusal.
    rig.flows.check_cloud();
    rig.ops.address_answer = refused<bool>(Kind::NotAnAddress);
    rig.flows.commit_cloud_address();
    rig.give(rig.ops.check, CloudReach::Reachable);
    EXPECT_EQ(rig.cloud_model().reach, CloudReach::NotAnAddress) << "a refused address outdates the check";
}

TEST(FlowAccount, AnAddressThatCouldNotBeSavedIsNoBadAddress) {
    Rig rig;
    rig.ops.cloud_model.address = "https://kept.example";
    rig.cloud_model().reach = CloudReach::Reachable;
    // Blanks around the address are trimmed and the closing slash is sent on as typed, as the log
    // line shows.
    rig.shell.fields[shell::FieldId::CloudAddress] = " https://new.example/ ";
    // A failure to save says nothing about the address itself, so the reach stays as it was. The
    // field goes back to the address still in force, and the reason goes to the log.
    rig.ops.address_answer = refused<bool>(Kind::Failed, "disk full");
    rig.flows.commit_cloud_address();
    EXPECT_EQ(rig.cloud_model().reach, CloudReach::Reachable);
    EXPECT_EQ(rig.window.logged, std::vector<std::string>{"the cloud address could not be saved: disk full"});
    EXPECT_EQ(rig.shell.fields[shell::FieldId::CloudAddress], "https://kept.example");
    EXPECT_EQ(rig.ops.log.back(), "address https://new.example/");

    // False means the address is the one already set, true that it is a new one. A new address has
    // to resume its session and be checked, while the same one needs neither as long as the cloud
    // answers.
    rig.ops.address_answer = false;
    rig.flows.commit_cloud_address();
    EXPECT_EQ(rig.ops.check.calls, 0) << "the same address while the cloud answers: no check";
    EXPECT_EQ(rig.ops.resume.calls, 0);
    rig.ops.address_answer = true;
    rig.flows.commit_cloud_address();
    EXPECT_EQ(rig.ops.resume.calls, 1);
    EXPECT_EQ(rig.ops.check.calls, 1);
}

// ---- shared spaces -------------------------------------------------------------------------

TEST(FlowSharedSpaces, ListingOpeningAndKeeping) {
    Rig rig;
    rig.ops.here = {"c-home"};
    rig.shell.overlay = ov::SharedSpaces{};
    // The spaces already here are known without the cloud, so on_this_mac is filled before the
    // listing is answered.
    rig.flows.list_cloud_spaces();
    EXPECT_EQ(rig.flows.shelf.on_this_mac, std::vector<std::string>{"c-home"});
    // A listing can be the first to learn that the session ended, so it signs the shell out too.
    // This problem has words of its own and leaves no log line.
    rig.give(rig.ops.spaces, refused<std::vector<cloud::CloudSpace>>(Kind::SignedOut));
    EXPECT_TRUE(std::holds_alternative<shelf::Trouble>(rig.flows.shelf.spaces));
    EXPECT_TRUE(std::holds_alternative<si::SignedOut>(rig.cloud_model().signed_in));
    EXPECT_TRUE(rig.window.logged.empty());

    cloud::CloudSpace books{"c-books", "Books", "B", "blue"};
    rig.flows.open_from_cloud(books);
    // Ignored while Books is being opened; a second opening isn't queued for later either.
    rig.flows.open_from_cloud(cloud::CloudSpace{"c-other", "Other", "O", "red"});
    EXPECT_EQ(rig.ops.open.calls, 1) << "one opening at a time";
    // The sentence names the space and leaves out the detail "disk". Clearing `opening` is what
    // lets the same space be tried again below.
    rig.give(rig.ops.open, refused<std::string>(Kind::Failed, "disk"));
    EXPECT_EQ(rig.flows.shelf.trouble, "Books didn't open. " + cloud::trouble({Kind::Failed, ""}));
    EXPECT_FALSE(rig.flows.shelf.opening);

    // Opened, but the order of spaces could not be kept: still opened, once.
    rig.ops.keep_answer = zorv_core::make_unexpected(zorv_core::Error::failed("settings.json is read-only"));
    rig.flows.open_from_cloud(books);
    rig.give(rig.ops.open, cloud::Answer<std::string>("books"));
    EXPECT_EQ(rig.window.opened, std::vector<std::string>{"books"});
    EXPECT_EQ(rig.slot(), "none");
    // One line from the failed opening before and one from the list that couldn't be kept.
    EXPECT_EQ(rig.window.logged.size(), 2u);
    EXPECT_NE(rig.window.logged.back().find("read-only"), std::string::npos);
}

TEST(FlowSharedSpaces, MakingCloseOnlyTheNewSpaceSheet) {
    Rig rig;
    rig.shell.overlay = ov::Members{"team"};
    // The name is trimmed before it is sent. The second call finds the first unanswered and starts
    // nothing.
    rig.flows.make_cloud_space("  Books ", "B", "blue");
    rig.flows.make_cloud_space("Books", "B", "blue");
    EXPECT_EQ(rig.ops.create.calls, 1);
    EXPECT_EQ(rig.ops.log.back(), "create Books");
    rig.give(rig.ops.create, cloud::Answer<std::string>("books"));
    EXPECT_EQ(rig.window.opened, std::vector<std::string>{"books"});
    rig.flows.make_cloud_space("Work", "W", "red");
    // After the first space was made the flow is free again, so this one reaches the fake, and its
    // failure names the space Work rather than the earlier one.
    rig.give(rig.ops.create, refused<std::string>(Kind::NoAnswer));
    EXPECT_EQ(rig.flows.new_space_work.sentence, "Work wasn't made. " + cloud::trouble({Kind::NoAnswer, ""}));
    EXPECT_EQ(rig.window.logged.size(), 0u) << "NoAnswer has words of its own";
}

// ---- invitations ---------------------------------------------------------------------------

TEST(FlowInvitations, MakingALink) {
    Rig rig;
    // Left over from an earlier use of the sheet. Opening it has to clear the field, or the next
    // link would be bound to a domain nobody chose.
    rig.shell.fields[shell::FieldId::EmailDomain] = "stale";
    rig.flows.invite_to("team");
    EXPECT_EQ(rig.shell.fields[shell::FieldId::EmailDomain], "");
    EXPECT_EQ(rig.slot(), "10");
    rig.give(rig.ops.invitations, cloud::Answer<std::vector<cloud::OpenInvitation>>({open_invitation("i1")}));

    // Something before the @ makes this an email address. It is turned down on this computer, so
    // no request is made.
    rig.shell.fields[shell::FieldId::EmailDomain] = "ada@example.com";
    rig.flows.make_invitation("team");
    EXPECT_TRUE(std::holds_alternative<made::Failed>(rig.flows.inviting.link)) << "an email address is no domain";
    EXPECT_EQ(rig.ops.invite.calls, 0);

    // Blanks and a leading @ are dropped and the letters made small, so this goes out as
    // example.com.
    rig.shell.fields[shell::FieldId::EmailDomain] = "  @Example.COM ";
    rig.flows.choose_invitation(InviteChoice::Lasts, "30");
    // The later choice of a role replaces the earlier one, so the request carries guest.
    rig.flows.choose_invitation(InviteChoice::Role, "admin");
    rig.flows.choose_invitation(InviteChoice::Role, "guest");
    rig.flows.choose_invitation(InviteChoice::Whom, "anyone");
    rig.flows.make_invitation("team");
    // With one request under way a second press is ignored and the choices are locked, so the link
    // that comes back matches what the sheet shows.
    rig.flows.make_invitation("team");
    rig.flows.choose_invitation(InviteChoice::Lasts, "1");
    EXPECT_EQ(rig.flows.inviting.days, 30u) << "no choosing while a link is made";
    EXPECT_EQ(rig.ops.invite.calls, 1);
    EXPECT_EQ(rig.ops.log.back(), "invite team 30 guest anyone example.com");
    // The link is copied without a further press, and the open invitations are asked for again so
    // that the new one is among them.
    rig.give(rig.ops.invite, cloud::Answer<cloud::Invitation>(invitation("i2", "https://c/join/XYZ")));
    EXPECT_EQ(rig.inner.copied, std::vector<std::string>{"https://c/join/XYZ"});
    EXPECT_TRUE(std::holds_alternative<made::Made>(rig.flows.inviting.link));
    EXPECT_EQ(rig.ops.invitations.calls, 2) << "listed again";

    // Taking back another invitation keeps the link; taking back its own forgets it.
    rig.flows.take_back_invitation("team", "i1");
    // Ignored, since i1 is still being taken back: one at a time. i2 is asked for again below,
    // once that answer is in.
    rig.flows.take_back_invitation("team", "i2");
    EXPECT_EQ(rig.ops.take_back.calls, 1);
    rig.give(rig.ops.take_back, cloud::Answer<void>());
    EXPECT_TRUE(std::holds_alternative<made::Made>(rig.flows.inviting.link));
    rig.flows.take_back_invitation("team", "i2");
    // The aim was that the invitation should not be open, and it isn't, so this is handled as a
    // success and the link made from it is forgotten.
    rig.give(rig.ops.take_back, refused<void>(Kind::InvitationNotOpen));
    EXPECT_TRUE(std::holds_alternative<made::Nothing>(rig.flows.inviting.link)) << "no longer open counts as done";
    rig.flows.take_back_invitation("team", "i3");
    // A real refusal: the listing turns into a failure and the detail is logged. It is the one
    // line in the log, so the case before left none.
    rig.give(rig.ops.take_back, refused<void>(Kind::Refused, "no"));
    EXPECT_TRUE(std::holds_alternative<listing::Failed>(rig.flows.inviting.listing));
    EXPECT_EQ(rig.window.logged, std::vector<std::string>{"tallowin cloud didn't take an invitation back: no"});
}

TEST(FlowInvitations, JoiningAndWaitingOffers) {
    Rig rig;
    // A blank field is no mistake to complain about: no lookup and no sentence.
    rig.shell.fields[shell::FieldId::InvitationLink] = "  ";
    rig.flows.join_with_code();
    EXPECT_FALSE(rig.flows.shelf.join_trouble);
    // The path looks right but the scheme is wrong. The text stays in the field so the person can
    // correct it.
    rig.shell.fields[shell::FieldId::InvitationLink] = "ftp://x/join/ABC";
    rig.flows.join_with_code();
    EXPECT_EQ(rig.flows.shelf.join_trouble, "That isn't an invitation. Paste its link as it was sent to you.");
    EXPECT_EQ(rig.shell.fields[shell::FieldId::InvitationLink], "ftp://x/join/ABC");

    // An invitation to a space here opens that space.
    rig.ops.local_of["c-team"] = "team";
    rig.shell.fields[shell::FieldId::InvitationLink] = "tallowin://join/ABC";
    rig.flows.join_with_code();
    EXPECT_EQ(rig.ops.log.back(), "find ABC");
    // The offer belongs to c-team, which local_of knows as the space "team" on this computer, so
    // there is nothing to join and the space opens.
    rig.give(rig.ops.find, cloud::Answer<cloud::Offered>(testing::offer("ABC", "c-team")));
    EXPECT_EQ(rig.window.opened, std::vector<std::string>{"team"});

    // Closing the sheet while looking up drops the answer.
    rig.flows.open_invitation("DEF");
    // Closing gives the lookup up, though its task can't be called back. The late answer must not
    // bring the sheet up again.
    rig.shell.hide_overlay();
    rig.give(rig.ops.find, cloud::Answer<cloud::Offered>(testing::offer("DEF", "c-x", "X")));
    EXPECT_EQ(rig.slot(), "none");

    // Three waiting, one of them here: the first shows, "Not now" shows the next, joining
    // it opens its space and shows the last.
    auto offer = [](std::string code, std::string cloud_id) { return testing::offer(code, cloud_id, code); };
    rig.flows.look_for_waiting_invitations();
    // The offers come as A, T, B, C. T belongs to c-team, which is here already, so it is skipped
    // and B follows A.
    rig.give(rig.ops.waiting, cloud::Answer<std::vector<cloud::Offered>>(
                                  {offer("A", "c-a"), offer("T", "c-team"), offer("B", "c-b"), offer("C", "c-c")}));
    EXPECT_EQ(rig.slot(), "11");
    EXPECT_EQ(code_of(std::get<join::Offered>(rig.flows.join).offer), "A");
    rig.flows.decline_offer();
    EXPECT_EQ(code_of(std::get<join::Offered>(rig.flows.join).offer), "B");
    rig.flows.accept_offer();
    // The second press finds the first unanswered and doesn't accept twice.
    rig.flows.accept_offer();
    EXPECT_EQ(rig.ops.accept.calls, 1);
    // The answer is the id on this computer, which is opened at once; the join sheet then comes
    // back with the offer still left.
    rig.give(rig.ops.accept, cloud::Answer<std::string>("b"));
    EXPECT_EQ(rig.window.opened.back(), "b");
    EXPECT_EQ(rig.slot(), "11");
    EXPECT_EQ(code_of(std::get<join::Offered>(rig.flows.join).offer), "C");
}

// ---- members and roles ---------------------------------------------------------------------

TEST(FlowRoles, ChangesRunOneAtATimeAndStayWithTheirSheet) {
    Rig rig;
    auto bo = member("m-bo", "Bo", SpaceRole::Admin);
    rig.flows.show_member("team", bo);
    // Bo is an admin already, so giving that role would change nothing and no request is made.
    rig.flows.give_role(SpaceRole::Admin);
    EXPECT_EQ(rig.ops.roles.calls, 0) << "the role held already";
    rig.flows.give_role(SpaceRole::Member);
    // Dropped, not queued: the change to member is still under way.
    rig.flows.give_role(SpaceRole::Guest);
    EXPECT_EQ(rig.ops.roles.calls, 1);
    EXPECT_TRUE(rig.flows.role_work.busy());
    rig.give(rig.ops.roles, cloud::Answer<void>());
    EXPECT_EQ(rig.slot(), "18") << "the member sheet stays";
    // A change that worked makes the flow read the members again. The open sheet holds its own
    // copy of the member, which has to be replaced by the fresh record.
    rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>({member("m-bo", "Bo", SpaceRole::Member)}));
    EXPECT_EQ(std::get<ov::MemberSheet>(*rig.shell.overlay).member.role, SpaceRole::Member) << "the fresh record shows";

    rig.shell.fields[shell::FieldId::NewAppRole] = " Owner ";
    rig.flows.give_new_app_role();
    // The name was trimmed and made small before it was judged, and the role "owner" can't double
    // as an app role. Comparing just the start leaves the rest of the sentence free to change.
    EXPECT_EQ(rig.flows.role_work.sentence.substr(0, 8), "\"owner\" ");
    // A name starting with a digit isn't taken. The field keeps it for correction, whereas a name
    // that is taken clears the field.
    rig.shell.fields[shell::FieldId::NewAppRole] = "9lives";
    rig.flows.give_new_app_role();
    EXPECT_EQ(rig.flows.role_work.sentence.substr(0, 12), "An app role'");
    EXPECT_EQ(rig.flows.role_work.sentence.back(), '.');
    EXPECT_EQ(rig.shell.fields[shell::FieldId::NewAppRole], "9lives");
    rig.shell.fields[shell::FieldId::NewAppRole] = "  Reviewers ";
    rig.flows.give_new_app_role();
    EXPECT_EQ(rig.ops.log.back(), "app role m-bo reviewers on");
    EXPECT_EQ(rig.shell.fields[shell::FieldId::NewAppRole], "");

    // A save of one app's users that ends after another app's sheet was shown leaves it alone.
    rig.give(rig.ops.roles, cloud::Answer<void>());
    rig.shell.overlay = ov::AppUsers{"notes", {}};
    rig.flows.draft_users(draft::Private{true});
    rig.flows.save_users();
    // The save of "notes" is unanswered when the sheet for "tasks" takes the slot, so its refusal
    // has no sheet left to speak in.
    rig.shell.show(ov::AppUsers{"tasks", {{"m-bo"}, {}, false}});
    rig.give(rig.ops.roles, refused<void>(Kind::NotYourRole));
    EXPECT_EQ(rig.slot(), "21");
    EXPECT_FALSE(rig.flows.role_work.failed()) << "the other sheet shows no sentence of this change";
    // The same with a success: the save of "tasks" ends while "notes" is shown, and closing
    // whatever sheet is open would close the wrong one.
    rig.flows.save_users();
    rig.shell.show(ov::AppUsers{"notes", {}});
    rig.give(rig.ops.roles, cloud::Answer<void>());
    EXPECT_EQ(std::get<ov::AppUsers>(*rig.shell.overlay).app, "notes") << "a late success closes only its own sheet";
}

TEST(FlowRoles, DraftHandOnRemovalAndLeaving) {
    Rig rig;
    rig.shell.overlay = ov::AppUsers{"notes", {}};
    // The picks are made out of order and m-a twice, yet the draft ends up sorted and without a
    // repeat. Going public and back drops the app roles but keeps the members picked.
    rig.flows.draft_users(draft::Private{true});
    rig.flows.draft_users(draft::RolePick{"sales", true});
    rig.flows.draft_users(draft::MemberPick{"m-b", true});
    rig.flows.draft_users(draft::MemberPick{"m-a", true});
    rig.flows.draft_users(draft::MemberPick{"m-a", true});
    rig.flows.draft_users(draft::Private{false});
    rig.flows.draft_users(draft::Private{true});
    // Refers into the open sheet, so it is good just until another sheet is shown below.
    auto const& draft = std::get<ov::AppUsers>(*rig.shell.overlay).draft;
    EXPECT_EQ(draft.members, (std::vector<std::string>{"m-a", "m-b"}));
    EXPECT_TRUE(draft.roles.empty()) << "public forgets the app roles picked";

    auto bo = member("m-bo", "Bo", SpaceRole::Member);
    rig.shell.show(ov::HandOn{"team", bo});
    // On success the flow goes to the members sheet and starts reading the list again, since two
    // people's roles have changed.
    rig.flows.hand_on();
    rig.give(rig.ops.roles, cloud::Answer<void>());
    EXPECT_EQ(rig.slot(), "12") << "the members sheet takes the hand-on sheet's place";
    EXPECT_TRUE(std::holds_alternative<members::Reading>(rig.flows.member_listing));

    rig.shell.show(ov::RemoveMember{"team", bo});
    rig.flows.remove_member("team", "m-bo");
    // Removing a member and leaving the space share removal_work, so the one waits for the other.
    rig.flows.leave_space("team");
    EXPECT_EQ(rig.ops.leave.calls, 0) << "one removal at a time";
    rig.shell.show(ov::LeaveSpace{"team"});
    EXPECT_TRUE(rig.flows.removal_work.busy()) << "another removal sheet shown meanwhile keeps the removal under way";
    rig.flows.leave_space("team");
    EXPECT_EQ(rig.ops.leave.calls, 0);
    rig.shell.show(ov::RemoveMember{"team", bo});
    EXPECT_TRUE(rig.flows.removal_work.busy()) << "the sheet opened again still shows the removal running";
    rig.flows.remove_member("team", "m-bo");
    EXPECT_EQ(rig.ops.remove.calls, 1);
    // The failure frees removal_work. Its sentence belongs to this sheet and leaves out the detail
    // "x".
    rig.give(rig.ops.remove, refused<void>(Kind::Failed, "x"));
    EXPECT_EQ(rig.flows.removal_work.sentence, cloud::trouble({Kind::Failed, ""}));
    rig.shell.show(ov::LeaveSpace{"team"});
    EXPECT_FALSE(rig.flows.removal_work.failed()) << "a sheet opens without an earlier failure";
    rig.flows.leave_space("team");
    // The owner can't leave, so the space must stay in the window. The flow is free again
    // afterwards, and the second try below goes through.
    rig.give(rig.ops.leave, refused<void>(Kind::OwnerStays));
    EXPECT_EQ(rig.window.removed.size(), 0u);
    rig.flows.leave_space("team");
    rig.give(rig.ops.leave, cloud::Answer<void>());
    EXPECT_EQ(rig.window.removed, std::vector<std::string>{"team"});
}

// ---- carrying ------------------------------------------------------------------------------

TEST(FlowCarry, SupportNeedsConsentAndOutcomesGoToTheNoticeWhenTheSheetGave) {
    Rig rig;
    rig.flows.ask_to_carry("home", shell::CarryKind::ToSupport);
    // Carrying a copy to support needs the box ticked. It is the state at the moment of the press
    // that counts, so a tick taken back before it stops the copy again.
    rig.flows.carry();
    EXPECT_EQ(rig.ops.support.calls, 0) << "no copy to support without consent";
    rig.flows.consent_to_support(true);
    rig.flows.consent_to_support(false);
    rig.flows.carry();
    EXPECT_EQ(rig.ops.support.calls, 0);
    rig.flows.consent_to_support(true);
    rig.flows.carry();
    EXPECT_EQ(rig.ops.support.calls, 1);
    rig.flows.consent_to_support(false);
    EXPECT_TRUE(rig.flows.support_consent()) << "the box is ignored once under way";
    rig.shell.hide_overlay();
    EXPECT_EQ(rig.slot(), "23") << "the sheet can't close while carrying";
    rig.flows.ask_to_carry("team", shell::CarryKind::ToThisComputer);
    EXPECT_EQ(std::get<ov::Carry>(*rig.shell.overlay).space, "home") << "one carry at a time";
    // The progress travels over a channel whose receiver runs on the UI loop, so it shows after
    // settle() and not at once.
    rig.ops.progress->send(cloud::Moving{"sending", 500, 1000});
    rig.settle();
    EXPECT_EQ(std::get<carrying::UnderWay>(rig.flows.carry_state).progress.done, 500u);
    // Drops the sender before the answer, as a finished carry would, so no progress can follow the
    // outcome.
    rig.ops.progress.reset();
    rig.give(rig.ops.support, cloud::Answer<cloud::SentToSupport>(cloud::SentToSupport{"abcdef123"}));
    EXPECT_TRUE(std::holds_alternative<carrying::Sent>(rig.flows.carry_state));
    EXPECT_FALSE(rig.flows.support_consent()) << "consent is given for one copy";

    // A move whose sheet an approval replaced tells its outcome in the notice bar.
    rig.flows.ask_to_carry("home", shell::CarryKind::ToCloud);
    rig.flows.carry();
    // Written straight into the slot, because hide_overlay() refuses while a carry is under way.
    // The move now ends without its sheet, and its outcome goes to the notice bar.
    rig.shell.overlay = ov::McpApproval{};
    rig.give(rig.ops.move, cloud::Answer<bool>(true));
    EXPECT_EQ(rig.inner.notices, std::vector<std::string>{"Home moved to tallowin cloud."});
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_EQ(rig.shell.notice->text, "Home moved to tallowin cloud.") << "the notice bar shows it";
    EXPECT_TRUE(rig.shell.notice->success) << "a move done wears the success mark";
    EXPECT_FALSE(rig.shell.carrying);

    rig.ops.left = "/tmp/old-copy";
    // The copy can't be put in the Trash. The sheet closes all the same, and the notice has to say
    // it and must not wear the success mark.
    rig.ops.trash_answer = zorv_core::make_unexpected(zorv_core::Error::failed("refused"));
    rig.shell.overlay = ov::Carry{"home", shell::CarryKind::ToCloud};
    rig.flows.remove_copy_left_on_this_mac("home");
    EXPECT_EQ(rig.ops.log.back(), "trash /tmp/old-copy");
    EXPECT_EQ(rig.inner.notices.back(), "The copy left on this computer couldn't be moved to the Trash. Try again.");
    EXPECT_FALSE(rig.shell.notice->success);
    EXPECT_EQ(rig.slot(), "none");
}

// ---- MCP -----------------------------------------------------------------------------------

// The port field fills in once the server that read it from mcp.json has started.
TEST(FlowMcp, ThePortShowsOnceTheServerStarted) {
    Rig rig;
    rig.flows.refresh_mcp();
    // The field is emptied and the state and port set by hand, standing for the moment the server
    // comes up with the port it read.
    rig.shell.fields[shell::FieldId::McpPort] = "";
    rig.ops.mcp_model.state = live::mcp_model::ServerState::WaitingForClient;
    rig.ops.mcp_model.port = 7399;
    rig.flows.refresh_mcp();
    EXPECT_EQ(rig.shell.fields[shell::FieldId::McpPort], "7399");
    rig.shell.fields[shell::FieldId::McpPort] = "80";  // typed, not yet committed
    rig.flows.refresh_mcp();
    EXPECT_EQ(rig.shell.fields[shell::FieldId::McpPort], "80") << "a started server leaves the field to the person";
}

TEST(FlowMcp, PortsAreKeptFrom1024To65535) {
    Rig rig;
    rig.ops.mcp_model.port = 4000;
    // The rows run one after another on the same rig, so a refused entry falls back to the port of
    // the last good row: "1023" gives 8081, left there by "+8081". Both 1024 and 65535 are still
    // allowed.
    struct { char const* typed; std::uint16_t port; bool note; } rows[] = {
        {" 8080 ", 8080, false}, {"\xE3\x80\x80" "8082\xC2\xA0", 8082, false}, {"+8081", 8081, false}, {"1023", 8081, true}, {"0", 8081, true}, {"-5", 8081, true},
        {"65536", 8081, true}, {"80a", 8081, true}, {"", 8081, true}, {"1024", 1024, false}, {"65535", 65535, false}};
    for (auto const& row : rows) {
        rig.shell.fields[shell::FieldId::McpPort] = row.typed;
        rig.flows.commit_mcp_port();
        EXPECT_EQ(rig.shell.fields[shell::FieldId::McpPort], std::to_string(row.port)) << row.typed;
        EXPECT_EQ(rig.shell.data.settings.mcp.port_problem.has_value(), row.note) << row.typed;
    }
    // The last row left 65535 in force. Typing it once more must add no "port" line, so the count
    // before has to equal the count after.
    auto sets = std::count_if(rig.ops.log.begin(), rig.ops.log.end(), [](auto const& l) { return l.rfind("port ", 0) == 0; });
    rig.shell.fields[shell::FieldId::McpPort] = "65535";
    rig.flows.commit_mcp_port();
    EXPECT_EQ(std::count_if(rig.ops.log.begin(), rig.ops.log.end(), [](auto const& l) { return l.rfind("port ", 0) == 0; }), sets)
        << "the port in force is not set again";

    // A refused change of a client speaks through the same sentence slot as a bad port.
    rig.ops.write_refusal = "The settings file couldn't be written.";
    rig.flows.let_mcp_client_write("c1", true);
    EXPECT_EQ(rig.shell.data.settings.mcp.port_problem, "The settings file couldn't be written.");
}

// A rig whose list of remote clients is loaded: r1 reaches s1 and stands at version 1. That load
// is fetch call 1, which the counts in the tests below include.
struct RemoteRig : Rig {
    RemoteRig() {
        // Has to be set before the reload, since nothing is loaded while signed out.
        ops.mcp_model.cloud.signed_in = true;
        ops.mcp_model.cloud.endpoint = "https://c/mcp";
        flows.reload_cloud_mcp(false);
        live::mcp_model::CloudClientRow row;
        row.id = "r1";
        row.spaces = {"s1"};
        row.version = 1;
        give(ops.fetch, cloud::Answer<live::Live::CloudMcp>(live::Live::CloudMcp{{{"s1", "One"}}, {row}}));
    }
    // r1 as the cloud would send it back after a change, with the spaces it then reaches and its
    // new version.
    live::mcp_model::CloudClientRow answer(std::vector<std::string> spaces, std::uint64_t version) {
        live::mcp_model::CloudClientRow row;
        row.id = "r1";
        row.spaces = std::move(spaces);
        row.version = version;
        return row;
    }
};

TEST(FlowRemoteMcp, QuickTicksMergeAndBuildOnTheReturnedVersion) {
    RemoteRig rig;
    // The first tick goes out at once with s1 and s2 on version 1. The two that follow wait and
    // merge into one change, so three ticks cost two requests.
    rig.flows.reach_with_cloud_mcp_client("r1", "s2", true);
    rig.flows.reach_with_cloud_mcp_client("r1", "s3", true);
    rig.flows.reach_with_cloud_mcp_client("r1", "s4", true);
    EXPECT_EQ(rig.ops.update.calls, 1);
    EXPECT_EQ(rig.ops.log.back(), "update r1 [s1s2] v1");
    EXPECT_TRUE(rig.shell.data.settings.mcp.cloud.clients.front().pending);
    // A load started before the confirmation is dropped when it lands after it.
    rig.flows.reload_cloud_mcp(false);
    // The waiting change goes out now. It is built on the version just returned, 2, because a
    // change on version 1 would conflict with our own first one.
    rig.give(rig.ops.update, cloud::Answer<live::mcp_model::CloudClientRow>(rig.answer({"s1", "s2"}, 2)));
    EXPECT_EQ(rig.ops.log.back(), "update r1 [s1s2s3s4] v2");
    // This load began before the confirmation and would set the client back, with no spaces and
    // version 9. The client keeps version 2.
    rig.give(rig.ops.fetch, cloud::Answer<live::Live::CloudMcp>(live::Live::CloudMcp{{}, {rig.answer({}, 9)}}));
    EXPECT_EQ(rig.shell.data.settings.mcp.cloud.clients.front().version, 2u);
    rig.give(rig.ops.update, cloud::Answer<live::mcp_model::CloudClientRow>(rig.answer({"s1", "s2", "s3", "s4"}, 3)));
    EXPECT_EQ(rig.ops.update.calls, 2);
    EXPECT_FALSE(rig.shell.data.settings.mcp.cloud.clients.front().pending);
}

TEST(FlowRemoteMcp, AConflictDropsWhatWaitedAndTheReloadKeepsItsNote) {
    RemoteRig rig;
    rig.flows.reach_with_cloud_mcp_client("r1", "s2", true);
    rig.flows.reach_with_cloud_mcp_client("r1", "s3", true);
    // The waiting tick for s3 was made against a state that no longer holds, so it isn't sent; the
    // reload shows the person what is true now.
    rig.give(rig.ops.update, refused<live::mcp_model::CloudClientRow>(Kind::ChangedElsewhere));
    EXPECT_EQ(rig.ops.update.calls, 1) << "what waited is dropped";
    EXPECT_EQ(rig.ops.fetch.calls, 2) << "and the list reloads";
    // A load that works would normally leave no trouble to show, but the note about the conflict
    // has to outlast this one, or the person wouldn't learn why the tick is gone.
    rig.give(rig.ops.fetch, cloud::Answer<live::Live::CloudMcp>(live::Live::CloudMcp{{}, {rig.answer({"s1"}, 5)}}));
    EXPECT_EQ(rig.shell.data.settings.mcp.cloud.trouble,
              "These settings changed on another device, so tallowin reloaded the latest permissions. Try your change again.");
    EXPECT_EQ(rig.window.logged.size(), 1u);
}

TEST(FlowRemoteMcp, ARevokeWaitingKeepsLaterChangesOut) {
    RemoteRig rig;
    rig.flows.reach_with_cloud_mcp_client("r1", "s2", true);
    // Waits behind the update under way. The patch and the tick after it are dropped, for merging
    // them in would replace the revoke and keep alive a client the person wanted gone.
    rig.flows.enqueue_cloud_mcp_op("r1", live::mcp_model::Revoke{});
    rig.flows.enqueue_cloud_mcp_op("r1", live::mcp_model::ClientPatch{std::nullopt, false});
    rig.flows.reach_with_cloud_mcp_client("r1", "s3", true);
    rig.give(rig.ops.update, cloud::Answer<live::mcp_model::CloudClientRow>(rig.answer({"s1", "s2"}, 2)));
    EXPECT_EQ(rig.ops.log.back(), "revoke remote r1") << "the revoke stands";
    // Once the cloud confirms, the row goes from the list, and the one update sent before the
    // revoke remains the only one.
    rig.give(rig.ops.revoke_remote, cloud::Answer<void>());
    EXPECT_TRUE(rig.shell.data.settings.mcp.cloud.clients.empty());
    EXPECT_EQ(rig.ops.update.calls, 1);

    rig.ops.mcp_model.cloud.signed_in = false;
    rig.flows.reload_cloud_mcp(false);
    EXPECT_EQ(rig.ops.fetch.calls, 1) << "signed out: nothing is loaded";
}


// Whatever sheet is shown while requests wait, closing it answers the front request no,
// once, and the next request shows.
TEST(FlowApprovals, EachOverlayThatTakesTheSlotAnswersTheFrontRequestOnce) {
    auto bo = member("m-bo", "Bo", SpaceRole::Member);
    // Sheets that may take the slot while approvals wait. Add a new kind of sheet here so that it
    // is held to the same rule.
    std::vector<shell::Overlay> kinds = {
        ov::SharedSpaces{}, ov::Invite{"team"}, ov::Join{}, ov::Members{"team"}, ov::RemoveMember{"team", bo},
        ov::MemberSheet{"team", bo}, ov::HandOn{"team", bo}, ov::AppChangers{"notes"}, ov::AppUsers{"notes", {}},
        ov::LeaveSpace{"team"}, ov::Carry{"home", shell::CarryKind::ToCloud}, ov::NewSpace{}, ov::Palette{}};
    for (auto const& kind : kinds) {
        Rig rig;
        // The shell gets a Reply made from each answer while the test keeps the answer itself, and
        // so sees what the shell replied.
        auto first = zorv_host::mcp::one_answer(), second = zorv_host::mcp::one_answer();
        rig.shell.asked({{"Bot", "Team", "a change"}, zorv_host::mcp::Reply(first)});
        rig.shell.asked({{"Bot", "Team", "another"}, zorv_host::mcp::Reply(second)});
        rig.shell.show(kind);
        // The approval is what shows, although another sheet was just asked for. Variants are
        // compared by index, so the contents don't matter.
        EXPECT_EQ(rig.shell.overlay_shown()->index(), shell::Overlay(ov::McpApproval{}).index()) << kind.index();
        // Nothing is drawn in this test, so the mark that the person has seen the sheet is set by
        // hand.
        rig.shell.approval_seen = true;
        rig.shell.hide_overlay();
        // Looks with a wait of zero. The result is false for a refusal as well as for no answer
        // yet, so for the front request the error is compared too.
        auto given = [](auto& answer) { return zorv_host::mcp::awaited_answer(*answer, std::chrono::milliseconds(0)); };
        auto front = given(first);
        EXPECT_FALSE(front) << kind.index();
        if (!front) {
            EXPECT_EQ(front.error(), zorv_host::mcp::refused_by_person) << kind.index();
        }
        EXPECT_FALSE(given(second)) << "the second still waits";
        EXPECT_EQ(rig.shell.approvals.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<ov::McpApproval>(*rig.shell.overlay_shown()));
        // Allowing the last request empties the queue, and with it the slot.
        rig.shell.answer_the_person_gave(true);
        EXPECT_TRUE(given(second));
        EXPECT_FALSE(rig.shell.overlay);
    }
}

// ---- the sheets on the headless host -------------------------------------------------------

struct Drawn {
    // Declared before the window, so the window ends first.
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::vector<std::string> texts;  // of the last frame
    explicit Drawn(Rig& rig) {
        // Runs for each frame and captures both the rig and this object, so the rig must outlive
        // it and a Drawn must not be moved. The texts are cleared first, or a sentence that has
        // gone would still be found.
        window = host.open({1280, 800}, [&rig, this](gui::Window& w, gui::App& app) {
            auto drawn = shell::render(rig.shell, w, app);
            texts.clear();
            screens::testing::collect_texts(drawn, texts);
            return drawn;
        });
        window->run_until_idle();
    }
    // Compares whole texts: a part of a sentence isn't found.
    bool shows(std::string const& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    // Tests change the shell and the flows behind the window's back, so a new frame has to be
    // asked for before has() or shows() can see the change.
    void again() {
        window->window().refresh();
        window->run_until_idle();
    }
    bool has(std::string const& id) const { return window->bounds(id).has_value(); }
    // A missing element counts as width 0, so a width check fails with its numbers instead of
    // throwing.
    float width(std::string const& id) const { return window->bounds(id).value_or(gui::Bounds{}).size.width; }
};

// Sets the role kept for Team, the space at index 0, and gives it two app roles: sales, held by
// Gus, and review, held by nobody.
shell::Start with_role(SpaceRole role) {
    auto st = start();
    st.data.workspace.spaces[0].role = role;
    st.data.workspace.spaces[0].app_roles = {{"sales", {"m-gus"}, {}}, {"review", {}, {}}};
    return st;
}

// One member for each role, from owner down to guest. Tests rely on that order, as in team()[2]
// for Mia.
std::vector<Member> team() {
    return {member("m-own", "Olga", SpaceRole::Owner), member("m-adm", "Adam", SpaceRole::Admin),
            member("m-mem", "Mia", SpaceRole::Member), member("m-gus", "Gus", SpaceRole::Guest)};
}

TEST(FlowSheets, WhoSeesChangeOnTheMembersSheet) {
    // Rows: owner, admin, member, guest; the person is one of them (marked as "you"). The
    // list's own row wins over the role kept here, which lags for a space just made.
    struct { SpaceRole person; char const* shown; SpaceRole kept; } rows[] = {
        {SpaceRole::Owner, "1111", SpaceRole::Owner}, {SpaceRole::Admin, "0111", SpaceRole::Admin},
        {SpaceRole::Member, "0000", SpaceRole::Member}, {SpaceRole::Guest, "0000", SpaceRole::Guest},
        {SpaceRole::Owner, "1111", SpaceRole::Member}};
    for (auto const& row : rows) {
        // The last row keeps Member here while the listing marks the owner as the person. The
        // result must follow the listing: "1111", not "0000".
        Rig rig(with_role(row.kept));
        auto listed = team();
        // The one member with the person's role becomes "you", so an admin's "0111" includes their
        // own row.
        for (auto& m : listed)
            m.me = m.role == row.person;
        rig.flows.show_members("team");
        Drawn drawn(rig);
        EXPECT_TRUE(drawn.has("members-asking"));
        rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(listed));
        drawn.again();
        // One digit for each member in list order, 1 where the row has a Change button, which
        // makes a failure readable as a whole.
        std::string shown;
        for (auto const& m : listed)
            shown += drawn.has("member-change-" + m.id) ? "1" : "0";
        EXPECT_EQ(shown, row.shown) << static_cast<int>(row.person);
        EXPECT_FLOAT_EQ(drawn.width("members-sheet"), shell::member_sheet_width);
        bool manages = row.person == SpaceRole::Owner || row.person == SpaceRole::Admin;
        EXPECT_EQ(drawn.has("members-invite"), manages);
        EXPECT_EQ(drawn.has("members-app-roles"), manages);
    }
}

// An app role reads who holds it among the listed members and which apps need it.
TEST(FlowSheets, AppRolesNameTheirHoldersAndTheAppsThatNeedThem) {
    auto st = with_role(SpaceRole::Owner);
    // Replaces the two app roles of with_role: review is needed by two apps and held by Mia, sales
    // is held by nobody and needed by none.
    st.data.workspace.spaces[0].app_roles = {{"review", {"m-mem"}, {"Notes", "Tasks"}}, {"sales", {}, {}}};
    Rig rig(std::move(st));
    rig.flows.show_members("team");
    Drawn drawn(rig);
    // Holders are stored as ids, and the names come from the member listing. Until that is read
    // there is no name to show, even though Mia holds the role.
    EXPECT_TRUE(drawn.shows("Nobody yet, needed by Notes, Tasks")) << "nobody while the members are read";
    rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(team()));
    drawn.again();
    EXPECT_TRUE(drawn.shows("Mia, needed by Notes, Tasks"));
    EXPECT_TRUE(drawn.shows("Nobody yet"));
    EXPECT_TRUE(drawn.shows("Member, review")) << "Mia's row names her app role";
    rig.flows.show_member("team", team()[2]);
    drawn.again();
    EXPECT_TRUE(drawn.shows("  Notes, Tasks needs it"));
    EXPECT_TRUE(drawn.has("member-app-role-1"));
}

TEST(FlowSheets, TheMemberSheetOffersWhatThePersonMayDo) {
    // Columns: the person's role, the member's role, whether they are the same, the role chips
    // offered, and whether handing on and removing are offered. Handing on shows for the owner
    // looking at somebody else.
    struct { SpaceRole person; SpaceRole member; bool me; char const* roles; bool hand_on, remove; } rows[] = {
        {SpaceRole::Owner, SpaceRole::Owner, true, "", false, false},
        {SpaceRole::Owner, SpaceRole::Admin, false, "admin member guest", true, true},
        {SpaceRole::Admin, SpaceRole::Guest, false, "member guest", false, true},
        {SpaceRole::Admin, SpaceRole::Admin, false, "", false, false},
    };
    for (auto const& row : rows) {
        Rig rig(with_role(row.person));
        rig.flows.show_member("team", member("m-x", "Xia", row.member, row.me));
        Drawn drawn(rig);
        std::string roles;
        for (char const* r : {"admin", "member", "guest"})
            if (drawn.has(std::string("member-role-") + r))
                roles += (roles.empty() ? "" : " ") + std::string(r);
        EXPECT_EQ(roles, row.roles);
        EXPECT_EQ(drawn.has("member-hand-on"), row.hand_on);
        EXPECT_EQ(drawn.has("member-remove"), row.remove);
        EXPECT_TRUE(drawn.has("member-app-role-1")) << "the second app role of the space";
        EXPECT_TRUE(drawn.has("member-give-new-role"));
        EXPECT_FLOAT_EQ(drawn.width("member-sheet"), shell::member_sheet_width);
    }
    // A click on a role chip gives it; the sheet's controls then wait.
    Rig rig(with_role(SpaceRole::Owner));
    rig.flows.show_member("team", member("m-x", "Xia", SpaceRole::Member));
    Drawn drawn(rig);
    EXPECT_TRUE(drawn.window->click_element("member-role-guest"));
    EXPECT_EQ(rig.ops.log.back(), "role m-x guest");
    drawn.again();
    // click_element() is true because the chip is still there to be hit, disabled or not; that
    // nothing happened shows in the count below.
    EXPECT_TRUE(drawn.window->click_element("member-role-admin"));
    EXPECT_EQ(rig.ops.roles.calls, 1) << "disabled while the change is under way";
}

TEST(FlowSheets, AppUsersListGuestsForAPublicAppAndEveryoneForAPrivateOne) {
    auto st = with_role(SpaceRole::Owner);
    live::workspace::AppEntry notes;
    notes.manifest.id = "notes";
    notes.manifest.name = "Notes";
    st.data.workspace.spaces[0].apps.push_back(notes);
    Rig rig(std::move(st));
    rig.flows.show_app_users("notes");
    Drawn drawn(rig);
    EXPECT_FALSE(drawn.has("app-users-picks")) << "no list while the members are read";
    auto listed = team();
    // Olga, the first listed, is the person. The lock line further down depends on that.
    listed[0].me = true;
    rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(listed));
    drawn.again();
    // For a public app the rows are numbered among the guests, so member-0 is Gus here.
    EXPECT_TRUE(drawn.has("app-users-member-0"));
    EXPECT_FALSE(drawn.has("app-users-member-1")) << "public: the guest alone";
    EXPECT_FALSE(drawn.has("app-users-role-0"));
    EXPECT_TRUE(drawn.window->click_element("app-users-save"));
    EXPECT_EQ(rig.ops.roles.calls, 0) << "Save waits for a change";
    // Private lists all four members and the app roles, and warns with a lock as long as the
    // person would shut themself out.
    EXPECT_TRUE(drawn.window->click_element("app-users-private"));
    drawn.again();
    EXPECT_TRUE(drawn.has("app-users-member-3"));
    EXPECT_TRUE(drawn.has("app-users-role-1"));
    EXPECT_TRUE(drawn.has("app-users-lock")) << "the person is not picked";
    {
        // A notice line: the lock icon (a tinted picture) before its words.
        auto const lock = drawn.window->bounds("app-users-lock").value();
        int icons = 0;
        for (auto const* picture : drawn.window->display_list().all<gui::ImagePrimitive>())
            if (picture->tint && lock.contains(picture->bounds.origin))
                ++icons;
        EXPECT_EQ(icons, 1) << "the lock icon";
    }
    // The same id now stands for the first of all four, Olga. With the person picked, the warning
    // goes.
    EXPECT_TRUE(drawn.window->click_element("app-users-member-0"));
    drawn.again();
    EXPECT_FALSE(drawn.has("app-users-lock"));
    EXPECT_FLOAT_EQ(drawn.width("app-users-sheet"), shell::users_sheet_width);
    EXPECT_TRUE(drawn.window->click_element("app-users-save"));
    EXPECT_EQ(rig.ops.log.back(), "users notes");
}

TEST(FlowSheets, TheInviteSheetScrollsItsOpenInvitations) {
    Rig rig;
    rig.flows.invite_to("team");
    Drawn drawn(rig);
    EXPECT_FLOAT_EQ(drawn.width("invite-sheet"), shell::invite_sheet_width);
    std::vector<cloud::OpenInvitation> open;
    for (int i = 0; i < 10; ++i)
        open.push_back(open_invitation("i" + std::to_string(i)));
    rig.give(rig.ops.invitations, cloud::Answer<std::vector<cloud::OpenInvitation>>(open));
    drawn.again();
    // Ten rows don't make the sheet grow: the list keeps its height and scrolls inside it.
    EXPECT_FLOAT_EQ(drawn.window->bounds("open-invitations")->size.height, 168);
    EXPECT_FALSE(drawn.has("invite-copy"));
    EXPECT_TRUE(drawn.window->click_element("invite-make"));
    rig.give(rig.ops.invite, cloud::Answer<cloud::Invitation>(invitation("i10", "https://c/join/XYZ")));
    drawn.again();
    EXPECT_TRUE(drawn.has("invite-copy"));
    // The link was made for the earlier choices, so a new choice has to drop it, or the person
    // might copy a link that lasts for another time than the sheet says.
    EXPECT_TRUE(drawn.window->click_element("invite-lasts-30"));
    drawn.again();
    EXPECT_FALSE(drawn.has("invite-copy")) << "a changed choice forgets the link";
    EXPECT_EQ(rig.flows.inviting.days, 30u);
}

TEST(FlowSheets, CarryButtonsByState) {
    Rig rig;
    // Index 1 is Home. The mark makes the finished sheet at the end offer to remove the old copy.
    rig.shell.data.workspace.spaces[1].copy_left = true;
    rig.flows.ask_to_carry("home", shell::CarryKind::ToSupport);
    Drawn drawn(rig);
    EXPECT_FLOAT_EQ(drawn.width("carry-sheet"), shell::member_sheet_width);
    // The button is there and takes the click, but does nothing without consent.
    EXPECT_TRUE(drawn.window->click_element("carry-go"));
    EXPECT_EQ(rig.ops.support.calls, 0) << "disabled until consent";
    EXPECT_TRUE(drawn.window->click_element("support-consent"));
    drawn.again();
    EXPECT_TRUE(drawn.window->click_element("carry-go"));
    drawn.again();
    EXPECT_EQ(rig.ops.support.calls, 1);
    EXPECT_TRUE(drawn.has("carry-under-way"));
    EXPECT_TRUE(drawn.has("carry-progress"));
    EXPECT_FALSE(drawn.has("carry-close-Cancel"));
    // After a failure the sheet can be closed or the copy tried again, while during the carry it
    // offered no Cancel.
    rig.give(rig.ops.support, refused<cloud::SentToSupport>(Kind::NoAnswer));
    drawn.again();
    EXPECT_TRUE(drawn.has("carry-close-Close"));
    EXPECT_TRUE(drawn.has("carry-go")) << "Try again";

    rig.flows.ask_to_carry("home", shell::CarryKind::ToCloud);
    drawn.again();
    EXPECT_TRUE(drawn.window->click_element("carry-go"));
    rig.give(rig.ops.move, cloud::Answer<bool>(true));
    drawn.again();
    EXPECT_TRUE(drawn.has("carry-remove-left-copy"));
    EXPECT_TRUE(drawn.has("carry-done"));
    EXPECT_EQ(bytes_text(500), "0.5 KB");
    // 250 of 1000 is a quarter. A total of 0 must not be divided by and gives 0, except in the
    // finishing step, where the bar is full.
    EXPECT_FLOAT_EQ(shell::sheets::carry_fraction({"sending", 250, 1000}), 0.25f);
    EXPECT_FLOAT_EQ(shell::sheets::carry_fraction({"sending", 5, 0}), 0.0f);
    EXPECT_FLOAT_EQ(shell::sheets::carry_fraction({"finishing", 0, 0}), 1.0f);
}

TEST(FlowSheets, TheNewSpaceSheetShowsACloudSpaceBeingMadeAndWhyItWasNot) {
    Rig rig;
    rig.shell.show(ov::NewSpace{});
    rig.shell.fields[shell::FieldId::SpaceName] = "Books";
    Drawn drawn(rig);
    ASSERT_TRUE(drawn.window->click_element("new-space-home-cloud"));
    EXPECT_TRUE(rig.shell.new_space_in_cloud);
    // The flag tells a new space from an edited one. Both read the same name field, but just the
    // new one waits for the cloud.
    EXPECT_TRUE(shell::overlays::space_sheet_ready(rig.shell, true));
    rig.flows.make_cloud_space("Books", "B", "blue");
    drawn.again();
    EXPECT_FALSE(shell::overlays::space_sheet_ready(rig.shell, true)) << "busy: Creating…, disabled";
    EXPECT_TRUE(shell::overlays::space_sheet_ready(rig.shell, false)) << "an edit is never busy";
    // A card chosen while the space is made changes the choice and keeps the sheet busy.
    ASSERT_TRUE(drawn.window->click_element("new-space-home-this-mac"));
    EXPECT_FALSE(rig.shell.new_space_in_cloud);
    EXPECT_TRUE(rig.flows.new_space_work.busy());
    rig.give(rig.ops.create, refused<std::string>(Kind::NoAnswer));
    drawn.again();
    EXPECT_TRUE(drawn.has("new-space-failure")) << "the sentence under the choice";
    EXPECT_TRUE(shell::overlays::space_sheet_ready(rig.shell, true)) << "the button may be pressed again";
    // Either card clears the sentence.
    ASSERT_TRUE(drawn.window->click_element("new-space-home-cloud"));
    drawn.again();
    EXPECT_FALSE(drawn.has("new-space-failure"));
    // Opened again after a failure, the sheet starts idle.
    rig.flows.make_cloud_space("Books", "B", "blue");
    rig.give(rig.ops.create, refused<std::string>(Kind::NoAnswer));
    rig.shell.show(ov::NewSpace{});
    drawn.again();
    EXPECT_FALSE(drawn.has("new-space-failure"));
    EXPECT_FALSE(rig.flows.new_space_work.failed());
    // An edited space never shows the sentence.
    rig.flows.make_cloud_space("Books", "B", "blue");
    rig.give(rig.ops.create, refused<std::string>(Kind::NoAnswer));
    // Put straight into the slot, so the failure is still held while the other sheet draws; the
    // check is that this sheet doesn't show it.
    rig.shell.overlay = ov::EditSpace{"team"};
    drawn.again();
    EXPECT_TRUE(drawn.has("space-sheet"));
    EXPECT_FALSE(drawn.has("new-space-failure"));
}

TEST(FlowSheets, OneRemovalOfAnyKindAtATime) {
    Rig rig;
    // Removals of apps and of members share one mark, and whichever begins first makes the other
    // wait. A begin that returns false has changed nothing the caller would need to end.
    ASSERT_TRUE(rig.shell.begin_app_removal());
    EXPECT_FALSE(rig.shell.begin_app_removal());
    EXPECT_FALSE(rig.flows.begin_removal()) << "a member's removal waits for the app's";
    EXPECT_TRUE(rig.flows.removal_work.busy());
    // No sentence means the removal worked, and both the shared work and the confirm button go
    // back to idle.
    rig.shell.end_app_removal("tasks", std::nullopt);
    EXPECT_EQ(rig.flows.removal_work, SheetWork::idle());
    EXPECT_EQ(rig.shell.confirm_progress, shell::Progress::Idle);
    ASSERT_TRUE(rig.flows.begin_removal());
    EXPECT_FALSE(rig.shell.begin_app_removal()) << "an app's removal waits for a member's";
    EXPECT_EQ(rig.shell.confirm_progress, shell::Progress::Idle);
}

TEST(FlowSheets, AFailedAppRemovalSaysWhyInItsSheetOrInTheNoticeBar) {
    Rig rig;
    rig.shell.show(ov::RemoveApp{"tasks"});
    Drawn drawn(rig);
    EXPECT_FALSE(drawn.has("remove-app-failure"));
    // The open sheet is for the same app, so the sentence belongs in it, and the notice bar stays
    // empty.
    rig.shell.end_app_removal("tasks", "Tasks stays. Try again.");
    drawn.again();
    ASSERT_TRUE(drawn.has("remove-app-failure")) << "the sheet stays open with the sentence";
    EXPECT_LT(drawn.window->bounds("remove-app-failure")->origin.y, drawn.window->bounds("remove-app-confirm")->origin.y)
        << "above the buttons";
    EXPECT_FALSE(rig.shell.notice);
    // Opened again, the sheet starts without it.
    rig.shell.show(ov::RemoveApp{"tasks"});
    drawn.again();
    EXPECT_FALSE(drawn.has("remove-app-failure"));
    // A sheet closed, or open for another app, leaves the sentence to the notice bar.
    rig.shell.show(ov::RemoveApp{"notes"});
    rig.shell.end_app_removal("tasks", "Tasks stays. Try again.");
    drawn.again();
    EXPECT_FALSE(drawn.has("remove-app-failure"));
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_EQ(rig.shell.notice->text, "Tasks stays. Try again.");
}

// The sheets as pictures; ZORV_UPDATE_GOLDEN=1 writes them again (look at them first).
// A member's name and subtitle, and an open invitation's title, each stay on one line.
TEST(FlowSheets, LongNamesInMemberAndInvitationRowsStayOnOneLine) {
    // 180 letters, far more than a row can hold.
    std::string long_words;
    for (int i = 0; i < 30; ++i)
        long_words += "Maria ";
    {
        Rig rig(with_role(SpaceRole::Owner));
        rig.flows.show_members("team");
        auto listed = team();
        listed[0].me = true;
        listed[2].name = long_words;
        rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(listed));
        Drawn drawn(rig);
        // Every name starts a line where the first row's does: one line for each member.
        auto first = drawn.window->bounds("member-row#0");
        ASSERT_TRUE(first);
        // The leftmost 13-point text in the first row is where names begin. A wrapped name would
        // start its second line at the same place and so raise the count above four.
        std::optional<float> name_x;
        auto const runs = drawn.window->display_list().all<gui::GlyphRunPrimitive>();
        for (auto const* run : runs)
            if (run->font_size == 13 && first->contains(run->origin) && (!name_x || run->origin.x < *name_x))
                name_x = run->origin.x;
        ASSERT_TRUE(name_x);
        int name_lines = 0;
        // A run counts when it starts within half a pixel of that place; the comparison adds 1 or
        // 0.
        for (auto const* run : runs)
            name_lines += run->font_size == 13 && std::abs(run->origin.x - *name_x) < 0.5f;
        EXPECT_EQ(name_lines, 4) << "the long name is cut to one line";
    }
    {
        Rig rig;
        rig.flows.invite_to("team");
        auto wide = open_invitation("i1");
        wide.domain = "example.org";
        // Twelve times "sales-" puts 72 letters before the domain, so the title can't fit.
        for (int i = 0; i < 12; ++i)
            *wide.domain = "sales-" + *wide.domain;
        rig.give(rig.ops.invitations, cloud::Answer<std::vector<cloud::OpenInvitation>>({open_invitation("i0"), wide, open_invitation("i2")}));
        Drawn drawn(rig);
        // Rows 1 and 2 differ in the id and the domain alone, so an equal height shows that the
        // long title took no second line.
        auto cut = drawn.window->bounds("open-invitation#1"), plain = drawn.window->bounds("open-invitation#2");
        ASSERT_TRUE(plain && cut);
        EXPECT_FLOAT_EQ(cut->size.height, plain->size.height) << "the title is cut, not wrapped";
    }
}

// The approval sheet shows the change asked for beside the plug icon.
TEST(FlowSheets, TheApprovalSheetShowsTheChangeBesideThePlug) {
    Rig rig;
    auto answer = zorv_host::mcp::one_answer();
    rig.shell.asked({{"Notes bot", "Team", "Add a row to Tasks: Lunch"}, zorv_host::mcp::Reply(answer)});
    Drawn drawn(rig);
    EXPECT_TRUE(drawn.shows("Notes bot asks to change Team."));
    EXPECT_TRUE(drawn.shows("Add a row to Tasks: Lunch"));
    // The plug has to lie inside the box of the change, not merely somewhere on the sheet.
    auto box = drawn.window->bounds("mcp-approval-change"), plug = drawn.window->bounds("mcp-approval-plug");
    ASSERT_TRUE(box && plug);
    EXPECT_FLOAT_EQ(plug->size.width, 15);
    EXPECT_TRUE(box->contains(plug->origin));
}

// A waiting approval is drawn over every screen, the sign-in and the welcome too, and holds
// the keyboard on the sheet itself: Return, Space and typing meant for what was focused
// behind it answer nothing, Tab goes round the sheet and its two buttons, a press on the
// veil refuses nothing, and Escape on the sheet the person sees refuses the change.
TEST(FlowSheets, TheApprovalSheetIsDrawnOverEveryScreenAndHoldsTheKeyboard) {
    enum class Screen { SignIn, Welcome, Home };
    for (auto screen : {Screen::SignIn, Screen::Welcome, Screen::Home}) {
        SCOPED_TRACE(static_cast<int>(screen));
        // The sign-in screen is reached by starting without an account, the welcome by setting the
        // screen, and home is where the shell starts.
        Rig rig(start(screen != Screen::SignIn));
        if (screen == Screen::Welcome)
            rig.shell.nav.screen = nav::Welcome{};
        Drawn drawn(rig);
        // The program's own key bindings, so that Tab and Escape do here what they do in the
        // window.
        drawn.host.app().keymap().bind_all(keys::key_bindings());
        auto answer = zorv_host::mcp::one_answer();
        auto given = [&] { return zorv_test::answer_given(*answer); };
        rig.shell.asked({{"Notes bot", "Team", "Add a row to Tasks: Lunch"}, zorv_host::mcp::Reply(answer)});
        drawn.again();
        EXPECT_TRUE(drawn.shows("Allow this change?"));
        auto focused = [&] {
            auto ids = drawn.window->window().focused_element_ids();
            return ids.empty() ? std::string() : ids.back();
        };
        EXPECT_EQ(focused(), "mcp-approval") << "the sheet holds the focus, no button does";
        for (char const* key : {"enter", "space"})
            drawn.window->key(key);
        drawn.window->type("hello");
        // A corner of the window, on the veil and well away from the sheet.
        drawn.window->click({4, 4});
        drawn.again();
        EXPECT_FALSE(given()) << "nothing answered yet";
        EXPECT_TRUE(drawn.shows("Allow this change?"));
        std::vector<std::string> stops;
        // Four stops close the circle: both buttons, the sheet itself, then the first button
        // again, so the focus can't get to the screen behind. Refuse comes before Allow.
        for (int i = 0; i < 4; ++i) {
            drawn.window->key("tab");
            stops.push_back(focused());
        }
        EXPECT_EQ(stops, (std::vector<std::string>{"approval-refuse", "approval-allow", "mcp-approval", "approval-refuse"}));
        drawn.window->key("escape");
        // Before an answer the result is empty and after a refusal it holds false. Comparing with
        // false tells the two apart, which EXPECT_FALSE would not.
        EXPECT_EQ(given(), false) << "refused";
    }
}

// A sheet taller than the window starts at its heading and scrolls with the wheel down to
// its lowest controls, which then take their clicks: the members sheet of 27 members, and
// the shared spaces sheet listing 27 spaces.
TEST(FlowSheets, ASheetTallerThanTheWindowScrollsToItsLowestControls) {
    // Names the sheet, a control in its last row and its closing button, so both sheets go through
    // the same steps.
    struct Case {
        char const* sheet;
        char const* lowest_row;
        char const* last_button;
    } const cases[] = {{"members-sheet", "member-change-m-26", "members-done"},
                       {"shared-spaces-sheet", "open-cloud-c-26", "shared-spaces-close"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sheet);
        Rig rig(with_role(SpaceRole::Owner));
        if (std::string(c.sheet) == "members-sheet") {
            rig.flows.show_members("team");
            std::vector<Member> many;
            for (int i = 0; i < 27; ++i)
                many.push_back(member("m-" + std::to_string(i), "Member " + std::to_string(i), SpaceRole::Member, i == 0));
            many[0].role = SpaceRole::Owner;
            rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(many));
        } else {
            rig.shell.overlay = ov::SharedSpaces{};
            rig.flows.list_cloud_spaces();
            std::vector<cloud::CloudSpace> many;
            for (int i = 0; i < 27; ++i)
                many.push_back({"c-" + std::to_string(i), "Space " + std::to_string(i), "S", "blue"});
            rig.give(rig.ops.spaces, cloud::Answer<std::vector<cloud::CloudSpace>>(many));
        }
        Drawn drawn(rig);
        float const height = drawn.window->window().viewport().height;
        auto sheet = drawn.window->bounds(c.sheet), last = drawn.window->bounds(c.last_button);
        ASSERT_TRUE(sheet && last);
        EXPECT_GE(sheet->origin.y, 0) << "the heading shows at the start";
        // Without this the rest would prove nothing, since a sheet that fits needs no scrolling.
        ASSERT_GT(last->bottom(), height) << "the sheet runs past the window";
        // In view means wholly inside the window; a button cut at the lower edge doesn't count.
        auto in_view = [&](char const* id) {
            auto b = drawn.window->bounds(id);
            return b && b->origin.y >= 0 && b->bottom() <= height;
        };
        // Stops as soon as the button is in view. The cap of 60 turns makes a sheet that doesn't
        // scroll fail below instead of looping without end.
        for (int turn = 0; turn < 60 && !in_view(c.last_button); ++turn) {
            drawn.window->scroll({640, 400}, {0, -120});
            drawn.again();
        }
        ASSERT_TRUE(in_view(c.last_button)) << "the wheel brings the buttons into view";
        EXPECT_TRUE(in_view(c.lowest_row)) << "and the lowest row";
        auto row = drawn.window->bounds(c.lowest_row).value();
        // Clicks at the middle of the row's control by position, so the place on the screen and
        // the place that takes the click have to agree after scrolling.
        drawn.window->click({row.origin.x + row.size.width / 2, row.origin.y + row.size.height / 2});
        drawn.again();
        if (std::string(c.sheet) == "members-sheet") {
            EXPECT_TRUE(rig.shell.overlay && std::holds_alternative<ov::MemberSheet>(*rig.shell.overlay)) << rig.slot();
        } else {
            EXPECT_TRUE(rig.flows.shelf.opening.has_value()) << "the lowest space opens";
            ASSERT_TRUE(drawn.window->click_element(c.last_button));
            drawn.again();
            EXPECT_FALSE(rig.shell.overlay) << rig.slot();
        }
    }
}

// The shared spaces sheet: a space already here carries the badge, a long name stays on one
// line, and while one space opens every other Open waits.
TEST(FlowSheets, SharedSpacesRowsBadgeTheSpacesHereAndCutLongNames) {
    Rig rig;
    rig.ops.here = {"c-home"};
    rig.shell.overlay = ov::SharedSpaces{};
    rig.flows.list_cloud_spaces();
    std::string long_name;
    for (int i = 0; i < 40; ++i)
        long_name += "Books ";
    rig.give(rig.ops.spaces, cloud::Answer<std::vector<cloud::CloudSpace>>(
                                 {{"c-home", "Home", "H", "green"}, {"c-books", long_name, "B", "blue"}, {"c-pics", "Pics", "P", "red"}}));
    // Opening Pics is left unanswered, so the frame shows "Opening…" on its row and a waiting
    // button on the Books row.
    rig.flows.open_from_cloud(cloud::CloudSpace{"c-pics", "Pics", "P", "red"});
    Drawn drawn(rig);
    auto badge = drawn.window->bounds("on-this-computer-c-home");
    ASSERT_TRUE(badge);
    EXPECT_FLOAT_EQ(badge->size.height, 22) << "a badge, not a line of text";
    EXPECT_TRUE(drawn.shows("On this computer"));
    // A space that is here already has the badge in place of the button.
    EXPECT_FALSE(drawn.has("open-cloud-c-home"));
    auto second = drawn.window->bounds("cloud-row#1"), third = drawn.window->bounds("cloud-row#2");
    ASSERT_TRUE(second && third);
    EXPECT_FLOAT_EQ(second->size.height, third->size.height) << "the long name is cut to one line";
    auto open = drawn.window->bounds("open-cloud-c-books");
    ASSERT_TRUE(open);
    EXPECT_LE(open->right(), second->right()) << "its button stays inside the row";
    EXPECT_TRUE(drawn.shows("Opening\xE2\x80\xA6"));
    // Read from the accessibility data, since a disabled button has the same bounds as one that
    // can be pressed.
    auto books = drawn.window->window().accessibility_of("open-cloud-c-books");
    ASSERT_TRUE(books);
    EXPECT_TRUE(books->disabled) << "one opening at a time";
}

TEST(FlowSheets, GoldenPictures) {
    // Draws the rig in a window of its own, of a fixed size, so that the picture doesn't depend on
    // the other tests, and compares it with the stored one of that name.
    auto picture = [](Rig& rig, char const* name) {
        gui::headless::Host host;
        auto w = host.open({720, 560}, [&rig](gui::Window& win, gui::App& app) { return shell::render(rig.shell, win, app); });
        w->run_until_idle();
        zorv_fixtures::expect_golden_png(w->raster(), std::string("app/golden/") + name, {3, 60});
    };
    {
        Rig rig(with_role(SpaceRole::Owner));
        rig.flows.show_members("team");
        auto listed = team();
        listed[0].me = true;
        rig.give(rig.ops.members, cloud::Answer<std::vector<Member>>(listed));
        picture(rig, "members_sheet.png");
    }
    {
        Rig rig;
        rig.flows.invite_to("team");
        // An invitation for one person as a guest, so the picture shows a row that differs from
        // the defaults of open_invitation.
        rig.give(rig.ops.invitations, cloud::Answer<std::vector<cloud::OpenInvitation>>({open_invitation("i1", Whom::One, SpaceRole::Guest)}));
        picture(rig, "invite_sheet.png");
    }
    {
        Rig rig;
        rig.flows.ask_to_carry("home", shell::CarryKind::ToCloud);
        picture(rig, "carry_sheet.png");
    }
    {
        Rig rig;
        auto answer = zorv_host::mcp::one_answer();
        rig.shell.asked({{"Notes bot", "Team", "Add a row to Tasks: Lunch"}, zorv_host::mcp::Reply(answer)});
        picture(rig, "mcp_approval_sheet.png");
    }
}

}
}

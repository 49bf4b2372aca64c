/*
 * Checks the models behind the app's screens as plain values, mostly by comparing the exact words
 * they produce. The home screen's facts and changes, the workspace's roles and looks, the agents
 * and the welcome steps are built from small hand-made inputs. The cloud tests take a client's
 * problem to its kind and the kind to its sentence, and check which addresses are accepted. The
 * MCP sync test follows edits through a queue whose state carries from one call to the next, so
 * the order of its calls matters. The palette tests check which entries appear for a text and in
 * what order.
 */
#include "app/live/cloud.h"
#include "app/live/home.h"
#include "app/live/mcp_model.h"
#include "app/live/palette.h"
#include "app/live/text.h"
#include "app/live/welcome.h"
#include "app/live/workspace.h"
#include "app/shell_listing.h"

#include "app/flows/words.h"

#include "agent/launch.h"
#include "data/exports/size_in_words.h"
#include "fixtures/comma_locale.h"
#include "fixtures/command_output.h"

#include <gtest/gtest.h>

namespace {

namespace live = zorv_mac::live;
namespace home = zorv_mac::live::home;
namespace mcp_model = zorv_mac::live::mcp_model;
namespace palette = zorv_mac::live::palette;
using zorv_core::roles::AppChangers;
using zorv_core::roles::SpaceRole;

TEST(HomeFacts, SizesStepUnitsOnlyFromAThousandAndCommitsAreGrouped) {
    struct Case {
        std::uint64_t bytes;
        char const* text;
    };
    // Units step by 1000 and are chosen before rounding: 999'999 bytes is 999.999 KB and shows as
    // 1000 KB, not 1.0 MB. Small sizes stay in KB, so 512 shows as 0.5 KB, and TB is the last
    // unit, so 5,000,000,000,000,000 bytes shows as 5000 TB.
    for (auto const& c : {Case{512, "0.5 KB"}, Case{34'567, "35 KB"}, Case{999'999, "1000 KB"}, Case{1'000'000, "1.0 MB"},
                          Case{1'234'567, "1.2 MB"}, Case{0, "0.0 KB"}, Case{5'000'000'000'000'000, "5000 TB"}})
        EXPECT_EQ(home::size_text(c.bytes), c.text) << c.bytes;
    // Only exactly one takes the singular; zero is plural.
    EXPECT_EQ(home::commits_text(1), "1 commit");
    EXPECT_EQ(home::commits_text(0), "0 commits");
    EXPECT_EQ(home::commits_text(999), "999 commits");
    // The first count with a separator; 999 above must have none.
    EXPECT_EQ(home::commits_text(1000), "1,000 commits");
    EXPECT_EQ(home::commits_text(1234), "1,234 commits");
    EXPECT_EQ(home::commits_text(1234567), "1,234,567 commits");
    // The computer's name appears only for a private space. A shared one names the cloud instead,
    // though the name is passed in both cases.
    EXPECT_EQ(home::facts_of(false, "Studio"), (std::vector<home::Fact>{{"Private", "lock"}, {"Studio", "laptop"}}));
    EXPECT_EQ(home::facts_of(true, "Studio"), (std::vector<home::Fact>{{"Shared", "users"}, {"tallowin cloud", "cloud"}}));
}

// The window's toolkit sets the desktop's locale: sizes keep their point under a decimal comma.
TEST(HomeFacts, SizesKeepTheirPointUnderACommaLocale) {
    zorv_test::CommaNumbers comma;
    // Making the locale needs a system tool, so where that fails the test is skipped instead of
    // passing without having tried a comma.
    if (!comma.ready())
        GTEST_SKIP() << "localedef couldn't make a locale with a decimal comma";
    EXPECT_EQ(home::size_text(1'234'567), "1.2 MB");
    EXPECT_EQ(home::size_text(512), "0.5 KB");
    EXPECT_EQ(home::size_text(34'567), "35 KB");
    EXPECT_EQ(zorv_mac::flows::bytes_text(1'500'000), "1.5 MB");
    // This formatter counts in steps of 1024: 1,572,864 is 1.5 times 1,048,576. By thousands it
    // would come to 1.6 MB. The one above does count by thousands, as 1,500,000 gives 1.5 MB
    // there.
    EXPECT_EQ(zorv_data::exports::size_in_words(1'572'864), "1.5 MB");
}

TEST(HomeChanges, AuthorsBecomePhrasesAndMarks) {
    using zorv_core::host::SpaceMember;
    std::vector<SpaceMember> members{{zorv_core::host::Member::make("me", "Ada"), 0, 0, true, true},
                                     {zorv_core::host::Member::make("m2", "Bo"), 0, 0, false, false}};
    // The second app has an icon that the lookup below doesn't know, which brings out the fallback
    // icon.
    std::vector<zorv_core::app::AppManifest> shown{{"todo", "To-do", "list", "blue", "", false, {}, {}, {}, {}},
                                                   {"odd", "Odd", "no-such-icon", "green", "", false, {}, {}, {}, {}}};
    home::ClientNames clients{{"c1", "Notes bot"}};
    auto known = [](std::string_view icon) { return icon != "no-such-icon"; };
    // Only the author differs between the cases; the intent and the time stay the same, so the
    // expected phrases differ only in what the author adds.
    auto change = [&](std::string author) {
        zorv_data::store::Change c;
        c.author = std::move(author);
        c.intent = "add a task";
        // A time before zero, which must come out as 0: at_ms is unsigned, and a plain conversion
        // would turn -5 into a huge number.
        c.at = -5;
        return home::change_of(c, members, shown, clients, known);
    };
    using P = home::Phrase;
    auto plain = [](std::string t) { return P{P::Kind::Plain, std::move(t)}; };
    auto name = [](std::string t) { return P{P::Kind::Name, std::move(t)}; };

    auto mine = change("person:me");
    // One's own change shows the intent alone, with no name before it and no mark.
    EXPECT_EQ(mine.phrases, std::vector<P>{plain("add a task")});
    EXPECT_EQ(mine.who, home::Who{home::who::Nobody{}});
    EXPECT_EQ(mine.at_ms, 0u);
    auto other = change("person:m2");
    EXPECT_EQ(other.phrases, (std::vector<P>{name("Bo"), plain(": "), plain("add a task")}));
    auto stranger = change("person:gone");
    EXPECT_EQ(stranger.phrases.front(), name("Someone"));
    // Someone who isn't in the member list is called "Someone", but the colour still comes from
    // the id, so two unknown people needn't look alike.
    EXPECT_EQ(stranger.who, (home::Who{home::who::Member{"Someone", zorv_core::host::Member::make("gone", "Someone").color}}));
    EXPECT_EQ(change("agent:codex").tool, (home::Tool{"Codex", "terminal"}));
    EXPECT_EQ(change("mcp:c1").tool, (home::Tool{"Notes bot", "plug"}));
    // A client without a known name is shown by its id, here "c9".
    EXPECT_EQ(change("mcp:c9").tool, (home::Tool{"c9", "plug"}));
    auto asked = change("app:todo asked by agent:codex");
    // Both parts are named, but the mark is the app's, since the app made the change and the agent
    // only asked for it.
    EXPECT_EQ(asked.phrases, (std::vector<P>{name("To-do"), plain(": "), plain("add a task"), plain(" (asked by "), name("Codex"), plain(")")}));
    EXPECT_EQ(asked.who, (home::Who{home::who::App{"blue", "list"}}));
    // The app is known and keeps its colour; only its icon falls back to "grid". For the unlisted
    // app below, the colour falls back as well, to "sand".
    EXPECT_EQ(change("app:odd").who, (home::Who{home::who::App{"green", "grid"}}));
    EXPECT_EQ(change("app:lost").who, (home::Who{home::who::App{"sand", "grid"}}));
    // An author in none of the known forms costs only the name: the intent is still shown.
    auto unreadable = change("nobody knows");
    EXPECT_EQ(unreadable.phrases, std::vector<P>{plain("add a task")});
    EXPECT_EQ(unreadable.who, home::Who{home::who::Nobody{}});

    // A space with no recorded maker counts as the reader's own.
    EXPECT_EQ(home::made_by(std::nullopt, members), "Made by you");
    EXPECT_EQ(home::made_by("me", members), "Made by you");
    EXPECT_EQ(home::made_by("m2", members), "Made by Bo");
    EXPECT_EQ(home::made_by("left", members), "Made by someone");
    // The same kind has two headings, and the flag chooses: true when the space still exists but
    // the reader has lost it, false when the cloud no longer has it.
    EXPECT_EQ((home::Unreached{home::Unreached::Kind::Gone, true, {}}).heading(), "You aren't a member of this space any more.");
    EXPECT_EQ((home::Unreached{home::Unreached::Kind::Gone, false, {}}).heading(), "tallowin cloud doesn't have this space any more.");
}

// The space isn't marked as being in the cloud, so a test that needs a shared one sets in_cloud
// and knows_my_roles itself.
live::workspace::Space space_with(SpaceRole role, std::vector<live::workspace::AppEntry> apps = {}) {
    live::workspace::Space space;
    space.id = "s";
    space.name = "Team";
    space.role = role;
    space.apps = std::move(apps);
    return space;
}

TEST(WorkspaceQueries, MayChangeFollowsTheRoleAndTheChangers) {
    auto app = [](AppChangers changers) {
        live::workspace::AppEntry entry;
        // The id that may_change("a") looks up; an entry without it would test the missing-app
        // rule instead.
        entry.manifest.id = "a";
        entry.changers = changers;
        return entry;
    };
    struct Case {
        SpaceRole role;
        AppChangers changers;
        bool may;
    };
    // The role must reach the level the app asks for: an admin may change an app kept to Admins
    // but not one kept to Owner. A guest may change nothing here, even where Members may.
    for (auto const& c : {Case{SpaceRole::Owner, AppChangers::Owner, true}, Case{SpaceRole::Admin, AppChangers::Admins, true},
                          Case{SpaceRole::Member, AppChangers::Admins, false}, Case{SpaceRole::Member, AppChangers::Members, true},
                          Case{SpaceRole::Admin, AppChangers::Owner, false}, Case{SpaceRole::Guest, AppChangers::Members, false}})
        EXPECT_EQ(space_with(c.role, {app(c.changers)}).may_change("a"), c.may)
            << zorv_core::roles::text(c.role) << " " << zorv_core::roles::text(c.changers);
    // For an app that isn't in the space there are no changers to ask, so the role decides alone:
    // a member may, a guest may not.
    EXPECT_TRUE(space_with(SpaceRole::Member).may_change("missing"));
    EXPECT_FALSE(space_with(SpaceRole::Guest).may_change("missing"));
}

TEST(WorkspaceQueries, ReachWordsAndRoleNews) {
    auto cloud = space_with(SpaceRole::Member);
    cloud.in_cloud = true;
    cloud.knows_my_roles = true;
    cloud.my_app_roles = {"editor"};
    EXPECT_EQ(cloud.reach_words(), "Shared, in tallowin cloud");
    EXPECT_EQ(space_with(SpaceRole::Owner).reach_words(), "Private, on this computer");
    // The reach comes before the usual words: the space is still marked as in the cloud, yet it
    // reads as gone.
    auto gone = cloud;
    gone.reach = live::workspace::SpaceReach::Gone;
    EXPECT_EQ(gone.reach_words(), "Gone from tallowin cloud");

    auto more = cloud;
    more.my_app_roles = {"editor", "reviewer"};
    // News is the difference between the two role lists, so "editor", held before and after, isn't
    // mentioned. value_or gives an empty text when there is no news, so the comparison fails
    // without reading an empty optional.
    EXPECT_EQ(live::workspace::role_news({cloud}, {more}).value_or(live::workspace::RoleNews{}).text, "You now hold the reviewer role in Team.");
    EXPECT_EQ(live::workspace::role_news({more}, {cloud}).value_or(live::workspace::RoleNews{}).text, "You no longer hold the reviewer role in Team.");
    auto admin = cloud;
    admin.role = SpaceRole::Admin;
    EXPECT_EQ(live::workspace::role_news({cloud}, {admin}).value_or(live::workspace::RoleNews{}).text, "You're now an admin of Team.");
    EXPECT_FALSE(live::workspace::role_news({cloud}, {cloud}));
    // Going from admin to member would be news by itself; losing the membership at the same time
    // silences it.
    auto removed = cloud;
    removed.role = SpaceRole::Member;
    removed.reach = live::workspace::SpaceReach::NotAMember;
    EXPECT_FALSE(live::workspace::role_news({admin}, {removed})) << "a role lost with the membership is no news";
    auto local = space_with(SpaceRole::Owner), local_after = space_with(SpaceRole::Member);
    // The roles are known on both sides and do differ, from owner to member, so the silence comes
    // from the space not being in the cloud.
    local.knows_my_roles = local_after.knows_my_roles = true;
    EXPECT_FALSE(live::workspace::role_news({local}, {local_after}));
}

TEST(WorkspaceQueries, LooksFallBackToTheDefaultTheme) {
    live::workspace::Workspace workspace;
    // No theme has this id, so the look is built from the default one.
    workspace.all_spaces.choice.id = "nowhere";
    EXPECT_EQ(workspace.all_spaces.look().spec.id, zorv_core::theme::ThemeSpec::zorv().id);
    auto space = space_with(SpaceRole::Owner);
    space.theme = zorv_core::theme::ThemeChoice{"mine", {}};
    auto look = workspace.look_of(space);
    // The choice keeps its own id while the spec falls back, so the missing theme isn't replaced
    // in what was chosen.
    EXPECT_EQ(look.choice.id, "mine");
    EXPECT_EQ(look.spec.id, zorv_core::theme::ThemeSpec::zorv().id);
}

TEST(Listed, JoinsWithCommasAndAnd) {
    namespace text = live::text;
    EXPECT_EQ(text::listed({}), "");
    EXPECT_EQ(text::listed({"x"}), "x");
    EXPECT_EQ(text::listed({"x", "y"}), "x and y");
    // There is no comma before "and".
    EXPECT_EQ(text::listed({"a", "b", "c"}), "a, b and c");
}

TEST(AgentsModels, PicturesRefusalsAndTheWelcomeStep) {
    using live::settings::AgentRow;
    using live::settings::AgentsSettings;
    using K = zorv_core::agent::AgentKind;
    using S = AgentRow::State;
    // The flag in each row says whether that agent takes pictures. Antigravity does but is missing
    // from the computer, so only Codex may be suggested.
    AgentsSettings one{{{"", false, K::ClaudeCode, S::Ready}, {"", true, K::Codex, S::Ready}, {"", true, K::Antigravity, S::Missing}},
                       K::ClaudeCode};
    EXPECT_EQ(one.refuses_pictures(K::ClaudeCode),
              "Claude Code on this computer doesn't take pictures. Remove them, or pick Codex, which does.");
    // With a second agent ready, both are offered and the verb changes from "does" to "do".
    one.rows[2].state = S::Ready;
    EXPECT_EQ(one.refuses_pictures(K::ClaudeCode),
              "Claude Code on this computer doesn't take pictures. Remove them, or pick Codex or Antigravity, which do.");
    // With nobody left to offer, the sentence only asks for the pictures to be removed.
    one.rows[1].state = one.rows[2].state = S::Missing;
    EXPECT_EQ(one.refuses_pictures(K::ClaudeCode), "Claude Code on this computer doesn't take pictures. Remove them to send your message.");
    one.rows[0].state = S::Problem;
    // An agent that isn't ready gives no refusal about pictures, although its row still says it
    // takes none.
    EXPECT_EQ(one.refuses_pictures(K::ClaudeCode), std::nullopt);

    // The second of the welcome steps is the one about the agent.
    auto step = [](AgentsSettings const& s) { return live::welcome::WelcomeModel::of(s).steps[1]; };
    // While the search runs, the step names the chosen agent and isn't done yet.
    AgentsSettings looking{AgentsSettings::looking({K::ClaudeCode, K::Codex, K::Antigravity}), K::Codex};
    EXPECT_EQ(step(looking), (live::welcome::SetupStep{"Looking for Codex", false, "terminal"}));
    AgentsSettings missing{{{"", true, K::ClaudeCode, S::Missing}, {"", true, K::Codex, S::Missing}, {"", true, K::Antigravity, S::Missing}},
                           K::ClaudeCode};
    EXPECT_EQ(step(missing).text, "No agent found on this computer");
    // Codex now has a problem, so an agent was found after all. The words turn from "none found"
    // to the chosen agent, which is still missing.
    missing.rows[1].state = S::Problem;
    EXPECT_EQ(step(missing).text, "Install Claude Code or pick another agent in Settings");
    auto welcome = live::welcome::WelcomeModel::of(looking);
    EXPECT_EQ(welcome.suggestions[2].text, "Clocks for my team\u2019s cities");
    EXPECT_EQ(welcome.steps[2].text, "Private space \u201cPersonal\u201d created");

    // Ready but without a version, so its row must leave out the words about one.
    zorv_agent::launch::Detected ready{{K::Codex, "/bin/codex", std::nullopt, std::nullopt}, true, true, std::nullopt};
    zorv_agent::launch::Detected broken{{K::Codex, "/bin/codex", "1.0", std::string("It needs a sign-in.")}, true, false, std::nullopt};
    // Another program named by the agent's variable shows its version under its own name.
    zorv_agent::launch::Detected other{{K::Antigravity, "/opt/other acp", "0.72.0", std::nullopt}, true, false, "other"};
    zorv_agent::launch::Detected agy{{K::Antigravity, "/bin/agy acp", "1.4.0", std::nullopt}, true, false, std::nullopt};
    // The rows come back in the order of the agents given, which is why they can be checked by
    // index.
    auto rows = AgentsSettings::detected({ready, broken, other, agy});
    EXPECT_EQ(rows[2].text, "Version 0.72.0 of other, ready to build apps");
    EXPECT_EQ(rows[3].text, "Version 1.4.0, ready to build apps");
    EXPECT_EQ(rows[0].text, "Ready to build apps");
    // A known version doesn't help here: the sign-in problem decides the state.
    EXPECT_EQ(rows[1].state, S::Problem);
}

TEST(CloudWords, EveryProblemHasItsSentence) {
    using K = live::cloud::Problem::Kind;
    struct Case {
        K kind;
        char const* text;
        char const* sentence;
    };
    // The problem's own text reaches the reader only for InvitationNotForYou, where it is the
    // email domain; when it is empty, another sentence is used. For Refused and Failed the text is
    // left out, so "500: boom" and "secret detail" must not show.
    for (auto const& c : {
             Case{K::NotAnAddress, "", "That doesn't look like an address. It starts with http:// or https://."},
             Case{K::NoAnswer, "", "tallowin cloud didn't answer. Check its address in Settings › tallowin cloud, and that this computer is online."},
             Case{K::SignedOut, "", "Sign in to tallowin cloud first, in Settings › tallowin cloud."},
             Case{K::NotAMember, "", "Your account isn't a member of that space. Someone in it can invite you with a link."},
             Case{K::InvitationNotOpen, "", "This invitation isn't open: it ended, was taken back or was used already. Ask for a new link."},
             Case{K::InvitationNotForYou, "example.org",
                  "This invitation is for accounts with an email at example.org. Sign in with one of them, or ask for another link."},
             Case{K::InvitationNotForYou, "", "This invitation is kept for the account that signed in for it first. Ask for a new link."},
             Case{K::OwnerStays, "",
                  "You own this space, and a space in tallowin cloud always keeps its owner. Make another member the owner in Members first."},
             Case{K::NotYourRole, "", "Only the space's owner or an admin can do that."},
             Case{K::SignInRefused, "", "Google didn't sign you in. Try again, and choose the account to use."},
             Case{K::SpaceGone, "",
                  "tallowin cloud doesn't have that space any more. Remove from this computer in its menu takes it off this computer."},
             Case{K::ChangedElsewhere, "", "This changed on another device. Reload and try again."},
             Case{K::Refused, "500: boom", "tallowin cloud answered, but something went wrong. Try again in a moment."},
             Case{K::Failed, "secret detail", "tallowin cloud answered, but something went wrong. Try again in a moment."},
         })
        EXPECT_EQ(live::cloud::trouble({c.kind, c.text}), c.sentence);
}

TEST(CloudWords, EveryProblemOfTheCloudClientHasItsKind) {
    using K = live::cloud::Problem::Kind;
    namespace p = zorv_host::cloud::problem;
    using zorv_host::cloud::CloudProblem;
    // Most problems carry no text. An invitation without a domain becomes an empty one, which is
    // what chooses between the two sentences for that kind, while the texts of refused and failed
    // pass through unchanged.
    std::vector<std::pair<CloudProblem, live::cloud::Problem>> const cases{
        {{p::NotAnAddress{}}, {K::NotAnAddress, ""}},
        {{p::NoAnswer{}}, {K::NoAnswer, ""}},
        {{p::SignedOut{}}, {K::SignedOut, ""}},
        {{p::NotAMember{}}, {K::NotAMember, ""}},
        {{p::InvitationNotOpen{}}, {K::InvitationNotOpen, ""}},
        {{p::InvitationNotForYou{"example.org"}}, {K::InvitationNotForYou, "example.org"}},
        {{p::InvitationNotForYou{std::nullopt}}, {K::InvitationNotForYou, ""}},
        {{p::OwnerStays{}}, {K::OwnerStays, ""}},
        {{p::NotYourRole{}}, {K::NotYourRole, ""}},
        {{p::SignInRefused{}}, {K::SignInRefused, ""}},
        {{p::SpaceGone{}}, {K::SpaceGone, ""}},
        {{p::ChangedElsewhere{}}, {K::ChangedElsewhere, ""}},
        {CloudProblem::refused("503 busy"), {K::Refused, "503 busy"}},
        {CloudProblem::failed("disk full"), {K::Failed, "disk full"}},
    };
    for (auto const& [from, to] : cases)
        EXPECT_EQ(live::cloud::problem_of(from), to) << zorv_host::cloud::debug(from);
}

TEST(CloudWords, AddressesNeedAScheme_AndPlainHttpOnlyForLoopback) {
    using live::cloud::checked_address;
    // Spaces around the address and slashes at its end are dropped, even two of them.
    EXPECT_EQ(checked_address("  https://cloud.example.org//  "), "https://cloud.example.org");
    EXPECT_EQ(checked_address("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(checked_address("http://localhost"), "http://localhost");
    // The IPv6 loopback counts as well, and a path after the port is kept.
    EXPECT_EQ(checked_address("http://[::1]:9/x"), "http://[::1]:9/x");
    // Covers a missing scheme, a missing host and a space inside, including U+00A0 and U+3000,
    // which are several bytes long in UTF-8 and slip past a test for plain ASCII spaces. The last
    // two are plain http to other machines: "127.evil.org" starts like a loopback address but is a
    // name.
    for (auto const* bad : {"cloud.example.org", "https://", "http://", "https://a b", "https://a\u00a0b", "https://a\u3000b",
                            "http://cloud.example.org", "http://127.evil.org"})
        EXPECT_EQ(checked_address(bad), std::nullopt) << bad;
}

TEST(CloudWords, TheStartingAddressIsZorvCloudWhenTheClientTakesIt) {
    using live::cloud::starting_address_of;
    // A null pointer stands for no value given at all and leads to the built-in address.
    EXPECT_EQ(starting_address_of(nullptr), live::cloud::default_address);
    // A usable value is cleaned as checked_address does it, losing its spaces and its last slash.
    EXPECT_EQ(starting_address_of(" http://127.0.0.1:4100/ "), "http://127.0.0.1:4100");
    EXPECT_EQ(starting_address_of("https://cloud.example.org/base"), "https://cloud.example.org/base");
    // Unusable values fall back to the built-in address rather than leaving none.
    for (auto const* bad : {"", "   ", "cloud.example.org", "http://cloud.example.org", "https://a b", "https://a\u3000b"})
        EXPECT_EQ(starting_address_of(bad), live::cloud::default_address) << bad;
}

// A client that may write and whose token has the right to, reaching one space. Tests change the
// version to see which one a request carries.
mcp_model::CloudClientRow row(std::string id, std::uint64_t version = 1) {
    mcp_model::CloudClientRow r;
    r.id = std::move(id);
    r.version = version;
    r.allows_writes = r.token_writes = true;
    r.spaces = {"s0"};
    return r;
}

TEST(CloudMcpSync, EditsOfOneClientGoOneAtATimeAndMerge) {
    using mcp_model::ClientPatch;
    using mcp_model::Revoke;
    using mcp_model::UpdateRequest;
    mcp_model::CloudMcpSync sync;
    sync.rows = {row("c", 3)};
    auto first = sync.enqueue("c", ClientPatch{std::vector<std::string>{"A"}, std::nullopt});
    // Nothing is under way, so the edit is sent at once, with the version of the row as it stands.
    EXPECT_EQ(first, (mcp_model::ClientRequest{UpdateRequest{ClientPatch{std::vector<std::string>{"A"}, std::nullopt}, 3}}));
    // An empty answer means there is nothing to send now: the edit waits for the one under way.
    EXPECT_EQ(sync.enqueue("c", ClientPatch{std::nullopt, true}), std::nullopt);
    EXPECT_EQ(sync.enqueue("c", ClientPatch{std::vector<std::string>{"B"}, std::nullopt}), std::nullopt);
    // The latest wish is shown, not the "A" already sent, so the screen doesn't jump back while
    // requests are out.
    EXPECT_EQ(sync.desired_spaces("c"), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(sync.displayed()[0].pending);
    auto next = sync.finish_update("c", row("c", 7));
    // The two waiting edits go out as one, with the spaces from the later and the writes from the
    // earlier. The version is the 7 that just came back; the old 3 would no longer match the row.
    EXPECT_EQ(next, (mcp_model::Next{mcp_model::next::Send{UpdateRequest{ClientPatch{std::vector<std::string>{"B"}, true}, 7}}}));
    EXPECT_EQ(sync.finished, 1u);
    // Nothing was queued meanwhile, so the client is idle again and no longer shown as pending.
    EXPECT_EQ(sync.finish_update("c", row("c", 8)), (mcp_model::Next{mcp_model::next::Nothing{}}));
    EXPECT_FALSE(sync.displayed()[0].pending);

    // A revoke under way takes nothing more.
    EXPECT_EQ(sync.enqueue("c", Revoke{}), (std::optional<mcp_model::ClientRequest>{Revoke{}}));
    EXPECT_EQ(sync.enqueue("c", ClientPatch{std::vector<std::string>{"C"}, std::nullopt}), std::nullopt);
    // A client being removed has no wished-for spaces any more.
    EXPECT_EQ(sync.desired_spaces("c"), std::nullopt);
    sync.finish_revoke("c");
    EXPECT_TRUE(sync.rows.empty());
    EXPECT_EQ(sync.enqueue("c", Revoke{}), std::nullopt);  // no row any more
}

TEST(CloudMcpSync, WritesNeedTheRightAndFailuresAndLoadsResetTheQueue) {
    using mcp_model::ClientPatch;
    mcp_model::CloudMcpSync sync;
    auto plain = row("c");
    // The token itself lacks the right to write, whatever the row allows.
    plain.token_writes = false;
    sync.rows = {plain};
    // Turning writes on is refused before anything is queued, whereas turning them off below needs
    // no such right.
    EXPECT_EQ(sync.enqueue("c", ClientPatch{std::nullopt, true}), std::nullopt);
    EXPECT_TRUE(sync.pending.empty());
    EXPECT_NE(sync.enqueue("c", ClientPatch{std::nullopt, false}), std::nullopt);
    // The edit under way says nothing about spaces, so the row's own are shown.
    EXPECT_EQ(sync.desired_spaces("c"), (std::vector<std::string>{"s0"}));
    sync.enqueue("c", ClientPatch{std::vector<std::string>{"x"}, std::nullopt});
    // No row back means the update failed. The edit queued behind it is dropped too, since it
    // built on a state that is no longer sure, and the caller is told to load afresh.
    EXPECT_EQ(sync.finish_update("c", std::nullopt), (mcp_model::Next{mcp_model::next::Reload{}}));
    EXPECT_TRUE(sync.pending.empty());

    // The count of finished edits as it was when a load began; finish_load() compares it with the
    // count at its end.
    auto started = sync.finished;
    sync.enqueue("c", ClientPatch{std::vector<std::string>{"y"}, std::nullopt});
    sync.finish_update("c", row("c", 2));
    // The loaded list may be older than the edit that finished in between, so it is refused and
    // the row from the edit stays.
    EXPECT_FALSE(sync.finish_load(started, {}));  // an edit finished meanwhile
    EXPECT_EQ(sync.rows.size(), 1u);
    sync.enqueue("c", ClientPatch{std::vector<std::string>{"z"}, std::nullopt});
    // No edit finished since the count was taken, so the list is taken over, although an edit for
    // "c" is still under way.
    EXPECT_TRUE(sync.finish_load(sync.finished, {row("d")}));
    EXPECT_TRUE(sync.pending.empty());  // c is no longer listed
}

TEST(McpModels, ReachesInWordsAndEndpoints) {
    auto model = mcp_model::McpModel::starting(7311, "https://cloud.example.org///", false);
    EXPECT_EQ(model.address, "http://127.0.0.1:7311/mcp");
    // The slashes at the end are taken off first, so the path isn't joined with a doubled one.
    EXPECT_EQ(model.cloud.endpoint, "https://cloud.example.org/mcp");
    EXPECT_EQ(model.cloud.command, "claude mcp add --transport http tallowin-cloud https://cloud.example.org/mcp");
    model.spaces = {{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}};
    mcp_model::ClientRow client;
    client.spaces = {"c", "a", "zz"};
    // The names follow the order of the model's spaces, not the client's, so "c", "a" reads as
    // Alpha and Gamma. The unknown "zz" is left out, and a client with only unknown spaces reaches
    // none.
    EXPECT_EQ(model.reaches(client), "Alpha and Gamma");
    client.spaces = {"zz"};
    EXPECT_EQ(model.reaches(client), "no space yet");
}

// ---- palette ---------------------------------------------------------------------------------

live::workspace::Workspace palette_workspace() {
    live::workspace::Workspace workspace;
    auto space = [](std::string id, std::string name) { return zorv_test::listed_space(std::move(id), std::move(name), "blue"); };
    auto open = space("home", "Personal");
    live::workspace::AppEntry todo;
    // The icon "nope" is one that the lookup in the first palette test rejects, to bring out the
    // fallback.
    todo.manifest = {"todo", "Setlist", "nope", "teal", "", false, {}, {}, {}, {}};
    open.apps = {todo};
    // The open space is in the middle on purpose: an order that puts it first then differs from
    // the workspace's own.
    workspace.spaces = {space("work", "Sunset team"), open, space("other", "Garden")};
    return workspace;
}

// Reduces the entries to their labels, so one comparison checks both which entries appear and
// their order.
std::vector<std::string> labels(std::vector<palette::Entry> const& entries) {
    std::vector<std::string> out;
    for (auto const& e : entries)
        out.push_back(e.label);
    return out;
}

TEST(Palette, BlankTextListsPlacesFiveConversationsAndOtherSpaces) {
    std::vector<palette::Conversation> conversations;
    // Two more than the palette lists without a search, so Talk 5 and Talk 6 must be missing.
    for (int i = 0; i < 7; ++i)
        conversations.push_back({"c" + std::to_string(i), "Talk " + std::to_string(i), "sand", "chat"});
    // Spaces alone count as no text. The found row is passed in all the same and must not be
    // listed.
    auto entries = palette::entries(palette_workspace(), conversations, "home", "   ", {{"todo", "t", 1, "row"}},
                                    [](std::string_view icon) { return icon != "nope"; });
    EXPECT_EQ(labels(entries), (std::vector<std::string>{"Home", "Chat", "Setlist", "Settings", "Talk 0", "Talk 1", "Talk 2",
                                                         "Talk 3", "Talk 4", "Sunset team", "Garden"}));
    // The app keeps its colour, and its unknown icon becomes "grid".
    EXPECT_EQ(entries[2].mark, (palette::Mark{palette::mark::Tile{"teal", "grid"}}));
}

TEST(Palette, TypedTextFiltersByLowerCaseAndOffersChatsOpenSpaceFirst) {
    // The second row belongs to an app that isn't in the open space, so it has no entry.
    std::vector<zorv_core::host::FoundRow> found{{"todo", "t", 4, "Buy milk"}, {"elsewhere", "t", 5, "Hidden"}};
    auto entries = palette::entries(palette_workspace(), {{"c", "SETUP notes", "sand", "chat"}}, "home", "  SET ", found);
    // Trimmed and lower-cased, the text is "set", which is in Setlist, Settings, SETUP and Sunset.
    // "Buy milk" lacks it but stays, since found rows are taken as already matched. The chats
    // start with the open space, Personal, though it is second in the workspace.
    EXPECT_EQ(labels(entries), (std::vector<std::string>{"Setlist", "Settings", "SETUP notes", "Buy milk", "Sunset team",
                                                         "Chat in Personal", "Chat in Sunset team", "Chat in Garden"}));
    EXPECT_EQ(entries[3].detail, "Setlist");
    // The chat gets the text trimmed but in the case it was typed, not the lower-cased form used
    // for matching.
    EXPECT_EQ(entries[5].pick, (palette::Pick{palette::pick::ChatIn{"SET", "home"}}));

    // With no open space there are no places or apps to list, and the chats keep the workspace's
    // order.
    auto unknown = palette::entries(palette_workspace(), {}, "nowhere", "x", {});
    EXPECT_EQ(labels(unknown), (std::vector<std::string>{"Chat in Sunset team", "Chat in Personal", "Chat in Garden"}));
}

TEST(Palette, LowerCasingAgreesWithPython) {
    for (std::string text : {"İstanbul", "ΣΑΣ", "Straße", "ǅ"}) {
        auto python = zorv_test::command_output(std::string(ZORV_PYTHON3) + " -c 'import sys; sys.stdout.write(sys.argv[1].lower())' '" + text + "'");
        EXPECT_EQ(live::text::lower(text), python) << text;
    }
    auto workspace = palette_workspace();
    workspace.spaces[0].name = "ΣΑΣ";
    // The typed text ends in a final sigma, so it matches only if the space's name is lower-cased
    // by the same rule for the end of a word.
    auto entries = palette::entries(workspace, {}, "home", "σας", {});
    EXPECT_EQ(labels(entries)[0], "ΣΑΣ");
}

}

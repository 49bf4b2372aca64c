/*
 * Draws the home screen from hand-built SpaceHome values and checks its texts, its boxes and its
 * pixels. The draw() helper wraps home::render in the fixture's window, and with_apps() supplies a
 * space with as many apps as a test needs. Tests then change the model before drawing it, and read
 * the result by element id or as one joined string of texts. Times are set relative to a fixed
 * `now`, so the ages shown don't depend on the clock. The last test compares whole images in both
 * themes.
 */
#include "app/screens/home.h"

#include "fixture.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

namespace zorv_mac::screens {
namespace {

namespace lh = live::home;
using Kind = lh::Unreached::Kind;
using testing::Drawn;

// In milliseconds: a change at now - 60'000 reads "1 min ago".
constexpr std::int64_t now = 1'765'000'000'000;

// `home` is captured by reference and read on every frame, so it must outlive the returned Drawn;
// that is why the tests keep their models in named variables. The Drawn is returned as a temporary
// and so built directly in the caller's variable, which keeps the `this` in its window callback
// valid.
Drawn draw(lh::SpaceHome const& home, float room = 0, bool dark = false) {
    return Drawn([&home, room](auto const& theme, Reach const& reach, gui::Window& w, gui::App& app) {
        return home::render({&home, "space-1", room, now}, theme, reach, w, app);
    }, dark);
}

lh::SpaceHome with_apps(std::size_t count) {
    lh::SpaceHome h;
    h.name = "Kitchen";
    h.facts = {{"Private", "lock"}, {"Ada's laptop", "laptop"}, {"1.2 MB, 14 commits", "database"}};
    char const* colors[] = {"orange", "blue", "green", "violet", "pink"};
    char const* icons[] = {"list", "calendar", "chart", "heart", "yen"};
    // Colors and icons repeat after five, so app5 is orange with a list again. Only app0 has a
    // description, which lets a test compare a card with long text to one with none.
    for (std::size_t i = 0; i < count; ++i)
        h.apps.push_back({"app" + std::to_string(i), "App " + std::to_string(i), colors[i % 5], icons[i % 5], "Made by you",
                          i == 0 ? "A long description that goes on and on about what this app keeps, who uses it, when it is opened "
                                   "and why, and how it will grow in the weeks to come as more people join the space."
                                 : ""});
    return h;
}

TEST(HomeScreen, UnreachedCases) {
    // One way a space can be out of reach, with the texts and buttons expected for it. `remove`
    // and `new_app` tell whether those buttons are shown.
    struct Row {
        lh::Unreached unreached;
        std::string heading, body;
        bool remove, new_app;
    };
    // Gone appears twice because its flag chooses the wording: true says the person is no longer a
    // member, false that the space is no longer there. For DidNotOpen the body is the error text
    // carried by the model.
    Row const rows[] = {
        {{Kind::Connecting, false, ""}, "Connecting to tallowin cloud…", "What's kept there shows in a moment.", false, true},
        {{Kind::Unreachable, false, ""}, "tallowin cloud can't be reached right now.", "What's kept there shows again once it's back.", false, true},
        {{Kind::SignedOut, false, ""}, "Sign in to tallowin cloud to open this space.",
         "Settings › tallowin cloud signs you in, and what's kept there shows again.", false, true},
        {{Kind::Gone, true, ""}, "You aren't a member of this space any more.", "Someone in it can invite you again with a link.", true, false},
        {{Kind::Gone, false, ""}, "tallowin cloud doesn't have this space any more.", "Its apps and data can't be opened from this computer.",
         true, false},
        {{Kind::NeedsNewer, false, ""}, "This space needs a newer tallowin.", "Update tallowin on this computer, and the space opens again.",
         false, true},
        {{Kind::DidNotOpen, false, "space.json is not JSON: line 1"}, "This space couldn't open.", "space.json is not JSON: line 1", false,
         false},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.heading);
        // Without apps: the panel.
        lh::SpaceHome empty;
        empty.name = "Kitchen";
        empty.unreached = row.unreached;
        auto drawn = draw(empty);
        // Needs no column in the table, since DidNotOpen is the one kind that offers another try.
        bool const try_again = row.unreached.kind == Kind::DidNotOpen;
        // The whole screen must match, so a stray text fails too. SignedOut, for example, gives
        // the name, "New app", the heading and the body, with no button text after them.
        std::string shown = "Kitchen | " + std::string(row.new_app ? "New app | " : "") + row.heading + " | " + row.body +
                            (row.remove ? " | Remove from this computer…" : "") + (try_again ? " | Try again" : "");
        EXPECT_EQ(drawn.shown(), shown);
        EXPECT_EQ(drawn.has("home-remove-from-this-computer"), row.remove);
        EXPECT_EQ(drawn.has("home-try-again"), try_again) << "what kept the space from opening may be gone";
        EXPECT_EQ(drawn.has("home-new-app"), row.new_app);
        EXPECT_FALSE(drawn.has("home-activity"));
        // With apps: the banner above the apps, one styled line.
        auto apps = with_apps(1);
        apps.unreached = row.unreached;
        auto banner = draw(apps);
        // In the banner, heading and body form a single text joined by a space, where the panel
        // has two texts. A search is enough here because the apps' own texts surround it.
        EXPECT_NE(banner.shown().find(row.heading + " " + row.body), std::string::npos) << banner.shown();
        EXPECT_LT(banner.bounds("home-unreached").bottom(), banner.bounds("home-apps").top());
        EXPECT_EQ(banner.has("home-remove-from-this-computer"), row.remove);
        EXPECT_EQ(banner.has("home-try-again"), try_again);
    }
}

TEST(HomeScreen, PressesReachTheShell) {
    lh::SpaceHome gone;
    gone.name = "Old";
    // Gone is used because it shows the remove button.
    gone.unreached = lh::Unreached{Kind::Gone, false, ""};
    auto drawn = draw(gone);
    // Without a Shell (released), presses do nothing.
    EXPECT_TRUE(drawn.press("home-remove-from-this-computer"));
    // The hands are present and the handle is live, so it is the null shell alone that keeps the
    // press from asking anything.
    EXPECT_EQ(drawn.asked(), "");
}

// Checks the layout by arithmetic on element bounds, with five apps so that the grid needs a
// second row, and 62 px of room kept free at the bottom.
TEST(HomeScreen, GridRowsAndPanelsFromBounds) {
    auto h = with_apps(5);
    h.changes = {
        {{{lh::Phrase::Kind::Plain, "Added "}, {lh::Phrase::Kind::Name, "Milk"}}, lh::Tool{"Claude Code", "terminal"}, lh::who::Tool{}, now - 60'000},
        {{{lh::Phrase::Kind::Plain, "Renamed a list"}}, std::nullopt, lh::who::Member{"Bo", "blue"}, now - 3'600'000},
        {{{lh::Phrase::Kind::Plain, "Changed a note"}}, std::nullopt, lh::who::App{"green", "list"}, now - 7'200'000},
    };
    // Ada and Bo are marked as here, which makes "2 here", and Ada's second flag makes her "You".
    // Cy is away and was last seen 120'000 ms before `now`, hence "2 min ago".
    h.people = {{"Ada", "orange", 0, true, true}, {"Bo", "blue", 0, true, false}, {"Cy", "pink", static_cast<std::uint64_t>(now - 120'000), false, false}};
    auto drawn = draw(h, 62);
    auto grid = drawn.bounds("home-apps");
    auto first = drawn.bounds("home-app-app0"), fourth = drawn.bounds("home-app-app3"), fifth = drawn.bounds("home-app-app4");
    EXPECT_FLOAT_EQ(first.size.height, 150);
    EXPECT_FLOAT_EQ(fourth.top(), first.top()) << "four to a row";
    EXPECT_FLOAT_EQ(fourth.right(), grid.right());
    EXPECT_FLOAT_EQ(fifth.top(), first.bottom() + 12);
    EXPECT_FLOAT_EQ(fifth.left(), first.left());
    // Four cards and the three 12 px gaps between them fill the row: 3 × 12 = 36.
    EXPECT_FLOAT_EQ(first.size.width * 4 + 36, grid.size.width);
    EXPECT_FLOAT_EQ(drawn.bounds("home-app-app1").size.height, 150) << "an empty description keeps the card's height";
    EXPECT_FLOAT_EQ(drawn.bounds("home-change#0").size.height, 50);
    EXPECT_FLOAT_EQ(drawn.bounds("home-change#1").size.height, 51);
    EXPECT_FLOAT_EQ(drawn.bounds("home-member#0").size.height, 50);
    EXPECT_FLOAT_EQ(drawn.bounds("home-member#2").size.height, 51);
    EXPECT_FLOAT_EQ(drawn.bounds("home-members").size.width, 264);
    EXPECT_FLOAT_EQ(drawn.bounds("home").bottom() - drawn.bounds("home-activity").bottom(), 86) << "24 + the dock's 62";
    auto shown = drawn.shown();
    // The phrase parts "Added " and "Milk" are expected as one text, "Added Milk", while the
    // tool's name is a text of its own.
    for (char const* part : {"Apps | 5", "2 here", "Added Milk | Claude Code", "Ada | You", "Bo | Here now", "Cy | 2 min ago", "1 min ago"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
    EXPECT_TRUE(drawn.has("home-new-app"));
}

TEST(HomeScreen, EmptySpaceAndNoChanges) {
    lh::SpaceHome empty;
    empty.name = "Garden";
    auto drawn = draw(empty);
    // "New app" comes twice: once beside the space's name and once as the button of the empty
    // panel.
    EXPECT_EQ(drawn.shown(), "Garden | New app | Nothing here yet | Describe the first app for Garden and tallowin builds it here. | New app");
    EXPECT_TRUE(drawn.has("home-first-app"));
    // With no room asked for, only the 24 px margin remains below the panel.
    EXPECT_FLOAT_EQ(drawn.bounds("home").bottom() - drawn.bounds("home-empty").bottom(), 24);

    auto apps = with_apps(1);
    auto quiet = draw(apps);
    EXPECT_NE(quiet.shown().find("Activity | Every change is a commit you can undo | Changes show up here as they happen."), std::string::npos);
    // A space without people still shows its members panel, with a count of zero.
    EXPECT_NE(quiet.shown().find("Members | 0 here"), std::string::npos);
    EXPECT_FALSE(quiet.has("home-change#0"));
}

TEST(HomeScreen, MatchesItsGoldenImages) {
    // Six apps fill one row of four and start a second.
    auto h = with_apps(6);
    h.facts = {{"Shared", "users"}, {"tallowin cloud", "cloud"}};
    h.changes = {
        {{{lh::Phrase::Kind::Plain, "Added "}, {lh::Phrase::Kind::Name, "Milk"}, {lh::Phrase::Kind::Plain, " to Groceries"}},
         lh::Tool{"Claude Code", "terminal"}, lh::who::Tool{}, now - 60'000},
        {{{lh::Phrase::Kind::Name, "Bo"}, {lh::Phrase::Kind::Plain, " renamed a list"}}, std::nullopt, lh::who::Member{"Bo", "blue"}, now - 600'000},
    };
    h.people = {{"Ada", "orange", 0, true, true}, {"Bo", "blue", static_cast<std::uint64_t>(now - 300'000), false, false}};
    for (bool dark : {false, true}) {
        auto drawn = draw(h, 0, dark);
        // Any intended change to the look of this screen needs both stored images renewed.
        zorv_fixtures::expect_golden_png(drawn.window->raster(), dark ? "app/screens/home_dark.png" : "app/screens/home_light.png");
    }
}

}
}

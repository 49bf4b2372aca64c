/*
 * Draws the welcome screen in a test window and drives it by pointer, wheel and keyboard, then
 * checks texts, bounds, focus and recorded asks. A small holder keeps the model and the composer's
 * text field between drawings, so that what a suggestion writes can be read back and is still
 * there when Build is pressed. The pictures on the layout cards are tested apart, through the
 * points and colours their functions return. Golden images in both modes cover the rest of the
 * look.
 */
#include "app/screens/pictures.h"
#include "app/screens/welcome.h"

#include "fixture.h"
#include "fixtures/golden_png.h"

#include "ui/field/text_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorv_mac::screens {
namespace {

using live::LayoutPreset;
using live::settings::AgentRow;
using live::settings::AgentsSettings;
using testing::Drawn;
using zorv_ui::field::TextField;

// The state behind one drawn screen. The drawing closure keeps a pointer to this object, so it
// must stay where it is for as long as its Drawn is used. Fields such as needs_an_agent have to be
// set before draw if the first frame is to show them.
struct Welcome {
    live::welcome::WelcomeModel model;
    bool needs_an_agent = false;
    LayoutPreset layout = LayoutPreset::Dock;
    // Empty until the first drawing, since making a text field takes a window.
    std::optional<zorv_ui::kit::Field> field;

    explicit Welcome(AgentsSettings const& agents = {}) : model(live::welcome::WelcomeModel::of(agents)) {}

    Drawn draw(bool dark = false) {
        return Drawn([this](auto const& theme, Reach const& reach, gui::Window& w, gui::App& app) {
            // Made once and then kept: a new field at each drawing would lose the text and the
            // focus that a suggestion has just given it.
            if (!field)
                field = app.create(TextField::make(w));
            welcome::Input input;
            input.model = &model;
            input.composer = field;
            input.needs_an_agent = needs_an_agent;
            input.layout = layout;
            return welcome::render(std::move(input), theme, reach, w, app);
        }, dark);
    }
    // Call it only after draw, which creates the field; before that the optional is empty.
    std::string text() const { return std::string(field->read().text.view()); }
};

// One row for each agent kind, all marked missing, so that the model finds no agent to offer
// whichever kind it looks for.
AgentsSettings all_missing() {
    AgentsSettings agents;
    for (auto kind : zorv_core::agent::agent_kinds)
        agents.rows.push_back({"", true, kind, AgentRow::State::Missing});
    return agents;
}

// Follows one visit to the screen: the texts, two suggestions, the build, then a layout, the start
// without an app and another agent. The order counts, because each check of the record holds all
// asks since it was last cleared.
TEST(WelcomeScreen, TextsStepsAndTheBuild) {
    Welcome welcome;
    auto drawn = welcome.draw();
    EXPECT_EQ(drawn.shown(),
              "tallowin | What should tallowin become first? | Describe it in your own words. tallowin builds it on this computer. "
              "You can change anything later, this screen included. | Claude Code | Return to build | "
              "Track my spending | A reading list | Clocks for my team’s cities | When to water my plants | Start with Default Layout | "
              "An official app. Switch presets any time in Settings, Appearance. | Sidebar | Preset | Spaces on the left, apps in a list | "
              "Dock | Preset | Apps along the bottom edge | Ctrl+K | Focus | Preset | One app at a time, switch with Ctrl+K | Start without an app | "
              "This computer is your host | Claude Code found | Private space “Personal” created");
    EXPECT_FALSE(drawn.disabled("build"));

    // A pill fills the composer and focuses it; a second one replaces the text.
    drawn.press("suggestion#2");
    EXPECT_EQ(welcome.text(), "Clocks for my team’s cities");
    EXPECT_TRUE(drawn.window->window().is_focused(welcome.field->read().focus_handle));
    drawn.press("suggestion#0");
    EXPECT_EQ(welcome.text(), "Track my spending");
    EXPECT_EQ(drawn.asked(), "") << "nothing is sent";

    drawn.press("build");
    EXPECT_EQ(drawn.asked(), "build_first_app(Track my spending)");
    EXPECT_EQ(welcome.text(), "") << "the composer is emptied";

    // Clears the build's ask, so that the last check of this test lists only the presses from here
    // on.
    drawn.hands.asked.clear();
    drawn.press("layout#2");
    // At 1280 x 800 "Start without an app" lies under the setup strip until the wheel turns
    // the screen; then it stands whole above the strip.
    auto const strip = drawn.bounds("setup-bar");
    EXPECT_GT(drawn.bounds("start-without-an-app").bottom(), strip.top());
    auto const column = drawn.bounds("welcome-scroll");
    drawn.window->scroll({column.left() + column.size.width / 2, column.top() + column.size.height / 2}, {0, -1000});
    // The wheel's effect must be settled before the bounds are read again. The old bounds would
    // still put the button under the strip, and the press after them would aim there.
    drawn.window->run_until_idle();
    EXPECT_LE(drawn.bounds("start-without-an-app").bottom(), strip.top());
    drawn.press("start-without-an-app");
    drawn.press("welcome-agent");  // opens the select's menu
    drawn.press("option#1");
    EXPECT_EQ(drawn.asked(), "choose_layout(2); start_without_an_app; choose_agent(codex)");
}

// The keyboard alone reaches every control: Tab stops with a ring, Enter and Space press.
TEST(WelcomeScreen, TabReachesTheCardsAndButtonsWithARing) {
    Welcome welcome;
    auto drawn = welcome.draw();
    auto& w = drawn.window->window();
    // An empty string stands for no focus, so the comparisons below need no case of their own for
    // it.
    auto focused = [&] {
        auto ids = w.focused_element_ids();
        return ids.empty() ? std::string() : ids.back();
    };
    // A focus ring is drawn as a shadow with a spread of 3. It is recognised by that spread and by
    // overlapping the element's box, since the display list holds shapes and not their owners.
    auto ringed = [&](std::string const& id) {
        auto b = drawn.window->bounds(id);
        for (auto const* s : drawn.window->display_list().all<gui::ShadowPrimitive>())
            if (b && s->shadow.spread == 3 && s->bounds.intersect(*b).size.width > 0)
                return true;
        return false;
    };
    // Redraws after the key, because ringed reads the last frame's shapes and would otherwise look
    // for the ring where the focus was before.
    auto key = [&](char const* k) {
        drawn.window->key(k);
        drawn.redraw();
    };
    // Stops without a key press if the control already has the focus. The limit of 40 turns a
    // control that Tab never reaches into a failure instead of an endless loop.
    auto tab_to = [&](std::string const& id) {
        for (int i = 0; i < 40 && focused() != id; ++i)
            key("tab");
        return focused() == id;
    };
    std::vector<std::string> stops;
    // Collects one round of Tab stops and ends when the first one comes up again, so no stop is
    // listed twice through the wrap.
    for (int i = 0; i < 40; ++i) {
        key("tab");
        if (!stops.empty() && focused() == stops.front())
            break;
        stops.push_back(focused());
    }
    for (auto id : {"suggestion#0", "suggestion#3", "layout#0", "layout#1", "layout#2", "start-without-an-app", "build"}) {
        EXPECT_NE(std::find(stops.begin(), stops.end(), id), stops.end()) << id << " is no Tab stop";
        // The order matters: tab_to moves the focus and redraws, and only then can ringed see the
        // ring. If the control isn't reached, the ring isn't looked for.
        EXPECT_TRUE(tab_to(id) && ringed(id)) << id << " has focus without a ring";
    }
    ASSERT_TRUE(tab_to("layout#2"));
    key("enter");
    ASSERT_TRUE(tab_to("start-without-an-app"));
    key("space");
    EXPECT_EQ(drawn.asked(), "choose_layout(2); start_without_an_app");
}

// The absence is told twice, by the agents' rows and by needs_an_agent, which the screen gets
// separately. The composer still takes text, yet Build has to stay without effect even when it is
// filled.
TEST(WelcomeScreen, NoAgentOnThisComputer) {
    Welcome welcome(all_missing());
    welcome.needs_an_agent = true;
    auto drawn = welcome.draw();
    EXPECT_TRUE(drawn.has("needs-an-agent"));
    EXPECT_FALSE(drawn.has("welcome-agent"));
    EXPECT_FALSE(drawn.has("return-to-build"));
    EXPECT_TRUE(drawn.disabled("build"));
    EXPECT_NE(drawn.shown().find("No agent found on this computer"), std::string::npos) << drawn.shown();
    // Suggestions still fill the composer.
    drawn.press("suggestion#1");
    EXPECT_EQ(welcome.text(), "A reading list");
    drawn.press("build");
    EXPECT_EQ(drawn.asked(), "");
}

TEST(WelcomeScreen, LayoutCardsAndTheSetupBarFromBounds) {
    Welcome welcome;
    auto drawn = welcome.draw();
    auto first = drawn.bounds("layout#0"), second = drawn.bounds("layout#1"), third = drawn.bounds("layout#2");
    EXPECT_FLOAT_EQ(first.size.width, second.size.width);
    EXPECT_FLOAT_EQ(second.size.width, third.size.width);
    EXPECT_FLOAT_EQ(second.left() - first.right(), 12);
    // Three equal cards and two gaps of 12 px fill 920 px, which leaves (920 - 24) / 3, about
    // 298.67 px, for each card.
    EXPECT_FLOAT_EQ(third.right() - first.left(), 920);
    auto ring = drawn.bounds("layout-ring");
    // Placed 3 px outside the card's padding box, inside its 1 px border.
    EXPECT_FLOAT_EQ(ring.left(), second.left() + 1 - 3) << "the open space's preset wears the ring";
    // The 1 px borders take 2 px off the card's width and the 3 px on either side add 6, so the
    // ring is 4 px wider than the card and starts 2 px to its left.
    EXPECT_FLOAT_EQ(ring.size.width, second.size.width - 2 + 6);
    auto bar = drawn.bounds("setup-bar");
    EXPECT_FLOAT_EQ(bar.size.height, 61);
    EXPECT_FLOAT_EQ(bar.bottom(), 800);
    EXPECT_FLOAT_EQ(drawn.bounds("welcome-top-bar").size.height, 52);
}

// Both boxes start at x = 10 and one is twice as wide, so each point's distance from 10 must
// double while its height stays. A point 30 px in on the narrow one lies 60 px in on the wide one.
TEST(WelcomePictures, TrendStretchesAcrossOnly) {
    auto const& trend = pictures::dock_trend();
    auto wide = pictures::trend_paths(trend, {{10, 20}, {240, 56}});
    auto narrow = pictures::trend_paths(trend, {{10, 20}, {120, 56}});
    ASSERT_EQ(wide.line.size(), 7u);
    EXPECT_TRUE(wide.area.empty()) << "the dock's trend is a line only";
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(wide.line[i].y, narrow.line[i].y) << "heights stay";
        EXPECT_FLOAT_EQ(wide.line[i].x - 10, 2 * (narrow.line[i].x - 10));
    }
    auto filled = pictures::trend_paths(pictures::focus_trend(), {{0, 0}, {320, 58}});
    ASSERT_EQ(filled.area.size(), 10u);
    // The area's last two points are the box's lower corners, right and then left, which close the
    // shape beneath the curve.
    EXPECT_EQ(filled.area[8], (gui::Point{320, 58}));
    EXPECT_EQ(filled.area[9], (gui::Point{0, 58}));
    EXPECT_EQ(filled.line.back(), (gui::Point{320, 6}));
}

TEST(WelcomePictures, GraphiteFollowsTheMode) {
    auto light = testing::theme_of(false), dark = testing::theme_of(true);
    EXPECT_EQ(pictures::app_color(light, "graphite"), light.tile_dark);
    EXPECT_EQ(pictures::app_color(dark, "graphite"), dark.tile_dark);
    EXPECT_EQ(pictures::app_color(light, "green"), pictures::app_color(dark, "green"));
    // An unknown colour name falls back to orange instead of failing.
    EXPECT_EQ(pictures::app_color(light, "no such colour"), pictures::app_color(light, "orange"));
}

TEST(WelcomeScreen, MatchesItsGoldenImages) {
    for (bool dark : {false, true}) {
        // A new holder for each mode, because draw makes the text field only once and it belongs
        // to the window it was made in.
        Welcome welcome;
        auto drawn = welcome.draw(dark);
        zorv_fixtures::expect_golden_png(drawn.window->raster(), dark ? "app/screens/welcome_dark.png" : "app/screens/welcome_light.png");
    }
}

}
}

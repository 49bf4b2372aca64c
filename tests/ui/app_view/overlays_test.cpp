// The app's dialogs, popovers and tooltips: what opens and closes them, their fades, the
// focus moved into them and given back, and how they are placed and sized.
#include "view_fixture.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

// False both for a node without overlay state and for a closed overlay, so it can be asked about
// any node, also after a removal.
bool open(Scene const& s, tree::NodeId node) { return s.read().overlay(node) && s.read().overlay(node)->open; }

gui::Point centre(gui::Bounds b) { return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}; }

}

TEST(AppViewOverlays, ADialogWithoutOpenTakesFocusIntoItsFieldAndGivesItBackWhenRemoved) {
    Scene s({480, 360}, true);
    auto outside = *s.outside;
    // Focus has to be somewhere known before the dialog opens, or there would be nothing to give
    // back at the end.
    s.w().focus(outside);
    tree::Batch batch;
    add(batch, 1, Kind::Dialog, R"({"title": "Rename", "onClose": true})");
    add(batch, 2, Kind::Text, R"({})", 1);
    add(batch, 3, Kind::Input, "{}", 1);
    s.apply(std::move(batch));
    // Holds before any draw: a dialog with no "open" prop counts as open as soon as its batch is
    // applied.
    EXPECT_TRUE(open(s, 1));
    s.draw();
    ASSERT_TRUE(s.window->bounds("dialog#1"));
    // Checked after the draw. The dialog's first child is a text, so focus has to go past it to
    // the field of input 3.
    EXPECT_TRUE(s.w().is_focused(s.read().field_of(3)->read().focus_handle));
    // The node is removed while its dialog is still open, without a close first, so giving focus
    // back must not depend on the closing path.
    s.apply({op::Remove{0, 1}});
    s.draw();
    EXPECT_TRUE(s.w().is_focused(outside));
    EXPECT_FALSE(s.window->bounds("dialog#1"));
}

TEST(AppViewOverlays, ADialogClosedByThePersonStaysClosedUntilTheAppOpensItAnew) {
    Scene s;
    tree::Batch batch;
    // Gives no action for Escape to stand for, so the close event below carries null, while a
    // chosen action sends its own value.
    add(batch, 1, Kind::Dialog, R"({"open": true, "onClose": true, "actions": [{"label": "Keep"},
        {"label": "Delete", "value": "del", "variant": "danger"}, {"value": "no label"}]})");
    s.apply(std::move(batch));
    s.draw();
    ASSERT_TRUE(open(s, 1));
    s.window->key("escape");
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Close, nullptr}}));
    EXPECT_FALSE(open(s, 1));
    // Still drawn while it fades out, then gone although "open" is still true.
    s.draw();
    EXPECT_TRUE(s.window->bounds("dialog#1"));
    s.window->advance(gui::Duration::ms(200));
    // Changes another prop while "open" keeps its value of true. If any update re-read "open", the
    // dialog would come back against the person's wish.
    s.apply({op::SetProps{1, props(R"({"title": "Again"})")}});
    s.draw();
    EXPECT_FALSE(open(s, 1));
    EXPECT_FALSE(s.window->bounds("dialog#1"));

    // Only the change from false to true opens the dialog anew, so the two values go in as
    // separate updates.
    s.apply({op::SetProps{1, props(R"({"open": false})")}});
    s.apply({op::SetProps{1, props(R"({"open": true})")}});
    s.draw();
    ASSERT_TRUE(open(s, 1));
    // An action closes it with its value; the entry without a label is left out.
    s.with([&](AppView& v, auto& cx) { v.close_by_person(1, json::Value("del"), s.w(), cx); });
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Close, json::Value("del")}}));
}

TEST(AppViewOverlays, ClosingADialogLeavesFocusThePersonMovedElsewhere) {
    Scene s({480, 360}, true);
    auto outside = *s.outside;
    tree::Batch batch;
    add(batch, 1, Kind::Dialog, R"({"open": true})");
    s.apply(std::move(batch));
    s.draw();
    // Moves focus away after the draw that showed the dialog, as a person would by clicking
    // elsewhere. Closing must then not put focus back where it was before.
    s.w().focus(outside);
    s.apply({op::SetProps{1, props(R"({"open": false})")}});
    s.draw();
    EXPECT_TRUE(s.w().is_focused(outside));
}

TEST(AppViewOverlays, TheInnerOfTwoOpenDialogsIsShownOnTop) {
    Scene s;
    tree::Batch batch;
    add(batch, 5, Kind::Dialog, "{}");
    // The inner dialog has the lower id, 2 inside 5, so the expected order 5, 2 can only come from
    // the nesting and not from sorting ids.
    add(batch, 2, Kind::Dialog, "{}", 5);
    s.apply(std::move(batch));
    EXPECT_EQ(s.read().overlays_in_order(), (std::vector<tree::NodeId>{5, 2}));
    EXPECT_EQ(s.read().shown_dialog(), tree::NodeId{2});
}

TEST(AppViewOverlays, APopoverOfThePersonOpensFromItsAnchorAndABackdropPressClosesIt) {
    Scene s;
    tree::Batch batch;
    // With no "open" prop the popover belongs to the person: a press on its anchor opens it and
    // the app is told by an event.
    add(batch, 1, Kind::Popover, R"({"onOpen": true, "onClose": true})");
    add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
    add(batch, 3, Kind::Text, "{}", 1);
    add(batch, 4, Kind::Button, R"({"label": "Under", "onPress": true})");
    s.apply(std::move(batch));
    s.draw();
    // Taken while the popover is still closed, so the point to click outside it is known
    // beforehand.
    auto const under = *s.window->bounds("node#4");
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    EXPECT_TRUE(open(s, 1));
    EXPECT_TRUE(s.window->bounds("popover#1"));
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Open, nullptr}}));
    // The press outside closes the popover and does not reach the button under it.
    s.window->click(centre(under));
    EXPECT_FALSE(open(s, 1));
    // The whole list is compared, so a Press from button 4 would fail here as well as a missing
    // Close.
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Close, nullptr}}));

    // Opened again, focus is inside the panel and Escape closes it.
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    // Empties the queue of the second Open event, so the check after Escape sees the Close alone.
    s.take_events();
    s.window->key("escape");
    EXPECT_FALSE(open(s, 1));
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Close, nullptr}}));
}

TEST(AppViewOverlays, OnlyTheAppOpensAPopoverWithABooleanOpenAndMenusAndTooltipsIgnoreIt) {
    Scene s;
    tree::Batch batch;
    // Even false counts as the app keeping control. The click on the anchor then neither opens the
    // popover nor sends an Open event, although the app listens for one.
    add(batch, 1, Kind::Popover, R"({"open": false, "onOpen": true})");
    add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
    add(batch, 3, Kind::Menu, R"({"open": true, "items": ["A"]})");
    add(batch, 4, Kind::Tooltip, R"({"open": true, "text": "Hint"})");
    s.apply(std::move(batch));
    s.draw();
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    EXPECT_FALSE(open(s, 1));
    EXPECT_FALSE(open(s, 3));
    EXPECT_FALSE(open(s, 4));
    EXPECT_TRUE(s.take_events().empty());
    // The same popover opens at once when the app says so, which shows that the click failed for
    // lack of permission and not because the popover could not open.
    s.apply({op::SetProps{1, props(R"({"open": true})")}});
    EXPECT_TRUE(open(s, 1));
}

TEST(AppViewOverlays, WidthsAreClamped) {
    struct Case {
        Kind kind;
        std::string props;
        std::string id;
        float width;
    };
    // A popover's width is held between 120 and 720 and is 200 when none is given, so 1000 becomes
    // 720 and 50 becomes 120. A dialog has a higher floor: 100 becomes 240.
    for (auto const& c : {Case{Kind::Popover, R"({"open": true, "width": 1000})", "popover#1", 720},
                          Case{Kind::Popover, R"({"open": true, "width": 50})", "popover#1", 120},
                          Case{Kind::Popover, R"({"open": true})", "popover#1", 200},
                          Case{Kind::Dialog, R"({"width": 100})", "dialog#1", 240}}) {
        // Wide enough for the 720 px panel, so the window's own edge does not decide the width.
        Scene s({1200, 800});
        tree::Batch batch;
        add(batch, 1, c.kind, c.props);
        add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
        s.apply(std::move(batch));
        s.draw();
        // Lets the opening animation finish before the panel is measured.
        s.window->advance(gui::Duration::ms(200));
        auto b = s.window->bounds(c.id);
        ASSERT_TRUE(b) << c.props;
        EXPECT_FLOAT_EQ(b->size.width, c.width) << c.props;
    }
}

TEST(AppViewOverlays, APopoverOpensBelowItsAnchorStartEdgeAndLeftWhenAsked) {
    for (auto side : {"bottom", "left"}) {
        Scene s({800, 400});
        tree::Batch batch;
        // Centring the row moves the anchor away from the window's left edge, which leaves room
        // for the panel that opens to the left.
        add(batch, 9, Kind::Box, R"({"direction": "row", "justify": "center"})");
        add(batch, 1, Kind::Popover, std::string(R"({"open": true, "side": ")") + side + "\"}", 9);
        add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
        s.apply(std::move(batch));
        s.draw();
        s.window->advance(gui::Duration::ms(200));  // past the fade and its slide
        auto anchor = *s.window->bounds("anchor#1");
        auto panel = *s.window->bounds("popover#1");
        // `side` is a char pointer, so it is made into a string to compare the text and not the
        // addresses.
        if (std::string(side) == "bottom") {
            // Placement rounds to whole pixels.
            EXPECT_NEAR(panel.origin.y, anchor.origin.y + anchor.size.height + 6, 1);
            EXPECT_NEAR(panel.origin.x, anchor.origin.x, 1);
        } else {
            // On the left side the panel's right edge is what lies 6 px from the anchor, so its
            // width enters the sum.
            EXPECT_NEAR(panel.origin.x + panel.size.width + 6, anchor.origin.x, 1);
        }
    }
}

TEST(AppViewOverlays, ATooltipOpensAfterThePointerRestsHalfASecondAndNeverMovesFocus) {
    Scene s({480, 360}, true);
    auto outside = *s.outside;
    s.w().focus(outside);
    tree::Batch batch;
    add(batch, 1, Kind::Tooltip, R"({"text": "Hint"})");
    add(batch, 2, Kind::Button, R"({"label": "Hover"})", 1);
    s.apply(std::move(batch));
    s.draw();
    auto const on = centre(*s.window->bounds("anchor#1"));
    // Two rests of 400 ms with a move away between them. Neither reaches half a second, and the
    // tooltip must not open because the first timer kept running after the pointer had left.
    s.window->move_to(on);
    s.window->advance(gui::Duration::ms(400));
    s.window->move_to({470, 350});
    s.window->advance(gui::Duration::ms(400));
    EXPECT_FALSE(open(s, 1));
    s.window->move_to(on);
    // Just past the 500 ms delay, counted from this new arrival on the anchor.
    s.window->advance(gui::Duration::ms(510));
    EXPECT_TRUE(open(s, 1));
    s.window->move_to({470, 350});
    // Leaving closes the tooltip at once, before another frame is drawn.
    EXPECT_FALSE(open(s, 1));
    s.draw();
    EXPECT_TRUE(s.w().is_focused(outside));
    // A press on the anchor cancels a pending tooltip.
    s.window->move_to(on);
    // Still pending at 100 ms. The press comes here, and the 600 ms after it would be long enough
    // to open the tooltip if the timer were still alive.
    s.window->advance(gui::Duration::ms(100));
    s.window->press(on);
    s.window->release(on);
    s.window->advance(gui::Duration::ms(600));
    EXPECT_FALSE(open(s, 1));
}

TEST(AppViewOverlays, AContextMenuOpensBelowThePointerOnARightPressOnly) {
    Scene s({800, 400});
    tree::Batch batch;
    add(batch, 1, Kind::Menu, R"({"trigger": "context", "items": ["Copy", "Paste"]})");
    add(batch, 2, Kind::Box, R"({"width": 300, "height": 200, "onPress": true})", 1);
    s.apply(std::move(batch));
    s.draw();
    auto const area = *s.window->bounds("anchor#1");
    // Deep inside the 300 by 200 box, so a menu placed against the anchor's edge instead of the
    // pointer would miss by more than the 1 px allowed below.
    gui::Point const at{area.origin.x + 150, area.origin.y + 120};
    s.window->click(at);
    EXPECT_FALSE(open(s, 1));  // a plain left press is the box's own
    s.window->click(at, gui::MouseButton::Right);
    s.draw();
    s.window->advance(gui::Duration::ms(200));  // past the fade and its slide
    ASSERT_TRUE(open(s, 1));
    auto const panel = *s.window->bounds("menu-level-0#1");
    // The panel's top left corner goes to the pointer itself, without the 6 px gap that a popover
    // keeps from its anchor.
    EXPECT_NEAR(panel.origin.y, at.y, 1);
    EXPECT_NEAR(panel.origin.x, at.x, 1);
}

TEST(AppViewOverlays, TheLayerStaysAboveTheBottomRoomAndIsLeftOutWithNothingToShow) {
    Scene s({480, 360});
    s.with([&](AppView& v, auto& cx) { v.set_bottom_room(40, cx); });
    tree::Batch batch;
    add(batch, 1, Kind::Dialog, R"({"open": false})");
    add(batch, 2, Kind::Tooltip, R"({})");
    s.apply(std::move(batch));
    s.draw();
    // Both overlays exist in the tree but neither is open, and that must not leave an empty layer
    // over the app.
    EXPECT_FALSE(s.window->bounds("overlay-layer"));
    // A tooltip without text draws nothing even while open.
    s.with([&](AppView& v, auto& cx) { v.rest_on(2, true, cx); });
    s.window->advance(gui::Duration::ms(510));
    // Being open and being drawn are separate: the tooltip's state is open after the rest, yet
    // without text it gives the layer nothing to show.
    EXPECT_TRUE(open(s, 2));
    EXPECT_FALSE(s.window->bounds("overlay-layer"));
    s.apply({op::SetProps{1, props(R"({"open": true})")}});
    s.draw();
    auto const layer = s.window->bounds("overlay-layer");
    ASSERT_TRUE(layer);
    // The window is 360 px high and 40 px are kept free at the bottom, so the layer is 320 px
    // high.
    EXPECT_FLOAT_EQ(layer->size.height, 360 - 40);
}

// In an app that shows pages the layer starts where the page's body starts, so the page's
// header (its title and way back) stays clear of scrims and panels.
TEST(AppViewOverlays, ThePageHeaderStaysAboveTheLayer) {
    Scene s({480, 360});
    op::Pages pages;
    pages.entries.push_back({"orders", {}, "orders"});
    pages.first = "orders";
    pages.framed = true;
    // The pages come first in the batch, ahead of the nodes they show.
    tree::Batch batch{pages};
    add(batch, 1, Kind::Page, R"({"title": "Orders"})");
    add(batch, 2, Kind::Dialog, R"({"title": "Rename"})", 1);
    s.apply(std::move(batch));
    s.draw();
    s.with([&](AppView&, auto& cx) { cx.notify(); });  // the next frame reads where the body was drawn
    s.draw();
    auto const body = s.window->bounds("node#1");
    auto const area = s.window->bounds("app-area");
    auto const layer = s.window->bounds("overlay-layer");
    ASSERT_TRUE(body && area && layer);
    // Makes sure that the header takes up some height. With a body starting at the top of the
    // area, the next check would also pass for a layer that ignores the header.
    ASSERT_GT(body->top(), area->top());
    EXPECT_FLOAT_EQ(layer->top(), body->top());
    EXPECT_FLOAT_EQ(layer->bottom(), area->bottom());
}

TEST(AppViewOverlays, EnterPressesTheDialogsFirstPrimaryAction) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Dialog, R"({"onClose": true, "actions": [{"label": "Cancel", "variant": "ghost"},
        {"label": "Save", "variant": "primary"}, {"label": "Also", "variant": "primary"}]})");
    s.apply(std::move(batch));
    s.draw();
    s.window->key("enter");
    // Two actions are primary and the earlier one wins. It has no "value", so its label "Save" is
    // sent in the event instead.
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Close, json::Value("Save")}}));
    EXPECT_FALSE(open(s, 1));
}

// The connection note lies above the overlays: an open dialog's scrim does not cover it.
TEST(AppViewOverlays, TheNoteLiesAboveAnOpenDialog) {
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Dialog, R"({"title": "Rename"})");
    batch.push_back(op::Note{"Offline"});
    s.apply(std::move(batch));
    s.draw();
    ASSERT_TRUE(s.window->bounds("dialog#1"));
    // Items are painted in list order, so a higher index lies on top. Nothing is drawn after this
    // line, which keeps the reference and the indexes found through it usable.
    auto const& items = s.window->display_list().items;
    // Finds the first glyph run that shows the text, or nullopt if none does. It rebuilds each
    // run's text by taking glyph ids as code points, which fits the glyphs recorded by this
    // headless window.
    auto index_of = [&](std::string_view text) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (auto const* run = std::get_if<gui::GlyphRunPrimitive>(&items[i])) {
                std::string shown;
                for (auto const& g : run->glyphs)
                    zorv_core::utf8::append(shown, static_cast<char32_t>(g.id));
                if (shown.find(text) != std::string::npos)
                    return i;
            }
        return std::nullopt;
    };
    auto const note = index_of("Offline");
    auto const dialog = index_of("Rename");
    // Both must be found before they are compared, since the next line dereferences the two
    // optionals.
    ASSERT_TRUE(note && dialog);
    EXPECT_GT(*note, *dialog);
}

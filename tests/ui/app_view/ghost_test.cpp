// The ghost of a carried box: drawn inert at the pointer while carried, gliding to where
// it lands or back home once let go, and what ends the carry then.
#include "view_fixture.h"

#include "ui/app_view/drag/board.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
namespace drag = zorv_ui::app_view::drag;
namespace op = tree::op;

namespace {

// Column 3 taking cards holds card 4 (with a child 6 that hears the pointer enter) and
// card 5; box 7 beside it takes nothing.
struct Cards {
    Scene s;
    // Bounds measured after the first draw. They are not updated afterwards, so tests can aim the
    // pointer with them and compare a box's later place against where it began.
    gui::Bounds column, card, other;

    // The boxes have to be drawn before their bounds are read, because the results are
    // dereferenced without a check.
    Cards() {
        tree::Batch batch;
        add(batch, 1, tree::Kind::Box, R"({"direction": "row", "gap": 4})");
        // The accepted kind matches the dragItem kind of cards 4 and 5. With two 40 px cards and a
        // 4 px gap, 84 of the 300 px are filled, which leaves empty column below them to drop on.
        add(batch, 3, tree::Kind::Box, R"({"width": 160, "height": 300, "accepts": "card", "gap": 4, "onDrop": true})", 1);
        add(batch, 4, tree::Kind::Box, R"({"height": 40, "bg": "accent", "dragItem": {"id": "a", "kind": "card"}, "onDragEnd": true})", 3);
        // Box 6 is as tall as card 4, so a pointer on the card is also over box 6, and over its
        // copy once the card is carried.
        add(batch, 6, tree::Kind::Box, R"({"height": 40, "onPointerEnter": true})", 4);
        add(batch, 5, tree::Kind::Box, R"({"height": 40, "dragItem": {"id": "b", "kind": "card"}})", 3);
        add(batch, 7, tree::Kind::Box, R"({"width": 200, "height": 300})", 1);
        s.apply(std::move(batch));
        s.draw();
        column = *s.window->bounds("node#3");
        card = *s.window->bounds("node#4");
        other = *s.window->bounds("node#7");
    }
    // Empty while nothing is carried. After a release it can stay set, because the ghost still has
    // to land or fly home.
    std::optional<drag::Carry> const& carry() const { return s.read().board()->carry; }
    // Presses card 4 10 px inside its corner (box 6 hears the pointer enter) and carries
    // it to `to` in two moves 10 ms apart.
    void carry_to(gui::Point to) {
        s.window->press({card.origin.x + 10, card.origin.y + 10});
        // Throws away what the press caused, such as the pointer entering box 6, so that a test's
        // next take_events() starts with the carry itself.
        s.take_events();
        // The first move stops 20 px short, so the last one covers 20 px in 10 ms. That fixes the
        // speed at release at 2000 px per second, which the test of the drag's end relies on.
        s.window->move_to({to.x - 20, to.y}, gui::MouseButton::Left);
        s.window->advance(gui::Duration::ms(10));
        s.window->move_to(to, gui::MouseButton::Left);
    }
};

}

TEST(AppViewGhost, TheCarriedCopyFollowsThePointerInertWhileTheBoxKeepsItsPlaceUnseen) {
    Cards c;
    auto pixel = [&](gui::Point p) { return c.s.window->raster().pixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
    // One point lies halfway down card 4, the other 290 px down the column, well below the 84 px
    // the cards fill.
    gui::Point const on_card{c.card.origin.x + 150, c.card.origin.y + 20};
    gui::Point const empty{c.column.origin.x + 150, c.column.origin.y + 290};
    auto const card_colour = pixel(on_card);
    // If the card and the bare column had the same colour, the pixel checks after the carry would
    // prove nothing.
    ASSERT_NE(card_colour, pixel(empty));
    gui::Point const to{c.other.origin.x + 60, c.other.origin.y + 100};
    c.carry_to(to);
    ASSERT_TRUE(c.carry());
    auto ghost = c.s.window->bounds("carry-ghost");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->origin, (gui::Point{to.x - 10, to.y - 10}));  // the pointer less where it was grabbed
    EXPECT_EQ(ghost->size, c.card.size);
    // The pointer is over the copy of box 6, which listens to nothing; card 4 keeps its
    // place, unseen.
    for (auto const& e : c.s.take_events())
        EXPECT_NE(e.event, tree::EventName::PointerEnter);
    // The layout still reserves the card's place while the pixel there shows the bare column, so
    // the box is hidden and not taken out.
    EXPECT_EQ(c.s.window->bounds("node#4"), c.card);
    EXPECT_EQ(pixel(on_card), pixel(empty));
    // The ghost's corner is 10 px up and left of the pointer, so this point is 110 px across and
    // 25 px down, inside its 160 by 40 px. The card sets no lift, and the default lifted look adds
    // just a shadow, so the colour stays the same.
    EXPECT_EQ(pixel({to.x + 100, to.y + 15}), card_colour);  // the ghost is drawn as the card
}

TEST(AppViewGhost, ReleasedOverNothingTheGhostGlidesHomeAndTheCarryEndsAtRest) {
    Cards c;
    gui::Point const to{c.other.origin.x + 60, c.other.origin.y + 100};
    c.carry_to(to);
    c.s.window->release(to);
    auto events = c.s.take_events();
    // The one event is the end of card 4's drag. Box 7 accepts nothing, so no drop is reported
    // beside it.
    ASSERT_EQ(events.size(), 1u);
    auto const& end = *events[0].value.object();
    EXPECT_EQ(*end.find("dropped"), json::Value(false));
    EXPECT_EQ(*end.find("vx"), json::Value(2000.0));  // 20 px in 10 ms
    // Letting go does not end the carry; it lasts as long as the ghost is on its way home.
    ASSERT_TRUE(c.carry());
    c.s.window->advance(gui::Duration::ms(100));
    auto mid = c.s.window->bounds("carry-ghost");
    ASSERT_TRUE(mid);
    // Home lies to the left of box 7. After 100 ms the ghost must be left of where it was let go
    // and still right of the card's place, although it was released moving to the right.
    EXPECT_LT(mid->origin.x, to.x - 10);
    EXPECT_GT(mid->origin.x, c.card.origin.x);
    c.s.window->advance(gui::Duration::seconds(1));
    EXPECT_FALSE(c.carry());
    EXPECT_FALSE(c.s.window->bounds("carry-ghost"));
}

TEST(AppViewGhost, UnderReduceMotionTheGhostIsHomeAtOnce) {
    Cards c;
    c.s.host.app().set_reduce_motion(true);
    gui::Point const to{c.other.origin.x + 60, c.other.origin.y + 100};
    c.carry_to(to);
    c.s.window->release(to);
    // No time passes between the release and this check, so the carry has to end within the
    // release itself.
    EXPECT_FALSE(c.carry());
}

TEST(AppViewGhost, AnAcceptedDropLandsWhereTheAppPutsTheItemAndARefusedOneFliesBack) {
    {
        // Card 4 dropped below card 5: the app moves it there, and the carry lands with
        // the ghost's place kept for the box that takes it.
        Cards c;
        gui::Point const below{c.column.origin.x + 20, c.column.origin.y + 200};
        c.carry_to(below);
        c.s.window->release(below);
        auto events = c.s.take_events();
        // Two events come out of one release: the drop heard by column 3 and the drag end heard by
        // card 4.
        ASSERT_EQ(events.size(), 2u);
        // The index does not count the carried card: without it card 5 is alone at 0, so the place
        // below it is 1. The value of fromIndex is where card 4 was, and data is null because its
        // dragItem has none.
        EXPECT_EQ(json::compact(events[0].value), R"({"id":"a","kind":"card","data":null,"index":1,"fromIndex":0,"fromApp":""})");
        // Read this before the answer is applied, since the carry is gone after the draw and can't
        // be asked any more.
        auto const ghost = c.carry()->ghost_at();
        // The move and the answer share a batch, so when the drop counts as accepted the card is
        // already at the end of the column and the carry can land there.
        c.s.apply({op::Append{3, 4}, op::AnswerDrop{3, true}});
        c.s.draw();
        EXPECT_FALSE(c.carry());
        // The card glides in from there, having taken the record.
        auto const card = *c.s.window->bounds("node#4");
        EXPECT_NEAR(card.origin.x, ghost.x, 1);
        EXPECT_NEAR(card.origin.y, ghost.y, 1);
        // The landing record is kept under the item's id. Once the box has taken it, it must be
        // gone.
        EXPECT_FALSE(c.s.read().board()->landed.count("a"));
    }
    // Refused, or accepted but left where it was: it flies back either way.
    for (bool const accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted, left where it was" : "refused");
        Cards c;
        gui::Point const below{c.column.origin.x + 20, c.column.origin.y + 200};
        c.carry_to(below);
        c.s.window->release(below);
        // No Append goes along, so card 4 is still the column's first child in both rounds. An
        // acceptance alone does not make the carry land.
        c.s.apply({op::AnswerDrop{3, accepted}});
        c.s.draw();
        ASSERT_TRUE(c.carry());
        EXPECT_EQ(c.carry()->state, drag::State::FlyingBack);
        if (!accepted) {
            EXPECT_TRUE(c.carry()->homeward);
        }
        c.s.window->advance(gui::Duration::seconds(1));
        EXPECT_FALSE(c.carry());
        if (accepted) {
            // An accepted drop that flew back must not leave a landing record behind for the item.
            EXPECT_FALSE(c.s.read().board()->landed.count("a"));
        }
    }
}

#include "ui/app_view/drag/ghost.h"

// The copy loses what makes a box react or be tracked: onPress, drag, dragItem and layoutId. Its
// animate is the lift, or a lifted shadow when there is none. Its enter gives the box's own value
// for what the lift changes, as in x 0 or opacity 1, but nothing for scale or radius. A lift that
// is not an object is passed on as it is, with an empty enter.
TEST(AppViewGhost, TheCopysPropsTakeTheLiftLookWhileCarriedAndEnterFromTheBoxsOwn) {
    struct Case {
        char const* own;
        char const* carried;   // the copy's props while carried
        char const* let_go;    // its animate and enter once let go
        // The share by which the ghost's size changes while carried, held between -0.1 and 0.2 in
        // these cases: a scale of 2 would add 1 but gives 0.2, and 0.5 would take away 0.5 but
        // gives -0.1. Without a usable scale it is 0.
        float growth;
    } const cases[] = {
        {R"({"bg": "accent", "shadow": true, "onPress": true, "drag": true, "dragItem": {"id": 1, "kind": "k"}, "layoutId": "c",
             "lift": {"scale": 2, "shadow": "lifted", "bg": "raised", "x": 4, "radius": "lg"}})",
         R"({"bg":"accent","shadow":true,"lift":{"scale":2,"shadow":"lifted","bg":"raised","x":4,"radius":"lg"},)"
         R"("animate":{"scale":2,"shadow":"lifted","bg":"raised","x":4,"radius":"lg"},"enter":{"shadow":true,"bg":"accent","x":0}})",
         R"({},{"shadow":true,"bg":"accent","x":0})", 0.2f},
        {R"({"width": 80})", R"({"width":80,"animate":{"shadow":"lifted"},"enter":{"shadow":false}})", R"({},{"shadow":false})", 0},
        {R"({"lift": {"scale": 0.5, "opacity": 0.8}})",
         R"({"lift":{"scale":0.5,"opacity":0.8},"animate":{"scale":0.5,"opacity":0.8},"enter":{"opacity":1}})", R"({},{"opacity":1})",
         -0.1f},
        {R"({"lift": "big"})", R"({"lift":"big","animate":"big","enter":{}})", R"({},{})", 0},
    };
    for (auto const& c : cases) {
        auto own = props(c.own);
        // The comparison is on compact text, so the order of the members is part of what is
        // expected, not just their values.
        EXPECT_EQ(json::compact(zorv_ui::app_view::drag::ghost_props(own, true)), c.carried) << c.own;
        // Once let go the animate is empty while the enter stays as it was, which leaves the copy
        // no lifted look to hold.
        auto after = zorv_ui::app_view::drag::ghost_props(own, false);
        EXPECT_EQ(json::compact(*after.find("animate")) + "," + json::compact(*after.find("enter")), c.let_go) << c.own;
        EXPECT_NEAR(zorv_ui::app_view::drag::ghost_growth(own, true), c.growth, 1e-6) << c.own;
        EXPECT_EQ(zorv_ui::app_view::drag::ghost_growth(own, false), 0) << c.own;
    }
}

TEST(AppViewGhost, AGrowingGhostGrowsAboutItsMiddle) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, tree::Kind::Box, R"({"width": 100, "height": 50, "dragItem": {"id": 1, "kind": "k"}, "lift": {"scale": 1.5}})");
    s.apply(std::move(batch));
    s.draw();
    auto box = *s.window->bounds("node#1");
    s.window->press({box.origin.x + 10, box.origin.y + 10});
    gui::Point const to{300, 200};
    s.window->move_to(to, gui::MouseButton::Left);
    // The ghost grows over time; two seconds let it settle before it is measured.
    s.window->advance(gui::Duration::seconds(2));
    auto ghost = s.window->bounds("carry-ghost");
    ASSERT_TRUE(ghost);
    EXPECT_NEAR(ghost->size.width, 120, 0.1);  // at most 1.2 times
    EXPECT_NEAR(ghost->size.height, 60, 0.1);
    // The first 10 is where the box was grabbed. The second is half of the 20 px gained in width,
    // and below it 5 is half of the 10 px gained in height, so the middle stays where it would be
    // without growing.
    EXPECT_NEAR(ghost->origin.x, to.x - 10 - 10, 0.1);
    EXPECT_NEAR(ghost->origin.y, to.y - 10 - 5, 0.1);
}


TEST(AppViewGhost, OnlyLiveBoxesThatCanBeDraggedShowTheHandsNotTheirInertCopies) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, tree::Kind::Box, R"({"width": 100, "height": 60, "drag": true})");
    add(batch, 2, tree::Kind::Box, R"({"width": 100, "height": 60, "dragItem": {"id": 1, "kind": "k"}})");
    // Box 3 fills box 2, so a press on box 2 lands on box 3 as well. Its own drag is vertical, so
    // a sideways move leaves the carry to box 2.
    add(batch, 3, tree::Kind::Box, R"({"width": 100, "height": 60, "drag": "y", "onPress": true})", 2);
    s.apply(std::move(batch));
    s.draw();
    auto dragged = *s.window->bounds("node#1");
    auto carried = *s.window->bounds("node#2");
    s.window->move_to({dragged.origin.x + 10, dragged.origin.y + 10});
    EXPECT_EQ(s.w().cursor(), gui::CursorStyle::Grab);
    s.window->press({dragged.origin.x + 10, dragged.origin.y + 10});
    s.window->move_to({dragged.origin.x + 30, dragged.origin.y + 10}, gui::MouseButton::Left);
    EXPECT_EQ(s.w().cursor(), gui::CursorStyle::Grabbing);
    s.window->release({dragged.origin.x + 30, dragged.origin.y + 10});
    // Three seconds let box 1 come to rest before the next press.
    s.window->advance(gui::Duration::seconds(3));
    // Carrying box 2 sideways, the pointer rests over the copy of box 3 in its ghost (box
    // 3 itself is pressed too, but it moves only up and down).
    s.window->press({carried.origin.x + 10, carried.origin.y + 10});
    // The height of the pointer does not change, so the move is purely sideways and box 3's
    // vertical drag has nothing to follow.
    s.window->move_to({300, carried.origin.y + 10}, gui::MouseButton::Left);
    ASSERT_TRUE(s.window->bounds("carry-ghost"));
    // The box under the pointer was made from one with a drag prop, so either hand here would mean
    // that the copy still reacts.
    EXPECT_NE(s.w().cursor(), gui::CursorStyle::Grab);
    EXPECT_NE(s.w().cursor(), gui::CursorStyle::Grabbing);
}

TEST(AppViewGhost, TheGhostFliesHomeWithTheBoxsLayoutTransition) {
    struct Case {
        char const* transition;
        bool home_after_60_ms;
    } const cases[] = {
        {R"(, "transition": {"layout": {"duration": 50, "ease": "linear"}})", true},
        {R"(, "transition": {"duration": 50})", true},
        {"", false},  // the smooth spring takes longer
    };
    for (auto const& c : cases) {
        Scene s;
        tree::Batch batch;
        add(batch, 1, tree::Kind::Box, R"({"width": 100, "height": 200, "accepts": "k"})");
        // The transition text is put in just before the closing brace. Each one therefore begins
        // with a comma, and the empty one still leaves a valid object.
        add(batch, 2, tree::Kind::Box, std::string(R"({"height": 40, "dragItem": {"id": 1, "kind": "k"})") + c.transition + "}", 1);
        s.apply(std::move(batch));
        s.draw();
        auto box = *s.window->bounds("node#2");
        s.window->press({box.origin.x + 10, box.origin.y + 10});
        // The point is outside box 1, which is 100 px wide and 200 px high, so nothing takes the
        // drop and the ghost goes home.
        s.window->move_to({300, 250}, gui::MouseButton::Left);
        s.window->release({300, 250});
        // Without this check a carry that never began, or ended at once, would pass below as one
        // that got home in time.
        ASSERT_TRUE(s.read().board()->carry) << c.transition;
        s.window->advance(gui::Duration::ms(60));
        // 60 ms is just past the 50 ms of the first two cases. The second sets no layout
        // transition, so the glide has to fall back on the general one.
        EXPECT_EQ(!s.read().board()->carry, c.home_after_60_ms) << c.transition;
    }
}

// A carry from one app's view to another's in one window, the two sharing one carry
// board: the drop reaches the other app, its view settles an accepted drop, and the
// source view flies a refused one home.
#include "view_fixture.h"

#include "ui/app_view/drag/board.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
namespace drag = zorv_ui::app_view::drag;
namespace op = tree::op;

namespace {

struct Shown {
    std::shared_ptr<std::vector<tree::UiEvent>> events = std::make_shared<std::vector<tree::UiEvent>>();
    std::optional<gui::Entity<AppView>> view;
};

// View "left" (app "board") holds column 1 taking cards with card 2; view "right" (app
// "inbox") holds column 3 taking cards, empty.
struct TwoApps {
    gui::headless::Host host;
    Shown left, right;
    std::unique_ptr<gui::headless::TestWindow> window;

    TwoApps() {
        for (auto* side : {&left, &right})
            side->view = AppView::create(host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                         [events = side->events](tree::UiEvent const& e, gui::App&) { events->push_back(e); }));
        right.view->update(host.app(), [&](AppView& v, auto&) { v.share_board(left.view->read().board()); });
        window = host.open({800, 360}, [this](gui::Window&, gui::App&) {
            return gui::Element(gui::div().size_full().flex().flex_row()
                                    .child(gui::div().w(400.0f).h(360.0f).child(gui::view(*left.view)))
                                    .child(gui::div().w(400.0f).h(360.0f).child(gui::view(*right.view))));
        });
        apply(left, "board", [](tree::Batch& b) {
            add(b, 1, tree::Kind::Box, R"({"width": 160, "height": 300, "accepts": "card", "gap": 4})");
            add(b, 2, tree::Kind::Box, R"({"height": 40, "bg": "accent", "dragItem": {"id": "c", "kind": "card", "data": 5}})", 1);
        });
        apply(right, "inbox", [](tree::Batch& b) {
            add(b, 3, tree::Kind::Box, R"({"width": 160, "height": 300, "accepts": "card", "onDrop": true})");
        });
    }
    void apply(Shown& side, std::string app_id, std::function<void(tree::Batch&)> const& build) {
        tree::Batch batch;
        build(batch);
        side.view->update(host.app(), [&](AppView& v, zorv_ui::app_view::Cx& cx) {
            zorv_core::app::AppManifest manifest;
            manifest.id = app_id;
            v.set_manifest(manifest, cx);
            (void)v.apply(std::move(batch), window->window(), cx);
        });
        window->run_until_idle();
    }
    void answer(Shown& side, tree::Batch batch) {
        side.view->update(host.app(), [&](AppView& v, zorv_ui::app_view::Cx& cx) { (void)v.apply(std::move(batch), window->window(), cx); });
        window->run_until_idle();
    }
    std::optional<drag::Carry> const& carry() const { return left.view->read().board()->carry; }
    // Carries card 2 over column 3 and lets go there.
    void drop_on_the_right() {
        auto card = *window->bounds("node#2");
        auto column = *window->bounds("node#3");
        gui::Point const into{column.origin.x + 20, column.origin.y + 20};
        auto const card_colour = window->raster().pixel(static_cast<int>(card.origin.x + 100), static_cast<int>(card.origin.y + 20));
        window->press({card.origin.x + 10, card.origin.y + 10});
        window->move_to({card.origin.x + 40, card.origin.y + 10}, gui::MouseButton::Left);
        window->move_to(into, gui::MouseButton::Left);
        // The ghost, drawn by the left view, is seen over the right one.
        auto ghost = window->bounds("carry-ghost");
        EXPECT_TRUE(ghost && ghost->origin == (gui::Point{into.x - 10, into.y - 10}));
        EXPECT_EQ(window->raster().pixel(static_cast<int>(into.x + 20), static_cast<int>(into.y)), card_colour);
        window->release(into);
    }
};

}

TEST(AppViewCarryBetweenApps, TheOtherAppGetsTheDropAndItsViewLandsAnAcceptedOne) {
    TwoApps t;
    t.drop_on_the_right();
    ASSERT_EQ(t.right.events->size(), 1u);
    auto const& drop = t.right.events->front();
    EXPECT_EQ(drop.node, tree::NodeId{3});
    EXPECT_EQ(json::compact(drop.value), R"({"id":"c","kind":"card","data":5,"index":0,"fromIndex":null,"fromApp":"board"})");
    EXPECT_TRUE(t.left.events->empty());
    // The right app draws the card it took; the left one drops its own. The new card
    // starts where the ghost was and takes the record of its landing.
    auto const ghost = t.carry()->ghost_at();
    t.answer(t.right, {op::Create{8, tree::Kind::Box, props(R"({"height": 40, "dragItem": {"id": "c", "kind": "card"}})")},
                       op::Append{3, 8}, op::AnswerDrop{3, true}});
    EXPECT_FALSE(t.carry());
    auto const card = t.window->bounds("node#8");
    ASSERT_TRUE(card);
    EXPECT_NEAR(card->origin.x, ghost.x, 1);
    EXPECT_NEAR(card->origin.y, ghost.y, 1);
    EXPECT_FALSE(t.left.view->read().board()->landed.count("c"));
}

TEST(AppViewCarryBetweenApps, ARefusedDropFliesHomeAndTheSourceViewEndsIt) {
    TwoApps t;
    t.drop_on_the_right();
    t.answer(t.right, {op::AnswerDrop{3, false}});
    ASSERT_TRUE(t.carry());
    EXPECT_EQ(t.carry()->state, drag::State::FlyingBack);
    t.window->advance(gui::Duration::ms(100));
    auto ghost = t.window->bounds("carry-ghost");
    ASSERT_TRUE(ghost);
    EXPECT_LT(ghost->origin.x, 400);  // on its way back into the left app
    t.window->advance(gui::Duration::seconds(1));
    EXPECT_FALSE(t.carry());
    EXPECT_FALSE(t.window->bounds("carry-ghost"));
}

TEST(AppViewCarryBetweenApps, AFaultedAppsContainerTakesNothingAndTheCarryFliesHomeAtOnce) {
    TwoApps t;
    t.answer(t.right, {op::Fault{}});
    auto card = *t.window->bounds("node#2");
    auto column = *t.window->bounds("node#3");
    gui::Point const into{column.origin.x + 20, column.origin.y + 20};
    t.window->press({card.origin.x + 10, card.origin.y + 10});
    t.window->move_to({card.origin.x + 40, card.origin.y + 10}, gui::MouseButton::Left);
    t.window->move_to(into, gui::MouseButton::Left);
    ASSERT_TRUE(t.carry());
    EXPECT_EQ(t.carry()->landing.kind, drag::Mark::None);  // no landing marker over it
    t.window->release(into);
    EXPECT_TRUE(t.right.events->empty());
    ASSERT_TRUE(t.carry());
    EXPECT_EQ(t.carry()->state, drag::State::FlyingBack);
    EXPECT_FALSE(t.carry()->target);
    t.window->advance(gui::Duration::seconds(1));
    EXPECT_FALSE(t.carry());
}

// The app a carry was lifted from faults while the card is carried: the release still
// ends the carry, a drop reaching the other app and a release over nothing flying home.
TEST(AppViewCarryBetweenApps, ACarryWhoseAppFaultsMidwayStillEndsOnRelease) {
    for (bool over_the_right : {true, false}) {
        SCOPED_TRACE(over_the_right);
        TwoApps t;
        auto card = *t.window->bounds("node#2");
        auto column = *t.window->bounds("node#3");
        gui::Point const at = over_the_right ? gui::Point{column.origin.x + 20, column.origin.y + 20}
                                             : gui::Point{column.origin.x + 20, column.bottom() + 30};
        t.window->press({card.origin.x + 10, card.origin.y + 10});
        t.window->move_to({card.origin.x + 40, card.origin.y + 10}, gui::MouseButton::Left);
        t.answer(t.left, {op::Fault{}});
        t.window->move_to(at, gui::MouseButton::Left);
        t.window->release(at);
        EXPECT_EQ(t.right.events->size(), over_the_right ? 1u : 0u);
        EXPECT_TRUE(t.left.events->empty());
        ASSERT_TRUE(t.carry());
        EXPECT_NE(t.carry()->state, drag::State::Carrying);
        if (over_the_right)
            t.answer(t.right, {op::AnswerDrop{3, false}});
        t.window->advance(gui::Duration::seconds(1));
        EXPECT_FALSE(t.carry());
    }
}

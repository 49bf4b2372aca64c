/*
 * Drives a toast card in a headless window and checks its buttons, its hover reports and its width
 * with long text. Toasted holds both the inputs the card is built from and the counters its
 * callbacks change. The window's builder reads those inputs again when it runs, so a test changes
 * a field, calls refresh() and runs until idle before it checks the result.
 */
#include "ui/kit/overlay/toast.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit::overlay;

namespace {

struct Toasted {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    bool live = true;
    std::string text = "Saved";
    int actions = 0, closes = 0;
    std::vector<bool> hovers;
    Toasted() {
        // The callbacks capture this, so the struct must stay at one address while the window
        // lives.
        window = host.open({700, 300}, [this](gui::Window& w, gui::App& app) {
            auto card = ToastCard::make("toast", "t", text, ToastTone::Bad).action("Undo", [this](gui::Window&, gui::App&) { ++actions; });
            card.on_close = [this](gui::Window&, gui::App&) { ++closes; };
            card.on_hover = [this](bool h, gui::Window&, gui::App&) { hovers.push_back(h); };
            card.live = live;
            return gui::Element(gui::div().p(20).child(std::move(card).render(w, app)));
        });
        window->run_until_idle();
    }
};

}

TEST(KitToast, ActionAndCloseWorkOnlyWhileLiveAndHoverIsReportedOnce) {
    Toasted t;
    ASSERT_TRUE(t.window->click_element("toast-action"));
    ASSERT_TRUE(t.window->click_element("toast-close"));
    EXPECT_EQ(t.actions, 1);
    EXPECT_EQ(t.closes, 1);
    t.window->move_to({600, 250});
    // The clicks above may already have put the pointer over the card, so earlier reports are
    // dropped.
    t.hovers.clear();
    t.window->move_to({30, 30});
    t.window->move_to({32, 31});
    t.window->move_to({600, 250});
    EXPECT_EQ(t.hovers, (std::vector<bool>{true, false}));
    t.live = false;
    t.window->window().refresh();
    t.window->run_until_idle();
    t.window->click_element("toast-action");
    EXPECT_EQ(t.actions, 1);
}

TEST(KitToast, ALongTextWrapsInsideA460PxCard) {
    Toasted t;
    // Swapping single characters for spaces keeps the length at 300 and leaves runs of 50, 69, 79
    // and 99 letters.
    t.text = std::string(300, 'x').replace(50, 1, " ").replace(120, 1, " ").replace(200, 1, " ");
    t.window->window().refresh();
    t.window->run_until_idle();
    auto card = t.window->bounds("toast");
    EXPECT_FLOAT_EQ(card->size.width, 460);
    EXPECT_GT(card->size.height, 60);
}

/*
 * Runs the shell over data held in memory, with Chrome playing the world outside it. The shell
 * sends its wishes to Chrome::ask, which acts on redraws and on a new order of the spaces and
 * ignores the rest. A new order is written back into the shell's own data and the windows are
 * redrawn; the draws then report where the tiles ended up.
 */
#include "app/views/chrome_view.h"

#include "app/shell/view.h"
#include "app/shell_listing.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cstdio>
#include <memory>
#include <string>

namespace zorv_mac::test_views {

namespace {

struct Chrome final : shell::Outside {
    // Null until the first draw sets it, so a wish that comes earlier asks for no redraw.
    gui::App* app = nullptr;
    std::unique_ptr<shell::Shell> shell;
    std::string printed;

    void ask(shell::Ask asked) override {
        if (std::holds_alternative<shell::ask::Redraw>(asked) && app)
            app->refresh_windows();
        auto const* chrome = std::get_if<shell::ask::Chrome>(&asked);
        auto const* order = chrome ? std::get_if<shell::chrome::ReorderSpaces>(&chrome->what) : nullptr;
        if (!order)
            return;
        // The list is rebuilt from the ids in the order: an id that isn't found is left out of
        // both the list and the printed line, and a space the order doesn't name drops out of the
        // data.
        std::vector<live::workspace::Space> kept;
        std::string line = "order";
        for (auto const& id : order->order)
            if (auto const* found = shell->data.workspace.find(id)) {
                // Copied rather than moved, because later ids are still looked up in the old list.
                kept.push_back(*found);
                line += " " + id;
            }
        shell->data.workspace.spaces = std::move(kept);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (app)
            app->refresh_windows();
    }

    void print_tiles(gui::Window const& window) {
        std::string lines;
        // Position 6 is the first character after "space-". So "space-home" counts as a tile,
        // while an id with a further dash, such as "space-home-x", is a part of one and is
        // skipped. A space whose own id holds a dash would be skipped as well.
        for (auto const& [id, b] : window.element_bounds())
            if (id.rfind("space-", 0) == 0 && id.find('-', 6) == std::string::npos && id != "space-header" && id != "space-bar" &&
                id != "space-ring")
                lines += "bounds " + id + " " + std::to_string(static_cast<int>(b.left())) + " " +
                         std::to_string(static_cast<int>(b.top())) + " " + std::to_string(static_cast<int>(b.size.width)) + " " +
                         std::to_string(static_cast<int>(b.size.height)) + "\n";
        // The text of all tiles is compared at once, so one moved tile prints every line again.
        // Bounds are cut to whole pixels, and a smaller shift prints nothing.
        if (lines == printed)
            return;
        printed = lines;
        std::printf("%s", lines.c_str());
        std::fflush(stdout);
    }
};

}

zorv_core::Result<start::RootView> chrome_view() {
    auto chrome = std::make_shared<Chrome>();
    shell::Start start;
    using zorv_test::listed_space;
    start.data.workspace.spaces = {listed_space("home", "Home", "green"), listed_space("work", "Work", "blue"),
                                   listed_space("family", "Family", "violet")};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.space = "home";
    start.person = "Ada";
    // The shell is handed a reference to the object that owns it, so chrome is made first, on the
    // heap, where its address stays the same.
    chrome->shell = std::make_unique<shell::Shell>(std::move(start), *chrome);
    return start::RootView{[chrome](gui::Window& window, gui::App& app) {
                               chrome->app = &app;
                               // Called before this draw's elements are built, so it reports the
                               // bounds of an earlier frame.
                               chrome->print_tiles(window);
                               auto marker = gui::div().w(40).h(40).flex_shrink_none().bg(gui::rgb(0xff00ff));
                               return gui::Element(gui::div().size_full().flex().flex_col().child(std::move(marker)).child(
                                   gui::div().flex_1().min_h(gui::px(0)).flex().child(shell::render(*chrome->shell, window, app))));
                           },
                           {}};
}

}

// A headless window that draws one page of controls with the controls' key bindings
// installed, as the program's start installs them.
#pragma once

#include "ui/controls/keys.h"
#include "ui/field/actions.h"

#include "gui/headless/host.h"

#include <functional>
#include <memory>

namespace controls_tests {

struct Page {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit Page(std::function<gui::Element(gui::Window&, gui::App&)> draw, gui::Size size = {600, 400},
                  gui::WindowOptions options = {}) {
        zorv_ui::field::register_actions(host.app().actions());
        zorv_ui::controls::register_actions(host.app().actions());
        zorv_ui::field::bind_keys(host.app());
        zorv_ui::controls::bind_keys(host.app());
        options.viewport = size;
        window = host.open(size, std::move(draw), options);
        window->run_until_idle();
    }
    gui::Window& w() { return window->window(); }
    gui::Bounds bounds(std::string const& id) { return window->bounds(id).value_or(gui::Bounds{}); }
    gui::Point centre(std::string const& id) {
        auto b = bounds(id);
        return {b.left() + b.size.width / 2, b.top() + b.size.height / 2};
    }
    void key(char const* k) {
        window->key(k);
        window->run_until_idle();
    }
    void redraw() {
        w().refresh();
        window->run_until_idle();
    }
    // The number of shadows drawn with the focus ring's 3 px spread.
    int rings() {
        int n = 0;
        for (auto s : window->display_list().all<gui::ShadowPrimitive>())
            n += s->shadow.spread == 3;
        return n;
    }
};

}

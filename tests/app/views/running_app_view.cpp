#include "app/views/running_app_view.h"

#include "ui/app_view/app_view.h"

#include "fixtures/folder.h"
#include "runtime/fake_host.h"
#include "runtime/shared_compiler.h"
#include "runtime/start.h"

#include "host/system.h"

#include "gui/color.h"
#include "gui/element.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace zorv_mac::test_views {

namespace {

namespace tree = zorv_core::tree;
using zorv_ui::app_view::AppView;

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The running app and its view, for the window's lifetime.
struct Running {
    zorv_runtime_tests::TempFolder folder;
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    std::optional<zorv_runtime::StartedApp> started;
    std::optional<gui::Entity<AppView>> view;
    gui::Task poll;
    std::string printed;  // the last bounds line
};

// Applies the batches that arrived, then looks again in a frame's time.
void poll(std::shared_ptr<Running> const& running, gui::Window& window, gui::App& app) {
    while (auto batch = running->started->batches.try_receive()) {
        running->view->update(app, [&](AppView& v, zorv_ui::app_view::Cx& cx) {
            if (auto refused = v.apply(std::move(*batch), window, cx))
                std::fprintf(stderr, "the view refused a batch: %s\n", zorv_ui::app_view::tree::describe(*refused).c_str());
        });
    }
    running->poll = app.foreground().timer(gui::Duration::ms(16), [weak = std::weak_ptr(running), &window, &app] {
        if (auto r = weak.lock())
            poll(r, window, app);
    });
}

// Prints where the app's first button was laid out in the last frame, when that changed;
// asks for another frame while it is not laid out yet.
void print_bounds(Running& running, gui::Window& window) {
    std::optional<tree::NodeId> button;
    for (auto const& [id, node] : running.view->read().mirror().nodes()) {
        if (node.kind == tree::Kind::Button) {
            button = id;
            break;
        }
    }
    if (!button)
        return;
    auto const wanted = "node#" + std::to_string(*button);
    for (auto const& [element, b] : window.element_bounds()) {
        if (element != wanted)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "bounds button %d %d %d %d", static_cast<int>(b.left()), static_cast<int>(b.top()),
                      static_cast<int>(b.size.width), static_cast<int>(b.size.height));
        if (running.printed != line) {
            running.printed = line;
            std::printf("%s\n", line);
            std::fflush(stdout);
        }
        return;
    }
    window.refresh();
}

}

zorv_core::Result<start::RootView> running_app_view() {
    auto running = std::make_shared<Running>();
    auto const app_folder = zorv_fixtures::folder() + "/ui/app_view/todo/";
    running->folder.write({{"app.json", read_file(app_folder + "app.json")}, {"app.tsx", read_file(app_folder + "app.tsx")}});
    running->data->set_rows({zorv_core::json::Object{}.add("id", 1).add("title", "Buy milk")});
    auto started = zorv_runtime::start(running->folder.path(),
                                       {zorv_runtime_tests::compiler_handle(), running->data, zorv_host::system::SystemClock::shared()},
                                       {});
    if (!started)
        return zorv_core::make_unexpected(zorv_core::Error::failed("starting the to-do app"));
    running->started.emplace(std::move(*started));
    return start::RootView{[running](gui::Window& window, gui::App& app) {
        if (!running->view) {
            auto* handle = &running->started->handle;
            running->view = AppView::create(app, std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                     [handle](tree::UiEvent const& e, gui::App&) { handle->send(e); }));
            poll(running, window, app);
        }
        print_bounds(*running, window);
        auto marker = gui::div().w(40).h(40).flex_shrink_none().bg(gui::rgb(0xff00ff));
        return gui::Element(gui::div().size_full().flex().flex_col().child(std::move(marker)).child(
            gui::div().flex_1().min_h(gui::px(0)).child(gui::view(*running->view))));
    }, {}};
}

}

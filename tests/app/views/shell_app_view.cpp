/*
 * Builds a window shell inside a shared Running and returns a draw function that keeps that object
 * alive. The opening's paths feed a Live, a counter app is landed in its home space, and the Shell
 * starts from the data read after that. Each draw first prints what the app holds, then lays out
 * the marker square above the shell. A failing step returns its error before a view exists.
 */
#include "app/views/shell_app_view.h"
#include "app/views/printed_lines.h"

#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/secrets/memory.h"
#include "app/shell/app_area.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/landed.h"

#include "gui/color.h"
#include "gui/element.h"
#include "gui/window.h"

#include <boost/asio/thread_pool.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace zorv_mac::test_views {

namespace {

// Acts on a Redraw ask by refreshing the app's windows and drops other asks; while app is null, a
// Redraw is dropped too.
struct Nothing final : shell::Outside {
    gui::App* app = nullptr;
    void ask(shell::Ask asked) override {
        if (app && std::holds_alternative<shell::ask::Redraw>(asked))
            app->refresh_windows();
    }
};

// Holds in one place what the view needs for its whole life. The Shell is handed `outside` from
// this object, which is why the draw function shares ownership of the whole.
struct Running {
    boost::asio::thread_pool pool{2};
    std::unique_ptr<live::Live> live;
    Nothing outside;
    std::unique_ptr<shell::Shell> shell;
    PrintedLines printed;
    ~Running() {
        // The shell goes first, since it was started on the live state's data, then the live
        // state, which was given the pool's executor. The join comes last and waits for work still
        // on the two threads.
        shell.reset();
        live.reset();
        pool.join();
    }
};

// The app's button's place and the app's texts, each time they change.
void print_state(Running& running, gui::Window& window) {
    auto const* screen = running.shell->running.apps->find(running.shell->nav.space, "counter");
    // Without the app in the current space there is nothing to print for this frame.
    if (!screen)
        return;
    // The set sorts the texts and drops repeats, so node order doesn't change the line: "Add", "2"
    // and "2" print as "texts 2 Add".
    std::set<std::string> texts;
    for (auto const& [id, node] : screen->view().read().mirror().nodes()) {
        if (node.is_text())
            texts.insert(node.text);
        if (node.kind != zorv_core::tree::Kind::Button)
            continue;
        if (auto b = window.bounds_of("node#" + std::to_string(id))) {
            char line[128];
            std::snprintf(line, sizeof line, "bounds button %d %d %d %d", static_cast<int>(b->left()), static_cast<int>(b->top()),
                          static_cast<int>(b->size.width), static_cast<int>(b->size.height));
            running.printed.say("button", line);
        } else {
            // The state is printed before this frame's elements are built, so a new button may
            // have no bounds yet; the refresh asks for another frame to read them in.
            window.refresh();
        }
    }
    std::string joined;
    for (auto const& t : texts)
        joined += " " + t;
    running.printed.say("texts", "texts" + joined);
}

}

zorv_core::Result<start::RootView> shell_app_view(start::Opening& opening) {
    auto running = std::make_shared<Running>();
    live::Opening open;
    open.root = opening.root;
    open.program = opening.executable;
    open.mac.computer_name = "Studio";
    open.mac.full_name = "Ada";
    open.mac.cloud_secrets = std::make_shared<secrets::Memory>();
    open.mac.mcp_secrets = std::make_shared<secrets::Memory>();
    open.pool = zorv_mac::live::pool_of(running->pool.get_executor());
    running->live = ZORV_TRY(live::Live::open(std::move(open)));
    auto home = ZORV_TRY(running->live->host()->home());
    // Landing comes before data() is read below; a text that isn't empty is the reason it failed.
    if (auto problem = zorv_test::land(home, "counter", zorv_test::counter_app()); !problem.empty())
        return zorv_core::make_unexpected(zorv_core::Error::failed(problem));
    shell::Start start;
    start.data = ZORV_TRY(running->live->data());
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "Studio"};
    start.space = home.id();
    // Set before the shell is made, so a redraw it asks for finds the app.
    running->outside.app = opening.app;
    running->shell = std::make_unique<shell::Shell>(std::move(start), running->outside);
    running->shell->running.apps = std::make_shared<shell::app_area::LiveApps>(zorv_runtime::Locale::English, 1,
                                                                                shell::app_area::TheMac{}, nullptr, nullptr, nullptr);
    running->shell->running.open_space = [host = running->live->host()](std::string const& id) { return host->space(id); };
    running->shell->navigate([](nav::Nav& n) { n.screen = nav::App{"counter"}; });
    return start::RootView{[running](gui::Window& window, gui::App& app) {
                               print_state(*running, window);
                               auto marker = gui::div().w(40).h(40).flex_shrink_none().bg(gui::rgb(0xff00ff));
                               return gui::Element(gui::div().size_full().flex().flex_col().child(std::move(marker)).child(
                                   gui::div().flex_1().min_h(gui::px(0)).flex().child(shell::render(*running->shell, window, app))));
                           },
                           {}};
}

}

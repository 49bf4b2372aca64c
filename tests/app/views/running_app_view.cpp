/*
 * Runs a fixture app on the runtime and shows it in a window. run copies the app into a temporary
 * folder, starts it over a fake data host, and returns a root that creates the AppView on its
 * first draw. Batches of changes travel from the runtime to the view through poll, and the
 * person's events go back through the started app's handle. Each draw also prints the lines its
 * test waits for, picked by the fixture's Lines value.
 */
#include "app/views/running_app_view.h"
#include "app/views/printed_lines.h"

#include "ui/app_view/app_view.h"
#include "ui/app_view/drag/board.h"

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
#include <map>
#include <memory>
#include <optional>

namespace zorv_mac::test_views {

namespace {

namespace tree = zorv_core::tree;
using zorv_ui::app_view::AppView;

std::string read_file(std::string const& path) {
    // A file that can't be opened reads as an empty string, so a wrong fixture name is not
    // reported here.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The running app and its view, for the window's lifetime.
struct Running {
    // Members are destroyed from the last to the first: the timer goes before the view, the view
    // before the started app, and the folder goes last.
    zorv_runtime_tests::TempFolder folder;
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    std::optional<zorv_runtime::StartedApp> started;
    std::optional<gui::Entity<AppView>> view;
    gui::Task poll;
    PrintedLines printed;
};

// Applies the batches that arrived, then looks again in a frame's time.
void poll(std::shared_ptr<Running> const& running, gui::Window& window, gui::App& app) {
    // Takes everything that has arrived, so a burst of batches is applied in one pass rather than
    // one per timer tick.
    while (auto batch = running->started->batches.try_receive()) {
        running->view->update(app, [&](AppView& v, zorv_ui::app_view::Cx& cx) {
            // A refused batch is reported on stderr, apart from the lines tests read on stdout,
            // and the loop carries on with the next one.
            if (auto refused = v.apply(std::move(*batch), window, cx))
                std::fprintf(stderr, "the view refused a batch: %s\n", zorv_ui::app_view::tree::describe(*refused).c_str());
        });
    }
    // Running owns this task, so the callback holds it weakly; otherwise the two would keep each
    // other alive. Each timer fires once and poll sets the next, so the chain ends when Running is
    // gone.
    running->poll = app.foreground().timer(gui::Duration::ms(16), [weak = std::weak_ptr(running), &window, &app] {
        if (auto r = weak.lock())
            poll(r, window, app);
    });
}

// Prints where the first node that `wanted` picks was laid out in the last frame, when
// that changed; asks for another frame while it is not laid out yet.
template<class Wanted>
void print_bounds(Running& running, gui::Window& window, std::string const& what, Wanted wanted) {
    std::optional<tree::NodeId> found;
    for (auto const& [id, node] : running.view->read().mirror().nodes()) {
        if (wanted(node)) {
            found = id;
            break;
        }
    }
    // Without such a node there is nothing to lay out yet, so no frame is requested. Only a node
    // that exists but has no bounds reaches the refresh at the end.
    if (!found)
        return;
    // A node is found among the laid-out elements by its name: id 7 is "node#7".
    auto const element_id = "node#" + std::to_string(*found);
    for (auto const& [element, b] : window.element_bounds()) {
        if (element != element_id)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "bounds %s %d %d %d %d", what.c_str(), static_cast<int>(b.left()),
                      static_cast<int>(b.top()), static_cast<int>(b.size.width), static_cast<int>(b.size.height));
        running.printed.say(what, line);
        return;
    }
    window.refresh();
}

// The drop test's lines: the app's texts and the state of the carry.
void print_drop_state(Running& running) {
    auto const& view = running.view->read();
    std::map<tree::NodeId, std::string> by_id;  // in the order the app made them
    for (auto const& [id, node] : view.mirror().nodes())
        if (node.is_text())
            by_id[id] = node.text;
    std::string texts;
    for (auto const& [id, text] : by_id)
        texts += "text " + text + "\n";
    // All texts form one entry, so a change in one prints them all again. The last newline is cut
    // because say adds its own.
    running.printed.say("texts", texts.empty() ? texts : texts.substr(0, texts.size() - 1));
    auto const& carry = view.board()->carry;
    // Indexed by the carry's state, so the words must stay in the order of that enumeration, and a
    // new state needs a word here.
    static char const* const states[] = {"carrying", "dropped", "flying back"};
    running.printed.say("carry", std::string("carry ") + (carry ? states[static_cast<int>(carry->state)] : "none"));
}

// The long table test's line, each frame: how far the app's page is scrolled, and the
// first and last table rows that the last frame laid out inside the window, and how many
// rows it built.
void print_table_state(Running& running, gui::Window& window) {
    auto const& view = running.view->read();
    std::optional<tree::NodeId> page;
    for (auto const& [id, node] : view.mirror().nodes())
        if (node.kind == tree::Kind::Page)
            page = id;
    if (!page)
        return;
    std::optional<long> first, last;
    long built = 0;
    for (auto const& [element, b] : window.element_bounds()) {
        if (element.rfind("row#", 0) != 0)
            continue;
        // Counted before the visibility check, so rows built outside the window are included. That
        // lets a test tell how many rows were built from how many are shown.
        ++built;
        // A row cut off by either edge is not counted as shown: one with its top at -3 is skipped.
        if (b.top() < 0 || b.bottom() > window.viewport().height)
            continue;
        // The number starts after the four characters of "row#", so "row#12" gives 12.
        long const row = std::stol(element.substr(4));
        // The first visible row sets both ends, as value_or falls back to the row itself. Taking
        // the minimum and maximum means the order of the elements doesn't matter.
        first = std::min(first.value_or(row), row);
        last = std::max(last.value_or(row), row);
    }
    if (!first)
        return;
    char line[128];
    // The offset goes below zero as the page scrolls down, so it is negated to print a distance
    // from the top.
    std::snprintf(line, sizeof line, "scrolled %d shown %ld %ld built %ld", static_cast<int>(-view.scroll_handle(*page).offset().y),
                  *first, *last, built);
    running.printed.say("table", line);
}

enum class Lines { Button, Drop, Table };

struct Fixture {
    std::string name;  // the folder under tests/fixtures/ui/app_view
    std::vector<zorv_core::json::Object> rows;
    Lines lines = Lines::Button;  // what to print
};

zorv_core::Result<start::RootView> run(Fixture fixture) {
    auto running = std::make_shared<Running>();
    auto const app_folder = zorv_fixtures::folder() + "/ui/app_view/" + fixture.name + "/";
    running->folder.write({{"app.json", read_file(app_folder + "app.json")}, {"app.tsx", read_file(app_folder + "app.tsx")}});
    // The rows are in place before the app starts, so its first look at the data can find them.
    running->data->set_rows(fixture.rows);
    auto started = zorv_runtime::start(running->folder.path(),
                                       {zorv_runtime_tests::compiler_handle(), running->data, zorv_host::system::SystemClock::shared()},
                                       {});
    // The caller gets a general error that names the fixture, not the runtime's own error.
    if (!started)
        return zorv_core::make_unexpected(zorv_core::Error::failed("starting the " + fixture.name + " app"));
    running->started.emplace(std::move(*started));
    return start::RootView{[running, lines = fixture.lines](gui::Window& window, gui::App& app) {
        // True on the first draw only; a second pass would replace the view and start polling
        // again.
        if (!running->view) {
            // A plain pointer into running, which outlives the view it owns. Capturing the shared
            // pointer would make a cycle through the view.
            auto* handle = &running->started->handle;
            running->view = AppView::create(app, std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                     [handle](tree::UiEvent const& e, gui::App&) { handle->send(e); }));
            poll(running, window, app);
        }
        // The printing comes before this draw's elements are built, so the lines describe the
        // frame before.
        switch (lines) {
        case Lines::Button:
            print_bounds(*running, window, "button", [](auto const& node) { return node.kind == tree::Kind::Button; });
            break;
        case Lines::Drop:
            // The drop target is recognised by having an "accepts" property, whatever its kind.
            print_bounds(*running, window, "drop", [](auto const& node) { return node.props.find("accepts") != nullptr; });
            print_drop_state(*running);
            break;
        case Lines::Table: print_table_state(*running, window); break;
        }
        // A fixed block of one colour above the app; it may not shrink, so the app's area begins
        // 40 px down.
        auto marker = gui::div().w(40).h(40).flex_shrink_none().bg(gui::rgb(0xff00ff));
        return gui::Element(gui::div().size_full().flex().flex_col().child(std::move(marker)).child(
            gui::div().flex_1().min_h(gui::px(0)).child(gui::view(*running->view))));
    }, {}};
}

}

zorv_core::Result<start::RootView> running_app_view() {
    return run({"todo", {zorv_core::json::Object{}.add("id", 1).add("title", "Buy milk")}});
}

zorv_core::Result<start::RootView> running_drop_view() { return run({"drop", {}, Lines::Drop}); }

zorv_core::Result<start::RootView> running_table_view() {
    std::vector<zorv_core::json::Object> orders;
    orders.reserve(100'000);
    static char const* const states[] = {"Open", "Paid", "Sent"};
    // Each value follows from the index, so a row's content can be worked out: row 100 belongs to
    // Customer 3 (100 % 97), totals 1250 and is "Paid" (100 % 3 is 1).
    for (int i = 0; i < 100'000; ++i)
        orders.push_back(zorv_core::json::Object{}
                             .add("id", i)
                             .add("customer", "Customer " + std::to_string(i % 97))
                             .add("total", i * 12.5)
                             .add("state", states[i % 3]));
    return run({"orders", std::move(orders), Lines::Table});
}

}

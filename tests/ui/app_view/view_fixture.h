// A headless window showing one app view, with the events the view sends kept in order
// and small builders of batches.
#pragma once

#include "ui/app_view/app_view.h"

#include "core/json/read.h"

#include "gui/headless/host.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv_core::tree {
void PrintTo(UiEvent const& event, std::ostream* out);
}

namespace app_view_tests {

namespace tree = zorv_core::tree;
namespace json = zorv_core::json;
using zorv_ui::app_view::AppView;

json::Object props(std::string_view text);

// The event a control of `node` sends.
inline tree::UiEvent event(tree::NodeId node, tree::EventName name, json::Value value) { return {node, name, std::move(value)}; }

struct Scene {
    gui::headless::Host host;
    std::shared_ptr<std::vector<tree::UiEvent>> events = std::make_shared<std::vector<tree::UiEvent>>();
    gui::Entity<AppView> view = make_view();
    std::unique_ptr<gui::headless::TestWindow> window;
    // A focusable box of the window above the app, when asked for.
    std::optional<gui::FocusHandle> outside;

    explicit Scene(gui::Size viewport = {480, 360}, bool with_outside = false);
    gui::Entity<AppView> make_view();
    std::optional<zorv_ui::app_view::tree::Mismatch> apply(tree::Batch batch);
    // Runs f(view, cx) inside the view's update.
    template<class F>
    decltype(auto) with(F&& f) {
        return view.update(host.app(), std::forward<F>(f));
    }
    AppView const& read() const { return view.read(); }
    std::vector<tree::UiEvent> take_events();
    void draw() { window->run_until_idle(); }
    gui::Window& w() { return window->window(); }
};

// Ops that make a node of `kind` with `props_json` and append it under `parent`.
void add(tree::Batch& batch, tree::NodeId id, tree::Kind kind, std::string_view props_json = "{}", tree::NodeId parent = 0);
void add_text(tree::Batch& batch, tree::NodeId id, std::string text, tree::NodeId parent);

}

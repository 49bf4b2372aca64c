/*
 * Builds the Scene the view tests run in: a headless host, a view whose events are collected in a
 * list, and a window showing it. Batches go in through apply(), which also draws, and what the
 * view sends comes out through take_events().
 */
#include "view_fixture.h"

#include "ui/controls/keys.h"
#include "ui/editor/actions.h"
#include "ui/field/actions.h"
#include "ui/keys/paste_box.h"
#include "ui/kit/overlay/keys.h"

#include <gtest/gtest.h>

// GoogleTest finds this by the namespace of UiEvent, so it has to stay there.
void zorv_core::tree::PrintTo(UiEvent const& event, std::ostream* out) {
    *out << "{node " << event.node << ", event " << static_cast<int>(event.event) << ", " << json::compact(event.value) << "}";
}

namespace app_view_tests {

// Text that is not a JSON object fails the test but lets it go on with no props.
json::Object props(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v && v->object()) << text;
    return v && v->object() ? *v->object() : json::Object{};
}

// Runs while the members are being initialised: `host` and `events` are declared before `view` and
// ready, `window` is not.
gui::Entity<AppView> Scene::make_view() {
    auto& app = host.app();
    zorv_ui::field::register_actions(app.actions());
    zorv_ui::field::bind_keys(app);
    zorv_ui::editor::register_actions(app.actions());
    zorv_ui::editor::init(app);
    zorv_ui::controls::register_actions(app.actions());
    zorv_ui::controls::bind_keys(app);
    zorv_ui::kit::overlay::register_actions(app.actions());
    zorv_ui::kit::overlay::bind_keys(app);
    app.actions().register_unit<zorv_ui::keys::PasteHere>();
    (void)app.keymap().bind("cmd-v", zorv_ui::keys::PasteHere{}, zorv_ui::keys::paste_box_context);
    return AppView::create(app, std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                    [events = events](tree::UiEvent const& e, gui::App&) { events->push_back(e); }));
}

Scene::Scene(gui::Size viewport, bool with_outside) {
    if (!with_outside) {
        window = host.open_view(viewport, view);
    } else {
        // The handle is made on the first draw and kept, so focus survives redraws. The closure
        // holds `this`, so the Scene must stay where it is.
        window = host.open(viewport, [this](gui::Window& w, gui::App&) {
            if (!outside)
                outside = w.focus_handle(true);
            return gui::Element(gui::div().size_full().flex().flex_col().child(gui::div().h(20.0f).track_focus(*outside)).child(gui::view(view)));
        });
    }
    window->run_until_idle();
}

// Draws after a refusal too.
std::optional<zorv_ui::app_view::tree::Mismatch> Scene::apply(tree::Batch batch) {
    auto refused = view.update(host.app(), [&](AppView& v, zorv_ui::app_view::Cx& cx) {
        return v.apply(std::move(batch), w(), cx);
    });
    draw();
    return refused;
}

// Empties the list, so each call gives only the events since the last one.
std::vector<tree::UiEvent> Scene::take_events() { return std::exchange(*events, {}); }

// The parent must already exist or be created earlier in the batch.
void add(tree::Batch& batch, tree::NodeId id, tree::Kind kind, std::string_view props_json, tree::NodeId parent) {
    batch.push_back(tree::op::Create{id, kind, props(props_json)});
    batch.push_back(tree::op::Append{parent, id});
}

void add_text(tree::Batch& batch, tree::NodeId id, std::string text, tree::NodeId parent) {
    batch.push_back(tree::op::CreateText{id, std::move(text)});
    batch.push_back(tree::op::Append{parent, id});
}

}

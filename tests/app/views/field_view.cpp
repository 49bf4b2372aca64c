/*
 * Creates the text field on the first draw, keeps it with its subscription in a shared state, and
 * draws that same field from then on. The subscription prints the text whenever the field reports
 * a change.
 */
#include "app/views/field_view.h"

#include "gui/app.h"
#include "gui/color.h"
#include "gui/element.h"
#include "ui/field/text_field.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace zorv_mac::test_views {

namespace {

struct FieldState {
    std::optional<gui::Entity<zorv_ui::field::TextField>> field;
    gui::Subscription changes;
};

}

zorv_core::Result<start::RootView> field_view() {
    auto state = std::make_shared<FieldState>();
    return start::RootView{[state](gui::Window& window, gui::App& app) {
        // Making the field on each draw would lose what was typed.
        if (!state->field) {
            state->field = app.create(zorv_ui::field::TextField::make(window));
            // The handler needs only the event, so it captures nothing and can't keep the state
            // alive.
            state->changes = app.subscribe<zorv_ui::field::FieldEvent>(
                state->field->id(), [](zorv_ui::field::FieldEvent const& e, gui::App&) {
                    // Other kinds of field event print nothing.
                    if (auto const* changed = std::get_if<zorv_ui::field::field_event::Changed>(&e)) {
                        std::printf("field: %s\n", changed->text.str().c_str());
                        std::fflush(stdout);
                    }
                });
        }
        auto band = gui::div().p(20).bg(gui::rgb(0x808080)).child(gui::div().w(400).bg(gui::rgb(0xffffff)).child(gui::view(*state->field)));
        return gui::Element(gui::div().size_full().p(40).child(std::move(band)));
    }, {}};
}

}

/*
 * Draws one text field in a white box on a grey band. The first render makes the field and later
 * ones show it again.
 */
#include "app/field_view.h"

#include "gui/color.h"
#include "ui/field/text_field.h"

#include <memory>
#include <optional>

namespace zorv_mac {

gui::RootRender field_view() {
    // Shared by copies of the render function, so a redraw keeps the typed text.
    auto field = std::make_shared<std::optional<gui::Entity<zorv_ui::field::TextField>>>();
    return gui::RootRender([field](gui::Window& window, gui::App& app) {
        if (!*field)
            *field = app.create(zorv_ui::field::TextField::make(window));
        auto band = gui::div().p(20).bg(gui::rgb(0x808080)).child(gui::div().w(400).bg(gui::rgb(0xffffff)).child(gui::view(**field)));
        return gui::Element(gui::div().size_full().p(40).child(std::move(band)));
    });
}

}

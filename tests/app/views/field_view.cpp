#include "app/views/field_view.h"

#include "gui/color.h"
#include "gui/element.h"
#include "ui/field/text_field.h"

#include <memory>
#include <optional>

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> field_view() {
    auto field = std::make_shared<std::optional<gui::Entity<zorv_ui::field::TextField>>>();
    return start::RootView{[field](gui::Window& window, gui::App& app) {
        if (!*field)
            *field = app.create(zorv_ui::field::TextField::make(window));
        auto band = gui::div().p(20).bg(gui::rgb(0x808080)).child(gui::div().w(400).bg(gui::rgb(0xffffff)).child(gui::view(**field)));
        return gui::Element(gui::div().size_full().p(40).child(std::move(band)));
    }, {}};
}

}

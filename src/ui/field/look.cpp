#include "ui/field/look.h"

#include "core/theme/choice.h"
#include "gui/window.h"

namespace zorv_ui::field {

Theme theme_in_force(gui::Window& window) {
    return window.appearance() == gui::Appearance::Dark ? Theme::dark() : Theme::light();
}

gui::Hsla color_of(zorv_core::theme::Color color, float opacity) {
    float alpha = static_cast<float>(color.rgba & 0xFF) / 255.f;
    return gui::rgb(color.rgba >> 8, alpha * opacity);
}

gui::Hsla tile_color(std::string_view name, float opacity) {
    return color_of(zorv_core::theme::app_color(name).fill, opacity);
}

}

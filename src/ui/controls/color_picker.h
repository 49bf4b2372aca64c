// color_picker: the kit's colour field, ColorPicker. A trigger shows the current colour
// and its hex code; its popover holds swatches, a saturation-value square, a hue strip
// and a hex field. A builder made afresh every frame: what lasts is the Picking (the
// gesture state, the hex field and this frame's handlers) and the kit's Dropdown, both
// kept under the picker's id. Live colours of a drag reach `on_change` at most once a
// frame; the settled colour goes to `on_commit`; swatches and hex codes report both at once.
#pragma once

#include "ui/controls/color_gesture.h"
#include "ui/controls/look.h"
#include "ui/kit/input.h"
#include "ui/kit/overlay/dropdown.h"

#include "gui/subscription.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::controls::color_picker {

using zorv_core::theme::Color;

struct Listeners {
    std::optional<Color> value;
    Handler<Color> on_change;
    Handler<Color> on_commit;
};

struct Picking {
    Gesture gesture;
    Listeners listeners;
    std::optional<kit::Field> field;
    gui::Subscription subscription;

    static std::shared_ptr<Picking> keyed(std::string const& id, gui::Window& window, gui::App& app);
};

// What one frame's handlers hold.
struct Reports {
    Listeners listeners;
    std::shared_ptr<Picking> picking;
    std::shared_ptr<kit::overlay::Dropdown> dropdown;

    void press(Target target, gui::Point at, gui::Window& window, gui::App& app) const;
    void drag(gui::Point at, gui::Window& window, gui::App& app) const;
    void release(gui::Window& window, gui::App& app) const;
    void pick(Color color, gui::Window& window, gui::App& app) const;
};

void follow_pointer(Reports const& reports, gui::Window& window);

// The builder's swatches, else the nine app colours (graphite as `tile-dark` when dark).
std::vector<Color> theme_swatches(std::optional<std::vector<Color>> const& given, Theme const& theme);

}

namespace zorv_ui::controls {

struct ColorPicker {
    std::string id;
    std::optional<zorv_core::theme::Color> value;
    std::optional<std::vector<zorv_core::theme::Color>> swatches;
    std::optional<std::string> label;
    std::optional<gui::Bounds> within;
    Handler<zorv_core::theme::Color> change;
    Handler<zorv_core::theme::Color> commit;
    bool disabled = false;

    template <class F>
    ColorPicker&& on_change(F&& f) && { change = handler<zorv_core::theme::Color>(std::forward<F>(f)); return std::move(*this); }
    template <class F>
    ColorPicker&& on_commit(F&& f) && { commit = handler<zorv_core::theme::Color>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}

// dropdown: the kit's popover for controls that open a panel under themselves. The
// Dropdown state is kept under the control's element id: open or closed, the fade, the
// trigger's and the panel's focus handles and the trigger's measured rectangle. The
// control draws its trigger (with measure() inside it) and calls open, close or toggle;
// panel_of() wraps its panel content into the floating, fading popover with its backdrop.
//
// Escape and a press on the backdrop close it and focus the trigger; a press outside the
// area, or focus leaving the panel any other way, closes it and leaves focus where it went.
#pragma once

#include "ui/kit/overlay/presence.h"

#include "gui/element.h"
#include "gui/focus.h"
#include "gui/subscription.h"

#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::kit::overlay {

struct Dropdown {
    Presence presence;
    gui::FocusHandle trigger_focus;
    gui::FocusHandle panel_focus;
    std::string id;
    std::shared_ptr<std::optional<gui::Bounds>> anchor = std::make_shared<std::optional<gui::Bounds>>(gui::Bounds{});
    gui::Subscription focus_out;
    bool is_open = false;

    static std::shared_ptr<Dropdown> keyed(std::string const& id, gui::Window& window);
    static std::shared_ptr<Dropdown> make(std::string const& id, gui::Window& window);

    void open(gui::Window& window);
    void close(gui::Window& window);
    void toggle(gui::Window& window);
    // Closes without moving focus.
    void let_go(gui::Window& window);
};

// Covers its parent and records its bounds grown by 1 px on every side as the anchor.
gui::Div measure(Dropdown const& dropdown);

// The popover, drawn deferred above everything; none once its fade-out has ended.
std::optional<gui::Div> panel_of(std::shared_ptr<Dropdown> const& dropdown, std::string const& name,
                                 std::optional<gui::Bounds> area, gui::Div content, gui::Window& window, gui::App& app);

}

// sheet_parts: the pieces the sharing sheets are built from, drawn with the kit: the modal
// card over a dimmed window, its title and subtitle, text lines in the theme's tones, a
// row of buttons, a segmented choice and a check box (each option and box is a kit
// button with its own element id).
#pragma once

#include "app/live/controller.h"

#include "ui/icons/icon_name.h"
#include "ui/kit/button.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::shell::sheets {

using Theme = zorv_ui::kit::Theme;
using Handler = std::function<void(gui::Window&, gui::App&)>;

// Elements are moved only: a list of them is made with this.
template<class... E>
std::vector<gui::Element> elements(E&&... items) {
    std::vector<gui::Element> list;
    (list.push_back(gui::Element(std::forward<E>(items))), ...);
    return list;
}

// The card, `width` wide, over a dimmed window (centred, or scrolled when taller than the
// window); its id is `id`. A card given a focus handle holds the focus itself.
gui::Div sheet(std::string const& id, float width, std::vector<gui::Element> children, Theme const& theme,
               std::optional<gui::FocusHandle> focus = std::nullopt);
gui::Div title(std::string const& title, std::optional<std::string> const& subtitle, Theme const& theme);
gui::Div line(std::string const& text, float size, gui::Hsla color, int weight = 400);
// The same on one line, cut with an ellipsis where it does not fit.
gui::Div cut_line(std::string const& text, float size, gui::Hsla color, int weight = 400);
gui::Div buttons(std::vector<gui::Element> buttons);
// An icon (14 px, in `tone`) beside a sentence at 12.5 px in ink2 that wraps beside it.
gui::Div notice_line(zorv_ui::icons::IconName icon, gui::Hsla tone, std::string const& text, Theme const& theme);
gui::Element button(gui::Window& window, gui::App& app, std::string const& id, std::string const& label,
                    zorv_ui::kit::ButtonVariant variant, Handler press, bool disabled = false,
                    zorv_ui::kit::ButtonSize size = zorv_ui::kit::ButtonSize::Md,
                    std::optional<zorv_ui::icons::IconName> icon = std::nullopt,
                    std::optional<gui::Accessibility> access = std::nullopt);

gui::Div avatar(live::Live::Member const& member, float size, gui::Window& window, gui::App& app);
gui::Div letter_tile(std::string const& letter, float size, Theme const& theme);

// The box of one of the window's text fields, holding the field's own view (a text field
// named `name` to a screen reader), or, without one, showing its text (or its placeholder).
gui::Div field_box(std::string const& id, std::string const& name, std::string const& text, std::string const& placeholder,
                   Theme const& theme, std::optional<gui::Element> field = std::nullopt);

struct Option {
    std::string value, label;
};
// One button per option, "<id>-<value>"; the chosen one is drawn primary. To a screen reader
// a radio group named `name`.
gui::Div segmented(gui::Window& window, gui::App& app, std::string const& id, std::vector<Option> const& options,
                   std::string const& chosen, bool disabled, std::function<void(std::string const&)> change,
                   std::string const& name = {});
gui::Element checkbox(gui::Window& window, gui::App& app, std::string const& id, std::string const& label, bool checked,
                      bool disabled, std::function<void(bool)> change);

}

// layout: the one record every kit box takes its flex or grid layout, spacing, sizes and
// looks from, mirroring the layout props of an app's UI tree; Stack, the plain box of an
// app's "box" node; and the pressable look shared with cards and live boxes.
//
// Spacing is given in steps of the scale 0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 32, 40 px
// (above 12 counts as 12) and follows the theme's density; sizes and radii do not.
#pragma once

#include "ui/kit/button.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::kit {

enum class Direction : std::uint8_t { Row, Column };
enum class Align : std::uint8_t { Start, Center, End, Stretch, Baseline };
enum class Justify : std::uint8_t { Start, Center, End, Between, Around };
enum class BorderLine : std::uint8_t { None, Line, Strong };

struct SizeSpec {
    enum class Kind : std::uint8_t { None, Px, Fill, Auto } kind = Kind::None;
    float px = 0;
    static SizeSpec of_px(float v) { return {Kind::Px, v}; }
    static SizeSpec fill() { return {Kind::Fill, 0}; }
    static SizeSpec automatic() { return {Kind::Auto, 0}; }
};

using Background = std::variant<Surface, gui::Hsla>;

struct Layout {
    Direction direction = Direction::Column;
    std::optional<std::uint8_t> gap;
    std::optional<std::uint8_t> padding_top, padding_right, padding_bottom, padding_left;
    std::optional<Align> align;
    std::optional<Justify> justify;
    bool wrap = false;
    std::optional<float> grow;
    std::optional<bool> shrink;
    SizeSpec width, height;
    std::optional<float> min_width, max_width, min_height, max_height;
    std::optional<std::uint16_t> columns;
    std::optional<Background> background;
    BorderLine border = BorderLine::None;
    std::optional<Radius> radius;
    bool shadow = false;

    gui::Div apply(gui::Div box, Theme const& theme) const;
};

gui::Hsla background_color(Background const& background, Theme const& theme);

// The box with its id and its hover and pressed looks.
gui::Div press_looks(gui::Div box, std::string const& id, Layout const& layout, Theme const& theme);
// No id: the box as it is (a handler is dropped). An id and a handler: pressable.
gui::Div pressable(gui::Div box, std::optional<std::string> const& id, PressHandler const& handler, Layout const& layout,
                   Theme const& theme);

struct Stack {
    std::vector<gui::Element> children;
    std::optional<std::string> element_id;
    PressHandler press;
    Layout layout;

    Stack id(std::string id) && { element_id = std::move(id); return std::move(*this); }
    // A Stack without an id is named for the place of this call, so it keeps its hover and
    // pressed state from frame to frame.
    Stack on_press(std::function<void(gui::Window&, gui::App&)> f, std::source_location at = std::source_location::current()) &&;
    Stack child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}

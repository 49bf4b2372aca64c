// style: everything a box can say about its layout, its look and the text inside it.
// Layout fields follow CSS flexbox with border-box sizing; the text style is inherited by
// descendants field by field (an unset field takes the parent's value).
#pragma once

#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/length.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {

enum class Display { Flex, Grid, None };
enum class FlexDirection { Row, Column };
enum class AlignItems { Start, Center, End, Stretch, Baseline };
enum class Justify { Start, Center, End, SpaceBetween, SpaceAround };
enum class Position { Relative, Absolute };
enum class Overflow { Visible, Hidden, Scroll };

struct LayoutStyle {
    Display display = Display::Flex;
    FlexDirection direction = FlexDirection::Row;
    bool wrap = false;
    float row_gap = 0;
    float column_gap = 0;
    AlignItems align_items = AlignItems::Stretch;
    std::optional<AlignItems> align_self;
    Justify justify = Justify::Start;
    float grow = 0;
    // Unset: 1, except in a box that scrolls on its main axis, where it is 0 (below).
    std::optional<float> shrink;
    Length basis;
    Length width, height;
    Length min_width, min_height;  // auto: the automatic minimum of flex items
    Length max_width, max_height;  // auto: none
    Edges<Length> padding = Edges<Length>::all(px(0));
    Edges<Length> margin = Edges<Length>::all(px(0));
    Edges<float> border;
    Position position = Position::Relative;
    Edges<Length> inset;  // auto on every side by default
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;
    std::optional<float> aspect_ratio;  // width / height
    int grid_columns = 1;
    bool operator==(LayoutStyle const&) const = default;
};

struct Shadow {
    Hsla color;
    Point offset;
    float blur = 0;
    float spread = 0;
    bool inset = false;
    bool operator==(Shadow const&) const = default;
};

struct LinearGradient {
    float angle = 180;  // degrees, CSS convention: 180 runs top to bottom, 90 left to right
    Hsla from;
    Hsla to;
    bool operator==(LinearGradient const&) const = default;
};

enum class BorderStyle { Solid, Dashed };

struct Fill {
    Hsla solid;
    std::optional<LinearGradient> gradient;
    bool operator==(Fill const&) const = default;
    bool is_visible() const { return gradient || !solid.is_transparent(); }
};

enum class TextAlign { Start, Center, End, Left, Right };
enum class CursorStyle { Default, Text, Pointer, Grab, Grabbing, Crosshair };

struct FontFeature {
    std::string tag;  // "tnum"
    int value = 1;
    bool operator==(FontFeature const&) const = default;
};

struct LineHeight {
    bool is_factor = true;
    float value = 1.2f;
    bool operator==(LineHeight const&) const = default;
    float in_px(float font_size) const { return is_factor ? value * font_size : value; }
};

// Unset fields inherit.
struct TextStyle {
    std::optional<std::string> family;
    std::optional<std::vector<std::string>> fallbacks;
    std::optional<std::vector<FontFeature>> features;
    std::optional<float> size;
    std::optional<LineHeight> line_height;
    std::optional<int> weight;
    std::optional<bool> italic;
    std::optional<Hsla> color;
    std::optional<TextAlign> align;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<bool> no_wrap;
    std::optional<bool> ellipsis;
    std::optional<int> line_clamp;
    bool operator==(TextStyle const&) const = default;
};

// A text style with every field decided, as text elements use it.
struct ResolvedTextStyle {
    std::string family = "Geist";
    std::vector<std::string> fallbacks;
    std::vector<FontFeature> features;
    float size = 14;
    LineHeight line_height;
    int weight = 400;
    bool italic = false;
    Hsla color = black();
    TextAlign align = TextAlign::Start;
    bool underline = false;
    bool strikethrough = false;
    bool no_wrap = false;
    bool ellipsis = false;
    int line_clamp = 0;  // 0: no clamp
    bool operator==(ResolvedTextStyle const&) const = default;
};

ResolvedTextStyle inherit(ResolvedTextStyle parent, TextStyle const& own);

// The fields that hover, active and group styles may change.
struct StyleRefinement {
    std::optional<Fill> background;
    std::optional<Hsla> border_color;
    std::optional<Hsla> text_color;
    std::optional<float> opacity;
    bool operator==(StyleRefinement const&) const = default;
};

struct Style {
    LayoutStyle layout;
    Fill background;
    Hsla border_color;
    BorderStyle border_style = BorderStyle::Solid;
    Corners<float> radii;
    std::vector<Shadow> shadows;
    float opacity = 1;
    bool visible = true;  // false: laid out, not painted (visibility hidden)
    TextStyle text;
    std::optional<CursorStyle> cursor;
};

void refine(Style& style, StyleRefinement const& refinement);

}

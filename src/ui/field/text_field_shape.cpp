// What the field lays out: its metrics, the displayed text and its styled runs.
#include "ui/field/text_field.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

Metrics TextField::metrics(Theme const& theme) const {
    auto m = Metrics::for_size("", text_size.value_or(body_size(theme)));
    m.font = Theme::sans_font(theme);
    return m;
}

Display TextField::display() const {
    if (text.empty())
        return Display::placeholder(placeholder);
    if (password)
        return Display::bullets(text);
    return Display::plain(text);
}

std::vector<gui::TextRun> TextField::runs(Display const& shown, gui::Font const& font, Theme const& theme) const {
    bool is_placeholder = std::holds_alternative<Placeholder>(shown.mapping);
    auto color = disabled ? theme.faint : is_placeholder ? theme.muted : theme.ink;
    auto run = [&](std::size_t length, std::optional<float> underline) {
        gui::TextRun r{length, font, color, {}, {}, {}};
        if (underline)
            r.underline = gui::Underline{color, *underline, false};
        return r;
    };
    if (is_placeholder || !marked)
        return {run(shown.text.size(), std::nullopt)};
    auto [m0, m1] = shown.to_display_range(marked->first, marked->second);
    auto [s0, s1] = shown.to_display_range(start, end);
    std::size_t sel0 = std::clamp(s0, m0, m1), sel1 = std::clamp(s1, m0, m1);
    std::vector<gui::TextRun> out;
    auto add = [&](std::size_t length, std::optional<float> underline) {
        if (length > 0)
            out.push_back(run(length, underline));
    };
    add(m0, std::nullopt);
    add(sel0 - m0, 1.f);
    add(sel1 - sel0, 2.f);
    add(m1 - sel1, 1.f);
    add(shown.text.size() - m1, std::nullopt);
    return out;
}

// The last shaping and what it was made from. Frames where only the caret or the
// selection moved (a blink, an arrow key) lay the same text out again, and shaping a long
// line is most of a frame's cost.
struct ShapeMemo {
    gui::TextShaper const* shaper = nullptr;
    std::string text;
    std::vector<gui::TextRun> runs;
    float size = 0;
    float line_height = 0;
    std::optional<float> wrap;
    Geometry geometry;
};

Shaped TextField::shape(gui::Window& window, Theme const& theme, float available_width) const {
    auto m = metrics(theme);
    auto shown = display();
    auto styled = runs(shown, m.font, theme);
    std::optional<float> wrap;
    if (is_multi_line())
        wrap = std::max(1.f, available_width - m.caret_width);
    auto& shaper = window.text_shaper();
    auto const* memo = shape_memo.get();
    if (memo && memo->shaper == &shaper && memo->text == shown.text && memo->runs == styled && memo->size == m.size &&
        memo->line_height == m.line_height && memo->wrap == wrap)
        return {memo->geometry, std::move(shown)};
    auto lines = shape_lines(shaper, shown.text, styled, m.size, m.line_height, wrap);
    auto made = std::make_shared<ShapeMemo>(
        ShapeMemo{&shaper, shown.text, std::move(styled), m.size, m.line_height, wrap, Geometry::make(std::move(lines), m.line_height)});
    shape_memo = made;
    return {made->geometry, std::move(shown)};
}

}

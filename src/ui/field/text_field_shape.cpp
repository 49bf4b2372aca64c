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

// The last layouts and what they were made from, one for each wrap width the field was
// laid out at lately (a frame measures a multi-line field unwrapped and at its width).
// Frames where only the caret or the selection moved (a blink, an arrow key) take one
// whole; after an edit only the lines the edit touched are shaped again, and shaping is
// most of a frame's cost.
struct ShapeMemo {
    struct Entry {
        gui::TextShaper const* shaper = nullptr;
        float size = 0;
        float line_height = 0;
        std::optional<float> wrap;
        LaidOut laid;
    };
    static constexpr std::size_t kept = 3;
    std::vector<Entry> entries;  // the latest first
};

std::shared_ptr<Geometry const> TextField::lay_out(gui::TextShaper& shaper, Display const& shown,
                                                   std::vector<gui::TextRun> styled, Metrics const& m,
                                                   std::optional<float> wrap) const {
    std::vector<ShapeMemo::Entry> entries = shape_memo ? shape_memo->entries : std::vector<ShapeMemo::Entry>{};
    auto same = std::find_if(entries.begin(), entries.end(), [&](ShapeMemo::Entry const& e) {
        return e.shaper == &shaper && e.size == m.size && e.line_height == m.line_height && e.wrap == wrap;
    });
    if (same != entries.end() && same->laid.text == shown.text && same->laid.runs == styled)
        return same->laid.geometry;
    auto geometry = std::make_shared<Geometry const>(
        relay(shaper, shown.text, styled, m.size, m.line_height, wrap, same != entries.end() ? &same->laid : nullptr));
    if (same != entries.end())
        entries.erase(same);
    entries.insert(entries.begin(), {&shaper, m.size, m.line_height, wrap, LaidOut{shown.text, std::move(styled), geometry}});
    if (entries.size() > ShapeMemo::kept)
        entries.pop_back();
    shape_memo = std::make_shared<ShapeMemo const>(ShapeMemo{std::move(entries)});
    return geometry;
}

Shaped TextField::shape(gui::Window& window, Theme const& theme, float available_width) const {
    auto m = metrics(theme);
    auto shown = display();
    auto styled = runs(shown, m.font, theme);
    std::optional<float> wrap;
    if (is_multi_line())
        wrap = std::max(1.f, available_width - m.caret_width);
    auto geometry = lay_out(window.text_shaper(), shown, std::move(styled), m, wrap);
    return {std::move(geometry), std::move(shown)};
}

}

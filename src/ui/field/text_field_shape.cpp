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
    auto laid_at = [&](std::optional<float> at) {
        return std::find_if(entries.begin(), entries.end(), [&](ShapeMemo::Entry const& e) {
            return e.shaper == &shaper && e.size == m.size && e.line_height == m.line_height && e.wrap == at;
        });
    };
    auto holds_shown = [&](ShapeMemo::Entry const& e) { return e.laid.text == shown.text && e.laid.runs == styled; };
    auto same = laid_at(wrap);
    if (same != entries.end() && holds_shown(*same))
        return same->laid.geometry;
    // A width the widest line fits in (with the wrapping's own tolerance) wraps nothing, so
    // the unwrapped layout is the one at that width. A box sized by its content asks for the
    // field's height at the field's own unwrapped width, which moves with each key typed on
    // the widest line: laid out anew there, a long text would be shaped and wrapped whole on
    // every key. Kept for the width, it is what the next edit there lays out again.
    std::optional<LaidOut> laid;
    if (auto unwrapped = laid_at(std::nullopt); wrap && unwrapped != entries.end() && holds_shown(*unwrapped) &&
                                                unwrapped->laid.geometry->widest_line <= *wrap + 0.001f)
        laid = unwrapped->laid;
    else {
        auto relaid = std::make_shared<Geometry const>(
            relay(shaper, shown.text, styled, m.size, m.line_height, wrap, same != entries.end() ? &same->laid : nullptr));
        laid = LaidOut{shown.text, std::move(styled), std::move(relaid)};
    }
    if (same != entries.end())
        entries.erase(same);
    auto geometry = laid->geometry;
    entries.insert(entries.begin(), {&shaper, m.size, m.line_height, wrap, std::move(*laid)});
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

/*
 * Turns cursor entries reported as JSON into byte offsets, and those into selection fills, caret
 * bars and name labels. Incoming UTF-16 offsets are converted against the text given when reading,
 * so a Cursor fits that text alone. Carets gathers quads and labels until its paint draws and
 * empties them, while selection_for_app converts the other way for reporting.
 */
#include "ui/field/other_cursors.h"

#include "ui/field/edit.h"

#include "gui/window.h"

namespace zorv_ui::field {
namespace {

// A null pointer, a negative number or any value not held as an integer gives no offset.
std::optional<std::size_t> offset_of(zorv_core::json::Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto u = std::get_if<std::uint64_t>(&value->data))
        return static_cast<std::size_t>(*u);
    if (auto i = std::get_if<std::int64_t>(&value->data); i && *i >= 0)
        return static_cast<std::size_t>(*i);
    return std::nullopt;
}

}

std::optional<Cursor> Cursor::read(zorv_core::json::Value const& value, std::string_view text) {
    auto const* object = value.object();
    if (!object)
        return std::nullopt;
    auto head = offset_of(object->find("head"));
    auto const* name = object->find("name");
    if (!head || !name || !name->is_string())
        return std::nullopt;
    Cursor c;
    c.name = *name->string();
    if (auto const* color = object->find("color"); color && color->is_string())
        c.color = *color->string();
    c.head = from_utf16(text, *head);
    auto anchor = offset_of(object->find("anchor"));
    // A missing or unusable anchor doesn't reject the entry: the selection collapses to the head.
    c.anchor = anchor ? from_utf16(text, *anchor) : c.head;
    return c;
}

// Only the colour comes from the cursor; the caller must already have mapped its range to
// displayed offsets.
std::vector<Fill> Cursor::highlight(Cursor const& cursor, Theme const& theme, Geometry const& geometry,
                                    std::pair<std::size_t, std::size_t> displayed, gui::Point origin, float extent) {
    std::vector<Fill> out;
    auto color = tile_color(theme, cursor.color, 0.2f);
    for (auto const& s : geometry.selection_spans(displayed.first, displayed.second, extent))
        out.push_back({{{origin.x + s.x0, origin.y + s.row * geometry.line_height}, {s.x1 - s.x0, geometry.line_height}},
                       color});
    return out;
}

void Carets::add(Cursor const& cursor, bool flip, Theme const& theme, gui::Window& window, float x, float y, float h,
                 float given_top) {
    auto color = tile_color(theme, cursor.color);
    quads.push_back({{{x, y}, {2, h}}, color});
    float s = small_size(theme) * 0.9f;
    gui::TextRun run{cursor.name.size(), Theme::sans_font(theme), theme.on_accent, {}, {}, {}};
    std::vector<gui::TextRun> runs{run};
    auto shaped = window.text_shaper().shape_line(cursor.name, s, runs);
    gui::WrappedLine line(std::move(shaped), cursor.name, std::nullopt, s * 1.4f);
    float pill_h = s * 1.4f;
    float top = y - pill_h;
    // With y 20, h 15 and a 14 px pill, top is 6; if given_top is 10 and flip is set, the pill
    // moves to 35, just under the bar.
    if (flip && top < given_top)
        top = y + h;
    quads.push_back({{{x, top}, {line.layout().width + 8, pill_h}}, color, 3});
    // The line is moved only here because the pill's width above is still read from it.
    labels.push_back({{x + 4, top}, std::move(line), std::move(runs)});
}

void Carets::paint(gui::Window& window) {
    for (auto const& q : quads)
        paint_fill(window, q);
    for (auto const& l : labels)
        paint_line(window, l.line, l.runs, l.origin, l.line.line_height());
    quads.clear();
    labels.clear();
}

zorv_core::json::Value selection_for_app(std::string_view text, std::size_t anchor, std::size_t head) {
    return zorv_core::json::Object{}.add("anchor", to_utf16(text, anchor)).add("head", to_utf16(text, head));
}

}

#include "ui/field/layout.h"

#include "ui/text/grapheme.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::field {
namespace {

// The x of the first glyph, in run order, whose byte index is at least i; the line's
// width when none is.
float x_for_index(gui::WrappedLine const& line, std::size_t i) {
    for (auto const& g : line.glyphs())
        if (g.glyph.index >= i)
            return g.glyph.x;
    return line.layout().width;
}

std::vector<gui::TextRun> runs_for(std::vector<gui::TextRun> const& runs, std::size_t from, std::size_t length) {
    std::vector<gui::TextRun> out;
    std::size_t at = 0;
    for (auto const& r : runs) {
        std::size_t lo = std::max(at, from), hi = std::min(at + r.length, from + length);
        if (lo < hi) {
            out.push_back(r);
            out.back().length = hi - lo;
        }
        at += r.length;
    }
    if (out.empty() && !runs.empty()) {
        out.push_back(runs.back());
        out.back().length = length;
    }
    return out;
}

}

Metrics Metrics::for_size(std::string family, float size) {
    Metrics m;
    m.font.family = std::move(family);
    m.size = size;
    m.line_height = size * 1.45f;
    m.caret_width = size >= 16 ? 2.0f : 1.5f;
    m.caret_height = std::round(size * 1.18f);
    return m;
}

Display Display::plain(std::string text) { return {std::move(text), Plain{}}; }

Display Display::bullets(std::string_view text) {
    auto starts = text::grapheme_boundaries(text);
    starts.pop_back();  // the text end starts no cluster
    if (text.empty())
        starts.clear();
    std::string shown;
    for (std::size_t i = 0; i < starts.size(); ++i)
        shown += bullet;
    return {std::move(shown), Bullets{std::move(starts), text.size()}};
}

Display Display::placeholder(std::string text) { return {std::move(text), Placeholder{}}; }

std::pair<std::size_t, std::size_t> Display::to_display_range(std::size_t start, std::size_t end) const {
    auto map = [&](std::size_t offset) -> std::size_t {
        if (std::holds_alternative<Placeholder>(mapping))
            return 0;
        if (auto b = std::get_if<Bullets>(&mapping))
            return bullet.size() * static_cast<std::size_t>(std::lower_bound(b->starts.begin(), b->starts.end(), offset) -
                                                           b->starts.begin());
        return std::min(offset, text.size());
    };
    return {map(start), map(end)};
}

std::size_t Display::to_text_offset(std::size_t displayed) const {
    if (std::holds_alternative<Placeholder>(mapping))
        return 0;
    if (auto b = std::get_if<Bullets>(&mapping)) {
        std::size_t k = displayed / bullet.size();
        return k < b->starts.size() ? b->starts[k] : b->text_len;
    }
    return displayed;
}

Geometry Geometry::make(std::vector<Line> lines, float line_height) {
    Geometry g{std::move(lines), {}, line_height};
    for (std::size_t k = 0; k < g.lines.size(); ++k) {
        auto const& line = g.lines[k].line;
        std::vector<std::size_t> bounds{0};
        for (std::size_t r = 1; r < line.row_count(); ++r)
            bounds.push_back(line.row_range(r).first);
        bounds.push_back(line.layout().length);
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            float x0 = x_for_index(line, bounds[i]);
            g.rows.push_back({g.lines[k].start + bounds[i], g.lines[k].start + bounds[i + 1], k, x0,
                              x_for_index(line, bounds[i + 1]) - x0, i + 2 < bounds.size()});
        }
    }
    if (g.rows.empty())
        g.rows.push_back({});
    return g;
}

std::size_t Geometry::row_of(std::size_t offset, bool after_wrap) const {
    if (!after_wrap) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].start <= offset && offset <= rows[i].end)
                return i;
        return rows.size() - 1;
    }
    std::optional<std::size_t> remembered;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& r = rows[i];
        if (r.start > offset)
            break;
        if (offset < r.end)
            return i;
        if (offset == r.end) {
            if (!r.soft_wrapped)
                return i;
            remembered = i;
        }
    }
    return remembered.value_or(rows.size() - 1);
}

RowX Geometry::position(std::size_t offset, bool after_wrap) const {
    std::size_t index = row_of(offset, after_wrap);
    auto const& r = rows[index];
    if (r.line >= lines.size())
        return {index, 0};
    auto const& line = lines[r.line];
    std::size_t o = std::clamp(offset, r.start, r.end);
    std::size_t i = o > line.start ? o - line.start : 0;
    return {index, x_for_index(line.line, i) - r.x};
}

std::size_t Geometry::row_at_y(float y) const {
    if (y <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(std::floor(y / line_height)), rows.size() - 1);
}

Caret Geometry::caret_at(float x, float y) const {
    auto const& r = rows[row_at_y(y)];
    if (r.line >= lines.size())
        return {0, true};
    auto const& line = lines[r.line].line;
    float point = x + r.x;
    float prev_x = 0;
    std::size_t prev_index = 0;
    std::optional<std::size_t> found;
    // Only glyphs that start a grapheme offer a caret stop: a mark shaped apart from its
    // base is no place for the caret.
    for (auto const& g : line.glyphs()) {
        if (!line.is_grapheme_boundary(g.glyph.index))
            continue;
        if (g.glyph.x >= point) {
            found = (g.glyph.x - point) < (point - prev_x) ? g.glyph.index : prev_index;
            break;
        }
        prev_x = g.glyph.x;
        prev_index = g.glyph.index;
    }
    // Past the last glyph's left edge: the nearer of its start and the line's end.
    if (!found)
        found = line.glyphs().empty() || (line.layout().width - point) < (point - prev_x) ? line.layout().length
                                                                                           : prev_index;
    std::size_t result = std::clamp(*found + lines[r.line].start, r.start, r.end);
    if (result == r.end)
        return {result, !r.soft_wrapped};
    return {result, true};
}

std::size_t Geometry::character_at(float x, float y) const {
    auto const& r = rows[row_at_y(y)];
    if (r.line >= lines.size())
        return 0;
    auto const& line = lines[r.line].line;
    float point = x + r.x;
    if (point >= line.layout().width)
        return r.end;
    std::size_t index = 0;
    auto const& glyphs = line.glyphs();
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
        if (it->glyph.x <= point) {
            index = line.grapheme_start(it->glyph.index);
            break;
        }
    return std::clamp(index + lines[r.line].start, r.start, r.end);
}

std::vector<Span> Geometry::selection_spans(std::size_t s, std::size_t e, float extent) const {
    std::vector<Span> out;
    if (s >= e)
        return out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& r = rows[i];
        bool takes_part = e >= r.start && (s < r.end || (s == r.end && !r.soft_wrapped));
        if (!takes_part)
            continue;
        float x0 = 0, x1 = 0;
        bool ends_here = e <= r.end;
        if (r.line < lines.size()) {
            auto const& line = lines[r.line];
            auto local = [&](std::size_t o) { return o > line.start ? o - line.start : 0; };
            x0 = x_for_index(line.line, local(std::max(s, r.start))) - r.x;
            x1 = ends_here ? x_for_index(line.line, local(e)) - r.x : std::max(x0 + 4, extent);
        } else {
            x1 = ends_here ? 0 : std::max(4.f, extent);
        }
        if (x0 < x1)
            out.push_back({i, x0, x1});
    }
    return out;
}

std::vector<Line> shape_lines(gui::TextShaper& shaper, std::string_view text, std::vector<gui::TextRun> const& runs,
                              float size, float line_height, std::optional<float> wrap_width) {
    std::vector<Line> out;
    std::size_t start = 0;
    while (true) {
        auto nl = text.find('\n', start);
        std::size_t len = (nl == std::string_view::npos ? text.size() : nl) - start;
        auto piece = text.substr(start, len);
        auto line_runs = runs_for(runs, start, len);
        auto shaped = shaper.shape_line(piece, size, line_runs);
        if (shaped.length != piece.size())
            return {};
        out.push_back({start, gui::WrappedLine(std::move(shaped), piece, wrap_width, line_height), std::move(line_runs)});
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return out;
}

}

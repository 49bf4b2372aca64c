#include "gui/text.h"

#include "core/utf8.h"
#include "gui/text_breaks.h"

#include <algorithm>
#include <cmath>

namespace gui {

TextShaper::~TextShaper() = default;

namespace {

bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD) || (c >= 0x2600 && c <= 0x27BF);
}

bool is_rtl(char32_t c) { return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

}

LineLayout MonospaceShaper::shape_line(std::string_view text, float size, std::span<TextRun const> runs) {
    LineLayout out;
    out.font_size = size;
    out.ascent = 0.8f * size;
    out.descent = 0.2f * size;
    out.length = text.size();
    if (!zorv_core::utf8::is_valid(text))
        return LineLayout{size, 0, out.ascent, out.descent, 0, {}, {}, {}};
    // One glyph per grapheme, as wide as its first scalar.
    std::vector<ShapedGlyph> glyphs;
    auto graphemes = grapheme_boundaries(text);
    for (std::size_t k = 0; k + 1 < graphemes.size(); ++k) {
        auto d = *zorv_core::utf8::decode(text, graphemes[k]);
        glyphs.push_back({d.scalar, graphemes[k], 0, (is_wide(d.scalar) ? 1.0f : 0.6f) * size, is_rtl(d.scalar)});
    }
    // Visual order: each stretch of right-to-left glyphs is reversed in place.
    std::vector<ShapedGlyph> visual = glyphs;
    for (std::size_t i = 0; i < visual.size();) {
        if (!visual[i].rtl) {
            ++i;
            continue;
        }
        std::size_t j = i;
        // Spaces between right-to-left letters belong to the run.
        while (j < visual.size() && (visual[j].rtl || (visual[j].id == ' ' && j + 1 < visual.size() && visual[j + 1].rtl)))
            visual[j++].rtl = true;
        std::reverse(visual.begin() + i, visual.begin() + j);
        i = j;
    }
    float x = 0;
    for (auto& g : visual) {
        g.x = x;
        x += g.advance;
    }
    out.width = x;
    // Runs keep glyphs in logical order; x comes from the visual pass.
    std::size_t run = 0, run_end = runs.empty() ? text.size() : runs[0].length;
    out.runs.push_back({0, {}});
    std::sort(visual.begin(), visual.end(), [](auto const& a, auto const& b) { return a.index < b.index; });
    for (auto const& g : visual) {
        while (g.index >= run_end && run + 1 < runs.size()) {
            ++run;
            run_end += runs[run].length;
            out.runs.push_back({run, {}});
        }
        out.runs.back().glyphs.push_back(g);
    }
    return out;
}

WrappedLine::WrappedLine(LineLayout layout, std::string_view text, std::optional<float> wrap_width, float line_height)
    : WrappedLine(std::make_shared<LineLayout const>(std::move(layout)), text, wrap_width, line_height) {}

WrappedLine::WrappedLine(std::shared_ptr<LineLayout const> layout, std::string_view text, std::optional<float> wrap_width,
                         float line_height)
    : m_layout(std::move(layout)), m_line_height(line_height) {
    for (auto const& r : m_layout->runs)
        for (auto const& g : r.glyphs)
            m_glyphs.push_back({g, r.run});
    m_graphemes = grapheme_boundaries(text);
    // A row may start before glyph i when a line may break at its index, or, when no
    // such break fits, where a word may be cut (a grapheme boundary not before a closing
    // mark); never inside a grapheme.
    std::vector<bool> breaks(m_glyphs.size(), false), graphemes(m_glyphs.size(), false);
    if (wrap_width) {
        auto lines = line_break_opportunities(text), cuts = word_cut_points(text);
        auto at = [](std::vector<std::size_t> const& v, std::size_t index) { return std::binary_search(v.begin(), v.end(), index); };
        for (std::size_t i = 1; i < m_glyphs.size(); ++i) {
            graphemes[i] = at(cuts, m_glyphs[i].glyph.index);
            breaks[i] = at(m_graphemes, m_glyphs[i].glyph.index) && at(lines, m_glyphs[i].glyph.index);
        }
    }
    // Rows in logical order; a row breaks at the last break that fits, else at the last
    // cut point that fits, else at the first one after (a row always takes at least one
    // grapheme). Spaces at a row's end hang past the width.
    Row row;
    float used = 0;
    std::size_t last_break = 0, last_grapheme = 0;  // 0: none in this row (a cut is never at 0)
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        auto const& g = m_glyphs[i].glyph;
        if (i > row.first && breaks[i])
            last_break = i;
        if (i > row.first && graphemes[i])
            last_grapheme = i;
        bool space = is_hanging_space(text, g.index);
        if (wrap_width && !space && used + g.advance > *wrap_width + 0.001f && (last_break || last_grapheme)) {
            std::size_t cut = last_break ? last_break : last_grapheme;
            row.end = cut;
            m_rows.push_back(row);
            row = Row{cut, 0, 0, 0};
            used = 0;
            for (std::size_t k = cut; k < i; ++k)
                used += m_glyphs[k].glyph.advance;
            last_break = last_grapheme = 0;
            for (std::size_t k = cut + 1; k <= i; ++k) {
                if (breaks[k]) last_break = k;
                if (graphemes[k]) last_grapheme = k;
            }
        }
        used += g.advance;
    }
    row.end = m_glyphs.size();
    m_rows.push_back(row);
    for (auto& r : m_rows) {
        float lo = INFINITY, hi = 0, trailing = 0;
        for (std::size_t k = r.first; k < r.end; ++k) {
            lo = std::min(lo, m_glyphs[k].glyph.x);
            hi = std::max(hi, m_glyphs[k].glyph.x + m_glyphs[k].glyph.advance);
        }
        // A wrapped row's trailing spaces hang past its width.
        if (r.end < m_glyphs.size())
            for (std::size_t k = r.end; k > r.first && is_hanging_space(text, m_glyphs[k - 1].glyph.index); --k)
                trailing += m_glyphs[k - 1].glyph.advance;
        r.x0 = r.first < r.end ? lo : 0;
        r.width = r.first < r.end ? hi - lo - trailing : 0;
    }
}

Size WrappedLine::size() const {
    float w = 0;
    for (auto const& r : m_rows)
        w = std::max(w, r.width);
    return {w, m_line_height * m_rows.size()};
}

float WrappedLine::row_width(std::size_t row) const { return m_rows[row].width; }

std::pair<std::size_t, std::size_t> WrappedLine::row_range(std::size_t row) const {
    auto const& r = m_rows[row];
    std::size_t start = r.first < m_glyphs.size() ? m_glyphs[r.first].glyph.index : m_layout->length;
    std::size_t end = r.end < m_glyphs.size() ? m_glyphs[r.end].glyph.index : m_layout->length;
    return {start, end};
}

std::vector<WrappedLine::Glyph> WrappedLine::row_glyphs(std::size_t row) const {
    auto const& r = m_rows[row];
    std::vector<Glyph> out(m_glyphs.begin() + r.first, m_glyphs.begin() + r.end);
    for (auto& g : out)
        g.glyph.x -= r.x0;
    return out;
}

std::size_t WrappedLine::row_of_index(std::size_t index) const {
    for (std::size_t r = 0; r + 1 < m_rows.size(); ++r)
        if (index < row_range(r).second)
            return r;
    return m_rows.size() - 1;
}

std::optional<std::size_t> WrappedLine::index_for_position(Point p) const {
    if (p.y < 0 || m_line_height <= 0)
        return std::nullopt;
    auto row = static_cast<std::size_t>(p.y / m_line_height);
    if (row >= m_rows.size())
        return std::nullopt;
    auto const& r = m_rows[row];
    for (std::size_t k = r.first; k < r.end; ++k) {
        auto const& g = m_glyphs[k].glyph;
        float x = g.x - r.x0;
        if (p.x >= x && p.x < x + g.advance)
            return grapheme_start(g.index);
    }
    return std::nullopt;
}

std::size_t WrappedLine::closest_index_for_position(Point p) const {
    if (m_glyphs.empty())
        return 0;
    auto row = static_cast<std::size_t>(std::clamp(p.y / std::max(m_line_height, 1.f), 0.f, float(m_rows.size() - 1)));
    auto const& r = m_rows[row];
    auto [start, end] = row_range(row);
    float best = INFINITY;
    std::size_t answer = start;
    // Each glyph offers two boundaries: its leading edge (its own index) and its trailing
    // edge (the next cluster's index); which side is which depends on its direction.
    for (std::size_t k = r.first; k < r.end; ++k) {
        auto const& g = m_glyphs[k].glyph;
        std::size_t next = k + 1 < m_glyphs.size() ? m_glyphs[k + 1].glyph.index : m_layout->length;
        float left = g.x - r.x0, right = left + g.advance;
        float d_left = std::abs(p.x - left), d_right = std::abs(p.x - right);
        std::size_t at_left = g.rtl ? next : g.index, at_right = g.rtl ? g.index : next;
        // Only grapheme boundaries: a mark shaped as a cluster of its own is no caret stop.
        if (d_left < best && is_grapheme_boundary(at_left)) best = d_left, answer = at_left;
        if (d_right < best && is_grapheme_boundary(at_right)) best = d_right, answer = at_right;
    }
    // A wrapped row's end boundary belongs to the next row, except on the last row.
    if (answer == end && row + 1 < m_rows.size() && end > start)
        answer = grapheme_start(end - 1);
    return answer;
}

bool WrappedLine::is_grapheme_boundary(std::size_t index) const {
    return std::binary_search(m_graphemes.begin(), m_graphemes.end(), index);
}

std::size_t WrappedLine::grapheme_start(std::size_t index) const {
    auto it = std::upper_bound(m_graphemes.begin(), m_graphemes.end(), index);
    return it == m_graphemes.begin() ? 0 : *(it - 1);
}

Point WrappedLine::position_for_index(std::size_t index) const {
    if (m_glyphs.empty())
        return {0, 0};
    auto row = row_of_index(index);
    auto const& r = m_rows[row];
    float y = row * m_line_height;
    for (std::size_t k = r.first; k < r.end; ++k) {
        auto const& g = m_glyphs[k].glyph;
        std::size_t next = k + 1 < m_glyphs.size() ? m_glyphs[k + 1].glyph.index : m_layout->length;
        if (index >= g.index && index < next)
            return {(g.rtl ? g.x + g.advance : g.x) - r.x0, y};
    }
    // The end of the row: after its last glyph in logical order.
    auto const& last = m_glyphs[r.end - 1].glyph;
    return {(last.rtl ? last.x : last.x + last.advance) - r.x0, y};
}

}

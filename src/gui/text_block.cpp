/*
 * Turns one block of styled text into measurements, paint primitives and hit test answers. The
 * content is split at newlines, each hard line is shaped once with the runs clipped to it, and the
 * shaped lines are then wrapped per requested width. Measuring, painting and hit testing share
 * these lazily filled results, so content, runs, style and shaper must be set before the first
 * call and stay unchanged after it. Painting converts each wrapped row to glyphs that point back
 * at the layout they were shaped in, cuts and aligns the row, then groups its glyphs by run and
 * face.
 */
#include "gui/text_block.h"

#include "gui/text_breaks.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

Font font_of(ResolvedTextStyle const& s) { return Font{s.family, s.fallbacks, s.weight, s.italic, s.features}; }

// The views point into `text`. There is one more line than there are newlines, so "" gives one
// empty line and "a\n" gives "a" and "". Shaping, wrapping and measuring rely on this same split
// to pair line i with m_shaped[i].
std::vector<std::string_view> hard_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        auto nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos)
            return out;
        start = nl + 1;
    }
}

}

std::shared_ptr<LineLayout const> LineCache::shape(TextShaper& shaper, std::string_view text, float size,
                                                   std::vector<TextRun> const& runs) {
    // Colours, underlines and backgrounds are left out of the key, so lines that differ only in
    // these share one layout; painting reads them from the runs instead. Run lengths are in it
    // because they decide where the font changes.
    std::string key(text);
    key += '\0' + std::to_string(size);
    for (auto const& r : runs) {
        key += '\0' + std::to_string(r.length) + ':' + r.font.family + ':' + std::to_string(r.font.weight) +
               (r.font.italic ? "i" : "");
        for (auto const& f : r.font.features)
            key += ':' + f.tag + std::to_string(f.value);
    }
    if (auto found = m_current.find(key); found != m_current.end())
        return found->second;
    // A hit from the last frame is entered in the current map too; without that, the next
    // end_frame() would drop a line still in use.
    if (auto found = m_previous.find(key); found != m_previous.end()) {
        auto line = found->second;
        m_current.emplace(std::move(key), line);
        return line;
    }
    auto line = std::make_shared<LineLayout const>(shaper.shape_line(text, size, runs));
    m_current.emplace(std::move(key), line);
    return line;
}

void LineCache::end_frame() {
    // A line shaped in frame 1 and not asked for in frame 2 goes at the end of frame 2, when this
    // assignment replaces the older map. Blocks that still hold its shared pointer keep the layout
    // alive.
    m_previous = std::move(m_current);
    m_current.clear();
}

// The runs that cover `line`, which starts at byte `offset` of the content.
std::vector<TextRun> TextBlock::effective_runs(std::string_view line, std::size_t offset) const {
    if (runs.empty()) {
        // Without explicit runs the whole line is one run in the block's style, even when the line
        // is empty.
        TextRun r{line.size(), font_of(style), style.color, {}, {}, {}};
        if (style.underline) r.underline = Underline{style.color, 1, false};
        if (style.strikethrough) r.strikethrough = style.color;
        return {r};
    }
    std::vector<TextRun> out;
    std::size_t at = 0, end = offset + line.size();
    for (auto const& r : runs) {
        std::size_t r_start = at, r_end = at + r.length;
        at = r_end;
        std::size_t s = std::max(r_start, offset), e = std::min(r_end, end);
        // Keeps the overlap of run and line. For "ab\ncd" with runs of 4 and 1 bytes, the second
        // line spans bytes 3 to 5 and gets two runs of 1 byte each. Run indices in the shaped
        // glyphs count in this clipped list, not in the block's own `runs`.
        if (s < e) {
            auto part = r;
            part.length = e - s;
            out.push_back(part);
        }
    }
    return out;
}

std::vector<BlockLine> TextBlock::wrap(std::optional<float> width) const { return wrapped(width); }

// The reference returned points into m_wraps, so it holds only until a call with a width not yet
// kept, which may erase or move entries.
std::vector<BlockLine> const& TextBlock::wrapped(std::optional<float> width) const {
    if (style.no_wrap)
        width.reset();
    for (auto const& w : m_wraps)
        if (w.width == width)
            return w.lines;
    shape();
    std::vector<BlockLine> out;
    auto lines = hard_lines(content);
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back({WrappedLine(m_shaped[i].first, lines[i], width, line_height()), m_shaped[i].second});
    // At most four widths are kept; the one wrapped earliest goes first, however recently it was
    // used.
    if (m_wraps.size() >= 4)
        m_wraps.erase(m_wraps.begin());
    m_wraps.push_back({width, std::move(out)});
    return m_wraps.back().lines;
}

void TextBlock::shape() const {
    if (m_is_shaped)
        return;
    std::size_t offset = 0;
    for (auto line : hard_lines(content)) {
        auto r = effective_runs(line, offset);
        auto shaped = cache ? cache->shape(*shaper, line, style.size, r)
                            : std::make_shared<LineLayout const>(shaper->shape_line(line, style.size, r));
        m_shaped.emplace_back(std::move(shaped), std::move(r));
        // The extra byte is the newline that hard_lines() left out: in "ab\ncd" the second line
        // starts at 3.
        offset += line.size() + 1;
    }
    m_is_shaped = true;
}

// The min-content width: the widest stretch between line break opportunities, spaces
// that hang at a row's end left out.
float TextBlock::widest_word() const {
    if (m_widest_word)
        return *m_widest_word;
    shape();
    float widest = 0;
    auto lines = hard_lines(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto breaks = line_break_opportunities(lines[i]);
        std::vector<ShapedGlyph> glyphs;
        for (auto const& run : m_shaped[i].first->runs)
            glyphs.insert(glyphs.end(), run.glyphs.begin(), run.glyphs.end());
        // Right-to-left glyphs come in visual order, but words are summed in text order, so the
        // glyphs are sorted by byte index first.
        std::sort(glyphs.begin(), glyphs.end(), [](auto const& a, auto const& b) { return a.index < b.index; });
        float word = 0;
        for (auto const& g : glyphs) {
            // A glyph that starts at a break opportunity begins a new stretch. With 6 px advances,
            // "ab cde" sums to 12, the space adds nothing, the sum restarts at "c" and ends at 18,
            // the result.
            if (std::binary_search(breaks.begin(), breaks.end(), g.index))
                word = 0;
            if (!is_hanging_space(lines[i], g.index))
                word += g.advance;
            widest = std::max(widest, word);
        }
    }
    m_widest_word = widest;
    return widest;
}

Measurement TextBlock::measure(KnownSize known, AvailableSize available) const {
    shape();
    // A known width wins over the available one, and min-content falls back to the widest word.
    // Any other case leaves the width empty, which means no wrapping.
    std::optional<float> width = known.width;
    if (!width && available.width.is_definite())
        width = available.width.value;
    if (!width && available.width.kind == AvailableSpace::Kind::MinContent)
        width = style.no_wrap ? std::nullopt : std::optional<float>(widest_word());
    if (style.no_wrap)
        width.reset();
    float lh = line_height();
    float ascent = 0.8f * style.size, descent = 0.2f * style.size;
    // An empty first layout, as from failed shaping, has no ascent; the 0.8 and 0.2 shares of the
    // size then stand in.
    if (!m_shaped.empty() && m_shaped[0].first->ascent > 0)
        ascent = m_shaped[0].first->ascent, descent = m_shaped[0].first->descent;
    float w = 0;
    std::size_t rows = 0;
    bool fits = true;
    for (auto const& [layout, runs] : m_shaped) {
        w = std::max(w, layout->width);
        fits &= !width || layout->width <= *width + 0.001f;
    }
    // Lines that fit need no wrapping: one row each.
    if (fits) {
        rows = m_shaped.size();
    } else {
        // The unwrapped widths gathered above no longer apply once a line wraps, so the maximum
        // starts again over the rows.
        w = 0;
        for (auto const& bl : wrapped(width)) {
            for (std::size_t r = 0; r < bl.line.row_count(); ++r)
                w = std::max(w, bl.line.row_width(r));
            rows += bl.line.row_count();
        }
    }
    if (style.line_clamp > 0)
        rows = std::min<std::size_t>(rows, style.line_clamp);
    // These caps read `known` and `available` directly because no_wrap has cleared `width` by now.
    if (style.ellipsis && known.width)
        w = std::min(w, *known.width);
    else if (style.ellipsis && available.width.is_definite())
        w = std::min(w, available.width.value);
    else if (style.ellipsis && available.width.kind == AvailableSpace::Kind::MinContent)
        w = 0;  // text cut with an ellipsis can be as narrow as its box
    // Rounding up to 1/64 px keeps the box from being narrower than its text: 10.01 becomes
    // 10.015625. The second value is the first baseline, by the same formula paint_row() uses: a
    // 14 px row with ascent 8 and descent 2 gives 10.
    return {{std::ceil(w * 64) / 64, lh * rows}, (lh - ascent - descent) / 2 + ascent};
}

namespace {

// A glyph of a row as paint sees it: the face and parts come from the line it was shaped in.
struct PaintGlyph {
    ShapedGlyph glyph;
    std::size_t run = 0;
    LineLayout const* layout = nullptr;
};

// Null when the layout has no faces, as with the monospace shaper.
std::shared_ptr<NativeFont const> font_of(PaintGlyph const& g) {
    auto const& fonts = g.layout->fonts;
    return g.glyph.font < fonts.size() ? fonts[g.glyph.font] : nullptr;
}

void add_glyph(GlyphRunPrimitive& p, PaintGlyph const& g) {
    if (g.glyph.part_count == 0) {
        p.glyphs.push_back({g.glyph.id, g.glyph.x, g.glyph.advance, 0});
        return;
    }
    for (std::uint32_t k = 0; k < g.glyph.part_count; ++k) {
        auto const& part = g.layout->parts[g.glyph.first_part + k];
        // Taking dx off the advance keeps the right edge of every part at the cluster's: x 20,
        // advance 10 and dx 3 give 23 and 7, still ending at 30.
        p.glyphs.push_back({part.id, g.glyph.x + part.dx, g.glyph.advance - part.dx, part.dy});
    }
}


// Keeps the glyphs that fit with the mark after them; returns the row's new width.
float cut_with_ellipsis(std::vector<PaintGlyph>& glyphs, LineLayout const& mark, float width, std::size_t run) {
    std::vector<PaintGlyph> kept;
    // With 6 px glyphs, a 6 px mark and a width of 20, two glyphs stay (12 + 6 fits, 18 + 6 does
    // not) and the row becomes 18 wide. When nothing fits beside the mark, the mark stands alone,
    // even if it is wider than the box.
    for (auto const& g : glyphs)
        if (g.glyph.x + g.glyph.advance + mark.width <= width + 0.01f)
            kept.push_back(g);
    float end = kept.empty() ? 0 : kept.back().glyph.x + kept.back().glyph.advance;
    for (auto const& r : mark.runs)
        for (auto g : r.glyphs) {
            g.x += end;
            kept.push_back({g, kept.empty() ? run : kept.back().run, &mark});
        }
    glyphs = std::move(kept);
    return end + mark.width;
}

// Run backgrounds: one quad per run over the row's full height, before any glyph.
void paint_backgrounds(std::vector<Primitive>& out, std::vector<PaintGlyph> const& glyphs, std::vector<TextRun> const& runs,
                       Bounds row) {
    // Spans start inverted, so a run with no glyph in this row fails the test below and gets no
    // quad. Taking the minimum and maximum makes the glyph order irrelevant. `runs` must not be
    // empty.
    std::vector<std::pair<float, float>> spans(runs.size(), {INFINITY, -INFINITY});
    for (auto const& g : glyphs) {
        auto r = std::min(g.run, runs.size() - 1);
        spans[r].first = std::min(spans[r].first, g.glyph.x);
        spans[r].second = std::max(spans[r].second, g.glyph.x + g.glyph.advance);
    }
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].background && spans[r].first < spans[r].second)
            out.push_back(QuadPrimitive{{{row.left() + spans[r].first, row.top()}, {spans[r].second - spans[r].first, row.size.height}},
                                        {}, Fill{*runs[r].background, {}}, {}, {}, {}});
}

GlyphRunPrimitive glyph_run_of(TextRun const& run, Point origin, LineLayout const& layout, float font_size,
                               Hsla const* color_override, std::shared_ptr<NativeFont const> font) {
    GlyphRunPrimitive p;
    p.origin = origin;
    p.font_size = font_size;
    p.ascent = layout.ascent;
    p.descent = layout.descent;
    p.family = run.font.family;
    p.weight = run.font.weight;
    // The override replaces the glyph colour only; underline, strikethrough and background keep
    // the run's colours.
    p.color = color_override ? *color_override : run.color;
    if (run.underline) {
        p.underline = run.underline->thickness;
        p.underline_color = run.underline->color;
        p.underline_wavy = run.underline->wavy;
    }
    p.strikethrough = run.strikethrough.has_value();
    p.strikethrough_color = run.strikethrough;
    p.font = std::move(font);
    p.ink_boxes = layout.fonts.empty();
    return p;
}

// One row: `row` is the row's box (left at the row's start, top at the row's top).
void paint_row(std::vector<Primitive>& out, std::vector<PaintGlyph> const& glyphs, std::vector<TextRun> const& runs, Bounds row,
               LineLayout const& layout, float font_size, Hsla const* color_override) {
    // The lookups below clamp to runs.size() - 1, which would wrap around for an empty list.
    if (runs.empty())
        return;
    paint_backgrounds(out, glyphs, runs, row);
    float baseline = row.top() + (row.size.height - layout.ascent - layout.descent) / 2 + layout.ascent;
    std::optional<std::size_t> current;
    NativeFont const* current_font = nullptr;
    GlyphRunPrimitive* open = nullptr;
    for (auto const& g : glyphs) {
        auto font = font_of(g);
        // A primitive carries one style and one face, so a change of either opens a new one.
        // `open` points into `out` and is set again after each push_back, which may move the
        // elements.
        if (!current || *current != g.run || font.get() != current_font) {
            current = g.run;
            current_font = font.get();
            TextRun const& run = runs[std::min(g.run, runs.size() - 1)];
            out.push_back(glyph_run_of(run, {row.left(), baseline}, layout, font_size, color_override, std::move(font)));
            open = &std::get<GlyphRunPrimitive>(out.back());
        }
        add_glyph(*open, g);
    }
}

}

// The "…" that ends a cut row, shaped in the font of the run it follows.
std::shared_ptr<LineLayout const> TextBlock::ellipsis(TextRun const& after) const {
    static constexpr std::string_view mark = "\u2026";
    TextRun run = after;
    // The copied run still has the length of the text it came from; the shaper needs the mark's
    // own byte count.
    run.length = mark.size();
    if (cache)
        return cache->shape(*shaper, mark, style.size, {run});
    return std::make_shared<LineLayout const>(shaper->shape_line(mark, style.size, std::span(&run, 1)));
}

std::vector<Primitive> TextBlock::paint(Bounds box, Hsla const* color_override) const {
    std::vector<Primitive> out;
    auto const& lines = wrapped(box.size.width);
    float lh = line_height();
    std::size_t max_rows = style.line_clamp > 0 ? style.line_clamp : SIZE_MAX, row_index = 0;
    float y = box.top();
    // Cut glyphs hold a raw pointer to the mark's layout, and without a cache this list is its
    // only owner.
    std::vector<std::shared_ptr<LineLayout const>> marks;  // the ellipses used, alive until painted
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto const& line = lines[li].line;
        auto const& line_runs = lines[li].runs;
        auto const& layout = line.layout();
        for (std::size_t row = 0; row < line.row_count() && row_index < max_rows; ++row, ++row_index) {
            std::vector<PaintGlyph> glyphs;
            for (auto const& g : line.row_glyphs(row))
                glyphs.push_back({g.glyph, g.run, &layout});
            float row_w = line.row_width(row);
            // True only when the clamp really hides something: with a clamp of 2, the second of
            // three rows qualifies, but the second of two does not.
            bool last_kept = row_index + 1 == max_rows && (row + 1 < line.row_count() || li + 1 < lines.size());
            // Ellipsis on a row that does not fit, and on the last kept row of a clamp.
            if ((style.ellipsis && row_w > box.size.width + 0.01f) || (last_kept && style.ellipsis)) {
                std::size_t run = glyphs.empty() ? 0 : glyphs.back().run;
                auto const& mark = *marks.emplace_back(ellipsis(line_runs[std::min(run, line_runs.size() - 1)]));
                row_w = cut_with_ellipsis(glyphs, mark, box.size.width, run);
            }
            // Alignment uses the width after the cut. A 60 px row in a 100 px box moves by 20 when
            // centred and by 40 at the end.
            float dx = 0;
            if (style.align == TextAlign::Center)
                dx = (box.size.width - row_w) / 2;
            else if (style.align == TextAlign::End || style.align == TextAlign::Right)
                dx = box.size.width - row_w;
            paint_row(out, glyphs, line_runs, {{box.left() + dx, y}, {row_w, lh}}, layout, style.size, color_override);
            y += lh;
        }
    }
    return out;
}

std::optional<std::size_t> TextBlock::index_at(Bounds box, Point p) const {
    // Only the top and left are tested here; a point past the right edge is left to the line's hit
    // test, and one below the last row runs out of the loop.
    if (p.y < box.top() || p.x < box.left())
        return std::nullopt;
    auto const& lines = wrapped(box.size.width);
    float lh = line_height();
    std::size_t max_rows = style.line_clamp > 0 ? style.line_clamp : SIZE_MAX, row_index = 0;
    float y = box.top();
    std::size_t offset = 0;  // of the hard line in the content
    for (auto const& block_line : lines) {
        auto const& line = block_line.line;
        for (std::size_t row = 0; row < line.row_count() && row_index < max_rows; ++row, ++row_index, y += lh) {
            if (p.y >= y + lh)
                continue;
            float row_w = line.row_width(row), dx = 0;
            if (style.align == TextAlign::Center)
                dx = (box.size.width - row_w) / 2;
            else if (style.align == TextAlign::End || style.align == TextAlign::Right)
                dx = box.size.width - row_w;
            // Converts the point to the hard line's own space, where its first row is at 0: with
            // 20 px rows, a point 5 px into row 1 becomes y 25, wherever the line sits in the
            // block.
            auto at = line.index_for_position({p.x - box.left() - dx, row * line.line_height() + (p.y - y)});
            if (!at)
                return std::nullopt;
            return offset + *at;
        }
        offset += line.layout().length + 1;
    }
    return std::nullopt;
}

std::vector<Primitive> paint_wrapped_line(WrappedLine const& line, std::vector<TextRun> const& runs, Point origin,
                                          Hsla const* color_override, std::optional<float> row_height) {
    std::vector<Primitive> out;
    auto const& layout = line.layout();
    // A given row height changes the row spacing and the background height, and paint_row()
    // centres the text within it; the wrapping stays as it was.
    float lh = row_height.value_or(line.line_height());
    for (std::size_t row = 0; row < line.row_count(); ++row) {
        std::vector<PaintGlyph> glyphs;
        for (auto const& g : line.row_glyphs(row))
            glyphs.push_back({g.glyph, g.run, &layout});
        paint_row(out, glyphs, runs, {{origin.x, origin.y + row * lh}, {line.row_width(row), lh}}, layout, layout.font_size,
                  color_override);
    }
    return out;
}

}

// text: shaping behind an interface, and the line layouts built on it.
//
// A TextShaper turns one hard line (no line breaks) with styled runs into glyphs with x
// positions and byte indices; the real host's shaper is Pango, tests use the monospace
// shaper below so widths are exact. A glyph is one cluster; the monospace shaper makes
// one per grapheme, a real shaper may make several (a mark drawn from another font). Right-to-left glyphs are in
// visual order with their byte index, so x falls as the index rises.
//
// WrappedLine wraps a shaped line at a width (where Unicode's line breaking allows, or at
// a grapheme boundary inside a word that does not fit) and answers hit tests: the
// grapheme under a point (exact, or nothing) and the nearest grapheme boundary, the caret
// position of a byte index, and line geometry. A shaped cluster can be finer than a
// grapheme (a mark drawn from another font than its base): hit tests never answer inside
// a grapheme.
#pragma once

#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/style.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct Font {
    std::string family = "Geist";
    std::vector<std::string> fallbacks;
    int weight = 400;
    bool italic = false;
    std::vector<FontFeature> features;
    bool operator==(Font const&) const = default;
};

struct Underline {
    Hsla color;
    float thickness = 1;
    bool wavy = false;
    bool operator==(Underline const&) const = default;
};

struct TextRun {
    std::size_t length = 0;  // bytes
    Font font;
    Hsla color = black();
    std::optional<Underline> underline;
    std::optional<Hsla> strikethrough;
    std::optional<Hsla> background;
    bool operator==(TextRun const&) const = default;
};

// A face at a size, as the shaper found it (fallbacks included); painting draws glyph
// indices with it. Opaque here: only the shaper and the Cairo replay look inside.
struct NativeFont;

// One glyph of a cluster that is drawn with more than one (a base and its marks, a
// ligature split over clusters), placed from the cluster's left edge and the baseline.
struct GlyphPart {
    std::uint32_t id = 0;
    float dx = 0;
    float dy = 0;  // downward
};

struct ShapedGlyph {
    std::uint32_t id = 0;  // the scalar for the monospace shaper, a glyph index for real fonts
    std::size_t index = 0;  // byte index of the cluster in the line
    float x = 0;            // left edge
    float advance = 0;
    bool rtl = false;
    std::uint32_t font = 0;        // index into LineLayout::fonts; 0 when there are none
    std::uint32_t first_part = 0;  // the cluster is drawn by LineLayout::parts[first_part, + part_count),
    std::uint32_t part_count = 0;  // or by `id` at x alone when part_count is 0
};

struct ShapedRun {
    std::size_t run = 0;  // index into the runs given
    std::vector<ShapedGlyph> glyphs;
};

struct LineLayout {
    float font_size = 0;
    float width = 0;
    float ascent = 0;
    float descent = 0;
    std::size_t length = 0;  // bytes
    std::vector<ShapedRun> runs;
    std::vector<std::shared_ptr<NativeFont const>> fonts;  // empty for the monospace shaper
    std::vector<GlyphPart> parts;
};

class TextShaper {
public:
    virtual ~TextShaper();
    // An empty layout when shaping fails.
    virtual LineLayout shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) = 0;
};

// Every grapheme is one cluster and advances 0.6 × size (ideographs and emoji 1.0 × size); ascent 0.8 ×
// size, descent 0.2 × size. Hebrew and Arabic runs are laid right to left.
class MonospaceShaper final : public TextShaper {
public:
    LineLayout shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) override;
};

struct WrapPoint {
    std::size_t glyph = 0;  // index into the flattened glyph list where a new row starts
};

class WrappedLine {
public:
    WrappedLine() = default;
    WrappedLine(LineLayout layout, std::string_view text, std::optional<float> wrap_width, float line_height);
    // Shares a shaped line: wrapping one layout at several widths shapes it once.
    WrappedLine(std::shared_ptr<LineLayout const> layout, std::string_view text, std::optional<float> wrap_width,
                float line_height);

    LineLayout const& layout() const { return *m_layout; }
    std::size_t row_count() const { return m_rows.size(); }
    float line_height() const { return m_line_height; }
    Size size() const;
    float row_width(std::size_t row) const;
    // Byte range of a row.
    std::pair<std::size_t, std::size_t> row_range(std::size_t row) const;

    // The start of the grapheme under a point (relative to the line's top left), or
    // nothing when the point is beside the text.
    std::optional<std::size_t> index_for_position(Point p) const;
    // The grapheme boundary nearest to a point.
    std::size_t closest_index_for_position(Point p) const;
    bool is_grapheme_boundary(std::size_t index) const;
    // The last grapheme boundary at or before `index`.
    std::size_t grapheme_start(std::size_t index) const;
    // The caret position of a byte index (top of its row); an index inside a cluster
    // snaps to the cluster's start.
    Point position_for_index(std::size_t index) const;

    struct Glyph {
        ShapedGlyph glyph;
        std::size_t run = 0;
    };
    std::vector<Glyph> const& glyphs() const { return m_glyphs; }
    // Glyphs of a row with x relative to the row's start.
    std::vector<Glyph> row_glyphs(std::size_t row) const;

private:
    struct Row {
        std::size_t first = 0, end = 0;  // glyph indices
        float x0 = 0;                    // x of the row's first glyph in the unwrapped line
        float width = 0;
    };
    std::size_t row_of_index(std::size_t index) const;
    std::shared_ptr<LineLayout const> m_layout;
    std::vector<Glyph> m_glyphs;  // logical order
    std::vector<Row> m_rows;
    std::vector<std::size_t> m_graphemes;  // boundaries of the line's text
    float m_line_height = 0;
};

}

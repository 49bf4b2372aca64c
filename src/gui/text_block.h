// text_block: the text of one Text element, shaped once per frame and wrapped at the
// widths layout asks about. Hard line breaks start new lines; line clamp keeps the first
// rows; ellipsis cuts the one row at the box width and ends it with "…".
#pragma once

#include "gui/display_list.h"
#include "gui/layout.h"
#include "gui/style.h"
#include "gui/text.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gui {

// Shaped lines kept from one frame to the next: a line shaped in this frame or the last
// one is not shaped again. Keyed by the text, the size and the runs' fonts and lengths.
class LineCache {
public:
    std::shared_ptr<LineLayout const> shape(TextShaper& shaper, std::string_view text, float size,
                                            std::vector<TextRun> const& runs);
    // Called once per frame: lines not used in the frame before go.
    void end_frame();

private:
    std::unordered_map<std::string, std::shared_ptr<LineLayout const>> m_current;
    std::unordered_map<std::string, std::shared_ptr<LineLayout const>> m_previous;
};

struct BlockLine {
    WrappedLine line;
    std::vector<TextRun> runs;  // the runs of this hard line
};

// One shaped line painted with its top left at `origin`, a row per line height (the
// line's own unless `row_height` is given): run backgrounds as quads over the whole row
// first (not just the glyphs' height), then the glyph runs with their faces, colours,
// underlines (straight or wavy) and strikethroughs. For components that keep their own
// lines (the text field, the editor).
std::vector<Primitive> paint_wrapped_line(WrappedLine const& line, std::vector<TextRun> const& runs, Point origin,
                                          Hsla const* color_override = nullptr,
                                          std::optional<float> row_height = std::nullopt);

struct TextBlock {
    TextShaper* shaper = nullptr;
    LineCache* cache = nullptr;  // may be null: then every block shapes its own lines
    std::string content;
    std::vector<TextRun> runs;
    ResolvedTextStyle style;

    float line_height() const { return style.line_height.in_px(style.size); }
    std::vector<BlockLine> wrap(std::optional<float> width) const;
    Measurement measure(KnownSize known, AvailableSize available) const;
    // The run backgrounds and glyph runs of the block in a box, with alignment, clamp and
    // ellipsis.
    std::vector<Primitive> paint(Bounds box, Hsla const* color_override) const;
    // The byte index (into the content) of the grapheme under a point of a box laid out
    // as paint() lays it out; none beside the text, below it, or past a clamp.
    std::optional<std::size_t> index_at(Bounds box, Point p) const;

private:
    // Shaping is the costly part: it is done once, and the last wraps are kept.
    struct Wrapped {
        std::optional<float> width;
        std::vector<BlockLine> lines;
    };
    std::vector<BlockLine> const& wrapped(std::optional<float> width) const;
    void shape() const;
    float widest_word() const;
    std::shared_ptr<LineLayout const> ellipsis(TextRun const& after) const;
    mutable std::vector<std::pair<std::shared_ptr<LineLayout const>, std::vector<TextRun>>> m_shaped;
    mutable bool m_is_shaped = false;
    mutable std::vector<Wrapped> m_wraps;
    mutable std::optional<float> m_widest_word;
    std::vector<TextRun> effective_runs(std::string_view line, std::size_t offset) const;
};

}

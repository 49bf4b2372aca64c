// Laying out only the rows near what the window shows. A keystroke in a long document
// then lays out, prepaints and paints a window's worth of rows, not the whole document:
// rows within half a window height of the visible part are drawn, the rest stand as
// spacers of the height each had when it was last laid out at the column's width (or a
// guess from its text). The caret's row and the rows beside it are always drawn, so the
// caret can be revealed and moved up and down from wherever it is; every drawn row records
// its geometry as before, and hit tests only ever meet rows on screen.
#include "ui/editor/element/near_rows.h"
#include "ui/editor/element/parts.h"

#include "gui/window.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

namespace zorv_ui::editor::element {
namespace {

using gui::px;

// The row holding the block.
std::size_t row_of(std::vector<RowSpan> const& rows, std::size_t block) {
    auto it = std::upper_bound(rows.begin(), rows.end(), block, [](std::size_t b, RowSpan const& r) { return b < r.first; });
    return it == rows.begin() ? 0 : static_cast<std::size_t>(it - rows.begin()) - 1;
}

// The rows drawn wherever they lie: the caret's and its neighbours, the lifted block's,
// the one a table menu belongs to.
std::vector<std::size_t> kept_rows(Editor const& e, std::vector<RowSpan> const& rows) {
    std::vector<std::size_t> out;
    if (auto block = e.caret_block_of(e.head())) {
        std::size_t const r = row_of(rows, *block);
        if (r > 0)
            out.push_back(r - 1);
        out.push_back(r);
        if (r + 1 < rows.size())
            out.push_back(r + 1);
    }
    if (e.drag.active())
        out.push_back(row_of(rows, e.drag.unit.first));
    if (e.table_menu)
        out.push_back(row_of(rows, e.table_menu->cell));
    std::sort(out.begin(), out.end());
    return out;
}

gui::Div measured(gui::Div row, std::shared_ptr<NearRows> const& near, std::optional<gui::ScrollHandle> const& scroll,
                  std::size_t index, std::optional<float> guess, bool first, bool last) {
    return std::move(row).child(gui::div().absolute().top(px(0)).left(px(0)).size_full().on_prepaint(
        [near, scroll, index, guess, first, last](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
            near->fresh.emplace_back(index, b.size.height);
            if (guess && scroll && b.bottom() <= scroll->bounds().top())
                near->shift += b.size.height - *guess;
            if (first)
                near->near_top = b.top();
            if (last)
                near->near_bottom = b.bottom();
            return {};
        }));
}

gui::Div keeper(std::shared_ptr<NearRows> const& near, std::optional<gui::ScrollHandle> scroll, std::size_t count) {
    return gui::div().absolute().top(px(0)).left(px(0)).size_full().on_prepaint(
        [near, scroll, count](gui::Bounds b, gui::Window& w, gui::App&) mutable -> std::any {
            auto& k = *near;
            for (auto const& [row, height] : k.fresh)
                if (row < k.heights.size())
                    k.heights[row] = NearRows::Measured{b.size.width, height};
            k.fresh.clear();
            k.width = b.size.width;
            k.top = b.top();
            // The caret's reveal and the shift below move the scroll after this frame was
            // laid out: the next one measures from the offset this one was laid out at.
            k.offset = k.laid_offset;
            if (float const shift = std::exchange(k.shift, 0.f); scroll && std::abs(shift) > 0.01f) {
                auto const at = scroll->offset();
                float const y = std::clamp(at.y - shift, -std::max(0.f, scroll->max_offset().y), 0.f);
                scroll->set_offset({at.x, y});
                w.refresh();
            }
            float const from = std::max(b.top(), 0.f), to = std::min(b.bottom(), w.viewport().height);
            if (from >= to)
                return {};
            bool const covered = k.near && (k.near->first == 0 || k.near_top <= from + 0.5f) &&
                                 (k.near->second + 1 >= count || k.near_bottom >= to - 0.5f);
            // The column moved since the last frame, or the rows above the ones drawn were
            // taller or shorter than their spacers: what shows now is drawn next frame.
            if (!covered)
                w.refresh();
            return {};
        });
}

}

std::vector<gui::Div> near_rows(Frame const& f, std::vector<RowSpan> const& rows, std::function<gui::Div(std::size_t)> const& make) {
    auto const& e = f.editor;
    auto& k = *e.near;
    k.heights.resize(rows.size());
    k.fresh.clear();
    k.near.reset();
    k.shift = 0;
    float const window = f.window.viewport().height;
    // Where the column stands now: where it stood, moved as far as the scroll moved since.
    float top = k.width > 0 ? k.top : 0.f;
    if (k.width > 0 && e.scroll)
        top += e.scroll->offset().y - k.offset;
    k.laid_offset = e.scroll ? e.scroll->offset().y : 0.f;
    float const from = -top - window / 2, to = -top + window * 1.5f;
    auto const kept = kept_rows(e, rows);
    std::vector<bool> drawn(rows.size(), false);
    float y = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto const& m = k.heights[r];
        float const height = m && m->width == k.width ? m->height : rows[r].guess;
        if (y + height >= from && y <= to) {
            drawn[r] = true;
            if (!k.near)
                k.near = std::pair{r, r};
            k.near->second = r;
        }
        y += height;
    }
    for (auto r : kept)
        drawn[r] = true;
    std::vector<gui::Div> out;
    float skipped = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!drawn[r]) {
            auto const& m = k.heights[r];
            skipped += m && m->width == k.width ? m->height : rows[r].guess;
            continue;
        }
        if (skipped > 0)
            out.push_back(gui::div().flex_shrink_none().h(skipped));
        skipped = 0;
        bool const first = k.near && k.near->first == r, last = k.near && k.near->second == r;
        auto const& m = k.heights[r];
        std::optional<float> guess;
        if (!(m && m->width == k.width))
            guess = rows[r].guess;
        out.push_back(measured(make(r), e.near, e.scroll, r, guess, first, last));
    }
    if (skipped > 0)
        out.push_back(gui::div().flex_shrink_none().h(skipped));
    out.push_back(keeper(e.near, e.scroll, rows.size()));
    return out;
}

float guess_height(Frame const& f, view::Block const& b, Look const& look, float gap) {
    float const column = f.editor.near->width > 0 ? f.editor.near->width : f.window.viewport().width;
    float const indent = 18.f * static_cast<float>(b.containers.size());
    float const per_line = std::max(8.f, std::floor((column - indent) / (look.size * (look.mono ? 0.6f : 0.5f))));
    float lines = 0;
    std::size_t from = 0;
    while (true) {
        auto const cut = b.text.find('\n', from);
        auto const length = (cut == std::string::npos ? b.text.size() : cut) - from;
        lines += std::max(1.f, std::ceil(static_cast<float>(length) / per_line));
        if (cut == std::string::npos)
            break;
        from = cut + 1;
    }
    float extra = 0;
    if (view::is<view::Code>(b.kind))
        extra = 22;
    else if (view::is<view::Rule>(b.kind))
        return gap + 17;
    else if (view::is<view::Picture>(b.kind))
        return gap + (f.editor.file_paths ? 360.f : 38.f);
    return gap + lines * look.line_height + extra;
}

}

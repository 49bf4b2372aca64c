/*
 * Measures, lays out and paints the text of one editor block. A Look chosen from the block's kind
 * and containers, together with the styled runs built from the editor state, feeds both the
 * measuring and the prepaint step, so the two must use the same wrap width. Prepaint turns that
 * text into geometry, collects fills and carets, and writes the painted bounds and caret position
 * back into the editor, scrolling to the caret if asked. Paint then only draws what prepaint left
 * in a std::any.
 */
#include "ui/editor/element/block_text.h"

#include "ui/editor/element/shapes.h"

#include "ui/field/layout.h"
#include "ui/field/text_field.h"
#include "ui/field/look.h"
#include "ui/field/paint.h"

#include "gui/window.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace zorv_ui::editor::element {
namespace {

// An empty string counts as white too, which lets an empty source show the placeholder.
bool is_white(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

gui::Font font_for(bool mono, Theme const& theme, int weight, bool italic) {
    gui::Font f = mono ? Theme::mono_font(theme) : Theme::sans_font(theme);
    f.fallbacks = Theme::font_fallbacks(theme).value_or(std::vector<std::string>{});
    f.weight = weight;
    f.italic = italic;
    return f;
}

// The cases are the numeric values of highlight::Token, so reordering that enum would shift the
// colours without a compile error. A value without a case keeps the look's colour and turns
// italic.
gui::TextRun token_run(std::size_t length, highlight::Token token, Look const& look, Theme const& theme) {
    gui::Hsla color = look.color;
    bool italic = false;
    int weight = look.weight;
    switch (static_cast<int>(token)) {
    case 0: case 6: case 12: color = theme.accent_ink; break;
    case 1: case 11: color = theme.ok; break;
    case 2: color = theme.warn; break;
    case 3: color = theme.muted; italic = true; break;
    case 4: case 7: color = theme.blue; break;
    case 5: color = theme.ink2; break;
    case 8: case 10: color = theme.ink; weight = 700; break;
    default: italic = true; break;
    }
    gui::TextRun run;
    run.length = length;
    run.font = font_for(true, theme, weight, italic);
    // Whatever features the theme's mono font brings are dropped for highlighted code.
    run.font.features.clear();
    run.color = color;
    return run;
}

// Builds one run and, for chips and inline code, also appends a fill for `display` to
// `backgrounds`. A highlighted token returns early, with neither a fill nor the flags below.
gui::TextRun styled_run(std::size_t length, view::Style const& style, bool composed, Look const& look,
                        Theme const& theme, std::vector<Background>& backgrounds, Range display) {
    if (style.token)
        return token_run(length, *style.token, look, theme);
    // Strong text must stand out from its surroundings: a base weight of 400 becomes 600, but in a
    // heading of 600 it becomes 700.
    int const weight = style.strong ? (look.weight >= 600 ? 700 : 600) : look.weight;
    bool const muted = style.picture;
    gui::TextRun run;
    run.length = length;
    run.font = font_for(look.mono || style.code, theme, weight, style.emphasis || muted);
    if (style.note)
        run.font.features = {gui::FontFeature{"sups", 1}};
    // Links and notes win over the muted picture colour. The strikethrough below copies this
    // colour, so it has to be settled first.
    run.color = style.link || style.note ? theme.accent_ink : muted ? theme.muted : look.color;
    // A web link is underlined, any other link is drawn as a chip with a soft background. The chip
    // also takes the place of the code background, so one run never gets both.
    bool const chip = style.link && !std::holds_alternative<view::WebLink>(*style.link);
    if (style.link && std::holds_alternative<view::WebLink>(*style.link))
        run.underline = gui::Underline{theme::with_opacity(theme.accent_ink, 0.45f), 1, false};
    if (chip)
        backgrounds.push_back({display, theme.accent_soft});
    else if (style.code && !look.mono)
        backgrounds.push_back({display, theme.code});
    if (style.strike)
        run.strikethrough = run.color;
    // Set last, so that text being composed shows its own underline even inside a web link.
    if (composed)
        run.underline = gui::Underline{run.color, 1, false};
    return run;
}

// Carried from prepaint to paint. The geometry is shared with the editor's `painted` entry for the
// block and must not change afterwards.
struct Prepainted {
    std::shared_ptr<field::Geometry const> geometry;
    std::vector<field::Fill> backgrounds;
    std::vector<field::Fill> quads;
    field::Carets carets;
    std::optional<field::Fill> caret;
    float line_height = 0;
};

// One rectangle per span, a full line height tall, moved from layout coordinates to the origin
// `o`.
std::vector<field::Fill> spans_of(field::Geometry const& g, std::size_t a, std::size_t b, float extent, gui::Point o,
                                  gui::Hsla color) {
    std::vector<field::Fill> out;
    for (auto const& s : g.selection_spans(a, b, extent))
        out.push_back({{{o.x + s.x0, o.y + static_cast<float>(s.row) * g.line_height}, {s.x1 - s.x0, g.line_height}}, color});
    return out;
}

// Moves a scroll offset so that [lo, hi] lies inside [edge_lo, edge_hi]; the result clamped
// between minus the largest offset and 0.
float revealed(float offset, float lo, float hi, float edge_lo, float edge_hi, float largest) {
    // If both ends stick out, `hi` wins. With offset 0, `hi` 120, `edge_hi` 100 and `largest` 50
    // the result is -20; a `hi` of 200 would ask for -100 and is clamped to -50.
    if (hi > edge_hi)
        offset -= hi - edge_hi;
    else if (lo < edge_lo)
        offset += edge_lo - lo;
    return std::clamp(offset, -std::max(0.f, largest), 0.f);
}

// Scrolls sideways inside the table that holds the block, then vertically in the editor. Offsets
// are zero or negative, and a refresh is requested only when one really changed, so a spot already
// in view causes no further frame.
void reveal(Editor& e, std::size_t index, gui::Bounds spot, gui::Window& window) {
    if (view::is<view::Cell>(e.blocks[index].kind)) {
        // Counts the tables up to and including this one, as `table_scrolls` is looked up in
        // document order. A table is counted at its first cell, the one whose predecessor is no
        // cell or has another `whole`.
        std::size_t table = 0;
        for (std::size_t j = 0; j < index; ++j)
            if (view::is<view::Cell>(e.blocks[j].kind) &&
                (j == 0 || !view::is<view::Cell>(e.blocks[j - 1].kind) || e.blocks[j - 1].whole != e.blocks[j].whole))
                ++table;
        // The loop stops before `index`, so a block that is itself the first cell of its table is
        // counted here. A cell of the third table gives 3 and uses scroll 2.
        if (!(index > 0 && view::is<view::Cell>(e.blocks[index - 1].kind) && e.blocks[index - 1].whole == e.blocks[index].whole))
            ++table;
        if (table > 0 && table - 1 < e.table_scrolls.size()) {
            auto& s = e.table_scrolls[table - 1];
            auto b = s.bounds();
            // Without a width the scroll area has no edges to measure against.
            if (b.size.width > 0) {
                auto off = s.offset();
                // Keeps 24 units free on either side of the spot, so the caret does not stick to
                // the table's edge.
                float x = revealed(off.x, spot.left() - 24, spot.left() + 24, b.left(), b.right(), s.max_offset().x);
                if (x != off.x) {
                    s.set_offset({x, off.y});
                    window.refresh();
                }
            }
        }
    }
    if (e.scroll && e.scroll->bounds().size.height >= 1) {
        auto& s = *e.scroll;
        auto b = s.bounds();
        // One line of context above or below the spot, but at most a quarter of the view: a 20
        // high line gets 20 in a view of 400 and 10 in a view of 40.
        float const margin = std::min(b.size.height / 4, spot.size.height);
        auto off = s.offset();
        float y = off.y;
        if (spot.bottom() + margin > b.bottom())
            y -= spot.bottom() + margin - b.bottom();
        else if (spot.top() - margin < b.top())
            y += b.top() - (spot.top() - margin);
        y = std::clamp(y, -std::max(0.f, s.max_offset().y), 0.f);
        if (y != off.y) {
            s.set_offset({off.x, y});
            window.refresh();
        }
    }
}

std::any prepaint(gui::Entity<Editor> const& editor, std::size_t index, Look const& look, bool fit, gui::Bounds bounds,
                  gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto text = shown(editor.read(), index, look, theme);
    std::optional<float> wrap;
    // The same width less 2 as in the measuring step. Another value could wrap into a different
    // number of rows than the measured height has room for.
    if (!fit)
        wrap = std::max(bounds.size.width - 2, 1.f);
    Prepainted out;
    out.line_height = look.line_height;
    out.geometry = editor.read().shapes->laid_out(window.text_shaper(), *text.text, text.runs, look.size, look.line_height, wrap);
    auto const& g = *out.geometry;
    gui::Point const o = bounds.origin;
    float const w = bounds.size.width;
    // These come from the styles and are kept apart from `quads`, so that matches and selections
    // are painted above them.
    for (auto const& bg : text.backgrounds)
        for (auto& q : spans_of(g, bg.display.start, bg.display.end, w, o, bg.color))
            out.backgrounds.push_back(q);
    editor.update(app, [&](Editor& e, Cx&) {
        if (index >= e.blocks.size())
            return;
        auto const& b = e.blocks[index];
        auto const r = b.content;
        // A match or selection may span several blocks; it is cut to this block's content before
        // being mapped to display offsets.
        auto clamp_display = [&](std::size_t a, std::size_t z) {
            return std::pair{b.to_display(std::max(a, r.start)), b.to_display(std::min(z, r.end))};
        };
        auto const* f = e.find ? &*e.find : nullptr;
        for (std::size_t m = 0; m < e.found.size(); ++m) {
            auto const& match = e.found[m];
            // The comparison includes the ends, so a range that only touches the block passes as
            // well.
            if (!(match.start <= r.end && r.start <= match.end))
                continue;
            auto [da, db] = clamp_display(match.start, match.end);
            bool const current = f && f->current == m;
            auto color = current ? theme::with_opacity(theme.accent, theme.dark ? 0.35f : 0.22f) : theme.warn_soft;
            for (auto& q : spans_of(g, da, db, w, o, color))
                out.quads.push_back(q);
        }
        bool const own = e.focused && !e.disabled;
        // The editor's own selection is hidden while text is being composed, and when the editor
        // is disabled or not focused.
        if (own && e.start < e.end && !e.marked && e.start <= r.end && r.start <= e.end) {
            std::size_t const da = b.to_display(std::max(e.start, r.start));
            // A selection that goes on past this block ends one beyond the text: a text of 5 bytes
            // gives 6, which differs from a selection stopping exactly at the text's end.
            std::size_t const db = e.end > r.end ? b.text.size() + 1 : b.to_display(e.end);
            auto color = window.is_active() ? theme::with_opacity(theme.accent, theme.dark ? 0.35f : 0.22f) : theme.sel;
            for (auto& q : spans_of(g, da, db, w, o, color))
                out.quads.push_back(q);
        }
        // An offset can touch two blocks, so caret_block_of decides which single one owns the
        // caret.
        bool const caret_here = e.start == e.end && e.caret_block_of(e.end) == index;
        std::optional<gui::Bounds> spot;
        if (caret_here) {
            auto pos = g.position(b.to_display(e.end), true);
            float const x = o.x + pos.x, y = o.y + static_cast<float>(pos.row) * look.line_height;
            // The spot is kept even when the caret is not drawn, during a blink or in an inactive
            // window, because `caret_bounds` and the scrolling below need it.
            spot = gui::Bounds{{x, y}, {1, look.line_height}};
            if (own && window.is_active() && e.caret_visible) {
                auto const caret = field::Metrics::for_size({}, look.size);
                float const ch = caret.caret_height;
                out.caret = field::Fill{{{x, y + (look.line_height - ch) / 2}, {caret.caret_width, ch}}, theme.accent};
            }
        }
        // A match the find bar chose is a selection, not a caret, and the keyboard is in the
        // find field: it is brought into view by its head all the same.
        bool const searching = e.find && e.find->field && window.is_focused(e.find->field->read().focus_handle);
        if (!caret_here && searching && e.reveal_caret && e.caret_block_of(e.head()) == index) {
            auto pos = g.position(b.to_display(e.head()), true);
            gui::Bounds const head{{o.x + pos.x, o.y + static_cast<float>(pos.row) * look.line_height}, {1, look.line_height}};
            // Cleared before scrolling, so one request moves the view once and the user can scroll
            // away afterwards.
            e.reveal_caret = false;
            reveal(e, index, head, window);
        }
        // The selection of another cursor is drawn in each block it touches, but its caret only in
        // the block that owns its head.
        for (auto const& c : e.others) {
            std::size_t const a = std::min(c.anchor, c.head), z = std::max(c.anchor, c.head);
            if (a != z && a <= r.end && r.start <= z) {
                auto [da, db] = clamp_display(a, z);
                for (auto& q : field::Cursor::highlight(c, theme, g, {da, db}, o, w))
                    out.quads.push_back(q);
            }
            if (r.holds(c.head) && e.caret_block_of(c.head) == index) {
                auto pos = g.position(b.to_display(c.head), true);
                out.carets.add(c, index == 0, theme, window, o.x + pos.x, o.y + static_cast<float>(pos.row) * look.line_height,
                               look.line_height, bounds.top());
            }
        }
        // Keeps the layout and bounds of this frame with the editor, under the same index as the
        // block.
        if (index < e.painted.size())
            e.painted[index] = Painted{out.geometry, bounds};
        if (spot) {
            *e.caret_bounds = *spot;
            // The exchange runs before the focus test, so the request is used up even if the
            // editor lacks focus.
            if (std::exchange(e.reveal_caret, false) && e.focused)
                reveal(e, index, *spot, window);
        }
    });
    return out;
}

// Draws from back to front: style backgrounds, matches and selections, text, caret. Data of
// another type is ignored.
void paint(gui::Bounds bounds, std::any& data, gui::Window& window) {
    auto* p = std::any_cast<Prepainted>(&data);
    if (!p)
        return;
    auto clip = bounds;
    // The extra 4 on the right leaves room for a caret standing at the end of a full row.
    clip.size.width += 4;
    window.paint(gui::PushClip{clip, {}});
    for (auto const& q : p->backgrounds)
        field::paint_fill(window, q);
    for (auto const& q : p->quads)
        field::paint_fill(window, q);
    auto const& g = *p->geometry;
    for (std::size_t k = 0; k < g.lines.size(); ++k) {
        auto line = g.lines[k];
        // A line that wraps takes several rows, so its position comes from its first row and not
        // from `k`.
        gui::Point at{bounds.origin.x, bounds.origin.y + static_cast<float>(line.first_row) * g.line_height};
        field::paint_line(window, line.line(), line.runs(), at, p->line_height);
    }
    if (p->caret)
        field::paint_fill(window, *p->caret);
    // The clip ends before the other cursors are painted, so their drawing may reach outside the
    // block.
    window.paint(gui::PopClip{});
    p->carets.paint(window);
}

}

// Rounds down to half steps: 13.4 becomes 13 and 13.7 becomes 13.5.
float half_floor(float v) { return std::floor(v * 2) / 2; }

Look look_of(view::Block const& block, Theme const& theme) {
    float const body = field::body_size(theme);
    Look look{body, body * 1.45f, 400, theme.ink, false};
    if (auto const* h = std::get_if<view::Heading>(&block.kind)) {
        static constexpr float sizes[] = {22, 16, 14};
        static constexpr float heights[] = {1.25f, 1.3f, 1.35f};
        bool const big = h->level >= 1 && h->level <= 3;
        // The table sizes hold for a body of 13 and grow with it: at 15, level 1 gives 22 * 15 /
        // 13 = 25.38, floored to 25, with a line height of 31.25. Levels outside 1 to 3 get the
        // body size and differ by weight alone.
        look.size = half_floor((big ? sizes[h->level - 1] : 13.f) * (body / 13));
        look.line_height = look.size * (big ? heights[h->level - 1] : 1.45f);
        look.weight = 600;
        return look;
    }
    if (view::is<view::Code>(block.kind) || view::is<view::CodeLine>(block.kind)) {
        // A body of 13 gives size 12 and line height 19; a body of 16 gives 14.5 and 23.
        look.size = half_floor(body * 12 / 13);
        look.line_height = std::floor(look.size * 1.6f);
        look.mono = true;
        return look;
    }
    bool quoted = false, checked = false;
    for (auto const& c : block.containers) {
        if (std::holds_alternative<view::Quote>(c))
            quoted = true;
        else if (auto const* task = std::get_if<view::Task>(&std::get<view::Item>(c).mark); task && task->checked)
            checked = true;
    }
    // A checked task anywhere among the containers mutes the block, nested ones included, and wins
    // over a quote.
    look.color = checked ? theme.muted : quoted ? theme.ink2 : theme.ink;
    return look;
}

gui::TextRun plain_run(std::size_t length, bool mono, Theme const& theme, gui::Hsla color, int weight) {
    gui::TextRun run;
    run.length = length;
    run.font = font_for(mono, theme, weight, false);
    run.color = color;
    return run;
}

// Builds the text with its runs for both measuring and prepaint. `text` is set on every path, as
// the callers dereference it without a test.
Shown shown(Editor const& e, std::size_t index, Look const& look, Theme const& theme) {
    Shown out;
    if (index >= e.blocks.size()) {
        out.text = std::make_shared<std::string const>();
        return out;
    }
    // The placeholder stands in only for a single block with a blank source, and gives way as soon
    // as composing starts.
    if (e.blocks.size() == 1 && index == 0 && is_white(e.source) && !e.marked && !e.placeholder.empty()) {
        out.text = std::make_shared<std::string const>(e.placeholder);
        out.runs.push_back(plain_run(e.placeholder.size(), look.mono, theme, theme.muted, look.weight));
        return out;
    }
    auto const& b = e.blocks[index];
    out.text = std::make_shared<std::string const>(b.text);
    std::optional<Range> composed;
    if (e.marked && b.content.holds(e.marked->start))
        composed = Range{b.to_display(e.marked->start), b.to_display(e.marked->end)};
    // Runs carry a length but no position, so their order places them. The styles must therefore
    // follow one another from 0 without gaps; only a tail after the last one is filled in below.
    std::size_t covered = 0;
    for (auto const& run : b.styles) {
        std::vector<std::size_t> cuts{run.display.start, run.display.end};
        // A run is split where the composed text begins or ends, so that only that part is
        // underlined: a run 0..10 with composed text 3..6 gives 0..3, 3..6 and 6..10.
        if (composed)
            for (auto c : {composed->start, composed->end})
                if (c > run.display.start && c < run.display.end)
                    cuts.push_back(c);
        std::sort(cuts.begin(), cuts.end());
        // An empty composed range inside a run adds the same cut twice, which would make a run of
        // length 0.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            Range piece{cuts[k], cuts[k + 1]};
            bool const in = composed && composed->start <= piece.start && piece.end <= composed->end && !composed->empty();
            out.runs.push_back(styled_run(piece.size(), run.style, in, look, theme, out.backgrounds, piece));
            covered = std::max(covered, piece.end);
        }
    }
    if (covered < b.text.size())
        out.runs.push_back(plain_run(b.text.size() - covered, look.mono, theme, look.color, look.weight));
    return out;
}

gui::Div block_text(gui::Entity<Editor> const& editor, std::size_t index, Look const& look, bool fit, gui::Window& window) {
    gui::Div el;
    if (!fit)
        el.w(gui::percent(100));
    // The layout asks several times a frame, mostly at the same width: the styled text is
    // made once per frame, each width's size once.
    struct Measured {
        std::optional<Shown> text;
        // Keyed by the wrap width, with no value for text that does not wrap.
        std::vector<std::pair<std::optional<float>, gui::Size>> sizes;
    };
    el.measure([editor, index, look, fit, &window, memo = std::make_shared<Measured>()](
                   gui::KnownSize known, gui::AvailableSize available) -> gui::Measurement {
        // A width fixed by the layout goes before the available one. With neither, or with `fit`,
        // the text stays unwrapped.
        std::optional<float> width = known.width;
        if (!width && available.width.is_definite())
            width = available.width.value;
        bool const wraps = !fit && width;
        std::optional<float> wrap;
        if (wraps)
            wrap = std::max(*width - 2, 1.f);
        for (auto const& [w, size] : memo->sizes)
            if (w == wrap)
                return {wraps ? gui::Size{*width, size.height} : size, std::nullopt};
        if (!memo->text)
            memo->text = shown(editor.read(), index, look, Theme::of(window, window.app()));
        auto const& g = *editor.read().shapes->laid_out(window.text_shaper(), *memo->text->text, memo->text->runs,
                                                        look.size, look.line_height, wrap);
        // An empty text still takes one row, so an empty paragraph keeps its height.
        float const height = static_cast<float>(std::max<std::size_t>(g.rows.size(), 1)) * look.line_height;
        // The 2 added here match the 2 taken off before wrapping; a text without lines is 2 wide.
        float const w = wraps ? *width : (g.lines.empty() ? 2.f : g.widest_line + 2);
        memo->sizes.emplace_back(wrap, gui::Size{w, height});
        return {{w, height}, std::nullopt};
    });
    // The value returned by the prepaint handler is the `data` that the paint handler receives.
    return std::move(el)
        .on_prepaint([editor, index, look, fit](gui::Bounds b, gui::Window& w, gui::App& app) {
            return prepaint(editor, index, look, fit, b, w, app);
        })
        .on_paint([](gui::Bounds b, std::any& data, gui::Window& w, gui::App&) { paint(b, data, w); });
}

}

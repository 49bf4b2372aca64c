// The look and layout of each block kind, and the spacing between blocks.
#include "ui/markdown/view/drawer.h"

#include "ui/kit/icon.h"
#include "ui/kit/style.h"

#include "core/overloaded.h"
#include "gui/window.h"

#include <cmath>
#include <limits>

namespace zorv_ui::markdown {

namespace {

using gui::px;

// k is the font size a heading has when the theme's base text size is 13, and block() scales it to
// the actual base. line_height is a multiple of the resulting size, not a length.
struct HeadingLook {
    float k;
    float line_height;
};

// Level 4 and any value outside 1 to 3 share the default look, so an unexpected level still draws.
HeadingLook heading_look(std::uint8_t level) {
    switch (level) {
    case 1: return {22, 1.25f};
    case 2: return {16, 1.3f};
    case 3: return {14, 1.35f};
    default: return {13, 1.45f};
    }
}

// The gap above a block, by the block drawn before it and its own kind.
float gap_before(parse::Block const* previous, parse::Block const& block, bool tight) {
    // The first block of a list sits flush with its container, which brings its own padding.
    if (!previous)
        return 0;
    // The previous heading is asked before the block's own kind, so a heading pulls what follows
    // close to it even when that is another heading: a level 2 heading right after a level 1
    // heading gets 9, not 16.
    if (auto const* h = std::get_if<parse::Heading>(&previous->value))
        return h->level == 1 ? 9 : h->level <= 3 ? 6 : 5;
    if (auto const* h = std::get_if<parse::Heading>(&block.value))
        return h->level == 1 ? 22 : h->level == 2 ? 16 : h->level == 3 ? 14 : 13;
    // list() passes tight for the blocks inside an item. Quotes and alerts pass false, so their
    // paragraphs are 10 apart even when they stand inside a list item.
    return tight ? 4 : 10;
}

// Testing a against max - b cannot wrap, while testing a + b could. With a at the maximum and b =
// 1 the result stays at the maximum, so a list starting there repeats that number instead of
// continuing from 0.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Used only to measure the widest marker in list(). The markers themselves are drawn with the same
// tabular figures, and the two must agree or the measured column would not fit the numbers.
gui::Font marker_font(theme::Theme const& theme) {
    auto font = theme::Theme::sans_font(theme);
    font.features = kit::tabular_numbers();
    return font;
}

}

// Walks one list of blocks, at the document's level or nested in a quote, alert or list item. Only
// the outermost call handles estimates and the viewport. Nested calls follow the dry flag they are
// entered with: under it they return no elements but still register text and places.
std::vector<gui::Div> Drawer::blocks(parse::Blocks const& list, gui::Hsla color, bool tight) {
    std::vector<gui::Div> out;
    std::vector<Place> pending;
    parse::Block const* previous = nullptr;
    // The depth is raised before any block is walked and lowered at the end, so calls made from
    // block() see a value above 0 and are not taken for the document's own level.
    bool const top = depth++ == 0;
    for (auto const& b : list) {
        if (auto const* anchor = std::get_if<parse::Anchor>(&b.value)) {
            // An anchor has no height, gap or index of its own. It also does not become previous,
            // so a paragraph after a heading keeps the small gap even with an anchor between them.
            pending.emplace_back(std::in_place_type<AnchorPlace>, anchor->name);
            continue;
        }
        float const gap = gap_before(previous, b, tight);
        previous = &b;
        bool draw = true;
        if (top) {
            // The index is taken before the push, so it names the entry added next. The estimate,
            // the guess, the far record and the place map all use this same index for the element.
            top_index = estimates.size();
            estimates.push_back(step(gap) + estimate_of(b));
            draw = !kept || near_viewport(estimates.back(), out);
        }
        // An enclosing dry walk must stay dry, hence the "or" with the old value. The old value is
        // put back only after marked(), so the places of a skipped block are also handled dry.
        bool const was_dry = std::exchange(dry, dry || !draw);
        gui::Div element;
        if (top && kept && !draw)
            far_block(b, color, pending);
        else
            element = block(b, color, pending);
        // This has to follow block() or far_block(), because a heading adds its own anchor to
        // pending while it is walked. Emptying pending here keeps those places from being given to
        // the next block as well.
        auto here = marked(std::move(element), std::exchange(pending, {}));
        dry = was_dry;
        if (!draw || dry)
            continue;
        auto wrapped = gui::div().flex_col().padding({px(step(gap)), px(0), px(0), px(0)}).child(std::move(here));
        out.push_back(top && kept ? measured(std::move(wrapped)) : std::move(wrapped));
    }
    // Anchors after the last block have no element to attach to, so they get an empty one. At the
    // top level it counts as an element with estimate 0, so links to it can be resolved by index
    // like the others.
    if (!pending.empty()) {
        bool draw = true;
        if (top) {
            top_index = estimates.size();
            estimates.push_back(0);
            draw = !kept || near_viewport(0, out);
        }
        auto here = marked(gui::div(), std::move(pending));
        if (draw && !dry)
            out.push_back(top && kept ? measured(std::move(here)) : std::move(here));
    }
    if (top && kept)
        end_viewport(out);
    --depth;
    return out;
}

// Gives the height without the gap, which the caller adds. The cache is indexed by top_index, so
// that must be set for the block first.
float Drawer::estimate_of(parse::Block const& b) {
    if (!kept)
        return estimated_height(b, text_size, estimate_width);
    // Kept while the width and the text size stay: a guess goes over the block's whole text.
    auto& guesses = kept->guesses;
    // A height depends on both the wrapping width and the text size, so a change in either drops
    // all the guesses, not just this block's.
    if (guesses.width != estimate_width || guesses.size != text_size) {
        guesses.heights.clear();
        guesses.width = estimate_width;
        guesses.size = text_size;
    }
    if (guesses.heights.size() <= top_index)
        guesses.heights.resize(top_index + 1, -1);
    auto& h = guesses.heights[top_index];
    if (h < 0)
        h = estimated_height(b, text_size, estimate_width);
    return h;
}

// Called with dry already set. Either replays what an earlier walk added to the drawer or walks
// the block and records the difference. After both paths the selectables, places, ids and joint
// state must be the same, since the blocks that follow build on them.
void Drawer::far_block(parse::Block const& b, gui::Hsla color, std::vector<Place>& pending) {
    if (kept->far.size() <= top_index)
        kept->far.resize(top_index + 1);
    // The reference stays valid during the walk below: nested lists have a depth above 0 and do
    // not come back here, so nothing resizes the vector meanwhile.
    auto& record = kept->far[top_index];
    // These three are the state the walk reads from the blocks before it. If one differs, the
    // block may register its text differently, so the record is made again.
    if (record && record->join_before == join && record->in_list_before == was_in_list &&
        record->referenced_before == referenced.size()) {
        for (std::size_t i = 0; i < record->selectables.size(); ++i) {
            // A copy, because the handlers filled in below belong to this frame and must not end
            // up in the record.
            auto s = record->selectables[i];
            auto const& targets = record->targets[i];
            // The links follow through this frame's places.
            for (std::size_t j = 0; j < s.links.size() && j < targets.size(); ++j)
                if (auto f = follow(targets[j]))
                    s.links[j].follow = std::move(*f);
            selectables.push_back(std::move(s));
            link_targets.push_back(targets);
        }
        // emplace leaves an existing entry alone, so when a place occurs twice the first element
        // that holds it is the one links lead to.
        for (auto const& place : record->places)
            place_elements->emplace(place, top_index);
        pending.insert(pending.end(), record->pending.begin(), record->pending.end());
        referenced.insert(record->referenced.begin(), record->referenced.end());
        // Skips as many element ids as the walk took. Without this, code blocks, tables and
        // pictures further down would change their ids depending on whether this block was walked
        // or replayed.
        next_id += record->ids;
        join = record->join_after;
        was_in_list = record->in_list_after;
        return;
    }
    FarBlock made;
    made.join_before = join;
    made.in_list_before = was_in_list;
    made.referenced_before = referenced.size();
    auto const first = selectables.size();
    auto const first_pending = pending.size();
    auto const ids = next_id;
    // A full copy, since the set does not tell which notes were added. The difference is worked
    // out after the walk.
    auto const referenced_before = referenced;
    // Places noted during the walk go into the record. Those left in pending are kept apart,
    // because the caller gives them to marked() only after this returns, when noting is already
    // restored.
    auto* const outer = std::exchange(noting, &made.places);
    (void)block(b, color, pending);  // what it drew is gathered below
    noting = outer;
    made.selectables.assign(selectables.begin() + static_cast<std::ptrdiff_t>(first), selectables.end());
    made.targets.assign(link_targets.begin() + static_cast<std::ptrdiff_t>(first), link_targets.end());
    // A link's handler holds the view's kept state, which holds this record: the record
    // keeps only the targets, and each frame that adds it again makes the handlers anew.
    for (std::size_t i = 0; i < made.selectables.size(); ++i)
        for (std::size_t j = 0; j < made.selectables[i].links.size() && j < made.targets[i].size(); ++j)
            made.selectables[i].links[j].follow = {};
    made.pending.assign(pending.begin() + static_cast<std::ptrdiff_t>(first_pending), pending.end());
    for (auto n : referenced)
        if (!referenced_before.count(n))
            made.referenced.push_back(n);
    made.ids = next_id - ids;
    made.join_after = join;
    made.in_list_after = was_in_list;
    record = std::move(made);
}

// Each case must do its registering before it returns early for a dry walk: the returned element
// is then dropped, but the text, places and ids still count.
gui::Div Drawer::block(parse::Block const& b, gui::Hsla color, std::vector<Place>& pending) {
    return std::visit(zorv_core::Overloaded{
        [&](parse::Heading const& h) {
            auto const look = heading_look(h.level);
            // Scales to the theme and rounds to half a pixel. With a base of 14, level 1 gives 14
            // * 22 / 13 = 23.69, doubled 47.4, rounded 47, halved 23.5.
            float const size = std::round(theme.text_scale[2] * look.k / 13 * 2) / 2;
            pending.emplace_back(std::in_place_type<AnchorPlace>, h.anchor);
            return rich_text(h.runs, RunLook{theme.ink, size, look.line_height, 600});
        },
        [&](parse::Paragraph const& p) { return rich_text(p.runs, RunLook{color, text_size, 1.45f, 400}); },
        [&](parse::List const& l) { return list(l, color, {}); },
        [&](parse::Code const& c) { return code_block(c.text); },
        [&](parse::Quote const& q) {
            auto inner = blocks(q.blocks, theme.ink2, false);
            if (dry)
                return gui::div();
            // The zero minimum width lets the text column shrink below its content's natural
            // width, so long lines wrap beside the bar instead of pushing the quote wider.
            return gui::div()
                .flex()
                .flex_row()
                .gap(step(10))
                .child(gui::div().flex_shrink_none().w(step(3)).rounded(step(1.5f)).bg(theme.line2))
                .child(with_children(gui::div().flex().flex_col().flex_1().min_w(px(0)).text_color(theme.ink2), std::move(inner)));
        },
        [&](parse::Alert const& a) { return alert(a.kind, a.blocks); },
        [&](parse::Table const& t) { return table(t, color); },
        [&](parse::Rule const&) {
            return gui::div().w(gui::percent(100)).h(step(1)).margin({px(step(4)), px(0), px(step(4)), px(0)}).bg(theme.line);
        },
        [&](parse::Picture const& p) { return picture(p.alt, p.source); },
        [&](parse::Anchor const&) { return gui::div(); },
        [&](parse::Notes const& n) { return notes(n.notes); },
    }, b.value);
}

// item_places is filled only by notes(), one place per item. For ordinary lists it is empty, and
// the index checks below then skip the marking.
gui::Div Drawer::list(parse::List const& l, gui::Hsla color, std::vector<Place> const& item_places) {
    float w = 18;
    if (l.ordered && !dry) {
        // Measures the number one past the last, so a list of 9 items starting at 1 already
        // reserves room for "10.". The 6 added is the marker's right padding, and 18 is the least
        // width, also used for bullets and check boxes.
        auto const widest = std::to_string(saturating_add(l.start, l.items.size())) + ".";
        gui::TextRun run{widest.size(), marker_font(theme), color, {}, {}, {}};
        auto const layout = window.text_shaper().shape_line(widest, text_size, std::span(&run, 1));
        w = std::max(std::ceil(layout.width) + 6, 18.0f);
    }
    ++list_depth;
    auto column = gui::div().flex().flex_col().gap(step(4));
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        auto const check = i < l.checks.size() ? l.checks[i] : parse::ItemCheck::None;
        // Nothing is drawn, but the item's text is still registered and its place still marked, in
        // the same order as in the drawn path.
        if (dry) {
            blocks(l.items[i], color, true);
            if (i < item_places.size())
                marked(gui::div(), {item_places[i]});
            continue;
        }
        gui::Div marker;
        // A check state wins over numbering: a checked item of an ordered list shows a box, though
        // it still counts, so the next plain item gets the number after it.
        if (check == parse::ItemCheck::None && l.ordered) {
            marker = gui::div()
                         .flex()
                         .justify(gui::Justify::End)
                         .padding({px(0), px(step(6)), px(0), px(0)})
                         .font_features(kit::tabular_numbers())
                         .child(gui::text(std::to_string(saturating_add(l.start, i)) + "."));
        } else if (check == parse::ItemCheck::None) {
            marker = gui::div().padding({px(0), px(0), px(0), px(step(2))}).child(gui::text("\u2022"));
        } else {
            bool const checked = check == parse::ItemCheck::Checked;
            auto box = gui::div().flex().items_center().justify(gui::Justify::Center).size(14).rounded(4)
                           .border(1, checked ? theme.accent : theme.line2).bg(checked ? theme.accent : theme.panel);
            if (checked)
                box = std::move(box).child(kit::Icon{icons::IconName::Check, 11, kit::Tone::of_color(theme.on_accent), {}}.render(theme));
            // As tall as one line of running text, 18.85 at size 13, so the box is centred on the
            // item's first line and not on the whole item.
            marker = gui::div().flex().items_center().h(text_size * 1.45f).child(std::move(box));
        }
        auto content = with_children(gui::div().flex().flex_col().flex_1().min_w(px(0)),
                                     blocks(l.items[i], check == parse::ItemCheck::Checked ? theme.muted : color, true));
        auto row = gui::div()
                       .flex()
                       .flex_row()
                       .items(gui::AlignItems::Start)
                       .child(std::move(marker).flex_shrink_none().w(step(w)).text_color(theme.muted))
                       .child(std::move(content).text_color(check == parse::ItemCheck::Checked ? theme.muted : color));
        if (i < item_places.size())
            row = marked(std::move(row), {item_places[i]});
        column = std::move(column).child(std::move(row));
    }
    --list_depth;
    return column;
}

gui::Div Drawer::code_block(std::string const& code) {
    // A tab is drawn as four spaces that copy as a tab; an empty block keeps one line as
    // a space that copies as nothing.
    std::string drawn;
    std::vector<selection::plain::StandIn> substitutes;
    static auto const tab = std::make_shared<std::string const>("\t");
    static auto const nothing = std::make_shared<std::string const>();
    for (char c : code) {
        if (c == '\t') {
            // The range is in bytes of the drawn text, so it must be taken before the spaces are
            // appended. For "a", tab, "b" the drawn text is "a", four spaces, "b", and the range
            // is 1 to 5.
            substitutes.push_back({tab, {drawn.size(), drawn.size() + 4}});
            drawn += "    ";
        } else {
            drawn += c;
        }
    }
    if (drawn.empty()) {
        drawn = " ";
        substitutes.push_back({nothing, {0, 1}});
    }
    auto const text = std::make_shared<std::string const>(std::move(drawn));
    // Comes before the dry check so that code far from the viewport can still be selected and
    // copied.
    auto const index = selectable(text, std::move(substitutes), {});
    if (dry) {
        // Takes the id the scroll box would have had, so later elements keep theirs when this
        // block goes in or out of view.
        ++next_id;
        return gui::div();
    }
    float const size = std::round(theme.text_scale[2] * 12 / 13 * 2) / 2;
    auto font = theme::Theme::mono_font(theme);
    font.fallbacks = theme::Theme::font_fallbacks(theme).value_or(std::vector<std::string>{});
    // Shared between the selection painter and the text: styled_text fills it at prepaint, and the
    // painter needs that layout to know where the selected bytes are.
    auto cell = std::make_shared<std::optional<selection::BlockLayout>>();
    auto lines = gui::div().relative().flex_shrink_none();
    if (index)
        lines = std::move(lines).child(selection::Painter::behind(selection::Painter{selection->downgrade(), *index, cell}, nullptr)
                                           .absolute().top(px(0)).left(px(0)).size_full());
    std::vector<gui::TextRun> runs{gui::TextRun{text->size(), font, theme.ink, {}, {}, {}}};
    lines = std::move(lines).child(styled_text(window, text, std::move(runs), size, size * 1.6f, false, cell));
    auto scroller_box = gui::div()
                            .id("markdown-code", ++next_id)
                            .overflow_x_scroll()
                            .padding({px(step(10)), px(step(12)), px(step(10)), px(step(12))})
                            .child(kit::family(std::move(lines), theme.fonts.mono, theme).text_size(size).line_height(1.6f)
                                       .text_color(theme.ink).whitespace_nowrap());
    return gui::div()
        .w(gui::percent(100))
        .rounded(theme.radii.md * 10 / 9)
        .bg(theme.code)
        .border(1, theme.line)
        .child(std::move(scroller_box));
}

// Built as columns of cells, not rows, so each column is as wide as its widest cell without
// measuring. In return nothing lines the rows up, so every cell of a row gets the same computed
// height.
gui::Div Drawer::table(parse::Table const& t, gui::Hsla color) {
    // Rows longer than this are cut to it, and shorter ones are filled up with empty cells so that
    // the columns stay equally tall.
    std::size_t const columns = std::max(t.alignments.size(), t.header.size());
    bool const saved = std::exchange(in_table, true);
    std::vector<gui::Div> column_boxes(columns);
    for (auto& c : column_boxes)
        c = gui::div().flex().flex_col().flex_shrink_none();
    std::size_t const row_count = 1 + t.rows.size();
    static parse::Runs const empty;
    for (std::size_t r = 0; r < row_count; ++r) {
        auto const& row = r == 0 ? t.header : t.rows[r - 1];
        std::size_t breaks = 0;
        for (auto const& cell : row) {
            std::size_t n = 0;
            for (auto const& run : cell)
                n += static_cast<std::size_t>(std::count(run.text.begin(), run.text.end(), '\n'));
            breaks = std::max(breaks, n);
        }
        bool const last_row = r + 1 == row_count;
        // Padding, lines and bottom border. At text size 13, a row whose fullest cell has one line
        // break is 12 + 2 * 18.85 + 1 = 50.7 high; the last row has no border and drops the 1.
        float const height = step(12) + text_size * 1.45f * static_cast<float>(1 + breaks) + (last_row ? 0 : 1);
        for (std::size_t k = 0; k < columns; ++k) {
            // Set before the cell's text is registered. The very first cell leaves join as it was,
            // so the table connects to the text above it the way the caller arranged.
            if (k > 0)
                join = selection::Joint::Beside;
            else if (r > 0)
                join = selection::Joint::Line;
            auto const& runs = k < row.size() ? row[k] : empty;
            auto text = rich_text(runs, r == 0 ? RunLook{theme.ink, text_size, 1.45f, 600} : RunLook{color, text_size, 1.45f, 400});
            if (dry)
                continue;
            auto const align = k < t.alignments.size() ? t.alignments[k] : parse::CellAlign::None;
            auto const justify = align == parse::CellAlign::Center ? gui::Justify::Center
                                 : align == parse::CellAlign::Right ? gui::Justify::End
                                                                    : gui::Justify::Start;
            auto cell = gui::div()
                            .h(height)
                            .padding({px(0), px(step(12)), px(0), px(step(12))})
                            .flex()
                            .flex_row()
                            .items_center()
                            .justify(justify)
                            .border_widths({0, k + 1 < columns ? 1.0f : 0.0f, last_row ? 0.0f : 1.0f, 0}, theme.line)
                            .child(std::move(text));
            column_boxes[k] = std::move(column_boxes[k]).child(std::move(cell));
        }
        // Keeps a joint set for this row's cells from reaching the next row or the block after the
        // table.
        join.reset();
    }
    // Restored before the dry return, or text after a skipped table would be treated as being
    // inside it.
    in_table = saved;
    if (dry) {
        ++next_id;
        return gui::div();
    }
    auto frame = with_children(gui::div().flex().flex_row().flex_shrink_none().rounded(theme.radii.md * 8 / 9).border(1, theme.line)
                                   .overflow_hidden(), std::move(column_boxes));
    return gui::div().id("markdown-table", ++next_id).w(gui::percent(100)).overflow_x_scroll().flex().flex_row().child(std::move(frame));
}

gui::Div Drawer::alert(parse::AlertKind kind, parse::Blocks const& inner) {
    struct Look {
        char const* title;
        icons::IconName icon;
        gui::Hsla tone, bar, background;
    };
    auto const look = [&]() -> Look {
        switch (kind) {
        case parse::AlertKind::Tip: return {"Tip", icons::IconName::Lightbulb, theme.ok, theme.ok, theme.ok_soft};
        case parse::AlertKind::Important:
            return {"Important", icons::IconName::MessageAlert, theme.accent_ink, theme.accent, theme.accent_soft};
        case parse::AlertKind::Warning: return {"Warning", icons::IconName::Warning, theme.warn, theme.warn, theme.warn_soft};
        case parse::AlertKind::Caution: return {"Caution", icons::IconName::OctagonAlert, theme.bad, theme.bad, theme.bad_soft};
        case parse::AlertKind::Note: break;
        }
        // Reached for Note by the break above, and for any kind the switch does not name.
        return {"Note", icons::IconName::Info, theme.blue, theme.blue, theme.blue_soft};
    }();
    auto elements = blocks(inner, theme.ink, false);
    if (dry)
        return gui::div();
    auto header = gui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(step(6))
                      .text_size(text_size)
                      .line_height(1.45f)
                      .font_weight(600)
                      .text_color(look.tone)
                      .child(kit::Icon{look.icon, 16, kit::Tone::of_color(look.tone), {}}.render(theme))
                      .child(gui::text(look.title));
    auto content = gui::div()
                       .flex()
                       .flex_col()
                       .flex_1()
                       .min_w(px(0))
                       .gap(step(6))
                       .padding({px(step(10)), px(step(12)), px(step(10)), px(step(12))})
                       .child(std::move(header))
                       .child(with_children(gui::div().flex().flex_col(), std::move(elements)));
    float const r = theme.radii.md * 8 / 9;
    return gui::div()
        .flex()
        .flex_row()
        .bg(look.background)
        .radii({0, r, r, 0})
        .child(gui::div().flex_shrink_none().w(step(3)).bg(look.bar))
        .child(std::move(content));
}

gui::Div Drawer::picture(std::string const& alt, std::string const& source) {
    // The id is taken before the dry check so that numbering does not depend on visibility. The
    // resolver gets this string while the element uses the same number, and a dry walk returns
    // before asking for the image.
    auto const id = "markdown-picture#" + std::to_string(++next_id);
    if (dry)
        return gui::div();
    // Both the shared pointer and the function in it can be empty, so each is tested before the
    // call.
    if (pictures && *pictures) {
        if (auto image = (*pictures)(id, source, alt)) {
            image->height = 360;
            image->fit = kit::image::Fit::Contain;
            return gui::div().id("markdown-picture", next_id).child(std::move(*image).render(window, app));
        }
    }
    return gui::div()
        .id("markdown-picture", next_id)
        .flex()
        .flex_row()
        .items_center()
        .gap(6)
        .p(10)
        .rounded(theme.radii.md * 8 / 9)
        .bg(theme.sunk)
        .text_color(theme.muted)
        .child(kit::Icon{icons::IconName::Image, 16, kit::Tone::of_color(theme.muted), {}}.render(theme))
        .child(gui::text(alt));
}

gui::Div Drawer::notes(std::vector<parse::Blocks> const& list) {
    // Switched before list() runs, because both the marker measurement and the items' text read
    // text_size. It is put back before either return, so a dry walk does not leave later blocks
    // small.
    float const saved = std::exchange(text_size, theme.text_scale[1]);
    parse::List numbered;
    numbered.items = list;
    numbered.ordered = true;
    std::vector<Place> item_places;
    // Footnotes are numbered from 1, so item 0 holds the place of note 1, which is what a
    // reference to that note looks up.
    for (std::size_t i = 0; i < list.size(); ++i)
        item_places.emplace_back(std::in_place_type<NotePlace>, i + 1);
    auto element = this->list(numbered, theme.ink2, item_places);
    text_size = saved;
    if (dry)
        return gui::div();
    return gui::div()
        .flex_col()
        .border_widths({1, 0, 0, 0}, theme.line)
        .padding({px(step(10)), px(0), px(0), px(0)})
        .text_size(theme.text_scale[1])
        .child(std::move(element));
}

}

// The runs of one paragraph, heading or table cell as one laid-out text: each run's font,
// colour and decorations, spacers around chips and inline code, link targets, the first
// footnote references and the rounded backgrounds of inline code.
#include "ui/markdown/view/drawer.h"

#include "ui/field/layout.h"
#include "ui/field/paint.h"
#include "ui/markdown/blank.h"
#include "ui/markdown/links.h"

#include "core/utf8.h"
#include "gui/decimal.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::markdown {

namespace {

using gui::px;

// Spacers: a thin space around chips, a three-per-em space around inline code. Both copy
// as nothing.
constexpr std::string_view chip_spacer = "\u2009";
// Both spacers take three bytes in UTF-8. spacer_substitutes cuts its ranges by that length, so a
// spacer of another length must change it too.
constexpr std::string_view code_spacer = "\u2004";

// One text and what was found in it. Ranges are half-open byte offsets into text, and the run
// lengths add up to its size when lay_runs is done, so whatever adds bytes must also add or
// lengthen a run.
struct Laid {
    std::string text;
    std::vector<gui::TextRun> runs;
    std::vector<selection::ByteRange> code_ranges;
    std::vector<selection::ByteRange> chip_ranges;
    std::vector<std::pair<selection::ByteRange, Target>> targets;
    std::vector<std::pair<ReferencePlace, std::size_t>> first_references;
};

// A note mark is looked at before the link, so a reference or back link leads to its place
// whatever link the run carries. A chip gets no target from its link.
std::optional<Target> target_of(parse::Run const& run) {
    using Role = parse::NoteMark::Role;
    if (run.note.role == Role::Reference)
        return Target{Place{NotePlace{run.note.number}}};
    if (run.note.role == Role::BackLink)
        return Target{Place{ReferencePlace{run.note.number}}};
    if (!run.link || run.chip)
        return std::nullopt;
    // The target as written, never the shown words.
    if (auto key = links::fragment(*run.link))
        return Target{Place{AnchorPlace{std::move(*key)}}};
    // Leading blanks are cut from the address because opens skips them as well when it looks for
    // the scheme. A link that is neither a fragment nor one of those schemes has no target and
    // cannot be clicked.
    if (opens(*run.link))
        return Target{UrlTarget{std::string(blank::trimmed_start(*run.link))}};
    return std::nullopt;
}

// The look of one run: font, colour, decorations and background.
gui::TextRun run_style(parse::Run const& run, RunLook const& look, theme::Theme const& theme) {
    // The accent colour depends on a link being present, not on whether it can be followed, so it
    // may appear on a run for which target_of returns nothing.
    bool const marked_link = run.link.has_value() || run.note.role != parse::NoteMark::Role::None;
    gui::Hsla const color = marked_link ? theme.accent_ink : look.color;
    gui::TextRun styled;
    styled.font.family = std::string(run.code ? theme.fonts.mono : theme.fonts.sans);
    styled.font.fallbacks = theme::Theme::font_fallbacks(theme).value_or(std::vector<std::string>{});
    // Strong text must stand out from its surroundings: in text of weight 400 it becomes 600,
    // while in a heading already at 600 it becomes 700.
    styled.font.weight = run.strong ? (look.weight >= 600 ? 700 : 600) : look.weight;
    styled.font.italic = run.emphasis;
    if (run.script == parse::ScriptPosition::Superscript)
        styled.font.features = superscript();
    else if (run.script == parse::ScriptPosition::Subscript)
        styled.font.features = {gui::FontFeature{"subs", 1}};
    styled.color = color;
    // Underlines from a link win over the run's own underline, as a run has room for one. A chip
    // with a link falls through to the second case and is underlined only if the run asks for it.
    if (run.link && !run.chip)
        styled.underline = gui::Underline{theme::with_opacity(theme.accent_ink, 0.45f), 1, false};
    else if (run.underline)
        styled.underline = gui::Underline{color, 1, false};
    if (run.strike)
        styled.strikethrough = color;
    if (run.chip)
        styled.background = theme.accent_soft;
    return styled;
}

// The runs as one text: chips padded with thin spaces, inline code with three-per-em
// spaces in the running text's look; targets and first footnote references noted.
// Without `styled` only the text and what is found in it are made, not the runs' looks.
Laid lay_runs(parse::Runs const& runs, RunLook const& look, theme::Theme const& theme, std::set<std::uint64_t>& referenced,
              bool styled_runs) {
    Laid laid;
    for (auto const& run : runs) {
        // Taken before the spacers are added, so the ranges of chips, code and targets include
        // them, and a click on the padding of a reference counts as a click on it.
        std::size_t const start = laid.text.size();
        auto styled = styled_runs ? run_style(run, look, theme) : gui::TextRun{};
        // The chip test comes first, so a run that is both chip and code is laid as a chip. One
        // styled run covers text and spacers, which stretches the chip's background over its
        // padding.
        if (run.chip) {
            laid.text += chip_spacer;
            laid.text += run.text;
            laid.text += chip_spacer;
            styled.length = laid.text.size() - start;
            laid.runs.push_back(std::move(styled));
            laid.chip_ranges.push_back({start, laid.text.size()});
        } else if (run.code) {
            // The spacers are runs of their own in the sans font, without the decorations of the
            // code between them. Code "ab" gives runs of 3, 2 and 3 bytes and one code range of 8,
            // the width paint_pills fills.
            gui::TextRun const spacer{code_spacer.size(), theme::Theme::sans_font(theme), look.color, {}, {}, {}};
            laid.text += code_spacer;
            laid.runs.push_back(spacer);
            laid.text += run.text;
            styled.length = run.text.size();
            laid.runs.push_back(std::move(styled));
            laid.text += code_spacer;
            laid.runs.push_back(spacer);
            laid.code_ranges.push_back({start, laid.text.size()});
        } else {
            laid.text += run.text;
            styled.length = run.text.size();
            laid.runs.push_back(std::move(styled));
        }
        // The set is shared by the texts that are passed it, and insert reports true just for a
        // number not seen before. Later references to the same note are therefore not recorded,
        // and a back link has a single place to return to.
        if (run.note.role == parse::NoteMark::Role::Reference && referenced.insert(run.note.number).second)
            laid.first_references.push_back({ReferencePlace{run.note.number}, start});
        if (auto target = target_of(run))
            laid.targets.push_back({{start, laid.text.size()}, std::move(*target)});
    }
    return laid;
}

// The spacers of code and chips copy as nothing.
std::vector<selection::plain::StandIn> spacer_substitutes(Laid const& laid) {
    static auto const nothing = std::make_shared<std::string const>();
    std::vector<selection::plain::StandIn> out;
    for (auto const* ranges : {&laid.code_ranges, &laid.chip_ranges})
        for (auto const& [a, b] : *ranges) {
            out.push_back({nothing, {a, a + 3}});
            out.push_back({nothing, {b - 3, b}});
        }
    // Code ranges were gathered before chip ranges, so the list is not yet in text order when both
    // kinds occur.
    std::sort(out.begin(), out.end(), [](auto const& x, auto const& y) { return x.range < y.range; });
    return out;
}

gui::Div full_size_canvas() {
    return gui::div().absolute().top(px(0)).left(px(0)).size_full();
}

// Writes the vertical position of each first reference into the places at paint.
gui::Div reference_recorder(selection::LayoutCell cell, std::shared_ptr<Places> places,
                            std::vector<std::pair<ReferencePlace, std::size_t>> references) {
    // Runs at paint because the cell is filled by styled_text during prepaint; before that there
    // is no layout to ask for a position.
    return full_size_canvas().on_paint([cell, places, references](gui::Bounds, std::any&, gui::Window&, gui::App&) {
        if (!*cell)
            return;
        for (auto const& [place, offset] : references) {
            // The hard line that holds the offset, then the row inside it.
            float top = (*cell)->bounds.top();
            // Walks the hard lines with their start offsets, stepping one byte past each line
            // feed. In "ab\ncd" offset 3 lies beyond the first line's end at 2, so it becomes
            // offset 0 of the second line, one line height further down.
            std::size_t line_start = 0;
            for (auto const& line : (*cell)->lines) {
                std::size_t const end = line_start + line.layout().length;
                if (offset <= end) {
                    (*places)[Place{place}] = top + line.position_for_index(offset - line_start).y;
                    break;
                }
                top += line.size().height;
                line_start = end + 1;
            }
        }
    });
}

// A text outside any selection that follows its links: a press and a release inside the
// same link's range. The pressed link is kept from frame to frame under the element's
// id, since a press may draw a new frame before its release arrives.
gui::Div clickable(gui::Div container, std::string const& key, selection::LayoutCell cell, std::vector<selection::Link> links,
                   gui::Window& window) {
    auto pressed = window.element_state<std::shared_ptr<std::optional<std::size_t>>>(
        key, [] { return std::make_shared<std::optional<std::size_t>>(); });
    auto link_at = [cell, links](gui::Point p) -> std::optional<std::size_t> {
        if (!*cell)
            return std::nullopt;
        auto const offset = selection::index_at(**cell, true, p.x, p.y);
        // The end of a range is exclusive, so where two links touch, the shared offset belongs to
        // the second.
        for (std::size_t i = 0; i < links.size(); ++i)
            if (offset >= links[i].range.first && offset < links[i].range.second)
                return i;
        return std::nullopt;
    };
    return std::move(container)
        .cursor(gui::CursorStyle::Pointer)
        .on_mouse_down(gui::MouseButton::Left,
                       [pressed, link_at](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                           *pressed = link_at(e.position);
                       })
        .on_mouse_up(gui::MouseButton::Left,
                     [pressed, link_at, links](gui::MouseUpEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
                         // The pressed link is cleared whatever the outcome, so a release over
                         // another link or plain text ends the press and cannot be completed by a
                         // later release.
                         auto const was = std::exchange(*pressed, std::nullopt);
                         if (was && link_at(e.position) == was)
                             selection::Follow::run(links[*was].follow, w, a);
                     });
}

}

// Lays the runs as one text, then registers it for selection, its links and its note places. A dry
// pass does the same bookkeeping but returns an empty box, so ids and selection indexes advance as
// they would if the text were drawn. A change to one path must be matched in the other.
gui::Div Drawer::rich_text(parse::Runs const& runs, RunLook const& look) {
    auto laid = lay_runs(runs, look, theme, referenced, !dry);
    auto const text = std::make_shared<std::string const>(std::move(laid.text));
    std::vector<selection::Link> link_list;
    std::vector<Target> targets;
    // link_list and targets stay parallel: a target that follow cannot serve, such as a place in a
    // view without a scroller, is left out of both.
    for (auto const& [range, target] : laid.targets)
        if (auto f = follow(target)) {
            link_list.push_back({std::move(*f), range});
            targets.push_back(target);
        }
    if (dry) {
        for (auto const& reference : laid.first_references)
            own(Place{reference.first});
        // Noted before the list is moved away. The id is counted up under the same condition as in
        // the drawn path, a text with links and no selection; otherwise later ids would shift when
        // a block goes from dry to drawn and their pressed state would be lost.
        bool const links = !link_list.empty();
        if (!selectable(text, spacer_substitutes(laid), std::move(link_list), std::move(targets)) && links)
            ++next_id;
        return gui::div();
    }

    auto container = gui::div().text_size(look.size).line_height(look.line_height);
    // Table cells keep their natural width on unwrapped lines; other text fills its container and
    // wraps.
    container = in_table ? std::move(container).flex_shrink_none().whitespace_nowrap() : std::move(container).w(gui::percent(100));
    // The cell connects the pieces built below. styled_text fills it in prepaint, and the
    // recorder, the pills and the link lookup read it later, so each of them first checks that it
    // holds a layout.
    auto cell = std::make_shared<std::optional<selection::BlockLayout>>();
    for (auto const& reference : laid.first_references)
        own(Place{reference.first});
    // own has already read the references in the loop above, so they can be moved into the
    // recorder here.
    if (!laid.first_references.empty())
        container = std::move(container).relative().child(reference_recorder(cell, places, std::move(laid.first_references)));
    auto pills = [cell, text, code_ranges = laid.code_ranges, theme = theme, size = look.size](gui::Window& w) {
        if (*cell)
            paint_pills(**cell, *text, code_ranges, theme, w, size);
    };
    // With a selection, links are handed over with the text and the painter draws the pills behind
    // it. The links are copied, not moved, since the other branch still needs them for its own
    // click handling.
    if (auto const index = selectable(text, spacer_substitutes(laid), link_list, std::move(targets))) {
        container = std::move(container).relative().child(
            selection::Painter::behind(selection::Painter{selection->downgrade(), *index, cell},
                                       [pills](gui::Bounds, gui::Window& w, gui::App&) { pills(w); })
                .absolute().top(px(0)).left(px(0)).size_full());
    } else {
        if (!laid.code_ranges.empty())
            container = std::move(container).relative().child(
                full_size_canvas().on_paint([pills](gui::Bounds, std::any&, gui::Window& w, gui::App&) { pills(w); }));
        if (!link_list.empty()) {
            container = std::move(container).id("markdown-text", ++next_id);
            container = clickable(std::move(container), "markdown-text#" + std::to_string(next_id), cell, std::move(link_list), window);
        }
    }
    // The text is added as the last child, after the pills and the selection painter, so that they
    // lie beneath it.
    return std::move(container).child(styled_text(window, text, std::move(laid.runs), look.size, look.size * look.line_height, !in_table, cell));
}

// Finds the stretch of each visual row that a code range covers and draws one rounded box per
// stretch, so code that wraps over two rows gets two boxes. Offsets refer to the whole text and
// are made relative to a hard line before its layout is asked.
void paint_pills(selection::BlockLayout const& layout, std::string_view text, std::vector<selection::ByteRange> const& code_ranges,
                 theme::Theme const& theme, gui::Window& window, float size) {
    float const h = gui::rounded_times(size, gui::Decimal("1.3"));
    float const radius = theme.radii.md * 5 / 9;
    float const a = window.scale_factor();
    float const line_height = layout.line_height;
    for (auto const& [from, to] : code_ranges) {
        if (to > text.size() || from >= to)
            continue;
        // Both ends must fall on the start of a character, or the range is skipped. An end equal
        // to the text's size has no character to decode and is accepted.
        if (!zorv_core::utf8::decode(text, from) || (to < text.size() && !zorv_core::utf8::decode(text, to)))
            continue;
        struct Segment {
            float y, left, right;
        };
        std::vector<Segment> segments;
        // Each hard line of the layout in turn, with the offset of its first byte.
        float line_top = layout.bounds.top();
        std::size_t line_start = 0;
        for (auto const& line : layout.lines) {
            std::size_t const line_end = line_start + line.layout().length;
            // The range is clipped to this hard line, so a range that spans a line feed continues
            // in the next round and one outside the line does nothing.
            for (std::size_t i = std::max(from, line_start); i < std::min(to, line_end);) {
                auto const d = zorv_core::utf8::decode(text, i);
                // An undecodable byte counts as one, so the loop still moves forward.
                std::size_t const m = d ? d->length : 1;
                auto const left = line.position_for_index(i - line_start);
                auto right = line.position_for_index(i + m - line_start);
                // At a soft wrap the index after the last character already maps to the start of
                // the next row, which would make the width negative. The row number comes from the
                // left edge, limited to the last row.
                if (right.y != left.y) {
                    // The last character of a row: its right edge is the row's end.
                    auto const row = static_cast<std::size_t>(std::round(left.y / line.line_height()));
                    right = {line.row_width(std::min(row, line.row_count() - 1)), left.y};
                }
                float const y = line_top + left.y;
                // x is the right edge in window coordinates, and x - width gives back the left. A
                // character on the same row as the previous one extends that segment instead of
                // starting another.
                float const x = layout.bounds.left() + right.x;
                float const width = right.x - left.x;
                if (!segments.empty() && segments.back().y == y)
                    segments.back().right = x;
                else
                    segments.push_back({y, x - width, x});
                i += m;
            }
            line_top += line.size().height;
            line_start = line_end + 1;
        }
        for (auto const& s : segments) {
            // Edges are rounded to device pixels: at scale 2 a left edge of 10.3 becomes 21 / 2 =
            // 10.5. The width is taken between two rounded edges, so the right one lands on a
            // pixel as well.
            float const left = std::round(a * s.left) / a;
            float const top = std::round(a * (s.y + (line_height - h) / 2)) / a;
            float const width = std::round(a * s.right) / a - left;
            window.paint(gui::QuadPrimitive{{{left, top}, {width, h}}, gui::Corners<float>::all(radius),
                                            gui::Fill{theme.code, {}}, gui::Edges<float>::all(1), theme.line});
        }
    }
}

// The element asks lay_out for lines twice: to measure, and in prepaint at its final width, where
// the result goes into the cell. Paint then draws from the cell without laying out again.
gui::Div styled_text(gui::Window& window, selection::SharedText text, std::vector<gui::TextRun> runs, float size, float line_height,
                     bool wrap, selection::LayoutCell cell) {
    // Each hard line is shaped once, on first use, and wrapped again at every width the
    // layout asks about: shaping is the costly part, and one frame measures a text
    // several times.
    struct Shaped {
        bool done = false;
        std::vector<std::shared_ptr<gui::LineLayout const>> layouts;
        // layouts, starts and runs share one index per hard line; starts holds the byte offset
        // where that line begins in the text.
        std::vector<std::size_t> starts;
        std::vector<std::vector<gui::TextRun>> runs;
        bool wrapped = false;  // last_lines hold the lines wrapped at last_width
        // Empty is a real value here, meaning lines without a wrap width, so the flag above is
        // needed to tell it from nothing being cached.
        std::optional<float> last_width;
        std::vector<gui::WrappedLine> last_lines;
    };
    auto shaped = std::make_shared<Shaped>();
    auto lay_out = [text, runs = std::move(runs), size, line_height, wrap, shaped](gui::TextShaper& s, std::optional<float> width) {
        if (!shaped->done) {
            for (auto& l : field::shape_lines(s, *text, runs, size, line_height, std::nullopt)) {
                shaped->layouts.push_back(std::make_shared<gui::LineLayout const>(l.line.layout()));
                shaped->starts.push_back(l.start);
                shaped->runs.push_back(std::move(l.runs));
            }
            shaped->done = true;
        }
        // Without wrapping the offered width is dropped, so a table cell hits the cache whatever
        // width it is asked about.
        auto const at = wrap ? width : std::nullopt;
        if (shaped->wrapped && shaped->last_width == at)
            return shaped->last_lines;
        std::vector<gui::WrappedLine> lines;
        for (std::size_t i = 0; i < shaped->layouts.size(); ++i)
            lines.emplace_back(shaped->layouts[i], std::string_view(*text).substr(shaped->starts[i], shaped->layouts[i]->length),
                               at, line_height);
        shaped->wrapped = true;
        shaped->last_width = at;
        shaped->last_lines = lines;
        return lines;
    };
    auto* shaper = &window.text_shaper();
    auto box = gui::div();
    if (wrap)
        box = std::move(box).w(gui::percent(100));
    return std::move(box)
        .measure([lay_out, shaper, wrap](gui::KnownSize known, gui::AvailableSize available) {
            // A width already fixed by the layout goes first, then a definite available one if the
            // text wraps. With neither, lines are not wrapped and the widest sets the width.
            std::optional<float> width = known.width;
            if (!width && available.width.is_definite() && wrap)
                width = available.width.value;
            float widest = 0, height = 0;
            for (auto const& line : lay_out(*shaper, width)) {
                widest = std::max(widest, line.size().width);
                height += line.size().height;
            }
            // Wrapping text claims the whole width it was given: offered 600 with a widest line of
            // 420 it reports 600, while unwrapped text reports 420.
            return gui::Measurement{{wrap ? width.value_or(widest) : widest, height}, std::nullopt};
        })
        .on_prepaint([lay_out, cell, line_height](gui::Bounds bounds, gui::Window& w, gui::App&) -> std::any {
            *cell = selection::BlockLayout{bounds, line_height, lay_out(w.text_shaper(), bounds.size.width)};
            return {};
        })
        .on_paint([cell, shaped, line_height](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            if (!*cell)
                return;
            float top = (*cell)->bounds.top();
            // The cell's lines and the shaped runs have the same order, and the loop stops at the
            // shorter of the two.
            for (std::size_t i = 0; i < (*cell)->lines.size() && i < shaped->runs.size(); ++i) {
                auto const& line = (*cell)->lines[i];
                field::paint_line(w, line, shaped->runs[i], {(*cell)->bounds.left(), top}, line_height);
                // A wrapped line's height covers all its rows, so the next hard line starts below
                // the last of them.
                top += line.size().height;
            }
        });
}

}

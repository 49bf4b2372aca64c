// The runs of one paragraph, heading or table cell as one laid-out text: each run's font,
// colour and decorations, spacers around chips and inline code, link targets, the first
// footnote references and the rounded backgrounds of inline code.
#include "ui/markdown/view/drawer.h"

#include "ui/field/layout.h"
#include "ui/field/paint.h"
#include "ui/markdown/links.h"

#include "core/utf8.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::markdown {

namespace {

using gui::px;

// Spacers: a thin space around chips, a three-per-em space around inline code. Both copy
// as nothing.
constexpr std::string_view chip_spacer = "\u2009";
constexpr std::string_view code_spacer = "\u2004";

struct Laid {
    std::string text;
    std::vector<gui::TextRun> runs;
    std::vector<selection::ByteRange> code_ranges;
    std::vector<selection::ByteRange> chip_ranges;
    std::vector<std::pair<selection::ByteRange, Target>> targets;
    std::vector<std::pair<ReferencePlace, std::size_t>> first_references;
};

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
    if (opens(*run.link))
        return Target{UrlTarget{*run.link}};
    return std::nullopt;
}

}

gui::Div Drawer::rich_text(parse::Runs const& runs, RunLook const& look) {
    Laid laid;
    auto fallbacks = theme::Theme::font_fallbacks(theme).value_or(std::vector<std::string>{});
    for (auto const& run : runs) {
        std::size_t const start = laid.text.size();
        bool const marked_link = run.link.has_value() || run.note.role != parse::NoteMark::Role::None;
        gui::Hsla const color = marked_link ? theme.accent_ink : look.color;
        gui::TextRun styled;
        styled.font.family = std::string(run.code ? theme.fonts.mono : theme.fonts.sans);
        styled.font.fallbacks = fallbacks;
        styled.font.weight = run.strong ? (look.weight >= 600 ? 700 : 600) : look.weight;
        styled.font.italic = run.emphasis;
        if (run.script == parse::ScriptPosition::Superscript)
            styled.font.features = superscript();
        else if (run.script == parse::ScriptPosition::Subscript)
            styled.font.features = {gui::FontFeature{"subs", 1}};
        styled.color = color;
        if (run.link && !run.chip)
            styled.underline = gui::Underline{theme::with_opacity(theme.accent_ink, 0.45f), 1, false};
        else if (run.underline)
            styled.underline = gui::Underline{color, 1, false};
        if (run.strike)
            styled.strikethrough = color;
        if (run.chip)
            styled.background = theme.accent_soft;
        if (run.chip) {
            laid.text += chip_spacer;
            laid.text += run.text;
            laid.text += chip_spacer;
            styled.length = laid.text.size() - start;
            laid.runs.push_back(std::move(styled));
            laid.chip_ranges.push_back({start, laid.text.size()});
        } else if (run.code) {
            gui::TextRun spacer{code_spacer.size(), theme::Theme::sans_font(theme), look.color, {}, {}, {}};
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
        if (run.note.role == parse::NoteMark::Role::Reference && referenced.insert(run.note.number).second)
            laid.first_references.push_back({ReferencePlace{run.note.number}, start});
        if (auto target = target_of(run))
            laid.targets.push_back({{start, laid.text.size()}, std::move(*target)});
    }

    auto const text = std::make_shared<std::string const>(std::move(laid.text));
    auto const nothing = std::make_shared<std::string const>();
    std::vector<selection::plain::StandIn> substitutes;
    for (auto const* ranges : {&laid.code_ranges, &laid.chip_ranges})
        for (auto const& [a, b] : *ranges) {
            substitutes.push_back({nothing, {a, a + 3}});
            substitutes.push_back({nothing, {b - 3, b}});
        }
    std::sort(substitutes.begin(), substitutes.end(), [](auto const& x, auto const& y) { return x.range < y.range; });
    std::vector<selection::Link> link_list;
    for (auto const& [range, target] : laid.targets)
        if (auto f = follow(target))
            link_list.push_back({std::move(*f), range});

    auto container = gui::div().text_size(look.size).line_height(look.line_height);
    container = in_table ? std::move(container).flex_shrink_none().whitespace_nowrap() : std::move(container).w(gui::percent(100));
    auto cell = std::make_shared<std::optional<selection::BlockLayout>>();
    float const line_px = look.size * look.line_height;
    if (!laid.first_references.empty()) {
        container = std::move(container).relative().child(
            gui::div().absolute().top(px(0)).left(px(0)).size_full().on_paint(
                [cell, map = places, refs = laid.first_references, text](gui::Bounds, std::any&, gui::Window&, gui::App&) {
                    if (!*cell)
                        return;
                    for (auto const& [place, offset] : refs) {
                        // The hard line that holds the offset, then the row inside it.
                        float top = (*cell)->bounds.top();
                        std::size_t line_start = 0;
                        for (auto const& line : (*cell)->lines) {
                            std::size_t const end = line_start + line.layout().length;
                            if (offset <= end) {
                                (*map)[Place{place}] = top + line.position_for_index(offset - line_start).y;
                                break;
                            }
                            top += line.size().height;
                            line_start = end + 1;
                        }
                    }
                }));
    }
    auto const index = selectable(text, std::move(substitutes), link_list);
    auto theme_copy = theme;
    auto const size = look.size;
    auto code_ranges = laid.code_ranges;
    if (index) {
        container = std::move(container).relative().child(
            selection::Painter::behind(selection::Painter{selection->downgrade(), *index, cell},
                                       [cell, text, code_ranges, theme_copy, size](gui::Bounds, gui::Window& w, gui::App&) {
                                           if (*cell)
                                               paint_pills(**cell, *text, code_ranges, theme_copy, w, size);
                                       })
                .absolute().top(px(0)).left(px(0)).size_full());
    } else {
        if (!code_ranges.empty())
            container = std::move(container).relative().child(
                gui::div().absolute().top(px(0)).left(px(0)).size_full().on_paint(
                    [cell, text, code_ranges, theme_copy, size](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
                        if (*cell)
                            paint_pills(**cell, *text, code_ranges, theme_copy, w, size);
                    }));
        if (!link_list.empty())
            container = std::move(container).id("markdown-text", ++next_id);
        for (auto const& link : link_list) {
            // A press and a release inside the same link's range follow it.
            (void)link;
        }
        if (!link_list.empty()) {
            auto pressed = std::make_shared<std::optional<std::size_t>>();
            auto link_at = [cell, link_list](gui::Point p) -> std::optional<std::size_t> {
                if (!*cell)
                    return std::nullopt;
                auto const offset = selection::index_at(**cell, true, p.x, p.y);
                for (std::size_t i = 0; i < link_list.size(); ++i)
                    if (offset >= link_list[i].range.first && offset < link_list[i].range.second)
                        return i;
                return std::nullopt;
            };
            container = std::move(container)
                            .cursor(gui::CursorStyle::Pointer)
                            .on_mouse_down(gui::MouseButton::Left,
                                           [pressed, link_at](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                                               *pressed = link_at(e.position);
                                           })
                            .on_mouse_up(gui::MouseButton::Left, [pressed, link_at, link_list](gui::MouseUpEvent const& e, gui::EventControl&,
                                                                                               gui::Window& w, gui::App& a) {
                                auto const was = std::exchange(*pressed, std::nullopt);
                                if (was && link_at(e.position) == was)
                                    selection::Follow::run(link_list[*was].follow, w, a);
                            });
        }
    }
    return std::move(container).child(styled_text(window, text, std::move(laid.runs), look.size, line_px, !in_table, cell));
}

void paint_pills(selection::BlockLayout const& layout, std::string_view text, std::vector<selection::ByteRange> const& code_ranges,
                 theme::Theme const& theme, gui::Window& window, float size) {
    float const h = std::round(size * 1.3f);
    float const radius = theme.radii.md * 5 / 9;
    float const a = window.scale_factor();
    float const line_height = layout.line_height;
    for (auto const& [from, to] : code_ranges) {
        if (to > text.size() || from >= to)
            continue;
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
            for (std::size_t i = std::max(from, line_start); i < std::min(to, line_end);) {
                auto const d = zorv_core::utf8::decode(text, i);
                std::size_t const m = d ? d->length : 1;
                auto const left = line.position_for_index(i - line_start);
                auto right = line.position_for_index(i + m - line_start);
                if (right.y != left.y) {
                    // The last character of a row: its right edge is the row's end.
                    auto const row = static_cast<std::size_t>(std::round(left.y / line.line_height()));
                    right = {line.row_width(std::min(row, line.row_count() - 1)), left.y};
                }
                float const y = line_top + left.y;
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
            float const left = std::round(a * s.left) / a;
            float const top = std::round(a * (s.y + (line_height - h) / 2)) / a;
            float const width = std::round(a * s.right) / a - left;
            window.paint(gui::QuadPrimitive{{{left, top}, {width, h}}, gui::Corners<float>::all(radius),
                                            gui::Fill{theme.code, {}}, gui::Edges<float>::all(1), theme.line});
        }
    }
}

gui::Div styled_text(gui::Window& window, selection::SharedText text, std::vector<gui::TextRun> runs, float size, float line_height,
                     bool wrap, selection::LayoutCell cell) {
    auto* shaper = &window.text_shaper();
    auto lay_out = [text, runs, size, line_height, wrap](gui::TextShaper& s, std::optional<float> width) {
        std::vector<gui::WrappedLine> lines;
        std::vector<std::vector<gui::TextRun>> line_runs;
        for (auto& l : field::shape_lines(s, *text, runs, size, line_height, wrap ? width : std::nullopt)) {
            lines.push_back(std::move(l.line));
            line_runs.push_back(std::move(l.runs));
        }
        return std::pair{std::move(lines), std::move(line_runs)};
    };
    auto shaped_runs = std::make_shared<std::vector<std::vector<gui::TextRun>>>();
    auto box = gui::div();
    if (wrap)
        box = std::move(box).w(gui::percent(100));
    return std::move(box)
        .measure([lay_out, shaper, wrap](gui::KnownSize known, gui::AvailableSize available) {
            std::optional<float> width = known.width;
            if (!width && available.width.is_definite() && wrap)
                width = available.width.value;
            float widest = 0, height = 0;
            for (auto const& line : lay_out(*shaper, width).first) {
                widest = std::max(widest, line.size().width);
                height += line.size().height;
            }
            return gui::Measurement{{wrap ? width.value_or(widest) : widest, height}, std::nullopt};
        })
        .on_prepaint([lay_out, cell, shaped_runs, line_height](gui::Bounds bounds, gui::Window& w, gui::App&) -> std::any {
            auto [lines, runs_of_lines] = lay_out(w.text_shaper(), bounds.size.width);
            *shaped_runs = std::move(runs_of_lines);
            *cell = selection::BlockLayout{bounds, line_height, std::move(lines)};
            return {};
        })
        .on_paint([cell, shaped_runs, line_height](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            if (!*cell)
                return;
            float top = (*cell)->bounds.top();
            for (std::size_t i = 0; i < (*cell)->lines.size(); ++i) {
                auto const& line = (*cell)->lines[i];
                field::paint_line(w, line, (*shaped_runs)[i], {(*cell)->bounds.left(), top}, line_height);
                top += line.size().height;
            }
        });
}

}

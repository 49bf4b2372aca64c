/*
 * Draws one block of selectable plain text and keeps its laid-out lines between frames. render
 * takes the selection and the line cache from element state, gives the selection its single block,
 * and connects a Painter and the text element through a shared cell. The element measures itself,
 * fills the cell at prepaint and paints from it. Measuring and prepaint both get their lines from
 * lines_of, so with a cache a width already kept is not shaped again.
 */
#include "ui/selection/text.h"

#include "ui/field/layout.h"
#include "ui/field/paint.h"
#include "ui/theme/theme.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::selection {

namespace {

std::vector<gui::WrappedLine> lay_out(gui::TextShaper& shaper, TextLook const& look, std::string const& text,
                                      std::optional<float> width) {
    std::vector<gui::TextRun> runs{gui::TextRun{text.size(), look.font, look.color, {}, {}, {}}};
    std::vector<gui::WrappedLine> lines;
    for (auto& l : field::shape_lines(shaper, text, runs, look.size, look.line_height, width))
        lines.push_back(std::move(l.line));
    return lines;
}

bool same_look(TextLook const& a, TextLook const& b) {
    return a.font == b.font && a.size == b.size && a.line_height == b.line_height && a.color == b.color;
}

// The lines of the text at the width: the kept ones when text, look and width are the same.
std::vector<gui::WrappedLine> const& lines_of(std::shared_ptr<std::optional<LaidOut>> const& kept, gui::TextShaper& shaper,
                                              TextLook const& look, std::string const& text, std::optional<float> width,
                                              std::vector<gui::WrappedLine>& scratch) {
    // The result refers to scratch or to the cache, so it holds only until the next call that uses
    // the same one.
    if (!kept) {
        scratch = lay_out(shaper, look, text, width);
        return scratch;
    }
    auto& laid = *kept;
    // Another text or look makes the lines of every kept width stale, so the whole entry is
    // replaced.
    if (!laid || laid->text != text || !same_look(laid->look, look))
        laid = LaidOut{text, look, {}};
    auto& known = laid->by_width;
    // Widths must match exactly, and an unset width is a key of its own.
    for (auto const& [w, lines] : known)
        if (w == width)
            return lines;
    constexpr std::size_t widths_kept = 4;
    // The width added first goes, not the one least recently used: with 100, 200, 300 and 400
    // kept, 500 pushes out 100 even if it was just read.
    if (known.size() == widths_kept)
        known.erase(known.begin());
    known.emplace_back(width, lay_out(shaper, look, text, width));
    return known.back().second;
}

}

TextLook TextLook::of_theme(gui::Window& window, gui::App& app) {
    auto theme = theme::Theme::of(window, app);
    TextLook look;
    look.font = theme::Theme::sans_font(theme);
    look.size = theme.text_scale[2];
    // The line height scales with the size: a size of 20 gives 29.
    look.line_height = look.size * 1.45f;
    look.color = theme.ink;
    return look;
}

gui::Div text_element(gui::Window& window, SharedText text, TextLook look, LayoutCell cell,
                      std::shared_ptr<std::optional<LaidOut>> kept) {
    // Elements live for one frame of their window, so the window outlives the hook.
    auto* shaper = &window.text_shaper();
    return gui::div()
        .measure([text, look, shaper, kept](gui::KnownSize known, gui::AvailableSize available) {
            // A width the layout has fixed wins, then a definite available one. With neither, the
            // lines are shaped without a width and the widest of them becomes the element's width.
            std::optional<float> width = known.width;
            if (!width && available.width.is_definite())
                width = available.width.value;
            float widest = 0, height = 0;
            std::vector<gui::WrappedLine> scratch;
            for (auto const& line : lines_of(kept, *shaper, look, *text, width, scratch)) {
                widest = std::max(widest, line.size().width);
                height += line.size().height;
            }
            return gui::Measurement{{width.value_or(widest), height}, std::nullopt};
        })
        .on_prepaint([text, look, cell, kept](gui::Bounds bounds, gui::Window& w, gui::App&) -> std::any {
            // The final bounds may differ from the measured width, so the lines are fetched again
            // for them. The cell gets its own copy, which later changes to the cache do not touch.
            std::vector<gui::WrappedLine> scratch;
            *cell = BlockLayout{bounds, look.line_height, lines_of(kept, w.text_shaper(), look, *text, bounds.size.width, scratch)};
            return {};
        })
        .on_paint([cell, look](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            if (!*cell)
                return;
            float top = (*cell)->bounds.top();
            // The length is a placeholder; each line sets its own byte count before it is painted.
            std::vector<gui::TextRun> runs{gui::TextRun{0, look.font, look.color, {}, {}, {}}};
            for (auto const& line : (*cell)->lines) {
                runs[0].length = line.layout().length;
                field::paint_line(w, line, runs, {(*cell)->bounds.left(), top}, look.line_height);
                // A hard line may wrap to several rows, so the step is its full height and not
                // look.line_height.
                top += line.size().height;
            }
        });
}

}

namespace zorv_ui::selection {

gui::Div render(SelectableText const& component, gui::Window& window, gui::App& app) {
    auto& selection = window.element_state<gui::Entity<Selection>>(
        component.id, [&] { return app.create(Selection::make(window)); });
    // The region reads the layouts of the last frame (for its pointer) before they go.
    auto container = region(selection, window);
    // The block is set anew on every render and loses its layout, but the range stays, so a
    // selection outlives the redraw.
    selection.update(app, [&](Selection& s, gui::Context<Selection>&) {
        Selection::set_blocks(s, {Selectable{{}, component.text, Joint::Paragraph, {}}});
    });
    // The cell is new on every render, while kept lives in element state under a key of its own
    // and carries the lines over to the next frame.
    auto cell = std::make_shared<std::optional<BlockLayout>>();
    auto look = TextLook::of_theme(window, app);
    auto kept = window.element_state<std::shared_ptr<std::optional<LaidOut>>>(
        component.id + "-laid-out", [] { return std::make_shared<std::optional<LaidOut>>(); });
    return std::move(container)
        .id(component.id)
        .child(gui::div()
                   .relative()
                   .child(Painter::behind(Painter{selection.downgrade(), 0, cell}, nullptr))
                   .child(text_element(window, component.text, look, cell, kept)));
}

}

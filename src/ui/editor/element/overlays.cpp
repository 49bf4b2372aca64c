// The code lines with their numbers, the find bar above them, and the insert menu that
// floats at the caret.
#include "ui/editor/element/parts.h"

#include "ui/field/look.h"
#include "ui/field/text_field.h"
#include "ui/kit/icon.h"
#include "ui/kit/input.h"
#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"

#include "gui/window.h"

#include <string>

namespace zorv_ui::editor::element {
namespace {

using gui::percent;
using gui::px;

}

// 120 blocks have numbers of up to three digits: 3 * 7.5 + 12 = 34.5, where the 12 is the space
// code_rows leaves right of the number. No blocks count as one, giving 19.5.
float code_gutter(std::size_t blocks) {
    return static_cast<float>(std::to_string(std::max<std::size_t>(blocks, 1)).size()) * 7.5f + 12;
}

std::vector<gui::Div> code_rows(Frame const& f) {
    auto const& e = f.editor;
    // Taken from the count of all blocks, not of the rows drawn, so the code keeps its left edge
    // while scrolling brings longer numbers into view.
    float const width = code_gutter(e.blocks.size());
    std::vector<RowSpan> rows;
    rows.reserve(e.blocks.size());
    for (std::size_t i = 0; i < e.blocks.size(); ++i) {
        auto look = look_of(e.blocks[i], f.theme);
        // Set before the guess, because guess_height reckons 0.6 of the size for a mono character
        // and 0.5 for another; the lambda below sets it again so that the guess and the drawn row
        // use the same look.
        look.mono = true;
        // Each block is a row of its own, in ascending order, which near_rows relies on when it
        // looks up the caret's row by block.
        rows.push_back({i, i, guess_height(f, e.blocks[i], look, 0)});
    }
    // near_rows calls the lambda before it returns, and just for the rows it draws, so the lambda
    // may capture locals by reference. The list it gives back also holds spacers and a last
    // measuring element, so an index in it is not a line number.
    return near_rows(f, rows, [&](std::size_t i) {
        auto look = look_of(e.blocks[i], f.theme);
        look.mono = true;
        return gui::div()
            .relative()
            .w(percent(100))
            .flex()
            .flex_row()
            .child(gui::div()
                       .w(width)
                       .flex_shrink_none()
                       .padding({px(0), px(12), px(0), px(0)})
                       .flex()
                       .flex_row()
                       .justify(gui::Justify::End)
                       .font_family(std::string(f.theme.fonts.mono))
                       .text_size(look.size)
                       .line_height_px(look.line_height)
                       .text_color(f.theme.faint)
                       .child(gui::text(std::to_string(i + 1))))
            .child(gui::div().flex_1().min_w(px(0)).child(block_text(f.entity, i, look, false, f.window)));
    });
}

// A left press on the bar stops here and doesn't reach the elements around it. The status text is
// drawn even when there is no field to show.
gui::Div find_bar(Frame const& f) {
    auto const& t = f.theme;
    auto bar = gui::div()
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .padding({px(0), px(0), px(8), px(0)})
                   .margin({px(0), px(0), px(6), px(0)})
                   .border_widths({0, 0, 1, 0}, t.line)
                   .on_mouse_down(gui::MouseButton::Left, [](gui::MouseDownEvent const&, gui::EventControl& control,
                                                             gui::Window&, gui::App&) { control.stop_propagation(); });
    if (f.editor.find && f.editor.find->field)
        bar = std::move(bar).child(gui::div().w(220).child(kit::Input::make(*f.editor.find->field).render(f.window, f.window.app())));
    return std::move(bar).child(
        gui::div().text_size(t.text_scale[1]).text_color(t.muted).child(gui::text(f.editor.find_status())));
}

std::optional<gui::Div> picker_panel(Frame const& f) {
    auto const& e = f.editor;
    auto choices = e.picker_choices();
    // An open picker with no choices draws nothing, so no empty panel is left at the caret.
    if (!e.picker || choices.empty())
        return std::nullopt;
    auto const& t = f.theme;
    auto weak = f.entity.downgrade();
    auto panel = kit::overlay::panel(t).w(260).p(4).text_size(field::body_size(t)).flex().flex_col();
    auto const trigger = e.page_trigger();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto const& c = choices[i];
        auto row = gui::div()
                       .id("picker-row", static_cast<std::int64_t>(i))
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(8)
                       .py(5)
                       .px_(8)
                       .rounded(t.radii.md * 6 / 9)
                       .on_mouse_down(gui::MouseButton::Left, [weak, i](gui::MouseDownEvent const&, gui::EventControl& control,
                                                                        gui::Window&, gui::App& app) {
                           control.stop_propagation();
                           // pick gets the index, not the choice: i counts in the same list as the
                           // picker's highlighted row.
                           weak.update(app, [&](Editor& ed, Cx& cx) { ed.pick(i, cx); });
                       });
        if (i == e.picker->highlighted)
            row = std::move(row).bg(t.sel);
        // Stays empty for a suggestion without an icon, and the row then starts with its label.
        std::optional<icons::IconName> icon;
        if (auto const* turn = std::get_if<picker::Turn>(&c)) {
            using K = picker::TurnKind;
            switch (turn->kind) {
            case K::Text: icon = icons::IconName::Edit; break;
            case K::Heading: icon = icons::IconName::Hash; break;
            case K::Bullets: case K::Numbers: icon = icons::IconName::List; break;
            case K::Checks: icon = icons::IconName::Check; break;
            case K::Quote: icon = icons::IconName::Chat; break;
            case K::Code: icon = icons::IconName::Code; break;
            case K::Divider: icon = icons::IconName::Minus; break;
            case K::Table: icon = icons::IconName::Grid; break;
            case K::PageLink: icon = icons::IconName::Link; break;
            }
        } else if (auto const* page = std::get_if<picker::PageChoice>(&c)) {
            icon = page->icon.value_or(icons::IconName::File);
        } else if (auto const& s = std::get<field::Suggestion>(c); s.icon) {
            icon = icons::from_name(*s.icon);
        }
        if (icon)
            row = std::move(row).child(kit::Icon{*icon, 14, kit::Tone::of_color(t.ink), {}}.render(t));
        // A minimum width of 0 lets the label shrink below its text's width, so a long one is cut
        // with an ellipsis and leaves room for the hint.
        row = std::move(row).child(gui::div().flex_1().min_w(px(0)).text_ellipsis().child(gui::text(picker::label(c))));
        if (auto hint = picker::hint(c, trigger))
            row = std::move(row).child(gui::div().text_size(t.text_scale[1]).text_color(t.faint).child(gui::text(*hint)));
        panel = std::move(panel).child(std::move(row));
    }
    // A copy made for this frame, so the Float doesn't share the editor's own value.
    auto cell = std::make_shared<std::optional<gui::Bounds>>(*e.caret_bounds);
    auto floating = kit::overlay::Float{"editor-picker", cell, std::move(panel), {{}, 0, 0, false, kit::overlay::Side::Bottom}}.render(f.window);
    // Deferred above what follows the editor, which would otherwise cover it and take its presses.
    auto layer = gui::div().deferred(1000).absolute().top(px(0)).left(px(0));
    // The layer takes the viewport's size once that is known; before that, or at zero width, it is
    // left without a size.
    if (e.viewport && e.viewport->size.width > 0)
        layer = std::move(layer).w(e.viewport->size.width).h(e.viewport->size.height);
    return std::move(layer).child(std::move(floating));
}

}

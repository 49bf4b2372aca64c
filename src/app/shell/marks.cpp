/*
 * Draws letter tiles, badges and the marks of palette and dock entries, scaled to the size the
 * caller asks for. palette::mark picks the drawing by the kind of mark and shares letter_tile with
 * the sidebar code, and icon names pass through icon_or_grid so that an unknown one still gives a
 * picture.
 */
#include "app/shell/marks.h"

#include "app/shell/frames.h"
#include "core/theme/choice.h"
#include "ui/kit/display.h"

#include <algorithm>

namespace zorv_mac::shell {

zorv_ui::icons::IconName icon_or_grid(std::string_view name) {
    return zorv_ui::icons::from_name(name).value_or(zorv_ui::icons::IconName::Grid);
}

namespace sidebar {

gui::Div letter_tile(std::string letter, std::string_view color, Theme const& theme, float size) {
    auto picked = zorv_core::theme::app_color(color);
    // Only the fill of "graphite" comes from the theme; its letter keeps the ink of the picked
    // colour.
    auto fill = color == "graphite" ? theme.tile_dark : zorv_ui::theme::hsla(picked.fill.rgba);
    auto tile = gui::div().w(size).h(size).flex_shrink_none().flex().items_center().justify(gui::Justify::Center)
                    .rounded(size * 11 / 36).bg(fill);
    // An empty letter leaves a plain coloured tile.
    if (!letter.empty())
        tile = std::move(tile).child(overlays::label(std::move(letter), zorv_ui::theme::hsla(picked.ink.rgba), size * 15 / 36, 600));
    return tile;
}

std::string badge_text(std::uint32_t count) {
    return count < 100 ? std::to_string(count) : "99+";
}

// The minimum width equals the height, so one digit gives a circle and "99+" a wider pill. The
// dot's 5 px right margin puts its centre 9 px from the right edge, just where a one-digit pill
// has its own.
gui::Div badge_mark(badges::Shown const& badge, Theme const& theme) {
    if (auto const* count = std::get_if<std::uint32_t>(&badge))
        return gui::div().flex_shrink_none().h(18).min_w(gui::px(18)).px_(5).flex().items_center().justify(gui::Justify::Center)
            .bg(theme.accent).rounded(9999).text_size(11).font_weight(600).text_color(theme.on_accent)
            .child(gui::text(badge_text(*count)));
    return gui::div().w(8).h(8).flex_shrink_none().margin({gui::px(0), gui::px(5), gui::px(0), gui::px(0)}).bg(theme.accent)
        .rounded(9999);
}

}

namespace palette {

gui::Div mark(live::palette::Mark const& mark, Theme const& theme, float size) {
    namespace m = live::palette::mark;
    if (auto const* tile = std::get_if<m::Tile>(&mark))
        return zorv_ui::kit::Tile{tile->color, std::max(size, 14.0f), icon_or_grid(tile->icon)}.render(theme);
    if (auto const* letter = std::get_if<m::Letter>(&mark))
        return sidebar::letter_tile(letter->letter, letter->color, theme, size);
    // The last kind left; a newly added one needs its own branch above, or std::get throws.
    auto const& icon = std::get<m::Icon>(mark);
    return gui::div().w(size).h(size).flex_shrink_none().flex().items_center().justify(gui::Justify::Center)
        .rounded(size * 0.3f).bg(theme.sel).child(overlays::icon(icon_or_grid(icon.icon), size * 0.6f, theme.ink2));
}

}

}

// marks: the small pictures that stand for a space, an app or a place all over the window's
// chrome: a space's coloured letter tile, the badge of a row, and the mark of a palette
// entry, a drag preview or a dock item. Stateless; rebuilt every frame.
#pragma once

#include "app/badges.h"
#include "app/live/palette.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>
#include <string_view>

namespace zorv_mac::shell {

using zorv_ui::kit::Theme;

namespace sidebar {
// A letter tile s x s: corners s * 11 / 36, the letter at s * 15 / 36 in the colour's ink;
// "graphite" takes the theme's dark tile fill.
gui::Div letter_tile(std::string letter, std::string_view color, Theme const& theme, float size);
// A count pill ("99+" from 100 on) or a dot.
gui::Div badge_mark(badges::Shown const& badge, Theme const& theme);
std::string badge_text(std::uint32_t count);
}

namespace palette {
// The mark at s x s (an app tile at least 14 x 14).
gui::Div mark(live::palette::Mark const& mark, Theme const& theme, float size);
}

// The icon of an icon name, or the grid when the name is none of the icons.
zorv_ui::icons::IconName icon_or_grid(std::string_view name);

}

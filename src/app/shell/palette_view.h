// palette_view: the command palette that answers the ask-or-search field: the matching
// apps, conversations, rows found in the open space's apps, spaces and the offer to ask
// Chat, grouped under headers, one highlighted. Centred with its own search row, or hung
// under the sidebar's ask bar. Also the moving of the highlight and the choosing of an entry.
#pragma once

#include "app/live/palette.h"
#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/scroll.h"

#include <string>
#include <vector>

namespace zorv_mac::shell::palette {

using zorv_ui::kit::Theme;

inline constexpr float centred_width = 580;
inline constexpr float dropdown_width = 420;
inline constexpr float row_height = 38;
inline constexpr float list_height = 440;

// The list's scroll position, kept for the application.
struct PaletteScroll {
    gui::ScrollHandle handle;
};

// 2: an agent was found (or none looked for yet); 1: none found and text typed; 0: none found.
int agent_state(Shell const& shell);
// An entry's mark at the row's 22 px.
gui::Div palette_mark(live::palette::Mark const& mark, Theme const& theme);
// The entries for the ask text as the palette lists them (no ask offers without an agent).
std::vector<live::palette::Entry> entries_of(Shell const& shell);
char const* header_of(unsigned group);
// The list child that holds the entry: the entry's index plus the headers up to its group's.
std::size_t child_index(std::vector<live::palette::Entry> const& entries, std::size_t index);

gui::Div panel(Theme const& theme, bool dropdown);
gui::Div panel_for(Shell& shell, std::uint64_t highlighted, bool dropdown, Theme const& theme, gui::Window& window, gui::App& app);

// Moves the highlight by -1 or +1 (no wrapping) and scrolls it into view.
void move_in_palette(Shell& shell, int delta, gui::App& app);
// Closes the palette and acts on the entry's pick; an index past the end does nothing.
void choose_in_palette(Shell& shell, std::size_t index);

}

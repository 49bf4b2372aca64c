// reorder: dragging spaces and apps into a new order. Items of a strip are made draggable
// with `reorderable` and their container with `drop_area`; the drag's state lives in the
// Shell's `drag`. A floating preview follows the pointer once it has gone past 4 px, the
// dragged item stays dimmed in place and a thin accent line shows where it would land. A
// press and release that never moved the pointer past 4 px opens the item instead.
#pragma once

#include "app/live/palette.h"
#include "app/shell/drag.h"
#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::shell::reorder {

using zorv_ui::kit::Theme;

namespace lifted {
struct Row { live::palette::Mark mark; std::string name; float width = 224; };
struct Tile { live::palette::Mark mark; float width = 36, height = 36, mark_size = 36, top = 0; };
struct Card { live::palette::Mark mark; std::string name; };
}
using Lifted = std::variant<lifted::Row, lifted::Tile, lifted::Card>;

struct Slot {
    std::string id;
    Place place = Place::Rail;
    Lifted lifted;
    Drag const* drag = nullptr;  // the Shell's drag, or none
    float gap = 0;               // between neighbouring items, px
    bool horizontal = false;
};

// The item made draggable, dimmed while dragged, with the landing line when it is the gap.
gui::Div reorderable(gui::Div element, Slot slot, Theme const& theme, Shell& shell);
// The container of a strip: follows the drag of its place and takes the drop.
gui::Div drop_area(gui::Div element, Place place, Shell& shell);
// The row inside a row or card preview.
gui::Div row(live::palette::Mark const& mark, std::string name, Theme const& theme);
// The preview drawn at the pointer; empty until the pointer has gone past 4 px.
gui::Element lifted_view(Lifted const& lifted, gui::Point grab, Theme const& theme);

// The current order of a place: the spaces, or the open space's apps (none when it is gone).
std::vector<std::string> order_of(Shell const& shell, Place place);
// The pointer is over the target's half (`after`) during a drag: moves the gap.
void drag_over(Shell& shell, std::string const& target, Place place, bool after);
// Ends the drag: keeps the new order, or opens the item when the drag never moved.
void drop_dragged(Shell& shell);
// A drag the framework ended without a drop is forgotten; true when one was.
bool clear_stale(Shell& shell, gui::Window const& window);

}

// listeners: the window listeners of one drawn box that listens to the pointer, wired to
// the decisions of pointing.h. Private to the app view's drawing.
#pragma once

#include "ui/app_view/app_view.h"
#include "ui/app_view/drag/board.h"
#include "ui/app_view/pointer/pointing.h"

#include "gui/element.h"

#include <memory>

namespace zorv_ui::app_view::pointer {

// A box with `dragItem`: what it carries and where it was lifted from.
struct Lifting {
    drag::Item item;
    std::shared_ptr<drag::Board> board;
    drag::ViewId view = 0;
    std::string from_app;
    std::optional<NodeId> parent;  // present when the box is sortable in its parent
    std::size_t index = 0;
    // How its ghost glides once let go: the box's layout transition.
    motion::How put_back = drag::Carry::put_back_how();
};

struct Listening {
    NodeId node = 0;
    Listens listens;
    float scale = 1;
    Sink sink;
    std::shared_ptr<Pointings> pointings;
    std::shared_ptr<moves::Motions> motions;
    std::optional<Lifting> lifting;
};

// The box with a mouse-down listener, the window's move and release listeners (so a
// press ends wherever its button comes up), and a wheel listener when it listens to the
// wheel.
gui::Div listen(gui::Div box, Listening listening);

// Adds work to the box's prepaint, after whatever it does already (its data for paint
// is kept).
gui::Div also_on_prepaint(gui::Div box, std::function<void(gui::Bounds, gui::Window&, gui::App&)> work);

// How far the box's own drag moves it now, when it is being dragged.
std::optional<gui::Point> drag_offset(Pointings const& pointings, NodeId node);

}

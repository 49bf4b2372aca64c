// listeners: the window listeners of one drawn box that listens to the pointer, wired to
// the decisions of pointing.h. Private to the app view's drawing.
#pragma once

#include "ui/app_view/app_view.h"
#include "ui/app_view/pointer/pointing.h"

#include "gui/element.h"

#include <memory>

namespace zorv_ui::app_view::pointer {

struct Listening {
    NodeId node = 0;
    Listens listens;
    float scale = 1;
    Sink sink;
    std::shared_ptr<Pointings> pointings;
    std::shared_ptr<moves::Motions> motions;
};

// The box with mouse down, up and move listeners (and a wheel listener when it listens
// to the wheel); a move with no button held after a press outside ends that press.
gui::Div listen(gui::Div box, Listening listening);

// How far the box's own drag moves it now, when it is being dragged.
std::optional<gui::Point> drag_offset(Pointings const& pointings, NodeId node);

}

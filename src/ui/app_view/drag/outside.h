// outside: files dragged in from other programs, carried over the app's drop containers
// like a box of an app. While the files are over the window a carry with no source box
// is under way, so containers that accept files show where they would land; the drop
// gives the container's app a drop event, and the app's answer ends the carry. Nothing
// flies back: the files never left the other program.
//
// The app learns the files' names, never their paths on this computer.
#pragma once

#include "ui/app_view/drag/board.h"

#include "gui/element.h"
#include "gui/input.h"

#include <memory>

#include <string>
#include <vector>

namespace zorv_ui::app_view::drag {

// The kind of the item a file drag carries: a container takes files when it accepts it.
inline constexpr char const* file_kind = "file";

// The item of dropped files: the first file's name as its id and every name, in order,
// as its data ({"names": [...]}).
Item files_item(std::vector<std::string> const& paths);

// One step of a file drag over the window (Window::on_file_drag): starts, moves, drops or
// ends the outside carry on the board. The drop event goes to the container's app. True
// when a container takes the files at the drag's point (on a drop: took them).
bool follow_file_drag(Board& board, gui::FileDragEvent const& event, gui::Instant now, gui::App& app);

// The app's area, listening to file drags over the window for the board's containers.
gui::Div hear_files(gui::Div area, std::shared_ptr<Board> board);

}

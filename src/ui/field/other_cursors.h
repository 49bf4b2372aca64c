// other_cursors: other people's carets and selections in a shared field, as apps report them.
//
// A Cursor holds byte offsets into the field's current text. Carets collects the caret
// bars and name labels of one paint, and paints them outside the field's clip so a label
// may reach beyond the field.
#pragma once

#include "ui/field/layout.h"
#include "ui/field/look.h"
#include "ui/field/paint.h"

#include "core/json.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace zorv_ui::field {

struct Cursor {
    std::string name;
    std::string color = "blue";  // an app colour name
    std::size_t anchor = 0;
    std::size_t head = 0;
    bool operator==(Cursor const&) const = default;

    // One entry of an app's cursor list; "head" and "anchor" count UTF-16 code units.
    static std::optional<Cursor> read(zorv_core::json::Value const& value, std::string_view text);
    // The rectangles of the person's selection (a displayed range), moved by `origin`.
    static std::vector<Fill> highlight(Cursor const& cursor, Theme const& theme, Geometry const& geometry,
                                       std::pair<std::size_t, std::size_t> displayed, gui::Point origin, float extent);
};

struct Label {
    gui::Point origin;
    gui::WrappedLine line;
    std::vector<gui::TextRun> runs;
};

struct Carets {
    std::vector<Fill> quads;  // caret bars and label pills, in adding order
    std::vector<Label> labels;

    // One person's caret bar at (x, y), h high, with the name pill above it (below when
    // `flip` is set and the pill would start above `given_top`).
    void add(Cursor const& cursor, bool flip, Theme const& theme, gui::Window& window, float x, float y, float h,
             float given_top);
    // Paints everything added, then empties both lists.
    void paint(gui::Window& window);
};

// {"anchor": n, "head": n} in UTF-16 code units.
zorv_core::json::Value selection_for_app(std::string_view text, std::size_t anchor, std::size_t head);

}

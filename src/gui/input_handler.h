// input_handler: what a focused text component gives the input method. All offsets and
// ranges count UTF-16 code units over the component's whole text. A component registers
// its handler each frame during paint (Window::handle_input); while its focus handle is
// focused, typed text and input-method requests go to it.
#pragma once

#include "gui/geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gui {

struct Utf16Range {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(Utf16Range const&) const = default;
};

struct SelectedRange {
    Utf16Range range;
    bool reversed = false;
};

class InputHandler {
public:
    virtual ~InputHandler();
    virtual std::optional<std::pair<std::string, Utf16Range>> text_for_range(Utf16Range range) = 0;
    virtual std::optional<SelectedRange> selected_range(bool ignore_disabled) = 0;
    virtual std::optional<Utf16Range> marked_range() = 0;
    virtual void unmark_text() = 0;
    // No range: replace the marked text, else the selection.
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string const& text) = 0;
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string const& text,
                                                std::optional<Utf16Range> selected) = 0;
    virtual void select_range(Utf16Range range) = 0;
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range) = 0;
    virtual std::vector<Bounds> selection_bounds(Utf16Range range) = 0;
    virtual std::optional<std::size_t> character_index_for_point(Point point) = 0;
    virtual std::size_t text_length() = 0;
    virtual bool accepts_text_input() = 0;
    virtual void paste() = 0;
    // The component dropped its composition (set text, disable, focus out, click).
    virtual void reset() = 0;
};

}

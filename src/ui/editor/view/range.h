// range: a byte range of a UTF-8 text, start included, end excluded.
#pragma once

#include <cstddef>
#include <string_view>

namespace zorv_ui::editor::view {

struct Range {
    std::size_t start = 0;
    std::size_t end = 0;

    std::size_t size() const { return end > start ? end - start : 0; }
    bool empty() const { return end <= start; }
    // Start and end both included, as carets are tested against ranges.
    bool holds(std::size_t offset) const { return start <= offset && offset <= end; }
    bool operator==(Range const&) const = default;
};

// Whether both ends lie on character boundaries of `text` and in order.
bool on_boundaries(std::string_view text, Range r);
bool is_boundary(std::string_view text, std::size_t offset);
// The text of the range, or "" when the range is reversed, out of bounds or off a
// character boundary; never fails.
std::string_view slice(std::string_view text, Range r);
std::string_view slice(std::string_view text, std::size_t start, std::size_t end);
// The offset moved back to the nearest character boundary at or before it.
std::size_t floor_boundary(std::string_view text, std::size_t offset);

}

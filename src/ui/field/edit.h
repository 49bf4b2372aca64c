// edit: the pure text functions of the text field and the editor.
//
// Offsets are UTF-8 byte offsets; a function that takes one clamps it to the text and
// moves it back to a character boundary ("clamped"). UTF-16 code units appear only at
// the input-method boundary and where apps see selections; the conversions are the
// editing core's (ui/editing/utf16.h), named here too for the field's and the editor's code.
#pragma once

#include "ui/editing/utf16.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_ui::field {

// One piece of a text; the segments of a text follow each other and cover it whole.
struct Segment {
    std::size_t start = 0;
    std::size_t end = 0;
    bool word = false;  // letters or digits, or a run of Han, Hiragana or Katakana
    bool operator==(Segment const&) const = default;
};

struct Change {
    std::size_t prefix = 0;  // bytes of the common beginning, whole characters
    std::size_t old_len = 0;
    std::size_t suffix = 0;  // bytes of the common ending of what is left, whole characters
    std::size_t new_len = 0;
    bool operator==(Change const&) const = default;
};

using editing::clamp, editing::from_utf16, editing::range_from_utf16, editing::range_to_utf16, editing::to_utf16;

// "\r\n" and lone "\r" become "\n".
std::string unix_newlines(std::string_view text);
// "\r\n", "\n" and "\r" each become one space.
std::string one_line(std::string_view text);
// Control characters dropped (U+0000 to U+001F but line feed and carriage return, U+007F,
// U+0080 to U+009F); a tab is dropped too.
std::string typed(std::string_view text);
// The part of `inserted` that keeps a numeric field a decimal number with an optional
// leading minus; full-width digits, stop and minus forms become ASCII.
std::string number(std::string_view before, std::string_view inserted, std::string_view after);

Change follow_change(std::string_view old_text, std::string_view new_text);
// Where an offset of the old text stands in the new one: before the changed stretch it
// stays, after it it moves by the difference in length, inside it it goes to the end of
// the new stretch.
std::size_t carried(Change const& change, std::size_t offset);

std::vector<Segment> segments(std::string_view text);
// The segments of the text around [from, to], read from a stretch whose edges sit on
// ASCII white space, so the cost follows the stretch and not the text: every segment given
// is one of segments(text). The white space at a stretch's edge is left out unless the
// stretch reaches the text's start (`at_start`) or end (`at_end`); callers grow the
// stretch until it holds what they look for.
struct NearSegments {
    std::vector<Segment> segments;
    bool at_start = false;
    bool at_end = false;
};
NearSegments segments_near(std::string_view text, std::size_t from, std::size_t to);
// The segment that holds the offset; the last one at the text end; (0, 0) when empty.
std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t offset);
// The first "\n" at or after the clamped offset, else the text length.
std::size_t line_end(std::string_view text, std::size_t offset);
// Just after the last "\n" before the clamped offset, else 0.
std::size_t line_start(std::string_view text, std::size_t offset);

}

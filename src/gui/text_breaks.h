// text_breaks: where a row of text may end and where a caret may stand.
//
// Line break opportunities follow Unicode's line breaking algorithm with dictionary
// breaks for Thai, Lao, Khmer and Myanmar (ICU's line iterator); grapheme boundaries are
// Unicode's extended grapheme clusters. Offsets are UTF-8 byte offsets in ascending order,
// 0 and the text length included ({0} for an empty text).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace gui {

// Offsets before which a new row may start.
std::vector<std::size_t> line_break_opportunities(std::string_view text);
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// The grapheme boundaries where a word too wide for its row may be cut: not before a mark
// that closes or may not start a row (",", "。", "}", "!", a small kana, a no-break
// space, a word joiner, a space). A word with no such place stays whole and overflows.
std::vector<std::size_t> word_cut_points(std::string_view text);
// A space, tab or ideographic space at `index`: at the end of a wrapped row it hangs past
// the width and counts toward no word's width.
inline bool is_hanging_space(std::string_view text, std::size_t index) {
    return index < text.size() && (text[index] == ' ' || text[index] == '\t' || text.substr(index, 3) == "\u3000");
}

}

// word: word boundaries of Unicode Standard Annex #29.
//
// Written over ICU's Word_Break property rather than with ICU's word iterator: the
// iterator joins runs of Han and kana by dictionary, while the text field wants the
// annex's plain rules (each ideograph stands alone) and groups script runs itself. Only
// scripts written without spaces between words (Thai, Lao, Khmer, Myanmar) take the
// iterator's dictionary words, in word_stops(). Offsets are UTF-8 byte offsets.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorv_ui::text {

// Every word boundary in ascending order, 0 and the text length included ({0} for an
// empty text).
std::vector<std::size_t> word_boundaries(std::string_view text);

// The places a word step stops at: the boundaries above, but only those that are grapheme
// boundaries, and inside runs of Thai, Lao, Khmer and Myanmar (written without spaces
// between words) the words of ICU's dictionaries instead. Ascending, 0 and the text length
// included.
std::vector<std::size_t> word_stops(std::string_view text);

}

// utf8: checking, stepping through and writing UTF-8 text.
// Valid UTF-8 here is RFC 3629's: shortest forms only, no surrogates, at most U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::utf8 {

inline constexpr char32_t replacement = 0xFFFD;

struct Decoded {
    char32_t scalar = 0;
    std::size_t length = 0;  // bytes taken, 1 to 4
};

// The scalar that starts at `at`, or nothing when the bytes there are not valid UTF-8.
std::optional<Decoded> decode(std::string_view text, std::size_t at);

bool is_valid(std::string_view text);
// The byte offset of the first invalid sequence, or nothing when the text is valid.
std::optional<std::size_t> first_invalid(std::string_view text);

void append(std::string& out, char32_t scalar);
std::string encode(char32_t scalar);

// Invalid sequences become U+FFFD, one for each maximal invalid part.
std::string repaired(std::string_view text);

// Counts of a valid text: Unicode scalar values, and UTF-16 code units.
std::size_t scalar_count(std::string_view text);
std::size_t utf16_length(std::string_view text);
// The byte offset of the scalar with index `index`, or text.size() past the end.
std::size_t byte_offset_of_scalar(std::string_view text, std::size_t index);

// The length of the invalid sequence at `at`, where decode finds no scalar: the longest
// start of a well-formed character that stops there, or the one byte that starts none
// (Unicode's maximal subpart). 1 to 3.
std::size_t invalid_length(std::string_view text, std::size_t at);

// Calls fn(scalar, bytes) for each scalar; each invalid sequence (invalid_length) is given
// as one U+FFFD with the replacement's own bytes.
template<class Fn>
void for_each_lossy(std::string_view text, Fn&& fn) {
    static constexpr std::string_view replacement_bytes = "\xEF\xBF\xBD";
    std::size_t at = 0;
    while (at < text.size()) {
        if (auto d = decode(text, at)) {
            fn(d->scalar, text.substr(at, d->length));
            at += d->length;
        } else {
            fn(replacement, replacement_bytes);
            at += invalid_length(text, at);
        }
    }
}

}

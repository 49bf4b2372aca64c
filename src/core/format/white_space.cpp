/*
 * Trims Unicode white space from both ends of a text by decoding whole UTF-8 characters, forwards
 * from the start and backwards from the end. The result is a view into the caller's bytes.
 */
#include "core/format/white_space.h"

#include "core/utf8.h"

#include <unicode/uchar.h>

namespace zorv_core::format {

namespace {

bool is_white_space(char32_t scalar) { return u_isUWhiteSpace(static_cast<UChar32>(scalar)); }

// The byte length of the white space that ends `text`, stepping back over whole scalars.
std::size_t trailing_white_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        // Steps back over at most three continuation bytes to the character's first byte; U+3000,
        // for example, takes three bytes.
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        auto decoded = utf8::decode(text, start);
        // The decoded character must end exactly at `end`; otherwise the tail is malformed and
        // stays.
        if (!decoded || start + decoded->length != end || !is_white_space(decoded->scalar))
            break;
        end = start;
    }
    return text.size() - end;
}

}

std::string_view trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto decoded = utf8::decode(text, start);
        if (!decoded || !is_white_space(decoded->scalar))
            break;
        start += decoded->length;
    }
    text.remove_prefix(start);
    // Runs on what the first loop left, so a text of nothing but white space is already empty
    // here.
    text.remove_suffix(trailing_white_space(text));
    return text;
}

}

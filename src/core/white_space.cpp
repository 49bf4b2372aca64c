/*
 * Trims by decoding one scalar at a time, from the front and then from the back; the result is a
 * view into the caller's bytes, which must outlive it.
 */
#include "core/white_space.h"

#include "core/utf8.h"

namespace zorv_core::white_space {

namespace {

// The start of the last scalar of a non-empty text, when its last bytes are valid UTF-8.
std::size_t last_scalar_start(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

}

std::string_view trimmed(std::string_view text) {
    while (!text.empty()) {
        auto const first = utf8::decode(text, 0);
        if (!first || !is_white(first->scalar))
            break;
        text.remove_prefix(first->length);
    }
    while (!text.empty()) {
        auto const start = last_scalar_start(text);
        auto const last = utf8::decode(text, start);
        // The decoded scalar must end exactly where the text ends: for a space followed by a stray
        // byte 80, the step back reaches the space, whose one byte leaves 80 over, so trimming
        // stops.
        if (!last || start + last->length != text.size() || !is_white(last->scalar))
            break;
        text.remove_suffix(last->length);
    }
    return text;
}

}

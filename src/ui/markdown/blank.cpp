/*
 * Trims white space one decoded scalar at a time and returns views into the caller's bytes, so
 * nothing is copied and a result lives only as long as those bytes.
 */
#include "ui/markdown/blank.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_ui::markdown::blank {

namespace utf8 = zorv_core::utf8;
using zorv_core::white_space::is_white;

std::string_view trimmed(std::string_view text) {
    return trimmed_end(trimmed_start(text));
}

std::string_view trimmed_start(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto const d = utf8::decode(text, at);
        if (!d || !is_white(d->scalar))
            break;
        at += d->length;
    }
    return text.substr(at);
}

std::string_view trimmed_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Step back to the first byte of the last scalar.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        auto const d = utf8::decode(text, start);
        // The scalar must end exactly at `end`. For a space followed by a stray 0x80, decoding
        // from the space gives length 1 where 2 is needed, so trimming stops there.
        if (!d || start + d->length != end || !is_white(d->scalar))
            break;
        end = start;
    }
    return text.substr(0, end);
}

bool is_blank(std::string_view text) {
    return trimmed_start(text).empty();
}

}

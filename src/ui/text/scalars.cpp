/*
 * Decodes the bytes from front to back, stepping on by each scalar's length, or by one byte where
 * decoding fails.
 */
#include "ui/text/scalars.h"

#include "core/utf8.h"

namespace zorv_ui::text {

std::vector<Scalar> scalars_of(std::string_view text) {
    std::vector<Scalar> out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        auto d = zorv_core::utf8::decode(text, at);
        out.push_back({d ? d->scalar : zorv_core::utf8::replacement, at});
        at += d ? d->length : 1;
    }
    return out;
}

}

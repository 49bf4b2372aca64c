/*
 * Builds the quoted text one character at a time: named escapes come first, then hex escapes for
 * other controls, and everything else is copied as its own bytes.
 */
#include "core/quoted.h"

#include "core/utf8.h"

#include <cstdio>

namespace zorv_core {

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

void append_hex_escape(std::string& out, std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", value);
    out += buffer;
}

}

std::string Quote::operator()(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    utf8::for_each_lossy(text, [&](char32_t c, std::string_view bytes) {
        switch (c) {
        case '"': out += "\\\""; return;
        // Each return here leaves only the lambda for this character, not the whole call.
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\0': out += "\\0"; return;
        default: break;
        }
        if (is_control(c))
            append_hex_escape(out, static_cast<std::uint32_t>(c));
        else
            out += bytes;
    });
    out += '"';
    return out;
}

}

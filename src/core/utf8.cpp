/*
 * Decodes, checks, repairs and writes UTF-8, working on byte offsets into the caller's text.
 * decode is the strict judge of a single character; first_invalid and the lossy walk behind
 * repaired step by the length it returns, and invalid_length says how far to skip where it fails.
 * The counting functions do not decode: they only tell lead bytes from continuation bytes, so
 * their results hold for valid text.
 */
#include "core/utf8.h"

#include <algorithm>

namespace zorv_core::utf8 {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}

std::optional<Decoded> decode(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return std::nullopt;
    auto const lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return Decoded{lead, 1};

    // `minimum` is the smallest scalar that needs this many bytes, kept to refuse longer spellings
    // below. For E2 82 AC the lead gives 2, then (2 << 6) | 0x02 is 0x82, and (0x82 << 6) | 0x2C
    // is 0x20AC.
    std::size_t length = 0;
    char32_t scalar = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, scalar = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, scalar = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, scalar = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        auto const byte = static_cast<unsigned char>(text[at + i]);
        if (!is_continuation(byte))
            return std::nullopt;
        scalar = (scalar << 6) | (byte & 0x3F);
    }
    // The masks above let through C0 80 (scalar 0, below 0x80) and the lead F5 (at least
    // 0x140000); both are refused here, as are surrogates.
    if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        return std::nullopt;
    return Decoded{scalar, length};
}

std::size_t invalid_length(std::string_view text, std::size_t at) {
    auto const lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 1;
    // The second byte's range excludes overlong forms, surrogates and what lies past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    // The lead counts as the first byte taken. E2 82 41 stops at 41 and gives 2; ED A0 80 stops at
    // A0 and gives 1, because ED narrows the second byte to 80..9F.
    std::size_t taken = 1;
    while (taken < length && at + taken < text.size()) {
        auto const byte = static_cast<unsigned char>(text[at + taken]);
        if (byte < low || byte > high)
            break;
        low = 0x80, high = 0xBF;
        ++taken;
    }
    // `taken` reaches `length` only for a complete character, which decode would have accepted;
    // the cap keeps the result within 1 to 3.
    return std::min(taken, length - 1);
}

std::optional<std::size_t> first_invalid(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Plain ASCII runs are the common case; step over them without decoding.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        auto d = decode(text, at);
        if (!d)
            return at;
        at += d->length;
    }
    return std::nullopt;
}

bool is_valid(std::string_view text) { return !first_invalid(text).has_value(); }

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encode(char32_t scalar) {
    std::string out;
    append(out, scalar);
    return out;
}

std::string repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_lossy(text, [&](char32_t, std::string_view bytes) { out += bytes; });
    return out;
}

std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text)
        count += !is_continuation(byte);
    return count;
}

std::size_t utf16_length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        if (is_continuation(byte))
            continue;
        // A four-byte lead stands for a scalar above U+FFFF, which UTF-16 writes as a surrogate
        // pair.
        count += (byte & 0xF8) == 0xF0 ? 2 : 1;
    }
    return count;
}

// In C3 A9 61, index 1 gives offset 2, and index 2 or more gives 3, the size.
std::size_t byte_offset_of_scalar(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_continuation(static_cast<unsigned char>(text[at])))
            continue;
        if (seen == index)
            return at;
        ++seen;
    }
    return text.size();
}

}

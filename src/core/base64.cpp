/*
 * Packs three bytes into a 24-bit number and cuts it into four 6-bit indices into the alphabet;
 * decode puts the number together again through the inverse table. That table is computed from the
 * alphabet at compile time, so the two cannot drift apart. encode_url rewrites the output of
 * encode, and decode does not take that form back when it holds "-" or "_" or lacks its padding.
 */
#include "core/base64.h"

#include <array>

namespace zorv_core::base64 {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> make_values() {
    std::array<int, 256> values{};
    // Every byte outside the alphabet, "=" included, stays -1; 0 could not mark them, being the
    // value of "A".
    values.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return values;
}

constexpr auto values = make_values();

}

std::string encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep a byte of 0x80 or more from being sign-extended over the bits of its
        // neighbours.
        std::uint32_t const n = (static_cast<unsigned char>(bytes[i]) << 16)
                                | (static_cast<unsigned char>(bytes[i + 1]) << 8)
                                | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    std::size_t const rest = bytes.size() - i;
    // One byte left, such as "M" (0x4D), makes n 0x4D0000, whose top two indices are 19 and 16:
    // "TQ==".
    if (rest == 1) {
        std::uint32_t const n = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t const n = (static_cast<unsigned char>(bytes[i]) << 16)
                                | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

Result<std::string> decode(std::string_view text) {
    // An empty text passes and decodes to an empty string.
    if (text.size() % 4 != 0)
        return make_unexpected(Error::failed("base64 text length is not a multiple of 4"));
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool const last = i + 4 == text.size();
        std::size_t padding = 0;
        // Padding counts only at the end of the last group, so "=" anywhere else meets -1 in the
        // table and is refused, as in "A===", where the second symbol is still looked up.
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4 - padding; ++k) {
            int const v = values[static_cast<unsigned char>(text[i + k])];
            if (v < 0)
                return make_unexpected(Error::failed("invalid base64 symbol at offset " + std::to_string(i + k)));
            // The first symbol fills bits 18 to 23, the fourth bits 0 to 5. "TR==" gives 0x4D1000,
            // whose low 16 bits are not zero, so the check below refuses it, while "TQ==" passes.
            n |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
        }
        // Canonical form: the bits that padding leaves over must be zero.
        if ((padding == 1 && (n & 0xFF)) || (padding == 2 && (n & 0xFFFF)))
            return make_unexpected(Error::failed("base64 text is not in canonical form"));
        out += static_cast<char>((n >> 16) & 0xFF);
        if (padding < 2)
            out += static_cast<char>((n >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::string encode_url(std::string_view bytes) {
    auto text = encode(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (auto& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

}

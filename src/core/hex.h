// hex: hexadecimal digits of bytes, as fingerprints, hashes and percent escapes write them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zorv_core::hex {

// The value of one hex digit of either case, or -1.
constexpr int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two lowercase digits per byte, high nibble first.
inline std::string lower(std::span<std::uint8_t const> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (auto byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

}

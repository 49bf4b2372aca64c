// fingerprint: the 16-byte name of an SQL template, the same on every device and in
// every run, so that it names a query plan everywhere (runtime, compiler, store, history,
// cloud). It is the first half of a SHA-256 over the template's literal pieces, each fed
// as its byte length (u64, little endian) and then its bytes; the length prefixes keep
// ["a", "bc"] and ["ab", "c"] apart, and nothing else is fed.
//
// Text form: 32 hex digits, two per byte, high nibble first; written in lower case, read
// in either case. JSON form (fingerprint_json.h): that text as a JSON string.
#pragma once

#include "core/result.h"

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorv_core {

struct Fingerprint {
    std::array<std::uint8_t, 16> bytes{};

    // The template's literal pieces in order: n value slots give n + 1 pieces.
    static Fingerprint of_template(std::span<std::string_view const> parts);
    static Fingerprint of_template(std::span<std::string const> parts);
    // 32 hex digits of either case, or the message that the text is no fingerprint.
    static Result<Fingerprint, std::string> from_str(std::string_view text);

    // 32 lowercase hex digits.
    std::string fmt() const;

    auto operator<=>(Fingerprint const&) const = default;
};

}

/*
 * Computes a template's fingerprint from its pieces and converts fingerprints to and from hex
 * text. Both of_template overloads share digest_of, so the same pieces give the same bytes whether
 * they come as strings or as views.
 */
#include "core/fingerprint.h"

#include "core/hex.h"
#include "core/quoted.h"
#include "core/sha256.h"

#include <algorithm>

namespace zorv_core {

namespace {

// Called for every template an app runs: one hasher per thread, reset by finish(), so a
// fingerprint costs no allocation after the thread's first.
template<class Parts>
Fingerprint digest_of(Parts const& parts) {
    thread_local sha256::Hasher hasher;
    for (std::string_view part : parts) {
        std::uint64_t length = part.size();
        char prefix[8];
        // Writes the length lowest byte first, whatever the machine's byte order: 258 becomes 2, 1
        // and six zeros. An empty piece still feeds eight zero bytes, so ["", "a"] and ["a"]
        // differ.
        for (auto& byte : prefix) {
            byte = static_cast<char>(length & 0xff);
            length >>= 8;
        }
        hasher.update(std::string_view(prefix, sizeof prefix));
        hasher.update(part);
    }
    auto const digest = hasher.finish();
    Fingerprint fingerprint;
    std::copy_n(digest.begin(), fingerprint.bytes.size(), fingerprint.bytes.begin());
    return fingerprint;
}

}

Fingerprint Fingerprint::of_template(std::span<std::string_view const> parts) { return digest_of(parts); }

Fingerprint Fingerprint::of_template(std::span<std::string const> parts) { return digest_of(parts); }

Result<Fingerprint, std::string> Fingerprint::from_str(std::string_view text) {
    auto refusal = [&] { return make_unexpected(quoted(text) + " is not a query's fingerprint, which is 32 hex digits"); };
    Fingerprint fingerprint;
    // The length is settled first, so the loop can index two characters per byte without running
    // past the text.
    if (text.size() != 2 * fingerprint.bytes.size())
        return refusal();
    for (std::size_t i = 0; i < fingerprint.bytes.size(); ++i) {
        int const high = hex::digit_value(text[2 * i]);
        int const low = hex::digit_value(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return refusal();
        // The first digit of a pair is the high half: "1f" gives 1 << 4 | 15, which is 31.
        fingerprint.bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return fingerprint;
}

std::string Fingerprint::fmt() const { return hex::lower(bytes); }

}

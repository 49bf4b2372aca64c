/*
 * Writes a version as dotted decimals and reads one back in a single pass, filling one number at a
 * time and refusing at the first character that breaks the form.
 */
#include "core/version.h"

#include "core/quoted.h"

#include <array>

namespace zorv_core::version {

std::string text(Version const& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

Result<Version> read(std::string_view text) {
    auto refused = [&] { return make_unexpected(Error::failed(quoted(text) + " is not a version: major.minor.patch, in numbers")); };
    std::array<std::uint32_t, 3> numbers{};
    std::size_t index = 0;
    bool has_digit = false;
    for (char c : text) {
        if (c == '.') {
            // Refuses an empty part, as in "1..2", and a third dot before it could move `index`
            // past the array.
            if (!has_digit || index == 2)
                return refused();
            ++index;
            has_digit = false;
            continue;
        }
        if (c < '0' || c > '9')
            return refused();
        // Worked out in 64 bits so that overflow shows: 429496729 followed by 6 gives 4294967296,
        // one above the 32-bit maximum.
        auto const next = std::uint64_t{numbers[index]} * 10 + static_cast<std::uint64_t>(c - '0');
        if (next > 0xFFFFFFFFu)
            return refused();
        numbers[index] = static_cast<std::uint32_t>(next);
        has_digit = true;
    }
    if (!has_digit || index != 2)
        return refused();
    return Version{numbers[0], numbers[1], numbers[2]};
}

}

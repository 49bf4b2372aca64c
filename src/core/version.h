// version: three-part version numbers, major.minor.patch, as the program names its own
// version and the versions of published updates.
//
// The text form is the three numbers in decimal joined by "." ("2.1.331"); reading
// accepts leading zeros and nothing else: no sign, suffix, blank or fourth number.
// Versions compare by major, then minor, then patch. JSON: the text form as a string.
#pragma once

#include "core/result.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv_core::version {

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    auto operator<=>(Version const&) const = default;
};

std::string text(Version const& version);
// Fails with `"<text>" is not a version: major.minor.patch, in numbers`.
Result<Version> read(std::string_view text);

}

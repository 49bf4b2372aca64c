/*
 * Picks the largest unit that the count reaches, in steps of 1024, and words the count in it.
 */
#include "data/exports/size_in_words.h"

#include "core/format/digits.h"

#include <cmath>

namespace zorv_data::exports {

namespace {

std::string one_decimal(double value, char const* unit) { return zorv_core::format::fixed_digits(value, 1) + " " + unit; }

}

std::string size_in_words(std::uint64_t bytes) {
    constexpr std::uint64_t kb = 1024, mb = kb * 1024, gb = mb * 1024;
    if (bytes == 1) return "1 byte";
    if (bytes < kb) return std::to_string(bytes) + " bytes";
    // Rounded to the nearest whole KB, halves up: 1536 bytes is 1.5 and shows as "2 KB".
    if (bytes < mb) return std::to_string(static_cast<std::uint64_t>(std::round(static_cast<double>(bytes) / kb))) + " KB";
    if (bytes < gb) return one_decimal(static_cast<double>(bytes) / mb, "MB");
    return one_decimal(static_cast<double>(bytes) / gb, "GB");
}

}

// locale: the formatting locale, English or Japanese, picked from a language tag.
// Digit grouping (",") and the decimal mark (".") are the same in both.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorv_core::format {

struct Locale {
    enum Language : std::uint8_t { English, Japanese };

    Language language = English;

    constexpr Locale() = default;
    constexpr Locale(Language l) : language(l) {}

    // Japanese when the tag's part before the first "-", ".", "_" or "@" is "ja" in any
    // case ("ja", "JA-JP", "ja_JP.UTF-8"); English otherwise, the empty tag included.
    static Locale from_tag(std::string_view tag);

    bool operator==(Locale const&) const = default;
};

}

// ascii: letter case over ASCII only. Only A-Z and a-z change or match each other; every
// other byte, the bytes of a UTF-8 character past ASCII among them, stays as it is and must
// be equal. For names, keywords, schemes and protocol words, which take no locale; text
// written for people wants Unicode's case rules instead.
#pragma once

#include <string>
#include <string_view>

namespace zorv_core::ascii {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with A-Z made a-z.
std::string lowered(std::string_view text);
// The text with a-z made A-Z.
std::string uppered(std::string_view text);

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

}

// text: the few Unicode text rules of the live state's models: full case mapping in the
// root locale (one character may map to several, "ß" to "SS"), and naming several things.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::live::text {

std::string upper(std::string_view text);
std::string lower(std::string_view text);
// The first character (code point) of the text; empty for an empty or invalid start.
std::string first_character(std::string_view text);
// "", "a", "a and b", "a, b and c".
std::string listed(std::vector<std::string> const& items);
// The path as the person reads it: "~/" and the rest when it lies inside `home`, compared
// by whole components (/u/abc is not inside /u/ab), else the whole path, as it also is for
// the home itself and with no home; bytes that are not UTF-8 as replacement characters.
std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home);

}

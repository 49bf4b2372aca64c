// bases: the base versions of a working copy, the version of the space's sources each of
// its folders was made from, and their file form.
//
// The file is one compact JSON object, members in ascending byte order of their keys
// (app ids and "themes"), each value an unsigned integer: {"notes":3,"themes":1}. The
// empty map is {}.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host::turns {

using Bases = std::map<std::string, std::uint64_t>;

std::string bases_text(Bases const& bases);
// The map the text holds; none when it is not a JSON object of unsigned integers.
std::optional<Bases> parse_bases(std::string_view text);

}

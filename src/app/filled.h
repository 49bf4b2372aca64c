// filled: the window's sentences with their names put in: each "{}" of a form takes the
// next of the values, in order; a "{}" past the last value stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac {

std::string filled(std::string_view form, std::vector<std::string> const& values);

}

// wording: fixed messages with "{name}" places filled in.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zorv_check::wording {

// Every "{key}" of the text replaced by its value; values are not searched again.
std::string filled(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}

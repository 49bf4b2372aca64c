// quoted: the one way a message shows a text it quotes. The text stands in double quotes;
// inner double quotes and backslashes get a backslash, and control characters are written
// as escapes (\n, \r, \t, \0, otherwise \u{hex}). `quoted("a\"b")` is `"a\"b"`.
#pragma once

#include <string>
#include <string_view>

namespace zorv_core {

// An object rather than a function, so that a call with a std::string never finds
// std::quoted (visible wherever <iomanip> is) through argument-dependent lookup instead.
struct Quote {
    std::string operator()(std::string_view text) const;
};
inline constexpr Quote quoted{};

}

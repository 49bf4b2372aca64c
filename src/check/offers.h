// offers: what an app's functions.ts offers other apps, read without running it: the
// exported functions with their parameters, result types and doc comments, and the
// declarations other apps see, where every result is a Promise since a call answers
// later.
#pragma once

#include "check/diagnostic.h"
#include "check/syntax.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::offers {

struct Parameter {
    std::string name;  // "arg{n}" for a destructuring pattern
    std::optional<std::string> type;
    bool optional = false;
    bool operator==(Parameter const&) const = default;
};

struct OfferedFunction {
    std::string name;
    std::vector<Parameter> parameters;
    std::optional<std::string> result;
    std::optional<std::string> doc;
    bool operator==(OfferedFunction const&) const = default;
};

std::vector<OfferedFunction> offered_functions(syntax::Frontend& frontend, std::string_view text);

struct Offered {
    std::string declarations;
    std::vector<Diagnostic> problems;  // in functions.ts
};

Offered offered(syntax::Frontend& frontend, std::string_view app, std::string_view text);

// A type's text with every run of white space (Unicode's) made one space; none when empty.
std::optional<std::string> typed(std::string_view text);

}

// sql_text: small builders of SQL text, private to the tables module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sqlite::tables {

inline std::string joined(std::vector<std::string> const& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

// The pattern with every "{0}" replaced by `operand`.
inline std::string filled(std::string_view pattern, std::string_view operand) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 3) == "{0}") {
            text += operand;
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}

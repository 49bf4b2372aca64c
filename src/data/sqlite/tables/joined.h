// joined: pieces of SQL text joined with a separator. Private to the tables module.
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

}

// chosen: which of a control's options holds the value it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::controls {

// The index of the first option whose `value` is `value`; none without a value or a match.
template <class Option>
std::optional<std::size_t> chosen_index(std::vector<Option> const& options, std::optional<std::string> const& value) {
    if (!value)
        return std::nullopt;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].value == *value)
            return i;
    return std::nullopt;
}

}

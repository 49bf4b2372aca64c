// problem: what the compiler tells an app's author about SQL it refuses.
#pragma once

#include "data/data_error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::sql {

// One thing wrong, placed at a byte offset of the joined template text when one place is to blame.
struct Problem {
    std::optional<std::size_t> at;
    std::string message;
    bool operator==(Problem const&) const = default;
};

struct Refused {
    std::vector<Problem> problems;
    bool operator==(Refused const&) const = default;
};

// Names joined with ", ", as the sentences list them.
std::string joined(std::vector<std::string> const& names);

// DataError::Refused with the messages joined by one space.
DataError to_data_error(Refused const& refused);

}

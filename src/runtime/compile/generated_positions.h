// generated_positions: byte offsets of a generated module turned into the zero-based line
// and UTF-16 column that its mappings use, and back to source positions through them.
#pragma once

#include "runtime/compile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {

struct GeneratedPlace {
    std::uint32_t line = 0;    // from 0
    std::uint32_t column = 0;  // from 0, UTF-16 units
};

class GeneratedPositions {
public:
    explicit GeneratedPositions(std::string_view code);
    GeneratedPlace at(std::size_t offset) const;

private:
    std::string_view m_code;
    std::vector<std::size_t> m_line_starts;
};

// The source position of a generated place: of the last mapping at or before it on its
// line, else of the first after it on that line; nothing when its line has none.
std::optional<Position> source_of(std::vector<Mapping> const& mappings, GeneratedPlace place);

}

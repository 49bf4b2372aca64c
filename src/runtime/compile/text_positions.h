// text_positions: byte offsets of a text turned into the zero-based line and UTF-16 column
// that source maps use, each in the time of its own line rather than of the whole text;
// and generated places back to source positions through a module's mappings.
#pragma once

#include "runtime/compile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {

struct TextPlace {
    std::uint32_t line = 0;    // from 0
    std::uint32_t column = 0;  // from 0, UTF-16 units
};

class TextPositions {
public:
    explicit TextPositions(std::string_view code);
    TextPlace at(std::size_t offset) const;
    // As position_at counts: from 1, an offset inside a character taken as the text's end.
    Position position(std::size_t offset) const;
    // How many lines the text has, and the byte offset where one (from 0) starts.
    std::size_t lines() const { return m_line_starts.size(); }
    std::size_t line_start(std::size_t line) const { return m_line_starts[line]; }

private:
    std::string_view m_code;
    std::vector<std::size_t> m_line_starts;
};

// The source position of a generated place: of the last mapping at or before it on its
// line, else of the first after it on that line; nothing when its line has none.
std::optional<Position> source_of(std::vector<Mapping> const& mappings, TextPlace place);

}

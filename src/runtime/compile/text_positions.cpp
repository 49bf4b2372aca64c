/*
 * Line starts are recorded once, so a lookup costs a binary search plus a walk over one line. The
 * text is kept as a view, so its owner must outlive the object. Mappings must be sorted by
 * generated line, then column.
 */
#include "runtime/compile/text_positions.h"

#include <algorithm>
#include <tuple>

namespace zorv_runtime::compile {

TextPositions::TextPositions(std::string_view code) : m_code(code) {
    m_line_starts.push_back(0);
    for (auto at = code.find('\n'); at != std::string_view::npos; at = code.find('\n', at + 1))
        m_line_starts.push_back(at + 1);
}

TextPlace TextPositions::at(std::size_t offset) const {
    offset = std::min(offset, m_code.size());
    auto after = std::upper_bound(m_line_starts.begin(), m_line_starts.end(), offset);
    auto line = static_cast<std::size_t>(after - m_line_starts.begin()) - 1;
    std::uint32_t column = 0;
    for (std::size_t i = m_line_starts[line]; i < offset; ++i) {
        auto byte = static_cast<unsigned char>(m_code[i]);
        if ((byte & 0xC0) != 0x80)
            column += byte >= 0xF0 ? 2 : 1;
    }
    return TextPlace{static_cast<std::uint32_t>(line), column};
}

Position TextPositions::position(std::size_t offset) const {
    if (offset > m_code.size() || (offset < m_code.size() && (static_cast<unsigned char>(m_code[offset]) & 0xC0) == 0x80))
        offset = m_code.size();
    auto place = at(offset);
    return Position{place.line + 1, place.column + 1};
}

std::optional<Position> source_of(std::vector<Mapping> const& mappings, TextPlace place) {
    auto after = std::upper_bound(mappings.begin(), mappings.end(), std::tie(place.line, place.column),
                                  [](auto const& want, Mapping const& m) { return want < std::tie(m.generated_line, m.generated_column); });
    // With mappings at columns 4 and 10 of a line, column 7 takes the one at 4, and so does column
    // 2, through the next branch.
    if (after != mappings.begin() && std::prev(after)->generated_line == place.line)
        return Position{std::prev(after)->source_line, std::prev(after)->source_column};
    if (after != mappings.end() && after->generated_line == place.line)
        return Position{after->source_line, after->source_column};
    return std::nullopt;
}

}

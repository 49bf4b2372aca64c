// plain: the text a selection across blocks copies. Blocks are joined by the separator
// of the later block's joint; ranges with a stand-in copy as its text when wholly
// selected, as the displayed part when cut by the selection (or as nothing when the
// stand-in is empty).
#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zorv_ui::selection {

using SharedText = std::shared_ptr<std::string const>;
using ByteRange = std::pair<std::size_t, std::size_t>;  // start inclusive, end exclusive

// A place in a region: (block index, byte offset), ordered by block, then offset.
struct Spot {
    std::size_t block = 0;
    std::size_t offset = 0;
    auto operator<=>(Spot const&) const = default;
};

// How a block joins the block before it, with the separator copying puts between them.
enum class Joint : std::uint8_t { Paragraph, Line, Beside };
std::string_view separator(Joint joint);  // "\n\n", "\n", "\t"

namespace plain {

struct StandIn {
    SharedText text;  // what is copied
    ByteRange range;  // the displayed bytes it stands for
};

struct Piece {
    SharedText text;                  // the displayed text
    std::vector<StandIn> replacements;  // ascending by range
    Joint joint = Joint::Paragraph;
};

// The copied text of the ordered range start..end.
std::string plain_text(std::span<Piece const> blocks, Spot start, Spot end);

}

}

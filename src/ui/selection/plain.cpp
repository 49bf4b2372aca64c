#include "ui/selection/plain.h"

#include "ui/field/edit.h"

#include <algorithm>

namespace zorv_ui::selection {

std::string_view separator(Joint joint) {
    switch (joint) {
    case Joint::Paragraph: return "\n\n";
    case Joint::Line: return "\n";
    case Joint::Beside: return "\t";
    }
    return "";
}

namespace plain {

namespace {

// The bytes from..to, each end first moved back to a character boundary.
std::string_view cut(std::string_view text, std::size_t from, std::size_t to) {
    auto a = field::clamp(text, from), b = field::clamp(text, to);
    return a < b ? text.substr(a, b - a) : std::string_view{};
}

// p marks how far the displayed text has been dealt with. In "see @7 now" with 4..6 standing for
// "Ann", copying 0..10 gives "see Ann now", while copying 5..10 gives "7 now".
void copy_part(std::string& out, Piece const& block, std::size_t from, std::size_t to) {
    std::string_view text = *block.text;
    std::size_t p = from;
    for (auto const& r : block.replacements) {
        if (r.range.second <= from || r.range.first >= to)
            continue;
        out += cut(text, p, std::max(p, r.range.first));
        bool whole = r.range.first >= from && r.range.second <= to;
        if (whole)
            out += *r.text;
        else if (!r.text->empty())
            out += cut(text, std::max(r.range.first, from), std::min(r.range.second, to));
        p = std::min(to, r.range.second);
    }
    out += cut(text, p, to);
}

}

std::string plain_text(std::span<Piece const> blocks, Spot start, Spot end) {
    std::string out;
    bool first = true;
    for (std::size_t i = start.block; i <= end.block && i < blocks.size(); ++i) {
        auto n = blocks[i].text->size();
        std::size_t from = i == start.block ? std::min(start.offset, n) : 0;
        std::size_t to = i == end.block ? std::max(from, std::min(end.offset, n)) : n;
        // Blocks that contribute no bytes add no separator either.
        if (from >= to)
            continue;
        if (!first)
            out += separator(blocks[i].joint);
        first = false;
        copy_part(out, blocks[i], from, to);
    }
    return out;
}

}

}

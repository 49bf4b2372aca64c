// moves: dragging whole blocks (a list item with its nested items and paragraphs, a whole
// table), inserting Markdown pieces as paragraphs of their own, and ticking task boxes.
#pragma once

#include "ui/editor/edits/doc.h"

#include <optional>
#include <span>
#include <string>

namespace zorv_ui::editor::edits {

// Block indexes, first included, last excluded, that move together.
struct Unit {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(Unit const&) const = default;
};

std::optional<Unit> unit_of(Doc const& doc, std::size_t block);
// Drops the unit of block `from` before block `to`.
std::optional<Edited> move_block(Doc const& doc, std::size_t from, std::size_t to);
Edited insert_blocks(Doc const& doc, std::size_t caret, std::span<std::string const> pieces);
std::optional<Edited> toggle_check(std::string_view text, view::Block const& block, std::size_t start, std::size_t end);

}

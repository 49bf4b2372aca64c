/*
 * Edits the Markdown source by way of its parsed blocks: a unit of blocks is dragged elsewhere,
 * ready pieces are inserted near the caret, a task box is flipped. A block index is first widened
 * to the range that must travel with it; the remaining blocks are then cut into units, the moved
 * one is put among them and the text is written out again. The block offsets in Doc must match its
 * text, since the slices and insertions rest on them.
 */
#include "ui/editor/edits/moves.h"

#include <algorithm>

namespace zorv_ui::editor::edits {
namespace {

// Cells of one table carry the same `whole` range, which also tells two neighbouring tables apart.
bool same_table(view::Block const& a, view::Block const& b) {
    return view::is<view::Cell>(a.kind) && view::is<view::Cell>(b.kind) && a.whole == b.whole;
}

// Each block alone, but the cells of one table together.
void plain_units(Doc const& doc, std::size_t from, std::size_t to, std::vector<Unit>& out) {
    for (std::size_t i = from; i < to;) {
        auto j = i + 1;
        while (j < to && same_table(doc.blocks[i], doc.blocks[j]))
            ++j;
        out.push_back({i, j});
        i = j;
    }
}

}

std::optional<Unit> unit_of(Doc const& doc, std::size_t block) {
    auto const& blocks = doc.blocks;
    if (block >= blocks.size())
        return std::nullopt;
    if (view::is<view::Cell>(blocks[block].kind)) {
        auto first = block;
        while (first > 0 && same_table(blocks[first - 1], blocks[block]))
            --first;
        auto end = block + 1;
        while (end < blocks.size() && same_table(blocks[end], blocks[block]))
            ++end;
        return Unit{first, end};
    }
    if (view::is_marker_block(blocks[block])) {
        auto const d = view::list_depth(blocks[block]);
        auto end = block + 1;
        while (end < blocks.size()) {
            auto const nd = view::list_depth(blocks[end]);
            auto const* item = view::innermost_item(blocks[end]);
            // Deeper blocks go along; at equal depth only a later block of the same item does, the
            // one with `first` false. For a marker block at depth 1 followed by item starts at
            // depths 2 and 1, the unit is {0, 2}.
            if (nd > d || (nd == d && item && !item->first))
                ++end;
            else
                break;
        }
        return Unit{block, end};
    }
    return Unit{block, block + 1};
}

std::optional<Edited> move_block(Doc const& doc, std::size_t from, std::size_t to) {
    auto const moved = unit_of(doc, from);
    // A drop on the unit itself or right at its end would change nothing.
    if (!moved || (to >= moved->first && to <= moved->end))
        return std::nullopt;
    std::vector<Unit> units;
    // List items are not grouped here, so a drop can land between an item and its nested ones, but
    // not inside a table.
    plain_units(doc, 0, moved->first, units);
    plain_units(doc, moved->end, doc.blocks.size(), units);
    // With units starting at 1, 2 and 3 and `to` 3, block 0 lands between 2 and 3. A `to` in the
    // middle of a table goes after that table.
    auto at = std::find_if(units.begin(), units.end(), [to](Unit u) { return u.first >= to; });
    units.insert(at, *moved);
    auto const& blocks = doc.blocks;
    auto const& text = doc.text;
    auto source = [&](Unit u) { return view::slice(text, blocks[u.first].whole.start, blocks[u.end - 1].whole.end); };
    std::string out(view::slice(text, 0, blocks.front().whole.start));
    std::size_t caret = 0;
    for (std::size_t k = 0; k < units.size(); ++k) {
        auto const u = units[k];
        if (k > 0) {
            auto const prev = units[k - 1];
            auto const& last = blocks[prev.end - 1];
            auto const& first = blocks[u.first];
            // Blocks that were neighbours before keep their exact gap. New neighbours get one
            // newline between list blocks, otherwise a blank line quoted as deep as the shallower
            // of the two: depths 2 and 1 give "\n>\n".
            if (last.whole.end <= first.whole.start && prev.end == u.first)
                out += view::slice(text, last.whole.end, first.whole.start);
            else if (view::list_depth(last) > 0 && view::list_depth(first) > 0)
                out += "\n";
            else
                out += "\n" + std::string(std::min(view::quote_count(last), view::quote_count(first)), '>') + "\n";
        }
        if (u == *moved)
            caret = out.size() + (blocks[u.first].content.start - blocks[u.first].whole.start);
        out += source(u);
    }
    out += view::slice(text, blocks.back().whole.end, text.size());
    caret = std::min(caret, out.size());
    return Edited{std::move(out), caret, caret};
}

Edited insert_blocks(Doc const& doc, std::size_t caret, std::span<std::string const> pieces) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? "\n\n" : "") + pieces[i];
    auto target = caret_block(doc, caret);
    // Without a block at the caret, the last block starting at or before it is taken.
    if (!target)
        for (std::size_t i = doc.blocks.size(); i-- > 0;)
            if (doc.blocks[i].whole.start <= caret) {
                target = i;
                break;
            }
    if (!target)
        return insert_at(doc.text, doc.text.size(), joined);
    auto const& b = doc.blocks[*target];
    // An empty top-level paragraph is filled instead of being left as a gap above the pieces.
    if (view::is<view::Paragraph>(b.kind) && b.containers.empty() && b.text.empty())
    {
        auto e = replace(doc.text, {{b.content, joined}}, 0);
        e.start = e.end = b.content.start + joined.size();
        return e;
    }
    return insert_at(doc.text, b.whole.end, "\n\n" + joined);
}

std::optional<Edited> toggle_check(std::string_view text, view::Block const& block, std::size_t start, std::size_t end) {
    auto const* item = view::innermost_item(block);
    // Only the first block of an item may toggle its box, not its later paragraphs.
    if (!item || !item->first)
        return std::nullopt;
    auto const* task = std::get_if<view::Task>(&item->mark);
    if (!task || task->box.end > text.size())
        return std::nullopt;
    std::string out(text);
    out.replace(task->box.start, task->box.size(), task->checked ? " " : "x");
    return Edited{std::move(out), start, end};
}

}

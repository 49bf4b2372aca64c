/*
 * Works out which bytes of the Markdown source change when a key acts on block structure, and
 * where the caret lands afterwards. The kind and containers of the block at the caret choose the
 * case, and the quote and list prefix of its line supplies what a new line must start with. split
 * and line_break first delete the selection and present the shortened text again, because offsets
 * in the old blocks no longer fit it. backspace_at_block_start and shift work directly on the
 * blocks they are given. List items move through shift_item, which the Enter and Backspace paths
 * also try on a nested item before they remove its marker.
 */
#include "ui/editor/edits/blocks.h"

#include "ui/editor/edits/text.h"
#include "ui/editor/markdown/present.h"

#include "ui/text/properties.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_ui::editor::edits {
namespace {

// True as well for an empty or all-white line, since all_of holds on an empty range.
bool blank_or_quotes(std::string_view t) {
    auto const trimmed = zorv_core::white_space::trimmed(t);
    return std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c == '>'; });
}

// Where the code on a line begins, after any quote markers or indentation that belong to the
// container: the lowest start of a non-atomic segment from the line's start onwards. If the line
// has no segment of its own, a later line's start is found and capped to line.end; with no such
// segment at all the result is line.start.
std::size_t code_line_start(view::Block const& b, Range line) {
    std::optional<std::size_t> best;
    for (auto const& s : b.segments)
        if (!s.atomic && s.source.start >= line.start && (!best || s.source.start < *best))
            best = s.source.start;
    return std::min(best.value_or(line.start), line.end);
}

// Enter on an empty item. A nested item moves out one level; one that cannot has its whole line
// replaced by bare quote markers, with a blank line added towards each neighbour that has text.
// For "- a\n- " the line is 4..6 and the line above is not blank, so the text becomes "- a\n\n"
// with the caret at 4 + 1 = 5. Without that blank line, text typed next would continue item "a" as
// a lazy paragraph line.
Edited end_item(Doc const& doc, view::Block const& b, std::size_t depth) {
    if (view::list_depth(b) > 1)
        if (auto r = shift_item(doc, b, true))
            return *r;
    auto const line = markdown::line_at(doc.text, b.whole.start);
    std::string with;
    if (line.start > 0) {
        auto const before = markdown::line_at(doc.text, line.start - 1);
        if (!markdown::is_blank(view::slice(doc.text, before)))
            with += trimmed_quote_markers(depth) + "\n";
    }
    // Taken before the markers are appended, so that it points just behind them and ahead of any
    // separator added for the line below.
    auto const caret = line.start + with.size() + quote_markers(depth).size();
    with += quote_markers(depth);
    if (line.end < doc.text.size()) {
        auto const after = markdown::line_at(doc.text, line.end + 1);
        if (!markdown::is_blank(view::slice(doc.text, after)))
            with += "\n" + trimmed_quote_markers(depth);
    }
    auto e = replace(doc.text, {{line, with}}, 0);
    e.start = e.end = caret;
    return e;
}

// Takes one quote level off the line that holds the offset and puts the caret behind the markers
// that remain: "> > " becomes "> ", caret at line start + 2. A line without quote markers has
// nothing to drop and comes back unchanged.
Edited leave_quote(std::string_view text, std::size_t offset) {
    auto const line = markdown::line_at(text, offset);
    auto const prefix = markdown::line_prefix(text, offset);
    auto const markers = quote_markers(prefix.quotes > 0 ? prefix.quotes - 1 : 0);
    if (prefix.after_quotes <= line.start)
        return unchanged(text, offset);
    auto e = replace(text, {{{line.start, prefix.after_quotes}, markers}}, 0);
    e.start = e.end = line.start + markers.size();
    return e;
}

// Enter inside fenced code. It adds a code line, except on an empty last line that is not also the
// first, where it leaves the block.
Edited split_code(Doc const& doc, view::Block const& b, std::size_t p, std::size_t depth) {
    auto const line = markdown::line_at(doc.text, p);
    auto const c = code_line_start(b, line);
    bool const empty_last = c >= line.end && line.end >= b.content.end && b.content.start < line.start;
    if (!empty_last) {
        // The new line repeats what stands before the code on this line, then the code's own
        // indentation. Stopping at p means that with the caret inside the indentation just the
        // part to its left is copied.
        std::string with = "\n" + std::string(view::slice(doc.text, line.start, c));
        auto q = c;
        while (q < p && (doc.text[q] == ' ' || doc.text[q] == '\t'))
            ++q;
        with += std::string(view::slice(doc.text, c, q));
        return insert_at(doc.text, p, with);
    }
    // Leaving removes the empty line along with the newline before it, and opens a paragraph after
    // the block. In "```\na\n\n```" with the block ending at 10, the empty line is 6..6, so 5..6
    // is deleted and "\n\n" goes in at 10. The caret is 10 + 2 - 1 = 11, the end of the new text.
    // line.start - 1 cannot wrap, because empty_last requires content to start before this line.
    auto const sep = "\n" + trimmed_quote_markers(depth) + "\n" + quote_markers(depth);
    auto e = replace(doc.text, {{{b.whole.end, b.whole.end}, sep}, {{line.start - 1, line.end}, ""}}, 0);
    e.start = e.end = b.whole.end + sep.size() - (line.end - line.start + 1);
    return e;
}

// Accepts an empty rest, so a bare "```" opens a block too. White space or a backtick inside the
// rest refuses it, which leaves such text an ordinary paragraph.
bool fence_language(std::string_view rest) {
    bool ok = true;
    zorv_core::utf8::for_each_lossy(rest, [&](char32_t c, std::string_view) {
        ok = ok && (text::is_alphanumeric(c) || c == '#' || c == '+' || c == '-' || c == '.' || c == '_');
    });
    return ok;
}

}

// Depth 2 gives "> > "; the trailing space is wanted where text follows.
std::string quote_markers(std::size_t depth) {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i)
        out += "> ";
    return out;
}

// For lines that stay blank inside a quote: depth 2 gives "> >", with no white space left at the
// line's end.
std::string trimmed_quote_markers(std::size_t depth) {
    auto out = quote_markers(depth);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The prefix that keeps a further line inside the same quote and the same list item. The item's
// marker is replaced by spaces of equal width, so the line belongs to the item without starting a
// new one.
std::string continuation(markdown::LinePrefix const& prefix) {
    return quote_markers(prefix.quotes) + std::string(prefix.item ? prefix.item->width : 0, ' ');
}

// The marker for a following item: a bullet keeps its character, "3." gives "4. ", and a task
// starts unchecked whatever the state of the current one. Without an item it falls back to "- ".
std::string next_marker(markdown::LinePrefix const& prefix) {
    std::string out = "- ";
    if (prefix.item) {
        out = prefix.item->bullet ? std::string(1, prefix.item->marker) + " "
                                  : std::to_string(prefix.item->number + 1) + prefix.item->marker + " ";
        if (prefix.item->task)
            out += "[ ] ";
    }
    return out;
}

// A blank line that stays in the quote, then the start of the next paragraph. With one quote level
// and an item width of 2 this is "\n>\n>   ".
std::string paragraph_separator(markdown::LinePrefix const& prefix) {
    return "\n" + trimmed_quote_markers(prefix.quotes) + "\n" + continuation(prefix);
}

// Enter. The cases run from specific to general and their order matters: code, a typed fence line,
// a list item's marker line, the start of a heading, then a plain paragraph split. What is left at
// the end is an empty block in a quote with no list item around it, and that leaves the quote.
Edited split(Doc const& doc, std::size_t start, std::size_t end) {
    auto const removed = delete_range(doc, start, end);
    auto const p = removed.start;
    auto const& text = removed.text;
    // Presented afresh from the text after deletion; doc.blocks still describes the source with
    // the selection in it.
    auto const shown = markdown::present_writing(text, {}, p);
    Doc const now{text, shown.blocks};
    auto const index = caret_block(now, p);
    if (!index)
        return insert_at(text, p, "\n\n");
    auto const& b = shown.blocks[*index];
    auto const prefix = markdown::line_prefix(text, p);
    if (view::is<view::Code>(b.kind))
        return split_code(now, b, p, prefix.quotes);
    if (view::is<view::Paragraph>(b.kind) && b.text.size() >= 3 && b.text.starts_with("```")) {
        auto const rest = zorv_core::white_space::trimmed(std::string_view(b.text).substr(3));
        if (fence_language(rest)) {
            // The typed line becomes an opening fence, an empty code line and a closing fence,
            // each new line carrying the container's prefix. "```cpp" turns into "```cpp\n\n```"
            // with the caret at 7, on the empty line. The paragraph is replaced as a whole, so it
            // does not matter where in it the caret stood.
            auto const cont = continuation(prefix);
            auto const with = "```" + std::string(rest) + "\n" + cont;
            auto e = replace(text, {{b.content, with + "\n" + cont + "```"}}, 0);
            e.start = e.end = b.content.start + with.size();
            return e;
        }
    }
    auto const* item = view::innermost_item(b);
    if (item && item->first && prefix.item) {
        // An item that shows no text but has a segment still counts as filled, so Enter continues
        // the list instead of ending it.
        if (!b.text.empty() || !b.segments.empty()) {
            auto const line = markdown::line_at(text, p);
            // The quote markers and indentation before the marker, copied so that the new item
            // lands at the same depth.
            auto const lead = std::string(view::slice(text, line.start, prefix.item->indent_end));
            auto const marker = next_marker(prefix);
            // At the start of the text an empty item goes in above and the caret stays with its
            // text: "- a" at 2 becomes "- \n- a" with the caret at 5.
            if (p == b.content.start)
                return insert_at_keeping(text, line.start, lead + marker + "\n", p);
            return insert_at(text, p, "\n" + lead + marker);
        }
        return end_item(now, b, prefix.quotes);
    }
    // Pushes the heading down instead of splitting it, since a break at this point would part the
    // "#" marks from their text. "# a" at 2 becomes "\n\n# a" with the caret at 4.
    if (view::is<view::Heading>(b.kind) && p == b.content.start && !b.text.empty()) {
        auto const at = markdown::line_at(text, b.whole.start).start;
        auto const with = quote_markers(prefix.quotes) + "\n" + trimmed_quote_markers(prefix.quotes) + "\n";
        return insert_at_keeping(text, at, with, p);
    }
    // An empty paragraph leaves its quote only when no list item holds it; inside an item it is
    // split like any other.
    if (b.containers.empty() || !b.text.empty() || item) {
        // An atomic segment that shows as plain white space and touches the caret is replaced by
        // the separator instead of being left at the edge of one of the two paragraphs. One that
        // shows a newline, or exactly a thin space, is kept and the separator goes in beside it.
        for (auto const& s : b.segments) {
            if (!s.atomic || (s.source.start != p && s.source.end != p))
                continue;
            auto const t = view::slice(b.text, s.display);
            if (!t.empty() && zorv_core::white_space::trimmed(t).empty() && t.find('\n') == std::string_view::npos &&
                t != "\xE2\x80\x89") {
                auto const sep = paragraph_separator(prefix);
                auto e = replace(text, {{s.source, sep}}, 0);
                e.start = e.end = s.source.start + sep.size();
                return e;
            }
        }
        return insert_at(text, p, paragraph_separator(prefix));
    }
    return leave_quote(text, b.whole.start);
}

// Shift-Enter. In Markdown a backslash at the end of a line is a hard break, and the continuation
// prefix keeps the next line in the same paragraph. In code it acts exactly as Enter does, leaving
// the block from an empty last line included.
Edited line_break(Doc const& doc, std::size_t start, std::size_t end) {
    auto const removed = delete_range(doc, start, end);
    auto const p = removed.start;
    auto const shown = markdown::present_writing(removed.text, {}, p);
    Doc const now{removed.text, shown.blocks};
    auto const prefix = markdown::line_prefix(removed.text, p);
    if (auto index = caret_block(now, p); index && view::is<view::Code>(shown.blocks[*index].kind))
        return split_code(now, shown.blocks[*index], p, prefix.quotes);
    return insert_at(removed.text, p, "\\\n" + continuation(prefix));
}

// Takes away one layer of structure per key press: heading marks, then the innermost quote, then
// the list marker or the code fences. A block with none of these is joined to the block above, or
// the block above is removed. index must be valid in doc.blocks. caret is an offset in the old
// text, used where no position can be worked out from the block itself.
Edited backspace_at_block_start(Doc const& doc, std::size_t index, std::size_t caret) {
    auto const& b = doc.blocks[index];
    auto const p = b.content.start;
    auto const line = markdown::line_at(doc.text, p);
    auto const prefix = markdown::line_prefix(doc.text, p);
    auto const& text = doc.text;
    if (view::is<view::Heading>(b.kind)) {
        auto const first = markdown::line_at(text, b.whole.start);
        // A heading on one line has its marks in front of the text. One that spans several lines
        // is marked by an underline instead, and the branch after this one deletes that underline
        // and leaves the text alone.
        if (first.end >= b.whole.end) {
            auto const hash = text.find('#', prefix.after_quotes);
            std::size_t from = hash != std::string_view::npos && hash < p ? hash : prefix.after_quotes;
            // In "- # a" the deletion starts behind the list marker, so the item survives and only
            // its heading is undone.
            if (prefix.item && prefix.item->text > from)
                from = prefix.item->text;
            return delete_plain(text, from, p, from);
        }
        return delete_plain(text, std::max(b.content.end, first.end), b.whole.end, caret);
    }
    // Applies just when the quote is the innermost container; a list item inside a quote loses its
    // marker first.
    if (!b.containers.empty() && std::holds_alternative<view::Quote>(b.containers.back())) {
        std::vector<Replacement> reps;
        for (auto const& l : markdown::lines_of(view::slice(text, b.whole))) {
            Range abs{b.whole.start + l.start, b.whole.start + l.end};
            auto const lp = markdown::line_prefix(text, abs.start);
            // A paragraph in a quote may run on over lines without a ">" (lazy continuation), and
            // those have nothing to remove.
            if (lp.quotes == 0)
                continue;
            auto const gt = text.find('>', abs.start);
            auto const to = gt + 1 < text.size() && text[gt + 1] == ' ' ? gt + 2 : gt + 1;
            reps.push_back({{gt, to}, ""});
        }
        if (line.start > 0) {
            auto const before = markdown::line_at(text, line.start - 1);
            auto const bp = markdown::line_prefix(text, before.start);
            // The line above still belongs to the quote, so an unmarked line right below could be
            // read as its continuation; a newline parts them. For "> # h\n> b" the range 6..8 goes
            // and a newline comes in at 6, giving "> # h\n\nb", and the caret moves from 8 to 8 -
            // 2 + 1 = 7.
            if (bp.quotes > 0 && !markdown::is_blank(view::slice(text, bp.after_quotes, before.end)))
                reps.push_back({{line.start, line.start}, "\n"});
        }
        return replace(text, reps, caret);
    }
    auto const* item = view::innermost_item(b);
    if (item && item->first && prefix.item) {
        if (view::list_depth(b) > 1)
            if (auto r = shift_item(doc, b, true))
                return *r;
        // The marker is dropped, the text is kept, and blank lines part it from neighbours that
        // have text. "- a\n- b" becomes "- a\n\nb" with the caret at 4 + 1 = 5. If nothing parted
        // them, "b" would run on as part of item "a".
        auto const rest = view::slice(text, prefix.item->text, line.end);
        std::string with;
        if (line.start > 0 && !blank_or_quotes(view::slice(text, markdown::line_at(text, line.start - 1))))
            with += trimmed_quote_markers(prefix.quotes) + "\n";
        auto const at = line.start + with.size() + quote_markers(prefix.quotes).size();
        with += quote_markers(prefix.quotes) + std::string(rest);
        if (line.end < text.size() && !blank_or_quotes(view::slice(text, markdown::line_at(text, line.end + 1))))
            with += "\n" + trimmed_quote_markers(prefix.quotes);
        auto e = replace(text, {{line, with}}, 0);
        e.start = e.end = at;
        return e;
    }
    // Whatever surrounds the content goes, fences included, and the code lines stay as ordinary
    // Markdown.
    if (view::is<view::Code>(b.kind))
        return replace(text, {{{b.whole.start, b.content.start}, ""}, {{b.content.end, b.whole.end}, ""}}, caret);
    if (index == 0)
        return unchanged(text, caret);
    auto const& above = doc.blocks[index - 1];
    // Joins the two blocks by deleting everything between their contents, this block's own prefix
    // included. max keeps the range from running backwards.
    if (view::is<view::Paragraph>(above.kind) || view::is<view::Heading>(above.kind) || view::is<view::CodeLine>(above.kind))
        return delete_plain(text, above.content.end, std::max(above.content.end, p), above.content.end);
    // These blocks cannot hold a caret, so there is no text to join; the block above is deleted
    // instead, up to the start of this one.
    if (view::is<view::Rule>(above.kind) || view::is<view::Picture>(above.kind) || view::is<view::Note>(above.kind))
        return replace(text, {{{above.whole.start, std::max(above.whole.end, b.whole.start)}, ""}}, caret);
    // Text is not pulled into a code block; only the caret moves, to the end of its content.
    if (view::is<view::Code>(above.kind))
        return unchanged(text, above.content.end);
    if (view::is<view::Cell>(above.kind)) {
        // An empty paragraph below a table is deleted and the caret enters the cell above. Any
        // other block stays, since a join would put its text into that cell.
        if (view::is<view::Paragraph>(b.kind) && b.containers.empty() && b.text.empty())
            return delete_plain(text, above.whole.end, std::max(above.whole.end, b.whole.end), above.content.end);
        return unchanged(text, above.content.end);
    }
    return unchanged(text, caret);
}

// Tab and Shift-Tab at `start`; the end of the selection is not used. A list item that cannot move
// gives an unchanged result, not an empty one, so the key still counts as handled there.
std::optional<Edited> shift(Doc const& doc, std::size_t start, std::size_t, bool outdent) {
    auto const index = caret_block(doc, start);
    if (!index)
        return std::nullopt;
    auto const& b = doc.blocks[*index];
    if (view::is<view::Code>(b.kind)) {
        if (!outdent)
            return insert_at(doc.text, start, "  ");
        auto const line = markdown::line_at(doc.text, start);
        auto const c = code_line_start(b, line);
        // Up to two spaces are taken from the start of the line's code, wherever in the line the
        // caret is. A tab is not a space and stays.
        std::size_t n = view::slice(doc.text, c, c + 2) == "  " ? 2 : (c < doc.text.size() && doc.text[c] == ' ' ? 1 : 0);
        if (n == 0)
            return unchanged(doc.text, start);
        // The caret moves back with its text but not past the start of the code.
        auto const caret = std::max(c, start >= n ? start - n : 0);
        return delete_plain(doc.text, c, c + n, caret);
    }
    if (view::list_depth(b) > 0) {
        if (auto r = shift_item(doc, b, outdent))
            return r;
        return unchanged(doc.text, start);
    }
    return std::nullopt;
}

namespace {

// The marker block of the list item that holds block `at`, an item at list depth `depth`.
std::optional<std::size_t> item_marker(std::vector<view::Block> const& blocks, std::size_t at, std::size_t depth) {
    // Starts at `at` itself, so a marker block finds itself. The test before the decrement lets
    // the unsigned index reach 0 without wrapping.
    for (std::size_t i = at + 1; i-- > 0;)
        if (view::list_depth(blocks[i]) == depth && view::is_marker_block(blocks[i]))
            return i;
    return std::nullopt;
}

// The item's last block: after its marker block come its deeper blocks and its own later
// paragraphs.
std::size_t item_end(std::vector<view::Block> const& blocks, std::size_t item, std::size_t depth) {
    std::size_t last = item;
    while (last + 1 < blocks.size()) {
        auto const& next = blocks[last + 1];
        auto const nd = view::list_depth(next);
        auto const* ni = view::innermost_item(next);
        // A block at the same depth with `first` set opens the next sibling item, which must not
        // move along.
        if (nd > depth || (nd == depth && ni && !ni->first))
            ++last;
        else
            break;
    }
    return last;
}

// The item whose marker sets how far the item moves: the item before it at its depth when
// it goes in, the item it is nested in when it goes out. None when it cannot move.
std::optional<std::size_t> reference_item(std::vector<view::Block> const& blocks, std::size_t item, std::size_t depth, bool outdent) {
    if (outdent) {
        // An item of the outermost list has no item around it to move out to.
        if (depth < 2)
            return std::nullopt;
        for (std::size_t i = item; i-- > 0;)
            if (view::list_depth(blocks[i]) == depth - 1 && view::is_marker_block(blocks[i]))
                return i;
        return std::nullopt;
    }
    for (std::size_t i = item; i-- > 0;) {
        auto const bd = view::list_depth(blocks[i]);
        // A shallower block before any sibling means this is the first item of its list, and it
        // has nothing to nest under.
        if (bd < depth || (blocks[i].containers.empty() && depth > 0))
            return std::nullopt;
        if (bd == depth && view::is_marker_block(blocks[i]))
            return i;
    }
    return std::nullopt;
}

// Each line from the one at `first` to the one holding `stop`, after its quote markers,
// given `width` more spaces (a blank line none) or up to `width` fewer.
std::vector<Replacement> shifted_lines(std::string_view text, std::size_t first, std::size_t stop, std::size_t width, bool outdent) {
    std::vector<Replacement> reps;
    // Steps from line start to line start, so a line gives at most one replacement; a last line
    // without a newline ends the loop.
    for (auto l = first; l <= stop;) {
        auto const line = markdown::line_at(text, l);
        if (line.end > line.start) {
            auto const lp = markdown::line_prefix(text, line.start);
            if (!outdent) {
                if (!markdown::is_blank(view::slice(text, lp.after_quotes, line.end)))
                    reps.push_back({{lp.after_quotes, lp.after_quotes}, std::string(width, ' ')});
            } else {
                auto q = lp.after_quotes;
                while (q < line.end && text[q] == ' ' && q - lp.after_quotes < width)
                    ++q;
                if (q > lp.after_quotes)
                    reps.push_back({{lp.after_quotes, q}, ""});
            }
        }
        if (line.end >= text.size())
            break;
        l = line.end + 1;
    }
    return reps;
}

// Where the caret stands once the replacements before it are made.
std::size_t moved_caret(std::size_t caret, std::vector<Replacement> const& reps) {
    long long moved_by = 0;
    for (auto const& r : reps)
        if (r.range.start <= caret)
            moved_by += static_cast<long long>(r.with.size()) - static_cast<long long>(r.range.size());
    return static_cast<std::size_t>(std::max(0LL, static_cast<long long>(caret) + moved_by));
}

}

std::optional<Edited> shift_item(Doc const& doc, view::Block const& block, bool outdent) {
    auto const& blocks = doc.blocks;
    auto const found = std::find(blocks.begin(), blocks.end(), block);
    if (found == blocks.end())
        return std::nullopt;
    auto const d = view::list_depth(block);
    auto const item = item_marker(blocks, static_cast<std::size_t>(found - blocks.begin()), d);
    if (!item)
        return std::nullopt;
    auto const last = item_end(blocks, *item, d);
    auto const reference = reference_item(blocks, *item, d, outdent);
    if (!reference)
        return std::nullopt;
    auto const rp = markdown::line_prefix(doc.text, blocks[*reference].whole.start);
    if (!rp.item)
        return std::nullopt;
    auto const first = markdown::line_at(doc.text, blocks[*item].whole.start).start;
    auto const stop = std::min(blocks[last].whole.end, doc.text.size());
    // width includes the reference item's own indentation, which is subtracted to leave just the
    // marker's share.
    auto const reps = shifted_lines(doc.text, first, stop, rp.item->width - rp.item->indent, outdent);
    auto e = replace(doc.text, reps, 0);
    // The caret goes to the start of the given block's content, carried along with the shifted
    // lines.
    e.start = e.end = moved_caret(block.content.start, reps);
    return e;
}

}

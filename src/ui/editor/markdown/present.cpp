/*
 * Turns Markdown source into a flat list of blocks in one forward pass over its lines. Each step
 * takes the index of a line, consumes one or more lines and returns the index of the next unread
 * one. Tables, footnotes and alerts are tried first; what remains goes through the paragraph, list
 * and leaf steps. An open paragraph, a stack of open list items and their counters carry over
 * between lines, so a new block must flush the paragraph before it is added, or blocks would leave
 * source order. The caret matters too: a note that holds it is not folded into a block but read as
 * ordinary lines, and its range is reported as raw.
 */
#include "ui/editor/markdown/present.h"

#include "ui/editor/markdown/lines.h"
#include "ui/markdown/blank.h"

#include "ui/text/properties.h"

#include "core/ascii.h"

#include <algorithm>
#include <array>

namespace zorv_ui::editor::markdown {
namespace {

using view::Range;

// A paragraph still being gathered. `lines` holds each line's text without quote markers or
// indentation, while `whole_start` and `end` span the full source lines. `flush` turns it into a
// block.
struct OpenParagraph {
    std::vector<view::Container> containers;
    std::vector<Range> lines;
    std::size_t depth = 0;
    std::size_t whole_start = 0;
    std::size_t end = 0;
    bool setext = false;
    std::uint8_t level = 1;
};

// One entry in the stack of open items, outermost first. `column` is where the item's content
// begins, counted from after the quote markers; later lines must reach it to stay in the item.
struct OpenItem {
    view::ItemMark mark;
    std::size_t depth = 0;
    std::size_t column = 0;
};

enum class Kind { Unset, Bullet, Numbered };

// The running number of one nesting level. It outlives the item that set it, so a following
// sibling can number on.
struct Counter {
    std::uint64_t next = 0;
    Kind kind = Kind::Unset;
    char marker = 0;
};

bool all_of_char(std::string_view t, char c) {
    // Empty text is refused because `all_of` is true for it, and an empty line would then pass as
    // an underline.
    return !t.empty() && std::all_of(t.begin(), t.end(), [c](char d) { return d == c; });
}

// The inner text without at most 3 leading spaces and without trailing white space.
std::string_view underline_text(std::string_view t) {
    std::size_t p = 0;
    while (p < t.size() && p < 3 && t[p] == ' ')
        ++p;
    t.remove_prefix(p);
    // Any white space may end the line, a no-break or ideographic space too.
    return zorv_ui::markdown::blank::trimmed_end(t);
}

// Made for a single `run`, which moves the blocks out. It holds views and references to the source
// and labels, so both must outlive it.
class Builder {
public:
    Builder(std::string_view source, inlines::Labels const& labels, std::optional<std::size_t> caret, FootnoteMemo* memo)
        : m_source(source), m_lines(lines_of(source)), m_labels(labels), m_caret(caret) {
        // With a memo, the numbers are used through the reference that call returns. Without one
        // they are read into the builder's own map, and only when "[^" occurs; otherwise the map
        // stays empty.
        if (memo)
            m_numbers = &footnote_numbers(source, *memo);
        else if (source.find("[^") != std::string_view::npos)
            m_read_numbers = footnote_numbers(source);
    }

    Presentation run() {
        std::size_t i = 0;
        // Every path returns an index greater than `i`, which is what ends this loop.
        while (i < m_lines.size())
            i = line(i);
        // A paragraph on the last line has no later line to close it.
        flush();
        return {std::move(m_blocks), m_raw};
    }

private:
    std::string_view text_of(Range r) const { return view::slice(m_source, r); }
    std::string_view text_of(std::size_t a, std::size_t b) const { return view::slice(m_source, a, b); }

    std::size_t line(std::size_t i) {
        auto const L = m_lines[i];
        auto const q = quotes_of(m_source, L.start, L.end);
        auto const inner = text_of(q.inner, L.end);
        // Tested on the text inside the quote markers, so a bare ">" is a blank line of its quote.
        if (is_blank(inner))
            return blank(i, q);
        // Tables, footnotes and alerts may be indented by one column at most; anything further in
        // is read as an ordinary line.
        if (indentation(m_source, L.start, L.end).first <= 1 && !m_ordinary_until_past(i)) {
            if (auto next = special(i, q))
                return *next;
        }
        return ordinary(i, q);
    }

    // Lines of a note that holds the caret are read as ordinary lines.
    bool m_ordinary_until_past(std::size_t i) const { return i < m_raw_lines_end; }

    // Gives the next line's index, or nothing when the line must be read as an ordinary one.
    // Tables and footnotes are looked for outside quotes only, alerts only at quote depth one.
    std::optional<std::size_t> special(std::size_t i, Quotes const& q) {
        auto const L = m_lines[i];
        auto const raw = text_of(L);
        if (q.depth == 0 && raw.find('|') != std::string_view::npos)
            if (auto next = table(i))
                return next;
        if (q.depth == 0)
            if (auto label = note_label(raw))
                if (auto next = footnote(i, *label))
                    return next;
        if (q.depth == 1)
            if (auto next = alert(i, q))
                return next;
        return std::nullopt;
    }

    std::optional<std::size_t> table(std::size_t i) {
        if (i + 1 >= m_lines.size() || is_blank(text_of(m_lines[i + 1])))
            return std::nullopt;
        auto const rule = table::rule_columns(m_source, m_lines[i + 1].start, m_lines[i + 1].end);
        // The line below must be a rule with as many columns as this line, otherwise a "|" is
        // plain text.
        if (!rule.all_aligns || table::columns_of(m_source, m_lines[i].start, m_lines[i].end) != rule.count)
            return std::nullopt;
        std::size_t last = i + 2;
        // `last` is one past the table: rows go on until a blank line or one that starts another
        // block.
        while (last < m_lines.size() && !is_blank(text_of(m_lines[last])) && !starts_block(text_of(m_lines[last])))
            ++last;
        std::vector<Range> lines(m_lines.begin() + static_cast<std::ptrdiff_t>(i), m_lines.begin() + static_cast<std::ptrdiff_t>(last));
        auto t = table::Table::read(m_source, lines, lines.size());
        if (!t)
            return std::nullopt;
        // State is changed only once the table has been read, since a failure above hands the line
        // to `ordinary` with its paragraph and items still open.
        flush();
        m_items.clear();
        m_counters.clear();
        // Each cell becomes a block of its own, and all of them share the table's range as
        // `whole`.
        for (std::size_t r = 0; r < t->rows.size(); ++r)
            for (std::size_t c = 0; c < t->rows[r].size(); ++c) {
                auto const& cell = t->rows[r][c];
                view::Block b;
                b.kind = view::Cell{{r, c, t->aligns[c], cell.written}};
                b.whole = t->range;
                b.content = cell.text;
                // A caret past the cell's text but within its slot stretches the content to reach
                // it. With text ending at 2, the slot at 5 and the caret at 4, the content ends at
                // 4, so the blanks before the caret are shown.
                if (m_caret && *m_caret > cell.text.end && *m_caret <= cell.slot.end) {
                    b.content.end = *m_caret;
                    m_raw = Range{cell.text.start, *m_caret};
                }
                inlines::fill(b, m_source, {b.content}, m_labels, *m_numbers);
                m_blocks.push_back(std::move(b));
            }
        m_after = 3;
        return last;
    }

    std::optional<std::size_t> footnote(std::size_t i, std::string const& label) {
        std::size_t last = i;  // the last line taken
        for (std::size_t j = i + 1; j < m_lines.size(); ++j) {
            auto const t = text_of(m_lines[j]);
            if (is_blank(t)) {
                std::size_t k = j;
                while (k < m_lines.size() && is_blank(text_of(m_lines[k])))
                    ++k;
                // Blank lines belong to the note only if the next line with text is indented by
                // four columns or more. `j` is set one short because the loop adds one. `last` has
                // not moved, so trailing blanks stay outside.
                if (k < m_lines.size() && indentation(m_source, m_lines[k].start, m_lines[k].end).first >= 4) {
                    j = k - 1;
                    continue;
                }
                break;
            }
            bool indented = indentation(m_source, m_lines[j].start, m_lines[j].end).first >= 4;
            // An unindented line still joins when it follows directly on a line with text and
            // starts no block.
            bool lazy = !is_blank(text_of(m_lines[j - 1])) && !starts_block(t);
            if (!indented && !lazy)
                break;
            last = j;
        }
        // Labels are looked up in lower case. One that is not found leaves the note's number at
        // its default.
        auto it = m_numbers->find(text::lower_case(label));
        view::Footnote note;
        if (it != m_numbers->end())
            note.number = it->second;
        return note_block(i, last, view::Note{note});
    }

    std::optional<std::size_t> alert(std::size_t i, Quotes const& q) {
        static constexpr std::array<std::string_view, 5> kinds = {"[!note]", "[!tip]", "[!important]", "[!warning]", "[!caution]"};
        // The tag must be the whole text of the line, in upper or lower case: "> [!NOTE]" matches,
        // "> [!NOTE] text" does not.
        auto const inner = zorv_core::ascii::lowered(underline_text(text_of(q.inner, m_lines[i].end)));
        if (std::find(kinds.begin(), kinds.end(), inner) == kinds.end())
            return std::nullopt;
        // An alert must open its quote, so a tag below another quoted line is ordinary text.
        if (i > 0 && quotes_of(m_source, m_lines[i - 1].start, m_lines[i - 1].end).depth > 0)
            return std::nullopt;
        std::size_t last = i;
        for (std::size_t j = i + 1; j < m_lines.size(); ++j) {
            auto const t = text_of(m_lines[j]);
            auto const jq = quotes_of(m_source, m_lines[j].start, m_lines[j].end);
            if (jq.depth > 0) {
                last = j;
                continue;
            }
            if (is_blank(t))
                break;
            auto const lq = quotes_of(m_source, m_lines[last].start, m_lines[last].end);
            bool const last_has_text = !is_blank(text_of(lq.inner, m_lines[last].end));
            // An unquoted line joins only below a taken line with text, and never directly under
            // the tag. After "> [!note]" and "> a", a plain "b" is still part of the alert.
            if (j == i + 1 || !last_has_text || starts_block(t))
                break;
            last = j;
        }
        return note_block(i, last, view::Note{view::Alert{}});
    }

    std::optional<std::size_t> note_block(std::size_t first, std::size_t last, view::Note note) {
        Range range{m_lines[first].start, m_lines[last].end};
        // This test comes before the flush: a note holding the caret makes no block, so the open
        // paragraph must stay as it is. Setting `m_raw_lines_end` keeps `line` from trying the
        // rest of the note as a special block again.
        if (m_caret && range.holds(*m_caret)) {
            m_raw = range;
            m_raw_lines_end = last + 1;
            return std::nullopt;
        }
        flush();
        m_items.clear();
        m_counters.clear();
        view::Block b;
        b.kind = std::move(note);
        b.whole = b.content = range;
        m_blocks.push_back(std::move(b));
        m_after = 3;
        return last + 1;
    }

    bool in_list_item(OpenParagraph const& p) const {
        return std::any_of(p.containers.begin(), p.containers.end(), [](auto const& c) { return std::holds_alternative<view::Item>(c); });
    }

    // What an ordinary line is read by: the line, its text inside the quote markers, its
    // list marker, and whether it could underline a paragraph above it.
    struct Ordinary {
        Range line;
        std::string_view inner;
        std::optional<ListMarker> marker;
        std::string_view under;
        bool underline = false;
    };

    std::size_t ordinary(std::size_t i, Quotes const& q) {
        auto const L = m_lines[i];
        auto const inner = text_of(q.inner, L.end);
        auto const under = underline_text(inner);
        Ordinary const o{L, inner, list_marker(m_source, q.inner, L.end), under, all_of_char(under, '=') || all_of_char(under, '-')};
        // Both tests need the paragraph still open, so they come before the flush. "a" followed by
        // "---" fails the first, passes the second and becomes a heading instead of a paragraph
        // and a rule.
        if (continues_paragraph(o, q) || underlines_paragraph(o, q))
            return i + 1;
        flush();
        // Items belong to the quote depth they were opened at, so a change of depth closes them.
        while (!m_items.empty() && m_items.back().depth != q.depth)
            m_items.pop_back();
        bool const carries = !is_thematic_break(inner) && o.marker;
        std::size_t const content = carries ? open_item(o, q) : close_items_left_of(o, q);
        std::vector<view::Container> containers(q.depth, view::Quote{});
        // Only the innermost item of a line with a marker is flagged as carrying it; outer items
        // and continuation lines get false.
        for (std::size_t k = 0; k < m_items.size(); ++k)
            containers.push_back(view::Item{carries && k + 1 == m_items.size(), m_items[k].mark});
        return leaf(i, q, content, std::move(containers));
    }

    // A line that neither interrupts the open paragraph nor starts a list item that may
    // interrupt it goes on in it.
    bool continues_paragraph(Ordinary const& o, Quotes const& q) {
        // A deeper quote ends the paragraph, but a shallower line may go on in it: after "> a", a
        // plain "b" joins.
        if (!m_paragraph || m_paragraph->depth < q.depth || m_paragraph->setext)
            return false;
        bool const interrupts = (o.underline && q.depth == m_paragraph->depth && !o.marker) || is_thematic_break(o.inner) ||
                                atx(o.inner) || fence(o.inner);
        auto const& marker = o.marker;
        // Outside a list item, only the number 1 may interrupt: after "a", "1. b" opens a list
        // while "2. b" is more text. Bullets interrupt in either place.
        if (interrupts || (marker && !(marker->numbered && marker->number != 1 && !in_list_item(*m_paragraph))))
            return false;
        auto const start = indentation(m_source, q.inner, o.line.end).second;
        m_paragraph->lines.push_back({start, o.line.end});
        m_paragraph->end = o.line.end;
        return true;
    }

    // A line of "=" or "-" under a paragraph of its depth, indented into the open list
    // item, makes the paragraph a heading.
    bool underlines_paragraph(Ordinary const& o, Quotes const& q) {
        if (!o.underline || o.marker)
            return false;
        // The underline must reach the content column of the innermost item. After "- a", "  ---"
        // makes a heading, while "---" at column 0 fails here and ends up as a rule.
        bool const indented = m_items.empty() || indentation(m_source, q.inner, o.line.end).first >= m_items.back().column;
        if (!indented || !m_paragraph || m_paragraph->depth != q.depth || m_paragraph->setext)
            return false;
        m_paragraph->setext = true;
        m_paragraph->level = all_of_char(o.under, '=') ? 1 : 2;
        // `end` takes in the underline but `lines` does not, so the block's whole covers it and
        // its content leaves it out.
        m_paragraph->end = o.line.end;
        flush();
        return true;
    }

    // A list marker opens an item at its level, numbered on from the item before it when
    // it is of the same kind; the item's content starts after the marker (and a task box).
    std::size_t open_item(Ordinary const& o, Quotes const& q) {
        auto const& marker = *o.marker;
        // Items whose content lies right of the marker are siblings or deeper, and they close.
        // After "- a" with column 2, "- b" replaces it while "  - b" nests inside it.
        while (!m_items.empty() && m_items.back().column > marker.indent)
            m_items.pop_back();
        auto const level = m_items.size();
        // Deeper counters are cut off, so a nested list under the next item starts afresh. The
        // counter at this level survives.
        m_counters.resize(level + 1);
        auto& counter = m_counters[level];
        auto const kind = marker.numbered ? Kind::Numbered : Kind::Bullet;
        bool const restarts = counter.kind == Kind::Unset || counter.kind != kind || counter.marker != marker.marker;
        // Only the first number of a list counts: "3. a" and "7. b" show 3 and 4. A change from
        // "." to ")" starts over at the written number.
        auto const shown = restarts ? marker.number : counter.next;
        counter = {shown + 1, kind, marker.marker};
        view::ItemMark mark = view::Bullet{};
        std::size_t content = marker.content;
        if (marker.numbered) {
            mark = view::Numbered{shown};
        } else if (auto box = task(m_source, marker.content, o.line.end)) {
            mark = view::Task{box->checked, box->box};
            content = box->after;
        }
        m_items.push_back({mark, q.depth, marker.column});
        return content;
    }

    // A line without a marker ends the items whose content column it does not reach; its
    // content starts after its indentation.
    std::size_t close_items_left_of(Ordinary const& o, Quotes const& q) {
        auto const [columns, after] = indentation(m_source, q.inner, o.line.end);
        while (!m_items.empty() && m_items.back().column > columns)
            m_items.pop_back();
        // Numbering ends with the items. After "1. a", a paragraph at column 0 drops the counter
        // and a later "7. c" shows 7; with the paragraph indented to column 3 it would show 2.
        m_counters.resize(m_items.size());
        return after;
    }

    // The block the line's content makes: a code block, a rule, a heading, or the start of
    // a paragraph.
    std::size_t leaf(std::size_t i, Quotes const& q, std::size_t content, std::vector<view::Container> containers) {
        auto const L = m_lines[i];
        auto const body = text_of(content, L.end);
        // The fence is tested first since it takes further lines; the other leaves use up just
        // this one.
        if (auto f = fence(body))
            return code(i, q, *f, containers);
        if (is_thematic_break(body)) {
            view::Block b;
            b.kind = view::Rule{};
            b.containers = std::move(containers);
            b.whole = L;
            b.content = {content, L.end};
            m_blocks.push_back(std::move(b));
            m_after = 3;
            return i + 1;
        }
        if (auto h = atx(body)) {
            view::Block b;
            b.kind = view::Heading{h->level};
            b.containers = std::move(containers);
            b.whole = L;
            // The heading's offsets count from the start of `body`, so `content` is added to place
            // them in the source.
            b.content = {content + h->content.start, content + h->content.end};
            inlines::fill(b, m_source, {b.content}, m_labels, *m_numbers);
            m_blocks.push_back(std::move(b));
            m_after = 3;
            return i + 1;
        }
        m_paragraph = OpenParagraph{std::move(containers), {{content, L.end}}, q.depth, L.start, L.end, false, 1};
        m_after = 3;
        // An empty item such as "- " is closed at once, so the next line cannot continue it as a
        // paragraph.
        if (is_blank(body))
            flush();
        return i + 1;
    }

    std::size_t code(std::size_t i, Quotes const& q, Fence const& f, std::vector<view::Container> containers) {
        // Code in a list item loses up to the item's content column in leading spaces. Tabs are
        // left alone.
        std::size_t const strip = m_items.empty() ? 0 : m_items.back().column;
        std::vector<Range> code_lines;
        std::optional<std::size_t> closing;
        std::size_t j = i + 1;
        for (; j < m_lines.size(); ++j) {
            auto const L = m_lines[j];
            auto const jq = quotes_of(m_source, L.start, L.end);
            // Leaving the quote ends the code even without a closing fence, and that line is then
            // read anew.
            if (jq.depth < q.depth)
                break;
            // Outside quotes a ">" is part of the code, so markers are skipped only when the fence
            // itself is quoted.
            auto after_markers = q.depth == 0 ? L.start : jq.inner;
            auto const ind = indentation(m_source, after_markers, L.end);
            auto run = ind.second;
            while (run < L.end && m_source[run] == f.marker)
                ++run;
            // The closing run may be followed by any white space.
            if (run - ind.second >= f.length && zorv_ui::markdown::blank::is_blank(text_of(run, L.end))) {
                closing = j;
                break;
            }
            std::size_t start = after_markers;
            std::size_t removed = 0;
            while (start < L.end && m_source[start] == ' ' && removed < strip)
                ++start, ++removed;
            code_lines.push_back({start, L.end});
        }
        auto const last_line = closing ? *closing : (j > i + 1 ? j - 1 : i);
        view::Block b;
        auto info = std::string_view(f.info);
        // Only the first word of the info string is kept; without a space or tab, the not-found
        // position makes `substr` take all of it.
        b.kind = view::Code{std::string(info.substr(0, info.find_first_of(" \t")))};
        b.containers = std::move(containers);
        b.whole = {m_lines[i].start, m_lines[last_line].end};
        if (code_lines.empty()) {
            auto at = closing ? m_lines[*closing].start : m_source.size();
            b.content = {at, at};
        } else {
            b.content = {code_lines.front().start, code_lines.back().end};
        }
        view::Style style;
        style.code = true;
        for (std::size_t k = 0; k < code_lines.size(); ++k) {
            // The newline's range runs from the end of one line's text to the start of the next,
            // so it covers the quote markers and stripped spaces between them and leaves no gap in
            // the mapping.
            if (k > 0)
                b.push("\n", {code_lines[k - 1].end, code_lines[k].start}, true, style);
            b.push(text_of(code_lines[k]), code_lines[k], false, style);
        }
        m_blocks.push_back(std::move(b));
        m_after = 3;
        return last_line + 1;
    }

    std::size_t blank(std::size_t i, Quotes const& q) {
        auto const L = m_lines[i];
        if (m_paragraph && !m_paragraph->setext && m_paragraph->depth == q.depth) {
            auto const last = text_of(m_paragraph->lines.back());
            std::size_t backslashes = 0;
            while (backslashes < last.size() && last[last.size() - 1 - backslashes] == '\\')
                ++backslashes;
            // With an odd count the last backslash is not itself escaped, so the blank line is
            // taken as the paragraph's last line. With two, the pair is an escaped backslash and
            // the blank line just ends the paragraph.
            if (backslashes % 2 == 1) {
                auto const start = indentation(m_source, q.inner, L.end).second;
                m_paragraph->lines.push_back({start, L.end});
                m_paragraph->end = L.end;
                flush();
                return i + 1;
            }
        }
        // The paragraph ends here but the list items stay open, so a later line indented far
        // enough still belongs to them.
        flush();
        // Blank lines alternate between separator and empty paragraph. After a block, the first
        // blank is swallowed, the second makes an empty paragraph and the third is swallowed
        // again, so four blanks give two paragraphs. At the start of the source the first one
        // already makes a paragraph.
        if (m_after == 2 || m_after == 3) {
            m_after = 1;
            return i + 1;
        }
        view::Block b;
        b.kind = view::Paragraph{};
        b.containers.assign(q.depth, view::Quote{});
        b.whole = L;
        // An empty range at the line's end, after any quote markers.
        b.content = {L.end, L.end};
        m_blocks.push_back(std::move(b));
        m_after = 2;
        return i + 1;
    }

    void flush() {
        if (!m_paragraph)
            return;
        auto p = std::move(*m_paragraph);
        // Reset at once, so a second flush does nothing and callers may flush without checking.
        m_paragraph.reset();
        view::Block b;
        if (p.setext)
            b.kind = view::Heading{p.level};
        else
            b.kind = view::Paragraph{};
        b.containers = std::move(p.containers);
        b.whole = {p.whole_start, p.end};
        b.content = {p.lines.front().start, p.lines.back().end};
        // The lines are passed one by one because `content` runs from the first to the last and
        // includes the quote markers and indentation between them.
        inlines::fill(b, m_source, p.lines, m_labels, *m_numbers);
        m_blocks.push_back(std::move(b));
    }

    std::string_view m_source;
    std::vector<Range> m_lines;
    inlines::Labels const& m_labels;
    std::optional<std::size_t> m_caret;
    inlines::FootnoteNumbers m_read_numbers;
    // Points at the builder's own map unless a memo was given, so it is never null; a copied
    // builder would still point into the first one.
    inlines::FootnoteNumbers const* m_numbers = &m_read_numbers;
    std::vector<view::Block> m_blocks;
    std::optional<Range> m_raw;
    // One past the last line of a note kept raw. Zero at first, so no line is held back.
    std::size_t m_raw_lines_end = 0;
    std::optional<OpenParagraph> m_paragraph;
    std::vector<OpenItem> m_items;
    std::vector<Counter> m_counters;
    // What came last: 0 nothing yet, 1 a swallowed blank line, 2 an empty paragraph, 3 a block
    // with content. `blank` reads it to choose between the two uses of a blank line.
    int m_after = 0;
};

}

Presentation present_writing(std::string_view source, inlines::Labels const& labels, std::optional<std::size_t> caret,
                             FootnoteMemo* memo) {
    return Builder(source, labels, caret, memo).run();
}

}

/*
 * Turns the inline Markdown of one block into shown text with styles that remembers which source
 * bytes it came from. The block's lines are joined into one reading text, and a map of pieces
 * leads offsets in it back to the source. `Filler` takes the reader's events in order, translates
 * their ranges through that map and pushes text to the block. Plain text waits so that
 * neighbouring stretches can merge, and chips and pictures are gathered whole before they are
 * pushed. At the end, trailing blanks are added and a lone picture changes the block's kind.
 */
#include "ui/editor/inlines/fill.h"

#include "ui/editor/inlines/chips.h"
#include "ui/editor/inlines/reader.h"
#include "ui/editor/markdown/lines.h"
#include "ui/markdown/blank.h"

#include "ui/text/properties.h"

#include "core/ascii.h"
#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::editor::inlines {
namespace {

using view::Range;

// Ties a stretch of the reading text to its stretch of source. Copied text has equal sizes on both
// sides. A line end stands for all the source between two lines, prefixes included, and an added
// backslash stands for an empty range.
struct Piece {
    Range reading;
    Range source;
};

struct Reading {
    std::string text;
    std::vector<Piece> pieces;
    std::size_t limit = 0;  // nothing at or past this reading offset is read

    // The pieces follow each other in reading order, so the first that reaches `offset` is
    // found by halving: a block's every event asks, and a long paragraph has many.
    std::size_t to_source(std::size_t offset) const {
        // With lines at 2 to 4 and 7 to 9, the pieces in the reading are 0 to 2, 2 to 3 and 3 to
        // 5. Offset 1 maps to 3. Offset 2 belongs to the piece that ends there and maps to 4, and
        // offset 3 ends the line-end piece and maps to 7, so the break covers source 4 to 7.
        auto const p = std::partition_point(pieces.begin(), pieces.end(), [&](Piece const& piece) { return piece.reading.end < offset; });
        if (p == pieces.end())
            return pieces.empty() ? 0 : pieces.back().source.end;
        if (offset > p->reading.start)
            return p->reading.size() == p->source.size() ? p->source.start + (offset - p->reading.start) : p->source.end;
        return p->source.start;
    }
};

bool blank_char(char c) { return c == ' ' || c == '\t'; }

// Where a backslash goes so the first line does not read as block syntax, or none.
std::optional<std::size_t> escape_at(std::string_view line) {
    if (line.empty())
        return std::nullopt;
    // A heading, bullet or number needs a blank or the line's end after its marker, so "#tag" and
    // "-5" get no backslash.
    auto after = [&](std::size_t i) { return i >= line.size() || blank_char(line[i]); };
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#')
        ++hashes;
    if (hashes >= 1 && hashes <= 6 && after(hashes))
        return 0;
    char c = line[0];
    if (c == '>')
        return 0;
    if ((c == '*' || c == '+' || c == '-') && after(1))
        return 0;
    if (c == '*' || c == '+' || c == '-' || c == '_') {
        std::size_t count = 0;
        bool only = true;
        for (char d : line) {
            if (d == c)
                ++count;
            else if (!blank_char(d))
                only = false;
        }
        if (only && count >= 3)
            return 0;
    }
    if ((c == '`' || c == '~') && line.starts_with(std::string(3, c)))
        return 0;
    if (c == '<' && line.size() > 1) {
        char d = line[1];
        bool opens = (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z') || d == '!' || d == '/' || d == '?';
        if (opens) {
            // A line break tag gets no backslash, so the reader can report it as HTML and `event`
            // can turn it into a newline.
            auto close = line.find('>');
            bool br = close != std::string_view::npos && is_a_line_break(line.substr(0, close + 1));
            if (!br)
                return 0;
        }
    }
    std::size_t digits = 0;
    // Counts up to ten so that ten digits can be told from nine, the most a list number may have.
    // The backslash goes after the digits, as in "1\. x", because Markdown escapes punctuation and
    // not digits.
    while (digits < line.size() && digits < 10 && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits >= 1 && digits <= 9 && digits < line.size() && (line[digits] == '.' || line[digits] == ')') && after(digits + 1))
        return digits;
    return std::nullopt;
}

// Pieces are pushed before their text is appended, since they start at the size the text has at
// that moment; the other order would shift the map. Up to `limit` they cover the reading without
// gaps, which `to_source` relies on.
Reading reading_of(std::string_view source, std::vector<Range> const& lines) {
    Reading r;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto const& line = lines[i];
        if (i > 0) {
            r.pieces.push_back({{r.text.size(), r.text.size() + 1}, {lines[i - 1].end, line.start}});
            r.text += '\n';
        }
        auto body = view::slice(source, line);
        std::size_t split = body.size();
        if (i == 0)
            if (auto at = escape_at(body)) {
                // For "1. x" at source 10 the split is 1 and the reading becomes "1\. x": 0 to 1
                // maps to 10 to 11, the backslash at 1 to 2 maps to the empty range at 11, and 2
                // to 5 maps to 11 to 14.
                split = *at;
                if (split > 0)
                    r.pieces.push_back({{r.text.size(), r.text.size() + split}, {line.start, line.start + split}});
                r.text.append(body.substr(0, split));
                r.pieces.push_back({{r.text.size(), r.text.size() + 1}, {line.start + split, line.start + split}});
                r.text += '\\';
                body.remove_prefix(split);
                split = body.size();
                if (!body.empty())
                    r.pieces.push_back({{r.text.size(), r.text.size() + body.size()}, {line.start + *at, line.end}});
                r.text.append(body);
                continue;
            }
        if (!body.empty())
            r.pieces.push_back({{r.text.size(), r.text.size() + body.size()}, {line.start, line.start + body.size()}});
        r.text.append(body);
    }
    // Taken before the "x" goes in. A line end that closes the text would not be read as a break,
    // so the "x" gives it something to stand before, and `run` stops at events from the limit on.
    r.limit = r.text.size();
    if (!r.text.empty() && r.text.back() == '\n')
        r.text += 'x';
    return r;
}

// Both neighbours of a soft break must fall in these ranges for the break to show as nothing.
// Hangul syllables are in none of them, so Korean lines are joined with a space.
bool is_cjk(char32_t c) {
    auto in = [c](char32_t lo, char32_t hi) { return c >= lo && c <= hi; };
    return in(0x3000, 0x303F) || in(0x3040, 0x30FF) || in(0x31F0, 0x31FF) || in(0x3400, 0x4DBF) || in(0x4E00, 0x9FFF) ||
           in(0xF900, 0xFAFF) || in(0xFF00, 0xFFEF);
}

char32_t scalar_before(std::string_view s, std::size_t at) {
    if (at == 0 || at > s.size())
        return 0;
    std::size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    auto d = zorv_core::utf8::decode(s, start);
    return d ? d->scalar : 0;
}

char32_t scalar_at(std::string_view s, std::size_t at) {
    auto d = zorv_core::utf8::decode(s, at);
    return at < s.size() && d ? d->scalar : 0;
}

bool starts_or_ends_white(std::string_view t) {
    return text::is_white_space(scalar_at(t, 0)) || text::is_white_space(scalar_before(t, t.size()));
}

// Counts and not flags, so that closing an inner emphasis leaves an outer one on. For links the
// innermost one gives the style.
struct Stack {
    std::vector<view::Link> links;
    int strong = 0;
    int emphasis = 0;
    int strike = 0;

    view::Style style() const {
        view::Style s;
        if (!links.empty())
            s.link = links.back();
        s.strong = strong > 0;
        s.emphasis = emphasis > 0;
        s.strike = strike > 0;
        return s;
    }
};

struct Collecting {
    bool picture = false;
    std::optional<view::Link> link;
    std::string target;
    std::string gathered;
    Range range;
    // Starts at 1 for the link or picture that began the collecting. Nested ones raise it, and the
    // end that brings it to 0 finishes.
    int depth = 1;
};

// Built for one block and run once, since its stack, pending text and picture count are not reset.
// Labels and numbers are held by reference and must outlive it.
class Filler {
public:
    Filler(view::Block& block, std::string_view source, Labels const& labels, FootnoteNumbers const& numbers)
        : m_block(block), m_source(source), m_labels(labels), m_numbers(numbers) {}

    void run(std::vector<Range> const& lines) {
        auto const reading = reading_of(m_source, lines);
        // References are looked up in the document's numbers as they are met, so a paragraph
        // costs what it holds, not what the whole document defines.
        bool const first_is_label = !lines.empty() && markdown::note_label(view::slice(m_source, lines[0])).has_value();
        // Stays empty when there are no numbers, when the text has no "[^", or when the first line
        // itself reads as a note's label.
        HasFootnote has_footnote;
        if (!m_numbers.empty() && reading.text.find("[^") != std::string::npos && !first_is_label)
            has_footnote = [this](std::string const& label) { return m_numbers.count(label) > 0; };
        for (auto const& e : read(reading.text, has_footnote)) {
            if (e.range.start >= reading.limit)
                break;
            Range src{reading.to_source(e.range.start), reading.to_source(e.range.end)};
            event(e, src, reading);
        }
        // The order matters: `trailing_spaces` starts at the last segment's end, so pending text
        // must be in the block first, and `picture_paragraph` judges the finished runs.
        flush();
        trailing_spaces(lines);
        picture_paragraph();
    }

private:
    void flush() {
        if (m_pending) {
            push_literal(m_block, m_source, m_pending->first, m_pending->second);
            m_pending.reset();
        }
    }

    // Merges text that touches in the source and has the same style, so `push_literal` can see a
    // "**" pair whose halves came in separate events.
    void literal(Range src, view::Style const& style) {
        if (m_pending && m_pending->first.end == src.start && m_pending->second == style) {
            m_pending->first.end = src.end;
            return;
        }
        flush();
        m_pending = std::make_pair(src, style);
    }

    void shown_text(std::string const& shown, Range src) {
        // Text equal to its source bytes is held for merging. Text that differs is pushed at once
        // with its range, after a flush so that it does not overtake what is waiting.
        if (view::slice(m_source, src) == shown && !shown.empty()) {
            literal(src, m_stack.style());
            return;
        }
        flush();
        m_block.push(shown, src, true, m_stack.style());
    }

    void event(Event const& e, Range src, Reading const& reading) {
        // While a chip or picture is open its events go to `collect` and leave the stack alone, so
        // the styles around it still hold when it is pushed.
        if (m_collecting) {
            collect(e);
            return;
        }
        if (e.kind != EventKind::Text && e.kind != EventKind::Html)
            flush();
        switch (e.kind) {
        case EventKind::Text: shown_text(e.text, src); break;
        case EventKind::Html:
            if (is_a_line_break(e.text)) {
                flush();
                auto trimmed_length = zorv_ui::markdown::blank::trimmed_end(e.text).size();
                m_block.push("\n", {src.start, std::min(src.end, src.start + trimmed_length)}, true, m_stack.style());
            } else {
                shown_text(e.text, src);
            }
            break;
        case EventKind::EmphasisStart: ++m_stack.emphasis, m_block.spans.push_back(src); break;
        case EventKind::StrongStart: ++m_stack.strong, m_block.spans.push_back(src); break;
        case EventKind::StrikeStart: ++m_stack.strike, m_block.spans.push_back(src); break;
        case EventKind::EmphasisEnd: m_stack.emphasis = std::max(0, m_stack.emphasis - 1); break;
        case EventKind::StrongEnd: m_stack.strong = std::max(0, m_stack.strong - 1); break;
        case EventKind::StrikeEnd: m_stack.strike = std::max(0, m_stack.strike - 1); break;
        case EventKind::Code: code(e, src); break;
        case EventKind::LinkStart:
            // A page or mention target puts nothing on the stack, and its end event goes to
            // `collect`. The pop at LinkEnd therefore belongs to web links.
            if (auto chip = chip_link(e.target)) {
                m_collecting = Collecting{false, chip, {}, {}, src, 1};
            } else {
                m_stack.links.push_back(view::WebLink{e.target});
                m_block.spans.push_back(src);
            }
            break;
        case EventKind::LinkEnd:
            if (!m_stack.links.empty())
                m_stack.links.pop_back();
            break;
        case EventKind::PictureStart: m_collecting = Collecting{true, std::nullopt, e.target, {}, src, 1}; break;
        case EventKind::PictureEnd: break;
        case EventKind::FootnoteReference: footnote(e, src); break;
        case EventKind::SoftBreak: {
            // The neighbours come from the reading text, because in the source a prefix such as ">
            // " may lie between the two lines.
            auto before = scalar_before(reading.text, e.range.start);
            auto after = scalar_at(reading.text, e.range.end);
            m_block.push(is_cjk(before) && is_cjk(after) ? "" : " ", src, true, m_stack.style());
            break;
        }
        case EventKind::HardBreak: m_block.push("\n", src, true, m_stack.style()); break;
        }
    }

    void code(Event const& e, Range src) {
        m_block.spans.push_back(src);
        auto style = m_stack.style();
        style.code = true;
        // Looks for the source bytes that are the code's own text. For "`` a`b ``" `n` is 2 and
        // the inner bytes are " a`b ", two more than the text with a space at both ends, so the
        // range shrinks by one on each side and still matches byte for byte.
        std::size_t n = 0;
        while (src.start + n < src.end && m_source[src.start + n] == '`')
            ++n;
        if (src.size() >= 2 * n) {
            Range inner{src.start + n, src.end - n};
            auto body = view::slice(m_source, inner);
            if (body == e.text && !body.empty()) {
                m_block.push(e.text, inner, false, style);
                return;
            }
            if (body.size() == e.text.size() + 2 && body.front() == ' ' && body.back() == ' ' &&
                body.substr(1, e.text.size()) == e.text && !e.text.empty()) {
                m_block.push(e.text, {inner.start + 1, inner.end - 1}, false, style);
                return;
            }
        }
        // No inner range equals the text, as when a line end inside the code is shown as a space,
        // so the whole construct stands for it.
        m_block.push(e.text, src, true, style);
    }

    void footnote(Event const& e, Range src) {
        // Looked up in lower case, so "[^A]" and "[^a]" give the same number. A label without a
        // number is shown as a written reference.
        auto it = m_numbers.find(text::lower_case(e.text));
        if (it != m_numbers.end()) {
            auto style = m_stack.style();
            style.note = true;
            m_block.push(std::to_string(it->second), src, true, style);
            m_block.spans.push_back(src);
            return;
        }
        shown_text("[^" + e.text + "]", src);
    }

    void collect(Event const& e) {
        auto& c = *m_collecting;
        switch (e.kind) {
        case EventKind::Text:
        case EventKind::Code: c.gathered += e.text; return;
        case EventKind::LinkStart:
        case EventKind::PictureStart: ++c.depth; return;
        case EventKind::LinkEnd:
        case EventKind::PictureEnd:
            // For "[![alt](p)](page:x)" the depth goes from 1 to 2 at the picture, back to 1 at
            // its end and to 0 at the link's end, leaving "alt" as the gathered text.
            if (--c.depth > 0)
                return;
            break;
        default: return;
        }
        // Moved out before the reset, since `c` refers into `m_collecting`.
        auto done = std::move(c);
        m_collecting.reset();
        auto style = m_stack.style();
        if (done.picture) {
            style.picture = true;
            m_block.push(done.gathered, done.range, true, style);
            m_block.spans.push_back(done.range);
            ++m_pictures;
            m_picture_alt = done.gathered;
            m_picture_target = done.target;
            return;
        }
        // Where no label function is set, or it gives none, the text gathered inside the link is
        // shown.
        auto label = m_labels ? m_labels(*done.link, done.gathered) : std::nullopt;
        style.link = done.link;
        m_block.push(std::string(thin_space) + label.value_or(done.gathered) + std::string(thin_space), done.range, true, style);
        m_block.spans.push_back(done.range);
        m_visible = true;
    }

    void trailing_spaces(std::vector<Range> const& lines) {
        if (lines.empty())
            return;
        // Blanks at the end of the last line that no event pushed are added as they stand, so the
        // shown text keeps them. If anything but spaces and tabs remains, nothing is added.
        auto from = m_block.segments.empty() ? m_block.content.start : m_block.segments.back().source.end;
        auto to = lines.back().end;
        if (from >= to || to > m_source.size())
            return;
        auto rest = m_source.substr(from, to - from);
        if (rest.find_first_not_of(" \t") == std::string_view::npos)
            m_block.push(rest, {from, to}, false, view::Style{});
    }

    void picture_paragraph() {
        // One picture with just white space beside it turns the paragraph into a picture block.
        // Code, a note or a link beside it keeps the paragraph, even where its shown text is
        // blank.
        if (m_pictures != 1 || !view::is<view::Paragraph>(m_block.kind))
            return;
        for (auto const& run : m_block.styles) {
            auto shown = std::string_view(m_block.text).substr(run.display.start, run.display.size());
            if (run.style.picture)
                continue;
            if (run.style.code || run.style.note || run.style.link || shown.find_first_not_of(" \t\n") != std::string_view::npos)
                return;
        }
        if (m_visible)
            return;
        m_block.kind = view::Picture{m_picture_alt, m_picture_target};
        m_block.text.clear();
        m_block.segments.clear();
        m_block.styles.clear();
    }

    view::Block& m_block;
    std::string_view m_source;
    Labels const& m_labels;
    FootnoteNumbers const& m_numbers;
    Stack m_stack;
    std::optional<std::pair<Range, view::Style>> m_pending;
    std::optional<Collecting> m_collecting;
    std::size_t m_pictures = 0;
    bool m_visible = false;
    std::string m_picture_alt;
    std::string m_picture_target;
};

}

bool is_a_line_break(std::string_view html) {
    // Whole strings are compared, so "<BR>" counts but "<br  />" with two blanks does not.
    auto const t = zorv_core::ascii::lowered(zorv_ui::markdown::blank::trimmed(html));
    return t == "<br>" || t == "<br/>" || t == "<br />";
}

// Shows as strong the "**" pairs still present in literal text, with the marks in a span and in no
// segment. In "a**b**c" the pairs start at 1 and 4: "a" is pushed plain, 1 to 6 becomes a span, 3
// to 4 is pushed strong, and "c" follows plain.
void push_literal(view::Block& block, std::string_view source, view::Range range, view::Style const& style) {
    auto push = [&](std::size_t a, std::size_t b, view::Style const& s) {
        if (b > a)
            block.push(source.substr(a, b - a), {a, b}, false, s);
    };
    if (style.strong) {
        push(range.start, range.end, style);
        return;
    }
    auto const stretch = source.substr(0, range.end);
    std::size_t pos = range.start;
    std::size_t cursor = range.start;
    while (true) {
        auto a = stretch.find("**", cursor);
        if (a == std::string_view::npos)
            break;
        auto b = stretch.find("**", a + 2);
        if (b == std::string_view::npos)
            break;
        auto inner = stretch.substr(a + 2, b - a - 2);
        if (!inner.empty() && !starts_or_ends_white(inner)) {
            push(pos, a, style);
            block.spans.push_back({a, b + 2});
            auto strong = style;
            strong.strong = true;
            push(a + 2, b, strong);
            pos = cursor = b + 2;
        } else {
            // The pair is empty or has white space at an edge. Its closing marks are kept as a
            // possible opener: in "** a**b**" the first pair fails and the next makes "b" strong.
            push(pos, b, style);
            pos = cursor = b;
        }
    }
    push(pos, range.end, style);
}

void fill(view::Block& block, std::string_view source, std::vector<view::Range> const& lines, Labels const& labels,
          FootnoteNumbers const& numbers) {
    Filler(block, source, labels, numbers).run(lines);
}

}

#include "ui/editor/markdown/present.h"

#include "ui/editor/markdown/lines.h"

#include "ui/text/properties.h"

#include "core/ascii.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zorv_ui::editor::markdown {
namespace {

constexpr auto npos = std::string_view::npos;

// An ASCII letter or a byte of a character beyond ASCII: no block starts with one.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80; }
// What running text is typed of: letters, digits, spaces and the punctuation of sentences.
bool is_plain(char c) { return is_letter(c) || (c >= '0' && c <= '9') || std::string_view(" .,;?-'\"").find(c) != npos; }
bool all_plain(std::string_view t) { return std::all_of(t.begin(), t.end(), is_plain); }

std::size_t line_start(std::string_view s, std::size_t at) {
    auto const nl = at == 0 ? npos : s.rfind('\n', at - 1);
    return nl == npos ? 0 : nl + 1;
}

std::size_t line_end(std::string_view s, std::size_t at) {
    auto const nl = s.find('\n', at);
    return nl == npos ? s.size() : nl;
}

// The lines from the line holding `from` to the line holding `to`, widened to the nearest
// blank line on each side: no inline construct reaches past a blank line.
view::Range run_around(std::string_view s, std::size_t from, std::size_t to) {
    auto start = line_start(s, from);
    while (start > 0) {
        auto const above = line_start(s, start - 1);
        if (is_blank(s.substr(above, start - 1 - above)))
            break;
        start = above;
    }
    auto end = line_end(s, to);
    while (end < s.size()) {
        auto const below = line_end(s, end + 1);
        if (is_blank(s.substr(end + 1, below - end - 1)))
            break;
        end = below;
    }
    return {start, end};
}

// Whether one side of a change of running text at [at, end) of `text`, in the line from
// `line` whose first letter, at `letter`, stands before the change, leaves the references
// as they were. The line reads as the same kind of line in the same blocks, so only inline
// reading can differ, and only within the run of lines around it; this side is refused
// when that reading could touch a reference or a definition.
bool keeps_references(std::string_view text, std::size_t line, std::size_t letter, std::size_t at, std::size_t end) {
    // A ">" after the letter may end an HTML block; "<" may open raw HTML or an autolink
    // whose extent a letter or a space decides.
    if (text.substr(letter, line_end(text, end) - letter).find('>') != npos)
        return false;
    auto const run = run_around(text, at, end);
    auto const lines = view::slice(text, run);
    if (lines.find('<') != npos || lines.find("]:") != npos)
        return false;
    if (lines.find("[^") == npos)
        return true;
    // Inside brackets the change may rename a label.
    auto const ahead = text.substr(run.start, at - run.start);
    auto const bracket = ahead.find_last_of("[]");
    if (bracket != npos && ahead[bracket] == '[')
        return false;
    // A reference followed by "(" or "[" may be a link's text, decided by what follows.
    for (auto p = lines.find("[^"); p != npos; p = lines.find("[^", p + 2)) {
        auto const close = lines.find(']', p);
        if (close != npos && close + 1 < lines.size() && (lines[close + 1] == '(' || lines[close + 1] == '['))
            return false;
    }
    // A bare web or mail address ("www.", "http:", "@") runs to the next white space and
    // may take a reference with it.
    auto const word_start = text.find_last_of(" \t", at - 1);
    auto const from = word_start == npos || word_start < line ? line : word_start + 1;
    auto const word_end = std::min(text.find_first_of(" \t\n", end), text.size());
    auto const word = zorv_core::ascii::lowered(text.substr(from, word_end - from));
    return word.find('[') == npos || (word.find("www.") == npos && word.find_first_of(":@") == npos);
}

}

bool same_footnote_numbering(std::string_view before, std::string_view after) {
    auto const shorter = std::min(before.size(), after.size());
    std::size_t p = 0;
    while (p < shorter && before[p] == after[p])
        ++p;
    std::size_t s = 0;
    while (s < shorter - p && before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    auto const removed_end = before.size() - s;
    auto const inserted_end = after.size() - s;
    if (p == removed_end && p == inserted_end)
        return true;
    if (!all_plain(before.substr(p, removed_end - p)) || !all_plain(after.substr(p, inserted_end - p)))
        return false;
    // The line keeps its first letter and what stands before it (indentation, quote and
    // list markers, a task box, heading or emphasis marks), so it reads as the same kind of
    // line: a letter makes it no blank line, underline, rule, delimiter row, fence, HTML or
    // definition, whatever follows.
    auto const line = line_start(after, p);
    auto first = line;
    while (first < p && std::string_view(" \t>-+*#0123456789.)[]").find(after[first]) != npos)
        ++first;
    if (first >= p || !is_letter(after[first]))
        return false;
    // Right after "]" the change may join a reference to a link; after "\\" or "!" it may
    // escape a bracket or make a picture.
    auto const left = after[p - 1];
    if (left == ']' || left == '\\' || left == '!')
        return false;
    return keeps_references(before, line, first, p, removed_end) && keeps_references(after, line, first, p, inserted_end);
}

inlines::FootnoteNumbers footnote_numbers(std::string_view source) {
    inlines::FootnoteNumbers numbers;
    cmark_gfm_core_extensions_ensure_registered();
    struct FreeParser {
        void operator()(cmark_parser* p) const { cmark_parser_free(p); }
    };
    struct FreeNode {
        void operator()(cmark_node* n) const { cmark_node_free(n); }
    };
    std::unique_ptr<cmark_parser, FreeParser> parser(cmark_parser_new(CMARK_OPT_FOOTNOTES));
    for (char const* name : {"table", "strikethrough", "tasklist", "autolink"})
        if (auto* ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), ext);
    cmark_parser_feed(parser.get(), source.data(), source.size());
    std::unique_ptr<cmark_node, FreeNode> doc(cmark_parser_finish(parser.get()));
    if (!doc)
        return numbers;
    // The reader numbers the definitions by their first reference and gathers those with a
    // reference at the document's end in that order, dropping the rest and a label's later
    // definitions; each label is read back from the source line where its definition
    // starts, before its content. (A reference's own columns cannot be trusted: on a
    // paragraph's indented line they are counted from the indentation's end.)
    std::vector<cmark_node*> notes;
    for (auto* n = cmark_node_last_child(doc.get()); n && cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION;
         n = cmark_node_previous(n))
        notes.push_back(n);
    std::reverse(notes.begin(), notes.end());
    std::vector<std::size_t> starts{0};  // of the lines, which the reader counts from 1
    for (auto at = source.find('\n'); at != npos; at = source.find('\n', at + 1))
        starts.push_back(at + 1);
    for (std::size_t number = 1; number <= notes.size(); ++number) {
        auto const line = static_cast<std::size_t>(cmark_node_get_start_line(notes[number - 1]));
        auto const column = static_cast<std::size_t>(cmark_node_get_start_column(notes[number - 1]));
        if (line == 0 || line > starts.size() || column == 0)
            continue;
        auto const at = starts[line - 1];
        auto ahead = source.substr(at, std::min(column - 1, line_end(source, at) - at));
        while (!ahead.empty() && (ahead.back() == ' ' || ahead.back() == '\t'))
            ahead.remove_suffix(1);
        if (!ahead.ends_with("]:"))
            continue;
        ahead.remove_suffix(2);
        // The label is what follows the first "[^" with no "]" or white space after it.
        for (auto open = ahead.find("[^"); open != npos; open = ahead.find("[^", open + 1)) {
            auto const label = ahead.substr(open + 2);
            if (!label.empty() && label.find_first_of("] \t") == npos) {
                numbers.emplace(text::lower_case(label), number);
                break;
            }
        }
    }
    return numbers;
}

inlines::FootnoteNumbers const& footnote_numbers(std::string_view source, FootnoteMemo& memo) {
    if (!memo.known || !same_footnote_numbering(memo.source, source))
        memo.numbers = source.find("[^") == npos ? inlines::FootnoteNumbers{} : footnote_numbers(source);
    memo.source.assign(source);
    memo.known = true;
    return memo.numbers;
}

}

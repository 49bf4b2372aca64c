/*
 * Cuts code into one block of coloured segments per line, and answers each edit with a whole new
 * text and the selection that goes with it. The edits read the old text from the Doc and change
 * nothing in place. Those at a single spot go through replaced(), which leaves a caret after the
 * inserted text, while shift rebuilds the touched lines and moves both ends of the selection. The
 * search works on a lowered copy and maps its hits back. Offsets are bytes throughout.
 */
#include "ui/editor/code/code.h"

#include "ui/editor/highlight/highlight.h"

#include "ui/text/grapheme.h"
#include "ui/text/properties.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_ui::editor::code {
namespace {

using edits::Edited;
using view::Range;

std::size_t line_start(std::string_view t, std::size_t at) { return edits::line_start(t, at); }

// The newline itself is not part of the line. The last line has none, so it ends at the text's
// size, as does a search begun past the end.
std::size_t line_end(std::string_view t, std::size_t at) {
    auto e = t.find('\n', at);
    return e == std::string_view::npos ? t.size() : e;
}

bool blanks_only(std::string_view t) { return zorv_core::white_space::trimmed(t).empty(); }

}

Edited replaced(std::string_view text, std::size_t start, std::size_t end, std::string_view s) {
    std::string out(text);
    // The start is limited first, because std::clamp needs its lower bound to be no greater than
    // its upper one. An end before the start becomes the start, which makes the call a plain
    // insertion.
    start = std::min(start, out.size());
    end = std::clamp(end, start, out.size());
    out.replace(start, end - start, s);
    return {std::move(out), start + s.size(), start + s.size()};
}

std::vector<view::Block> present(std::string_view code, std::string_view language) {
    auto const runs = highlight::highlight(language, code);
    std::vector<view::Block> blocks;
    // Kept across lines, not reset for each, so the runs are walked once and must come in
    // ascending order.
    std::size_t next_run = 0;
    std::size_t start = 0;
    while (true) {
        auto const end = line_end(code, start);
        view::Block b;
        b.kind = view::CodeLine{};
        b.whole = b.content = {start, end};
        std::size_t at = start;
        // Fills the stretch up to the given offset with unstyled text. Since at never moves back,
        // the segments of a line follow one another without gaps or repeats.
        auto plain = [&](std::size_t to) {
            if (to > at)
                b.push(code.substr(at, to - at), {at, to}, false, view::Style{});
            at = std::max(at, to);
        };
        while (next_run < runs.size() && runs[next_run].start < end) {
            auto const& r = runs[next_run];
            plain(std::max(r.start, start));
            auto const to = std::min(r.end, end);
            if (to > at) {
                view::Style s;
                s.token = r.token;
                b.push(code.substr(at, to - at), {at, to}, false, s);
                at = to;
            }
            // A run reaching past this line stays current for the next one. With a newline at 7, a
            // run from 3 to 12 colours 3 to 7 here and goes on from 8.
            if (r.end > end)
                break;
            ++next_run;
        }
        plain(end);
        // An empty line still gets one segment, of no length, at its start.
        if (b.segments.empty())
            b.push("", {start, start}, false, view::Style{});
        blocks.push_back(std::move(b));
        // Tested before stepping over the newline, so "a\n" gives two blocks, 0 to 1 and an empty
        // one at 2, and empty code gives one.
        if (end >= code.size())
            break;
        start = end + 1;
    }
    return blocks;
}

Edited insert(edits::Doc const& doc, std::size_t start, std::size_t end, std::string_view typed) {
    auto const t = doc.text;
    if ((typed == "}" || typed == "]" || typed == ")") && start == end) {
        auto const ls = line_start(t, start);
        auto const before = t.substr(ls, start - ls);
        auto const blank_byte = [](char c) { return c == ' ' || c == '\t'; };
        // Steps back one indent when only blanks stand before the caret: after four spaces, "}"
        // replaces bytes 2 to 4 and the caret lands at 3. The last two bytes must be spaces or
        // tabs, so that exactly those are taken.
        if (before.size() >= 2 && blanks_only(before) && blank_byte(before[before.size() - 1]) && blank_byte(before[before.size() - 2]))
            return replaced(t, start - 2, start, typed);
    }
    return replaced(t, start, end, typed);
}

Edited split(edits::Doc const& doc, std::size_t start, std::size_t end) {
    auto const t = doc.text;
    auto const ls = line_start(t, start);
    auto const head = t.substr(ls, start - ls);
    // Only blanks left of the caret are copied, so Enter pressed within the indentation repeats
    // just the part before it.
    auto const indent = std::string(head.substr(0, head.find_first_not_of(" \t") == std::string_view::npos ? head.size()
                                                                                                           : head.find_first_not_of(" \t")));
    auto const trimmed = zorv_core::white_space::trimmed(head);
    // Blanks after the opening character are ignored, so "if x: " still deepens the next line.
    bool const opens = !trimmed.empty() && std::string_view("([{:").find(trimmed.back()) != std::string_view::npos;
    auto const after = zorv_core::white_space::trimmed(t.substr(std::min(end, t.size()), line_end(t, end) - std::min(end, t.size())));
    std::string first = "\n" + indent + (opens ? std::string(indent_unit) : "");
    if (opens && !after.empty() && std::string_view("]})").find(after.front()) != std::string_view::npos) {
        auto e = replaced(t, start, end, first + "\n" + indent);
        // The caret goes to the deeper middle line, not to the end of the insertion. Enter between
        // "{" and "}" gives "{\n  \n}" with the caret at 4, and the closing bracket drops to its
        // own line at the old indentation.
        e.start = e.end = start + first.size();
        return e;
    }
    return replaced(t, start, end, first);
}

Edited backspace(edits::Doc const& doc, std::size_t start, std::size_t end) {
    auto const t = doc.text;
    if (start < end)
        return replaced(t, start, end, "");
    if (start == 0)
        return edits::unchanged(t, 0);
    auto const ls = line_start(t, start);
    auto const before = t.substr(ls, start - ls);
    if (!before.empty() && before.find_first_not_of(' ') == std::string_view::npos) {
        // Five spaces go back to four, and four to two. Indentation holding a tab does not come
        // here and loses one grapheme instead.
        auto const n = before.size() % 2 == 0 ? 2 : 1;
        return replaced(t, start - n, start, "");
    }
    return replaced(t, text::previous_grapheme(t, start), start, "");
}

Edited delete_forward(edits::Doc const& doc, std::size_t start, std::size_t end) {
    auto const t = doc.text;
    if (start < end)
        return replaced(t, start, end, "");
    if (start >= t.size())
        return edits::unchanged(t, start);
    auto e = replaced(t, start, text::next_grapheme(t, start), "");
    e.start = e.end = start;
    return e;
}

Edited shift(edits::Doc const& doc, std::size_t start, std::size_t end, bool outdent) {
    auto const t = doc.text;
    auto const selected = t.substr(std::min(start, t.size()), end - std::min(start, end));
    // Tab within one line types an indent over the selection; Shift-Tab works on whole lines even
    // without a selection.
    if (!outdent && selected.find('\n') == std::string_view::npos)
        return replaced(t, start, end, indent_unit);
    auto const first = line_start(t, start);
    auto const last = line_end(t, end);
    std::string out;
    long long total = 0;
    long long first_change = 0;
    std::size_t at = first;
    bool first_line = true;
    while (true) {
        auto const e = line_end(t, at);
        auto line = std::string(t.substr(at, e - at));
        long long change = 0;
        if (!outdent) {
            // Blank lines are not indented, which keeps trailing spaces out of them, and they add
            // nothing to the total.
            if (!blanks_only(line)) {
                line.insert(0, indent_unit);
                change = 2;
            }
        } else if (!line.empty() && line[0] == ' ') {
            // Takes two leading spaces, or one if there is no second; a leading tab is left alone.
            change = line.size() > 1 && line[1] == ' ' ? -2 : -1;
            line.erase(0, static_cast<std::size_t>(-change));
        }
        if (!first_line)
            out += '\n';
        out += line;
        if (first_line)
            first_change = change;
        first_line = false;
        total += change;
        if (e >= last)
            break;
        at = e + 1;
    }
    std::string text(t.substr(0, first));
    text += out;
    text += t.substr(last);
    // A selection starting at the line's start stays there and so takes in the new indent;
    // otherwise the start moves with the first line's change and the end with the sum. Indenting
    // "a\nb" with 1 to 3 selected gives 3 to 7.
    auto const new_start = start == first ? first
                                          : static_cast<std::size_t>(std::max(static_cast<long long>(first),
                                                                              static_cast<long long>(start) + first_change));
    auto const new_end = static_cast<std::size_t>(std::max(static_cast<long long>(new_start), static_cast<long long>(end) + total));
    // Read before the text is moved into the result, since the braces are evaluated left to right
    // and the moved-from string no longer has a dependable size.
    auto const length = text.size();
    return {std::move(text), std::min(new_start, length), std::min(new_end, length)};
}

std::vector<Range> matches(std::string_view code, std::string_view query) {
    std::vector<Range> out;
    if (query.empty())
        return out;
    // Lowered character by character with a map back to the original offsets: lowering
    // may grow or shrink a character ("Ⱥ" to two bytes more, the Kelvin sign to one byte),
    // so offsets in the lowered text are not offsets in the code.
    std::string lowered;
    std::vector<std::size_t> origin;  // per lowered byte, the offset of its character in the code
    for (std::size_t at = 0; at < code.size();) {
        auto const d = zorv_core::utf8::decode(code, at);
        auto const length = d ? d->length : 1;
        // A byte that does not decode is copied unchanged with length 1, so the loop still
        // advances and the offsets stay in step.
        auto const piece = d ? text::lower_case(code.substr(at, length)) : std::string(code.substr(at, 1));
        lowered += piece;
        origin.insert(origin.end(), piece.size(), at);
        at += length;
    }
    // One entry past the last byte lets a match ending at the end of the text look up its end. A
    // Kelvin sign followed by "m" lowers to "km" with origins 0, 3 and 4, so finding "k" gives
    // bytes 0 to 3.
    origin.push_back(code.size());
    auto const needle = text::lower_case(query);
    if (needle.empty())
        return out;
    std::size_t from = 0;
    while (true) {
        auto const found = lowered.find(needle, from);
        if (found == std::string::npos)
            break;
        auto const end = found + needle.size();
        // A match must begin and end on characters of the code, not inside one's lowering.
        bool const starts = found == 0 || origin[found] != origin[found - 1];
        bool const ends = end == lowered.size() || origin[end] != origin[end - 1];
        if (starts && ends) {
            out.push_back({origin[found], origin[end]});
            from = end;
        } else {
            // Moves on by a single byte, because a valid match may overlap the rejected one.
            from = found + 1;
        }
    }
    return out;
}

}

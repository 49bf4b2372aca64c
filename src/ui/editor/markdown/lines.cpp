/*
 * Classifies Markdown one line at a time by scanning its bytes, keeping no state between calls.
 * Functions given a source with a start and end answer with offsets into the whole source, while
 * `atx` counts from the start of the text it is given, so its caller must add a base. Quote
 * markers are read first: the inner offset from `quotes_of` is where list markers and task boxes
 * are then looked for. `line_prefix` runs that chain for the line around one offset, and
 * `starts_block` joins the single tests into one question.
 */
#include "ui/editor/markdown/lines.h"

#include "ui/markdown/blank.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_ui::editor::markdown {
namespace {

bool space_or_tab(char c) { return c == ' ' || c == '\t'; }

// Tabs are not counted. The callers reject more than three spaces and then test the byte at this
// offset, so a tab there fails their marker test.
std::size_t leading_spaces(std::string_view t) {
    std::size_t n = 0;
    while (n < t.size() && t[n] == ' ')
        ++n;
    return n;
}

// Strips ASCII blanks only, so through `is_blank` a line holding just a no-break space still
// counts as text.
std::string_view trim_blank(std::string_view t) {
    while (!t.empty() && (space_or_tab(t.front()) || t.front() == '\r' || t.front() == '\n'))
        t.remove_prefix(1);
    while (!t.empty() && (space_or_tab(t.back()) || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

}

std::vector<Range> lines_of(std::string_view source) {
    std::vector<Range> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i] == '\n') {
            out.push_back({start, i});
            start = i + 1;
        }
    // The piece after the last newline is added even when empty, so the result has at least one
    // range: "a\n" gives {0,1} and {2,2}.
    out.push_back({start, source.size()});
    return out;
}

Range line_at(std::string_view source, std::size_t offset) {
    offset = std::min(offset, source.size());
    // Searching back from offset - 1 makes an offset on a newline belong to the line that newline
    // ends. In "ab\ncd", offset 2 gives {0,2} and offset 3 gives {3,5}. Offset 0 is split off
    // because the subtraction would wrap.
    auto start = offset == 0 ? std::string_view::npos : source.rfind('\n', offset - 1);
    auto end = source.find('\n', offset);
    return {start == std::string_view::npos ? 0 : start + 1, end == std::string_view::npos ? source.size() : end};
}

std::pair<std::size_t, std::size_t> indentation(std::string_view source, std::size_t start, std::size_t end) {
    std::size_t columns = 0;
    while (start < end && space_or_tab(source[start])) {
        // A tab moves to the next stop, so from column 2 it goes to 4 and from column 4 to 8.
        // Counting begins at zero at the `start` passed in.
        columns = source[start] == '\t' ? (columns / 4 + 1) * 4 : columns + 1;
        ++start;
    }
    return {columns, start};
}

std::optional<ListMarker> list_marker(std::string_view source, std::size_t start, std::size_t end) {
    end = std::min(end, source.size());
    auto [indent, p] = indentation(source, start, end);
    if (p >= end)
        return std::nullopt;
    ListMarker m;
    m.indent = indent;
    m.at = p;
    std::size_t marker_end = p;
    if (source[p] == '*' || source[p] == '+' || source[p] == '-') {
        m.marker = source[p];
        marker_end = p + 1;
    } else {
        std::size_t q = p;
        std::uint64_t number = 0;
        // Nine digits at most are read; a tenth digit is then neither "." nor ")" and the line is
        // no list item.
        while (q < end && q - p < 9 && source[q] >= '0' && source[q] <= '9')
            number = number * 10 + static_cast<std::uint64_t>(source[q++] - '0');
        if (q == p || q >= end || (source[q] != '.' && source[q] != ')'))
            return std::nullopt;
        m.numbered = true;
        m.number = number;
        m.marker = source[q];
        marker_end = q + 1;
    }
    // A marker must have a space or tab after it, so "-a" and a lone "-" are not items.
    if (marker_end >= end || !space_or_tab(source[marker_end]))
        return std::nullopt;
    // Columns are counted from the line's start so tabs land on the right stops.
    auto marker_column = indent + (marker_end - p);
    std::size_t gap = 0;
    std::size_t q = marker_end;
    std::size_t column = marker_column;
    while (q < end && space_or_tab(source[q])) {
        auto next = source[q] == '\t' ? (column / 4 + 1) * 4 : column + 1;
        gap += next - column;
        column = next;
        ++q;
    }
    // Up to four columns of gap belong to the marker: "-   a" has content at offset 4, column 4.
    // With a wider gap, or nothing after it, only one byte is taken: "-      a" has content at
    // offset 2, column 2, and the other spaces stay in the content.
    if (q < end && gap < 5) {
        m.content = q;
        m.column = marker_column + gap;
    } else {
        m.content = marker_end + 1;
        m.column = marker_column + 1;
    }
    return m;
}

std::optional<TaskBox> task(std::string_view source, std::size_t start, std::size_t end) {
    end = std::min(end, source.size());
    // The length test comes first because the two bracket tests read up to start + 2.
    if (end < start + 3 || source[start] != '[' || source[start + 2] != ']')
        return std::nullopt;
    char c = source[start + 1];
    if (c != ' ' && c != 'x' && c != 'X')
        return std::nullopt;
    std::size_t after = start + 3;
    if (after < end && !space_or_tab(source[after]))
        return std::nullopt;
    // For "[x] a" from offset 0 the box is {1,2} and `after` is 4.
    return TaskBox{{start + 1, start + 2}, c != ' ', after < end ? after + 1 : after};
}

std::optional<Atx> atx(std::string_view t) {
    std::size_t p = leading_spaces(t);
    if (p > 3)
        return std::nullopt;
    std::size_t q = p;
    while (q < t.size() && t[q] == '#')
        ++q;
    auto level = q - p;
    // The run of "#" needs a space or tab behind it, so "#tag" and a bare "#" are not headings.
    if (level < 1 || level > 6 || q >= t.size() || !space_or_tab(t[q]))
        return std::nullopt;
    std::size_t s = q;
    while (s < t.size() && space_or_tab(t[s]))
        ++s;
    std::size_t e = t.size();
    while (e > s && (space_or_tab(t[e - 1]) || t[e - 1] == '\r' || t[e - 1] == '\n'))
        --e;
    std::size_t h = e;
    while (h > s && t[h - 1] == '#')
        --h;
    // A closing run of "#" is dropped only when white space or nothing stands before it. "## a ##"
    // has content {3,4}, "# a#" keeps its last "#", and "# #" has empty content.
    if (h < e && (h == s || space_or_tab(t[h - 1]))) {
        e = h;
        while (e > s && space_or_tab(t[e - 1]))
            --e;
    }
    return Atx{static_cast<std::uint8_t>(level), {s, e}};
}

std::optional<Fence> fence(std::string_view t) {
    std::size_t p = leading_spaces(t);
    if (p > 3 || p >= t.size() || (t[p] != '`' && t[p] != '~'))
        return std::nullopt;
    char c = t[p];
    std::size_t q = p;
    while (q < t.size() && t[q] == c)
        ++q;
    if (q - p < 3)
        return std::nullopt;
    // Any white space around the info string goes, a no-break space too.
    auto info = zorv_ui::markdown::blank::trimmed(t.substr(q));
    // A backtick in the info string means the line is inline code such as ```a```, not a fence.
    // Tildes have no such limit.
    if (c == '`' && info.find('`') != std::string_view::npos)
        return std::nullopt;
    return Fence{q - p, c, std::string(info)};
}

std::optional<std::string> note_label(std::string_view t) {
    std::size_t p = leading_spaces(t);
    if (p > 3 || !t.substr(p).starts_with("[^"))
        return std::nullopt;
    auto close = t.find("]:", p + 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    auto label = t.substr(p + 2, close - p - 2);
    // The search stops at the first "]:", so a lone "]" may still lie inside the label, as in
    // "[^a]b]:", and is refused here.
    if (label.empty() || label.find(']') != std::string_view::npos)
        return std::nullopt;
    bool white = false;
    zorv_core::utf8::for_each_lossy(label, [&](char32_t c, std::string_view) { white = white || zorv_core::white_space::is_white(c); });
    if (white)
        return std::nullopt;
    return std::string(label);
}

bool is_thematic_break(std::string_view t) {
    std::size_t p = leading_spaces(t);
    if (p > 3 || p >= t.size() || (t[p] != '*' && t[p] != '-' && t[p] != '_'))
        return false;
    char c = t[p];
    std::size_t count = 0;
    // Blanks between the markers are passed over, so "- - -" counts three. A bullet line can look
    // the same, so callers test for a break before reading a list marker.
    for (auto i = p; i < t.size(); ++i) {
        if (t[i] == c)
            ++count;
        else if (!space_or_tab(t[i]) && t[i] != '\r')
            return false;
    }
    return count >= 3;
}

bool starts_block(std::string_view t) {
    std::size_t p = leading_spaces(t);
    if (p > 3)
        return false;
    auto rest = t.substr(p);
    if (rest.starts_with(">") || is_thematic_break(t) || atx(t) || fence(t) || note_label(t))
        return true;
    // Here the line has at most three leading spaces; one indented by four or more has already
    // been turned down.
    return list_marker(t, 0, t.size()).has_value();
}

bool is_blank(std::string_view t) { return trim_blank(t).empty(); }

Quotes quotes_of(std::string_view source, std::size_t start, std::size_t end) {
    end = std::min(end, source.size());
    Quotes q{0, start};
    std::size_t p = start;
    while (true) {
        std::size_t s = p;
        while (s < end && s - p < 3 && source[s] == ' ')
            ++s;
        // `inner` moves only past a marker that was found, so spaces tried before a failed match
        // stay in the text. "> > a" gives depth 2 and inner 4; a line without markers gives its
        // own start.
        if (s >= end || source[s] != '>')
            break;
        ++q.depth;
        p = s + 1;
        if (p < end && source[p] == ' ')
            ++p;
        q.inner = p;
    }
    return q;
}

LinePrefix line_prefix(std::string_view source, std::size_t offset) {
    auto const line = line_at(source, offset);
    auto const q = quotes_of(source, line.start, line.end);
    LinePrefix out{q.depth, q.inner, std::nullopt};
    // Tested before the list marker, as "* * *" would otherwise read as a bullet.
    if (is_thematic_break(source.substr(q.inner, line.end - q.inner)))
        return out;
    auto m = list_marker(source, q.inner, line.end);
    if (!m)
        return out;
    Item item;
    item.bullet = !m->numbered;
    item.marker = m->marker;
    item.number = m->number;
    item.indent = m->indent;
    item.indent_end = m->at;
    item.content = m->content;
    item.width = m->column;
    // `text` equals `content` unless a task box follows, when it moves past the box and `content`
    // stays before it.
    item.text = m->content;
    if (auto box = task(source, m->content, line.end)) {
        item.task = true;
        item.text = box->after;
    }
    out.item = item;
    return out;
}

std::string_view text(std::string_view source, std::size_t start, std::size_t end) { return view::slice(source, start, end); }

}

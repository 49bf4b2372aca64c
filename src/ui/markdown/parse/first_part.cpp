// The first part of a long text that parses alone as it does within the whole. Blocks at
// the margin after a blank line start afresh: a blank line ends paragraphs, quotes and
// tables, and a line at the margin that is not a list marker ends every list. What can
// run over blank lines is tracked line by line: fenced code, and the HTML blocks that
// end at a marker of their own (comments, scripts and the like).
#include "ui/markdown/parse.h"

#include "core/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zorv_ui::markdown::parse {

namespace {

// Shorter texts parse quickly enough whole.
constexpr std::size_t long_text = 32 * 1024;
// The part holds at least this much, screens of text, and is looked for no further.
constexpr std::size_t least_part = 8 * 1024;
constexpr std::size_t most_part = 64 * 1024;

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The line after at most three spaces; none when it is indented further or by a tab.
std::optional<std::string_view> after_indent(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && i < 4 && line[i] == ' ')
        ++i;
    if (i == 4 || (i < line.size() && line[i] == '\t'))
        return std::nullopt;
    return line.substr(i);
}

struct Fence {
    char mark = 0;
    std::size_t length = 0;
};

std::optional<Fence> fence_of(std::string_view line) {
    auto rest = after_indent(line);
    if (!rest || rest->empty() || ((*rest)[0] != '`' && (*rest)[0] != '~'))
        return std::nullopt;
    char const mark = (*rest)[0];
    auto const length = rest->find_first_not_of(mark);
    auto const n = length == std::string_view::npos ? rest->size() : length;
    if (n < 3)
        return std::nullopt;
    // A backtick fence's info string holds no backtick.
    if (mark == '`' && rest->find('`', n) != std::string_view::npos)
        return std::nullopt;
    return Fence{mark, n};
}

bool closes(Fence const& open, std::string_view line) {
    auto rest = after_indent(line);
    if (!rest)
        return false;
    auto const n = rest->find_first_not_of(open.mark);
    auto const length = n == std::string_view::npos ? rest->size() : n;
    return length >= open.length && is_blank(rest->substr(length));
}

// The text that ends an HTML block opened by the line when that block may hold blank
// lines; empty when the line opens none.
std::string_view html_end(std::string_view line) {
    auto rest = after_indent(line);
    if (!rest || !rest->starts_with('<'))
        return {};
    if (rest->starts_with("<!--"))
        return "-->";
    if (rest->starts_with("<?"))
        return "?>";
    if (rest->starts_with("<![CDATA["))
        return "]]>";
    if (rest->size() > 2 && (*rest)[1] == '!' && std::isalpha(static_cast<unsigned char>((*rest)[2])))
        return ">";
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> tags{
        {{"script", "</script>"}, {"pre", "</pre>"}, {"style", "</style>"}, {"textarea", "</textarea>"}}};
    for (auto const& [tag, end] : tags) {
        auto const name = rest->substr(1, tag.size());
        if (!zorv_core::ascii::equal_ignoring_case(name, tag))
            continue;
        auto const after = rest->size() > tag.size() + 1 ? (*rest)[tag.size() + 1] : '\0';
        if (after == '\0' || after == ' ' || after == '\t' || after == '>' || after == '\r')
            return end;
    }
    return {};
}

bool holds_ignoring_case(std::string_view line, std::string_view end) {
    for (std::size_t i = 0; i + end.size() <= line.size(); ++i)
        if (zorv_core::ascii::equal_ignoring_case(line.substr(i, end.size()), end))
            return true;
    return false;
}

// Whether the line at the margin starts a list item ("-", "+", "*" or a number with "." or ")").
bool starts_item(std::string_view line) {
    auto marker_ends = [&](std::size_t i) { return i == line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r'; };
    if (!line.empty() && (line[0] == '-' || line[0] == '+' || line[0] == '*'))
        return marker_ends(1);
    std::size_t i = 0;
    while (i < line.size() && i < 9 && std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    return i > 0 && i < line.size() && (line[i] == '.' || line[i] == ')') && marker_ends(i + 1);
}

// Whether a line starting with the character is neither blank, indented, a list item,
// nor a fence or HTML line.
bool plain_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 || c == '[' || c == '|' ||
           c == '>' || c == '#' || c == '!' || c == '_' || c == '"' || c == '(';
}

// The places where a part may begin: each line at the margin after a blank line, outside
// fences and multi-line HTML blocks, that starts no list item, in the first `most` bytes.
std::vector<std::size_t> boundaries(std::string_view text, std::size_t most) {
    std::vector<std::size_t> out;
    std::optional<Fence> fence;
    std::string_view html;
    bool after_blank = false;
    for (std::size_t at = 0; at < text.size() && at <= most;) {
        auto const end = text.find('\n', at);
        auto const line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Most lines are empty or start with a letter: neither can be an item, and they
        // open or close nothing. Taken first, so that a long text's scan costs little per line.
        if (html.empty() && (line.empty() || plain_start(line[0]))) {
            if (!line.empty() && after_blank && !fence)
                out.push_back(at);
            after_blank = line.empty();
            if (end == std::string_view::npos)
                break;
            at = end + 1;
            continue;
        }
        bool const blank = is_blank(line);
        if (after_blank && !fence && html.empty() && !blank && line[0] != ' ' && line[0] != '\t' && !starts_item(line))
            out.push_back(at);
        if (fence) {
            if (closes(*fence, line))
                fence.reset();
        } else if (!html.empty()) {
            if (holds_ignoring_case(line, html))
                html = {};
        } else if (auto opened = fence_of(line)) {
            fence = opened;
        } else if (auto const ends = html_end(line); !ends.empty() && !holds_ignoring_case(line.substr(1), ends)) {
            html = ends;
        }
        after_blank = blank;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return out;
}

}

std::optional<FirstPart> first_part(std::string_view text) {
    if (text.size() < long_text)
        return std::nullopt;
    auto const near = boundaries(text, most_part);
    auto const cut = std::find_if(near.begin(), near.end(), [](std::size_t at) { return at >= least_part; });
    if (cut == near.end())
        return std::nullopt;
    auto const length = *cut;
    auto const first = text.substr(0, length);
    // Link and footnote definitions reach every part: the stretches of the rest between two
    // boundaries that hold one are parsed after the first part, so that its references
    // read as in the whole, and what they add is left out.
    std::string with_definitions(first);
    if (text.find("]:", length) != std::string_view::npos) {
        auto const all = boundaries(text, text.size());
        // The cut is a boundary of the whole text too, so the stretches cover the rest.
        for (auto at = std::lower_bound(all.begin(), all.end(), length); at != all.end(); ++at) {
            auto const next = std::next(at) == all.end() ? text.size() : *std::next(at);
            auto const stretch = text.substr(*at, next - *at);
            if (stretch.find("]:") != std::string_view::npos)
                with_definitions += stretch;
        }
    }
    auto blocks = parse(first);
    if (!blocks.empty() && std::holds_alternative<Notes>(blocks.back().value))
        blocks.pop_back();
    auto const count = blocks.size();
    if (with_definitions.size() > first.size()) {
        blocks = parse(with_definitions);
        if (blocks.size() < count)
            return std::nullopt;
        blocks.resize(count);
    }
    return FirstPart{std::move(blocks), length};
}

}

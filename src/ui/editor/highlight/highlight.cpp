/*
 * Turns source text into coloured byte ranges. `highlight` tidies the language name and picks one
 * of three scans: one for markup, one for Markdown, and one driven by the rule set that `rules_of`
 * finds. The scans append to one shared vector and move their position to the end of a run before
 * they look further, which keeps the runs ascending and apart. Text that fits no rule is stepped
 * over through `step_at` and adds no run.
 */
#include "ui/editor/highlight/highlight.h"

#include "ui/editor/highlight/rules.h"

#include "ui/text/properties.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zorv_ui::editor::highlight {
namespace {

struct Step {
    char32_t c = 0;
    std::size_t length = 1;
};

// Decodes one scalar without failing. Past the end it gives scalar 0 and length 0, so callers may
// look one place ahead unchecked, but a loop must test the size itself or it would stand still.
// Invalid UTF-8 gives the replacement character with length 1, so a bad byte is passed and the
// scan goes on.
Step step_at(std::string_view s, std::size_t at) {
    if (at >= s.size())
        return {0, 0};
    auto d = zorv_core::utf8::decode(s, at);
    return d ? Step{d->scalar, d->length} : Step{zorv_core::utf8::replacement, 1};
}

bool is_word_char(char32_t c) { return text::is_alphanumeric(c) || c == '_' || c == '$'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool in_list(std::span<std::string_view const> list, std::string_view word, bool ignore_case) {
    return std::any_of(list.begin(), list.end(),
                       [&](auto w) { return ignore_case ? zorv_core::ascii::equal_ignoring_case(w, word) : w == word; });
}

// The newline is left out, so a comment run stops before it and the main loop still meets it and
// sets `line_start` again.
std::size_t line_end(std::string_view s, std::size_t at) {
    auto e = s.find('\n', at);
    return e == std::string_view::npos ? s.size() : e;
}

// The first character after `at` that is not a space or a tab, or 0 at the end.
char32_t next_after_blanks(std::string_view s, std::size_t at) {
    // A newline is not a blank here, so a word at the end of a line is not taken for a key or a
    // call because of what opens the next line.
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t'))
        ++at;
    return at < s.size() ? step_at(s, at).c : 0;
}

void general(std::string_view lang, Rules const& r, std::string_view s, std::vector<Run>& out) {
    bool const css = lang == "css";
    bool const toml = lang == "toml";
    bool line_start = true;
    std::size_t p = 0;
    // Adds the run and moves `p` to its end in one step. `b` must lie past `p`, or the loop would
    // not advance.
    auto run = [&](std::size_t a, std::size_t b, Token t) {
        out.push_back({a, b, t});
        p = b;
        line_start = false;
    };
    while (p < s.size()) {
        auto const rest = s.substr(p);
        // Comments are tested before strings and words, so a quote inside a comment opens nothing.
        // A string is taken whole further down, so "//" inside quotes starts no comment.
        if (std::any_of(r.line_comments.begin(), r.line_comments.end(), [&](auto m) { return rest.starts_with(m); })) {
            run(p, line_end(s, p), Token::Comment);
            continue;
        }
        if (r.block_comments && rest.starts_with("/*")) {
            auto e = s.find("*/", p + 2);
            run(p, e == std::string_view::npos ? s.size() : e + 2, Token::Comment);
            continue;
        }
        auto opener = std::find_if(r.strings.begin(), r.strings.end(), [&](auto o) { return rest.starts_with(o); });
        if (opener != r.strings.end()) {
            bool multi = std::find(r.multi_line.begin(), r.multi_line.end(), *opener) != r.multi_line.end();
            auto e = string_end(s, p, *opener, multi);
            // With `keys` set, the string in {"a": 1} is followed by ":" and becomes a Key, while
            // the one in ["a"] stays a String.
            run(p, e, r.keys && next_after_blanks(s, e) == ':' ? Token::Key : Token::String);
            continue;
        }
        auto const st = step_at(s, p);
        auto const c = st.c;
        if (r.dollar_variables && c == '$') {
            run(p, std::max(p + 1, word_end(s, p + 1)), Token::Key);
            continue;
        }
        if (css && c == '#') {
            run(p, std::max(p + 1, word_end(s, p + 1)), Token::Constant);
            continue;
        }
        // `line_start` holds at the start of the text and right after a newline. A blank clears
        // it, so an indented "[", such as a row of a nested array, is not read as a section.
        if (toml && c == '[' && line_start) {
            run(p, line_end(s, p), Token::Type);
            continue;
        }
        if (is_ascii_digit(c)) {
            // Letters, "_" and "." continue a number, so 0x1F, 1_000 and 2.5f are one run each. A
            // sign ends it: 1e-5 gives the runs "1e" and "5".
            auto e = p + 1;
            while (e < s.size() && (is_ascii_letter(static_cast<unsigned char>(s[e])) || is_ascii_digit(static_cast<unsigned char>(s[e])) ||
                                    s[e] == '_' || s[e] == '.'))
                ++e;
            run(p, e, Token::Constant);
            continue;
        }
        if (is_ascii_letter(c) || text::is_alphabetic(c) || c == '@' || c == '_') {
            // Starting past the first scalar lets "@", which is no word character, lead a word:
            // "@media" is the word, and "media" is the name looked up.
            auto const e = word_end(s, p + st.length);
            auto const word = s.substr(p, e - p);
            auto name = word;
            while (!name.empty() && name.front() == '@')
                name.remove_prefix(1);
            auto const next = next_after_blanks(s, e);
            std::optional<Token> t;
            // The order decides where several classes fit: "if (" is a keyword and not a call, and
            // "Foo(" is a function and not a type.
            if (in_list(r.keywords, name, r.ignore_case) || word.front() == '@')
                t = Token::Keyword;
            else if (in_list(r.literals, name, r.ignore_case))
                t = Token::Constant;
            else if (r.keys && (next == ':' || next == '='))
                t = Token::Key;
            else if (next == '(')
                t = Token::Function;
            else if (css && next == '{')
                t = Token::Type;
            else if (!name.empty() && text::is_uppercase(step_at(name, 0).c))
                t = Token::Type;
            // A word of no class adds no run but is still passed whole. Stepping one scalar
            // instead would read the end of "xif" as the keyword "if".
            if (t)
                run(p, e, *t);
            else
                p = e, line_start = false;
            continue;
        }
        line_start = c == '\n';
        p += st.length;
    }
}

// Takes a word, then any joiner together with the word after it, so "xlink:href" is one name. The
// word after a joiner may be empty, so "a--b" is one name too and a trailing joiner is kept.
std::size_t name_end(std::string_view s, std::size_t p, std::string_view joiners) {
    p = word_end(s, p);
    while (p < s.size() && joiners.find(s[p]) != std::string_view::npos) {
        auto q = word_end(s, p + 1);
        p = q;
    }
    return p;
}

void markup(std::string_view s, std::vector<Run>& out) {
    std::size_t p = 0;
    while (p < s.size()) {
        auto const rest = s.substr(p);
        if (rest.starts_with("<!--")) {
            auto e = s.find("-->", p);
            auto end = e == std::string_view::npos ? s.size() : e + 3;
            out.push_back({p, end, Token::Comment});
            p = end;
            continue;
        }
        auto const next = step_at(s, p + 1);
        bool const tag = s[p] == '<' && (is_ascii_letter(next.c) || text::is_alphabetic(next.c) || next.c == '!' || next.c == '/' ||
                                         next.c == '?');
        if (!tag) {
            p += std::max<std::size_t>(1, step_at(s, p).length);
            continue;
        }
        auto name = p + 1;
        // The mark after "<" is stepped over because `name_end` would stop at it at once. "</p>"
        // gives the run "</p" and then a run of its own for ">".
        if (next.c == '!' || next.c == '/' || next.c == '?')
            name = p + 2;
        auto e = name_end(s, name, "-.:");
        out.push_back({p, e, Token::Tag});
        p = e;
        while (p < s.size()) {
            if (s[p] == '>') {
                out.push_back({p, p + 1, Token::Tag});
                ++p;
                break;
            }
            if (s.substr(p).starts_with("/>")) {
                out.push_back({p, p + 2, Token::Tag});
                p += 2;
                break;
            }
            if (s[p] == '"' || s[p] == '\'') {
                // The quote at `p` is its own closer and line ends are allowed, so a ">" or a
                // newline inside the value does not end the tag.
                auto end = string_end(s, p, s.substr(p, 1), true);
                out.push_back({p, end, Token::String});
                p = end;
                continue;
            }
            auto const st = step_at(s, p);
            if (is_ascii_letter(st.c) || text::is_alphabetic(st.c)) {
                auto end = name_end(s, p, "-:");
                out.push_back({p, end, Token::Key});
                p = end;
                continue;
            }
            p += st.length;
        }
    }
}

// Scans one line, from `p` up to `end`. A marker without its closer on that line falls through to
// the later tests and at last to a single step. Code is tried first, so "**" between backquotes is
// not Strong, and "**" comes before "*", which would otherwise take the first star for itself.
void markdown_inline(std::string_view s, std::size_t p, std::size_t end, std::vector<Run>& out) {
    // Cut at `end` but not at `p`: searches cannot cross into the next line, and offsets in `line`
    // are still offsets in `s`.
    auto const line = s.substr(0, end);
    // The first "](" at or after the last place looked from, and the first ")" after it:
    // the scan only moves on, so a search that found nothing holds for the rest of the
    // line and each is made again only once passed.
    std::optional<std::size_t> mid_seen, close_seen;
    while (p < end) {
        auto const rest = line.substr(p);
        if (rest.starts_with("`")) {
            auto close = line.find('`', p + 1);
            if (close != std::string_view::npos) {
                out.push_back({p, close + 1, Token::Code});
                p = close + 1;
                continue;
            }
        }
        if (rest.starts_with("**")) {
            auto close = line.find("**", p + 2);
            if (close != std::string_view::npos) {
                out.push_back({p, close + 2, Token::Strong});
                p = close + 2;
                continue;
            }
        }
        // A marker before white space opens nothing, which leaves "2 * 3 * 4" plain.
        if ((rest.starts_with("*") || rest.starts_with("_")) && p + 1 < end && !text::is_white_space(step_at(line, p + 1).c)) {
            auto close = line.find(s[p], p + 1);
            if (close != std::string_view::npos) {
                out.push_back({p, close + 1, Token::Emphasis});
                p = close + 1;
                continue;
            }
        }
        if (rest.starts_with("[")) {
            if (!mid_seen || (*mid_seen != std::string_view::npos && *mid_seen < p))
                mid_seen = line.find("](", p);
            auto const mid = *mid_seen;
            if (mid != std::string_view::npos &&
                (!close_seen || (*close_seen != std::string_view::npos && *close_seen < mid + 2)))
                close_seen = line.find(')', mid + 2);
            // `close_seen` is read just where `mid` was found, and there the test above has set
            // it. For "[a](b)" at 0, `mid` is 2, `close` is 5 and the run goes from 0 to 6.
            auto const close = mid == std::string_view::npos ? mid : *close_seen;
            if (close != std::string_view::npos) {
                out.push_back({p, close + 1, Token::Link});
                p = close + 1;
                continue;
            }
        }
        p += std::max<std::size_t>(1, step_at(s, p).length);
    }
}

// Works line by line. `fence` is carried between lines: empty outside a code block, else the three
// characters that opened it. It is tested first, so "#" or ">" inside a block is code.
void markdown(std::string_view s, std::vector<Run>& out) {
    std::string fence;
    std::size_t start = 0;
    while (start <= s.size()) {
        auto const end = line_end(s, start);
        auto t = start;
        while (t < end && text::is_white_space(step_at(s, t).c))
            t += step_at(s, t).length;
        auto const trimmed = s.substr(t, end - t);
        if (!fence.empty()) {
            // The closing line is coloured before `fence` is cleared, so it counts as Code like
            // the opening one. An empty line adds no run.
            if (end > start)
                out.push_back({start, end, Token::Code});
            if (trimmed.starts_with(fence))
                fence.clear();
        } else if (trimmed.size() > 2 && (trimmed.starts_with("```") || trimmed.starts_with("~~~"))) {
            out.push_back({start, end, Token::Code});
            fence = std::string(trimmed.substr(0, 3));
        } else if (trimmed.starts_with(">")) {
            out.push_back({t, t + 1, Token::Keyword});
            markdown_inline(s, t + 1, end, out);
        } else if (trimmed.starts_with("#")) {
            out.push_back({start, end, Token::Heading});
        } else {
            // What stands before the first space is the candidate for a list marker. In "12. a"
            // the space is at 3, the "." at 2 and digits at 0 and 1, so the marker run has 3
            // bytes.
            auto const space = trimmed.find(' ');
            bool marker = false;
            if (space == 1 && (trimmed[0] == '-' || trimmed[0] == '*' || trimmed[0] == '+'))
                marker = true;
            else if (space != std::string_view::npos && space >= 2 && (trimmed[space - 1] == '.' || trimmed[space - 1] == ')') &&
                     std::all_of(trimmed.begin(), trimmed.begin() + static_cast<std::ptrdiff_t>(space - 1),
                                 [](char c) { return c >= '0' && c <= '9'; }))
                marker = true;
            if (marker) {
                out.push_back({t, t + space, Token::Keyword});
                markdown_inline(s, t + space, end, out);
            } else {
                markdown_inline(s, t, end, out);
            }
        }
        if (end >= s.size())
            break;
        start = end + 1;
    }
}

}

// Returns `offset` itself when no word character stands there, which `name_end` relies on to join
// empty words. An offset past the end comes back as the size.
std::size_t word_end(std::string_view code, std::size_t offset) {
    while (offset < code.size()) {
        auto const st = step_at(code, offset);
        if (!is_word_char(st.c))
            break;
        offset += st.length;
    }
    return std::min(offset, code.size());
}

// The opener also closes the string, and its whole text must come again, so a single quote inside
// a triple-quoted string does not end it. An unclosed string stops before the newline, or at the
// end of the text when `multi_line` is set or no newline follows.
std::size_t string_end(std::string_view code, std::size_t start, std::string_view opener, bool multi_line) {
    auto p = start + opener.size();
    while (p < code.size()) {
        if (code.substr(p).starts_with(opener))
            return p + opener.size();
        if (code[p] == '\\') {
            // Skips the backslash and the scalar after it, so an escaped quote does not close the
            // string and an escaped newline does not end it. A backslash at the very end moves `p`
            // past the size; the loop then stops and the size is returned.
            p += 1 + std::max<std::size_t>(1, step_at(code, p + 1).length);
            continue;
        }
        if (code[p] == '\n' && !multi_line)
            return p;
        p += std::max<std::size_t>(1, step_at(code, p).length);
    }
    return code.size();
}

std::vector<Run> highlight(std::string_view language, std::string_view code) {
    // Lowered and trimmed because the names below and those in the rule table are compared
    // exactly.
    std::string const name = zorv_core::ascii::lowered(zorv_core::white_space::trimmed(language));
    std::vector<Run> out;
    if (name == "html" || name == "xml" || name == "svg" || name == "vue")
        markup(code, out);
    else if (name == "md" || name == "markdown")
        markdown(code, out);
    else if (auto const* rules = rules_of(name))
        general(name, *rules, code, out);
    for (auto& r : out)
        r.end = std::min(r.end, code.size());
    return out;
}

}

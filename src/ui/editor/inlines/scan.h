// scan: the small scanners of the inline reader: character classes, entity and numeric
// character references, link destination unescaping, raw HTML and autolinks. Private to
// the inlines folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zorv_ui::editor::inlines {

bool is_ascii_punctuation(char c);
bool is_space_or_tab(char c);
bool is_ascii_letter(char c);
bool is_ascii_digit(char c);
bool is_ascii_alnum(char c);
bool is_line_space(char c);
// The scalar just before `at`, or a line feed at the start (the edge counts as white space).
char32_t scalar_before(std::string_view s, std::size_t at);
// The scalar at `at`, or a line feed at the end.
char32_t scalar_at(std::string_view s, std::size_t at);
// The entity at `at` ("&amp;", "&#35;", "&#x22;"): its length and its text, or length 0.
std::pair<std::size_t, std::string> entity_at(std::string_view s, std::size_t at);
// Backslash escapes and entities of a link destination or title resolved.
std::string unescaped(std::string_view s);
std::size_t skip_spaces(std::string_view s, std::size_t p);
// What searches for the ends of raw HTML found so far in one text, so that a text of many
// unclosed "<!--" is searched to its end once, not once for each of them. Valid only for
// the one text and for positions that do not go back.
class HtmlEnds {
public:
    // The first `closer` in `s` at or after `from`, or npos.
    std::size_t find(std::string_view s, std::string_view closer, std::size_t from);

private:
    struct Found {
        std::string_view closer;
        std::size_t from = 0;
        std::size_t at = 0;
    };
    std::vector<Found> m_found;
};

// Raw HTML at `at` (a "<"): the length of an open tag, closing tag, comment, processing
// instruction, declaration or CDATA section, or 0.
std::size_t raw_html(std::string_view s, std::size_t at, HtmlEnds& ends);
// An autolink at `at` (a "<"): its length, target and shown text, or length 0.
std::tuple<std::size_t, std::string, std::string> autolink(std::string_view s, std::size_t at);

}

/*
 * Filters inserted text and computes offsets over UTF-8 bytes, keeping nothing between calls. The
 * filters build new strings and leave their input alone. follow_change measures what two versions
 * of a text share at both ends, and carried uses that result to move an offset from the old
 * version to the new. The line functions look for "\n" alone, so they expect text whose breaks
 * were already made uniform.
 */
#include "ui/field/edit.h"

#include "ui/text/properties.h"
#include "ui/text/scalars.h"
#include "ui/text/word.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::field {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string replace_line_breaks(std::string_view text, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair is taken as one break, so "a\r\nb" gives one replacement and not two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += with;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += with;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool is_control(char32_t c) { return (c < 0x20 && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F); }

// Full-width and Japanese forms of the number characters, as ASCII.
char32_t number_form(char32_t c) {
    if (c >= 0xFF10 && c <= 0xFF19)
        return U'0' + (c - 0xFF10);
    if (c == 0xFF0E)
        return U'.';
    // U+30FC is the Katakana long vowel mark, accepted here as a minus along with the real minus
    // forms.
    if (c == 0x2212 || c == 0xFF0D || c == 0x30FC)
        return U'-';
    return c;
}

}

std::string unix_newlines(std::string_view text) { return replace_line_breaks(text, "\n"); }
std::string one_line(std::string_view text) { return replace_line_breaks(text, " "); }

std::string typed(std::string_view text) {
    std::string out;
    for (auto const& s : text::scalars_of(text))
        if (!is_control(s.value))
            zorv_core::utf8::append(out, s.value);
    return out;
}

// `before` and `after` are the text that stays on either side of the insertion. Characters that do
// not fit are dropped one by one: "1.2.3" put into an empty field gives "1.23", and "2.0" after
// "1.5" gives "20".
std::string number(std::string_view before, std::string_view inserted, std::string_view after) {
    bool stop = before.find('.') != std::string_view::npos || after.find('.') != std::string_view::npos;
    std::string out;
    for (auto const& s : text::scalars_of(inserted)) {
        char32_t c = number_form(s.value);
        if (c >= U'0' && c <= U'9') {
            out += static_cast<char>(c);
        } else if (c == U'.' && !stop) {
            out += '.';
            stop = true;
        } else if (c == U'-' && before.empty() && out.empty() && (after.empty() || after.front() != '-')) {
            out += '-';
        }
    }
    return out;
}

// For "abcd" and "abXcd" the result is prefix 2, old_len 4, suffix 2, new_len 5.
Change follow_change(std::string_view old_text, std::string_view new_text) {
    std::size_t n = std::min(old_text.size(), new_text.size());
    std::size_t p = 0;
    while (p < n && old_text[p] == new_text[p])
        ++p;
    // The common beginning ends on a character boundary in both texts.
    while (p > 0 && ((p < old_text.size() && is_continuation(old_text[p])) ||
                     (p < new_text.size() && is_continuation(new_text[p]))))
        --p;
    std::size_t s = 0;
    // The ending may use only what the beginning left of the shorter text, or the two would
    // overlap: "aa" and "aaa" give prefix 2 and suffix 0.
    std::size_t rest = std::min(old_text.size(), new_text.size()) - p;
    while (s < rest && old_text[old_text.size() - 1 - s] == new_text[new_text.size() - 1 - s])
        ++s;
    // The common ending must start on a character boundary in both texts.
    while (s > 0 && is_continuation(old_text[old_text.size() - s]))
        --s;
    return {p, old_text.size(), s, new_text.size()};
}

// With "abcd" changed to "aXYZd", offset 1 stays, 2 lies inside the change and goes to 4, and 4
// moves to 5.
std::size_t carried(Change const& c, std::size_t x) {
    if (x <= c.prefix)
        return x;
    // Adds before subtracting, because offsets are unsigned and the difference of a shrinking text
    // would wrap.
    if (x >= c.old_len - c.suffix)
        return x + c.new_len >= c.old_len ? x + c.new_len - c.old_len : 0;
    return std::max(c.prefix, c.new_len - c.suffix);
}

std::size_t line_end(std::string_view text, std::size_t offset) {
    auto at = text.find('\n', clamp(text, offset));
    return at == std::string_view::npos ? text.size() : at;
}

std::size_t line_start(std::string_view text, std::size_t offset) {
    offset = clamp(text, offset);
    if (offset == 0)
        return 0;
    // Searching from offset - 1 leaves out a break at the offset itself: in "ab\ncd", offset 2
    // gives 0 and offset 3 gives 3. Offset 0 returned earlier, as the subtraction would wrap.
    auto at = text.rfind('\n', offset - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

}

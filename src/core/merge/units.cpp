#include "core/merge.h"

#include "core/merge/unit_span.h"
#include "core/white_space.h"
#include "core/utf8.h"

#include <optional>

namespace zorv_core::merge {

namespace {

struct Char {
    char32_t scalar = 0;
    std::size_t length = 1;
};

// An invalid byte reads as a character of one byte that matches nothing below.
Char char_at(std::string_view text, std::size_t at) {
    if (auto decoded = utf8::decode(text, at))
        return Char{decoded->scalar, decoded->length};
    return Char{utf8::replacement, 1};
}

struct Chip {
    std::size_t end = 0;    // one past the closing ")"
    std::size_t chars = 0;  // characters in the chip
};

// The target of a chip: from its prefix up to the first white space, "(" or ")".
std::optional<Chip> chip_target(std::string_view text, std::size_t at, std::size_t chars) {
    auto const rest = text.substr(at);
    if (!rest.starts_with("page:") && !rest.starts_with("mention:"))
        return std::nullopt;
    while (at < text.size()) {
        auto const c = char_at(text, at);
        ++chars;
        if (c.scalar == ')')
            return Chip{at + 1, chars};
        if (c.scalar == '(' || white_space::is_white(c.scalar))
            return std::nullopt;
        at += c.length;
    }
    return std::nullopt;
}

// The chip that starts with the "[" at `start`, if there is one: a label with
// backslash escapes and no line feed or "[", then "](" and a page or mention target.
// `label_end` is set to where the label's scan stopped. Every "[" before it and after
// `start` is an escaped one, and the scan from it meets the same end in the same state:
// when this "[" starts no chip, neither does any of those.
std::optional<Chip> chip_at(std::string_view text, std::size_t start, std::size_t& label_end) {
    std::size_t at = start + 1;
    std::size_t chars = 1;
    while (at < text.size()) {
        auto const c = char_at(text, at);
        if (c.scalar == ']')
            break;
        if (c.scalar == '\n' || c.scalar == '[') {
            label_end = at;
            return std::nullopt;
        }
        at += c.length;
        ++chars;
        if (c.scalar == '\\' && at < text.size()) {
            at += char_at(text, at).length;  // the escaped character is not examined
            ++chars;
        }
    }
    label_end = at;
    if (at + 1 >= text.size() || text[at + 1] != '(')
        return std::nullopt;
    return chip_target(text, at + 2, chars + 2);
}

}

namespace detail {

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += char_at(text, at).length)
        ++count;
    return count;
}

std::vector<UnitSpan> unit_spans(std::string_view text) {
    std::vector<UnitSpan> spans;
    std::size_t at = 0;
    std::size_t no_chip_before = 0;  // the "["s before it were scanned for a chip in vain
    while (at < text.size()) {
        if (text[at] == '[' && at >= no_chip_before) {
            std::size_t label_end = at;
            if (auto chip = chip_at(text, at, label_end)) {
                spans.push_back(UnitSpan{at, chip->end - at, chip->chars});
                at = chip->end;
                continue;
            }
            no_chip_before = label_end;
        }
        auto const c = char_at(text, at);
        spans.push_back(UnitSpan{at, c.length, 1});
        at += c.length;
    }
    return spans;
}

}

std::vector<std::string> units(std::string_view text) {
    std::vector<std::string> out;
    for (auto const& span : detail::unit_spans(text))
        out.emplace_back(text.substr(span.start, span.length));
    return out;
}

std::vector<std::size_t> char_starts(std::vector<std::string> const& units) {
    std::vector<std::size_t> starts{0};
    starts.reserve(units.size() + 1);
    for (auto const& unit : units)
        starts.push_back(starts.back() + detail::char_count(unit));
    return starts;
}

}

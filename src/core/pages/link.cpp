#include "core/pages/link.h"

#include "core/hex.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <optional>

namespace zorv_core::pages {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

void append_encoded(std::string& out, std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

// Where one link lies: text[open] is "[", text[close] is ")", text[bracket] the "]"
// before "(zorv:".
struct Span {
    std::size_t open = 0;
    std::size_t bracket = 0;
    std::size_t close = 0;
};

constexpr std::string_view link_start = "](zorv:";

// The next link at or after `from`. The opening bracket is looked for no further back
// than `from`, so that a link never reaches into the one before it. A match that is no
// link leaves the ")" found for it to the next match before that ")", since none lies
// between the two: each ")" is looked for once, however many matches fail.
std::optional<Span> next_link(std::string_view text, std::size_t from) {
    std::size_t close = std::string_view::npos;
    while (true) {
        auto const bracket = text.find(link_start, from);
        if (bracket == std::string_view::npos)
            return std::nullopt;
        if (close == std::string_view::npos || close < bracket + 2)
            close = text.find(')', bracket + 2);
        if (close == std::string_view::npos)
            return std::nullopt;
        auto const before = text.substr(from, bracket - from);
        auto const open = before.rfind('[');
        if (open != std::string_view::npos && before.find(']', open) == std::string_view::npos)
            return Span{from + open, bracket, close};
        from = bracket + link_start.size();
    }
}

}

std::string PageLink::text() const {
    std::string out = "zorv:" + app;
    if (!page)
        return out;
    out += "/" + *page;
    char separator = '?';
    for (auto const& member : params.members) {
        out += separator;
        separator = '&';
        out += member.key + "=";
        if (auto const* s = member.value.string())
            append_encoded(out, *s);
        else
            out += json::compact(member.value);
    }
    return out;
}

std::vector<FoundLink> page_links_in(std::string_view text) {
    std::vector<FoundLink> links;
    std::size_t from = 0;
    while (auto span = next_link(text, from)) {
        links.push_back(FoundLink{std::string(text.substr(span->bracket + 2, span->close - span->bracket - 2)),
                                  std::string(white_space::trimmed(text.substr(span->open + 1, span->bracket - span->open - 1)))});
        from = span->close + 1;
    }
    return links;
}

std::string without_page_links(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    while (auto span = next_link(text, from)) {
        out += text.substr(from, span->open - from);
        out += text.substr(span->open + 1, span->bracket - span->open - 1);
        from = span->close + 1;
    }
    out += text.substr(from);
    return out;
}

std::string decoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
            continue;
        }
        if (text[i] == '%' && i + 2 < text.size() && hex::digit_value(text[i + 1]) >= 0 && hex::digit_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex::digit_value(text[i + 1]) << 4 | hex::digit_value(text[i + 2]));
            i += 2;
            continue;
        }
        bytes += text[i];
    }
    return utf8::repaired(bytes);
}

}

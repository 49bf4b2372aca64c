/*
 * Reads page and mention links from a link's target and writes page links back as text.
 * `chip_link` splits the raw text at its separators first and unescapes the parts afterwards,
 * while `page_href` escapes the parts and then joins them. That order lets a name or value contain
 * "&", "=" or "?" itself.
 */
#include "ui/editor/inlines/chips.h"

#include "core/format/digits.h"
#include "core/hex.h"
#include "core/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zorv_ui::editor::inlines {
namespace {

// A parameter value: a number when its text is exactly how that number is written (a
// whole number as such, else a double's shortest round-trip digits), else the text itself.
zorv_core::json::Value param_value(std::string text) {
    std::int64_t whole = 0;
    auto const* first = text.data();
    auto const* last = text.data() + text.size();
    // The written form must match byte for byte, so "7" is a number but "007" stays text and keeps
    // its zeros. A number too large for 64 bits fails here and is tried as a double.
    if (auto [end, ec] = std::from_chars(first, last, whole); ec == std::errc() && end == last && std::to_string(whole) == text)
        return zorv_core::json::Value(whole);
    double real = 0;
    // The fixed format reads no exponent: "1e5" stops at the "e", short of `last`, and stays text.
    if (auto [end, ec] = std::from_chars(first, last, real, std::chars_format::fixed);
        ec == std::errc() && end == last && std::isfinite(real) && zorv_core::format::shortest_positional(real) == text)
        return zorv_core::json::Value(real);
    return zorv_core::json::Value(std::move(text));
}

}

std::string escape(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up give an index from 0 to 15 when shifted: "é" is C3
        // A9 in UTF-8 and becomes "%C3%A9".
        auto b = static_cast<unsigned char>(c);
        bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
                    b == '_' || b == '~';
        if (keep) {
            out += c;
            continue;
        }
        out += '%';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept, so "50%" comes through unchanged.
        if (text[i] == '%' && i + 2 < text.size() && zorv_core::hex::digit_value(text[i + 1]) >= 0 && zorv_core::hex::digit_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(zorv_core::hex::digit_value(text[i + 1]) * 16 + zorv_core::hex::digit_value(text[i + 2]));
            i += 2;
            continue;
        }
        bytes += text[i];
    }
    // Repaired after all bytes are joined, as one character may be spread over several escapes.
    return zorv_core::utf8::repaired(bytes);
}

std::optional<view::Link> chip_link(std::string_view target) {
    if (target.starts_with("page:")) {
        auto rest = target.substr(5);
        auto q = rest.find('?');
        auto page = rest.substr(0, q);
        if (page.empty())
            return std::nullopt;
        view::PageLink link{unescape(page), {}};
        auto query = q == std::string_view::npos ? std::string_view() : rest.substr(q + 1);
        while (!query.empty()) {
            auto amp = query.find('&');
            auto part = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (part.empty())
                continue;
            // The first "=" divides, so "a=b=c" has the value "b=c". A part without one gets an
            // empty text.
            auto eq = part.find('=');
            auto name = unescape(part.substr(0, eq));
            auto value = param_value(eq == std::string_view::npos ? std::string() : unescape(part.substr(eq + 1)));
            bool replaced = false;
            // A repeated name overwrites the earlier value, so "a=1&a=3" leaves one entry with 3.
            for (auto& m : link.params.members)
                if (m.key == name) {
                    m.value = value;
                    replaced = true;
                }
            if (!replaced)
                link.params.add(name, std::move(value));
        }
        return view::Link(std::move(link));
    }
    if (target.starts_with("mention:") && target.size() > 8)
        return view::Link(view::MentionLink{unescape(target.substr(8))});
    return std::nullopt;
}

std::string page_href(view::PageLink const& link) {
    std::string out = "page:" + escape(link.page);
    char sep = '?';
    // The separator is "?" before the first parameter and "&" before later ones; without
    // parameters neither is written.
    for (auto const& m : link.params.members) {
        out += sep;
        sep = '&';
        out += escape(m.key);
        out += '=';
        out += escape(m.value.string() ? *m.value.string() : zorv_core::json::compact(m.value));
    }
    return out;
}

}

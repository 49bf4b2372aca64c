/*
 * Recognises the small pieces of inline Markdown at a byte offset of a text and reports how long
 * each one is, so the caller can step over it. A length of 0 means the construct is not there and
 * its first character is ordinary text. The raw HTML functions pass one HtmlEnds along, which
 * remembers where closers were found. It keeps views and offsets into the text, so that text has
 * to outlive it unchanged.
 */
#include "ui/editor/inlines/scan.h"

#include "ui/editor/inlines/reader.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::editor::inlines {

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) { return is_ascii_letter(c) || is_ascii_digit(c); }
bool is_line_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Steps back over at most three continuation bytes to a possible lead byte, then decodes forward.
// The decoded scalar has to end exactly at `at`; otherwise the result is the replacement
// character. For the bytes C3 A9 and `at` 2, it moves from 1 to 0, decodes two bytes and accepts
// them.
char32_t scalar_before(std::string_view s, std::size_t at) {
    if (at == 0)
        return U'\n';
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    auto d = zorv_core::utf8::decode(s, start);
    return d && start + d->length == at ? d->scalar : zorv_core::utf8::replacement;
}

char32_t scalar_at(std::string_view s, std::size_t at) {
    if (at >= s.size())
        return U'\n';
    auto d = zorv_core::utf8::decode(s, at);
    return d ? d->scalar : zorv_core::utf8::replacement;
}

namespace {

// Zero, surrogates and values above U+10FFFF become the replacement character, so a numeric
// reference to one still counts as a reference.
void append_scalar(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = zorv_core::utf8::replacement;
    zorv_core::utf8::append(out, static_cast<char32_t>(cp));
}

}

std::pair<std::size_t, std::string> entity_at(std::string_view s, std::size_t at) {
    std::size_t p = at + 1;
    if (p < s.size() && s[p] == '#') {
        ++p;
        bool hex = p < s.size() && (s[p] == 'x' || s[p] == 'X');
        if (hex)
            ++p;
        std::size_t digits = 0;
        std::uint32_t cp = 0;
        // The limit of six hex or seven decimal digits keeps `cp` well inside 32 bits. One digit
        // more is left standing where the ";" must be, so the whole reference is refused.
        while (p < s.size() && digits < (hex ? 6u : 7u)) {
            char c = s[p];
            int v = is_ascii_digit(c) ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0)
                break;
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            ++digits;
            ++p;
        }
        if (digits == 0 || p >= s.size() || s[p] != ';')
            return {0, {}};
        std::string out;
        append_scalar(out, cp);
        // The length counts from the "&" through the ";": "&#35;" gives 5 and "#".
        return {p + 1 - at, out};
    }
    std::size_t q = p;
    while (q < s.size() && q - p < 32 && is_ascii_alnum(s[q]))
        ++q;
    if (q == p || q >= s.size() || s[q] != ';' || !is_ascii_letter(s[p]))
        return {0, {}};
    // An unknown name comes back empty and is reported as length 0, which leaves the "&" as plain
    // text.
    auto text = named_entity(s.substr(p, q - p));
    if (text.empty())
        return {0, {}};
    return {q + 1 - at, text};
}

std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The escape is tested before the entity, so "\&amp;" gives "&amp;" and not "&". A
        // backslash before anything but ASCII punctuation stays.
        if (s[i] == '\\' && i + 1 < s.size() && is_ascii_punctuation(s[i + 1])) {
            out += s[++i];
            continue;
        }
        if (s[i] == '&') {
            auto [length, text] = entity_at(s, i);
            if (length > 0) {
                out += text;
                // The loop adds the last step itself. The resolved text is not read again, so
                // "&amp;lt;" gives "&lt;".
                i += length - 1;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::size_t skip_spaces(std::string_view s, std::size_t p) {
    while (p < s.size() && is_line_space(s[p]))
        ++p;
    return p;
}

namespace {

// Returns the offset after the name. 0 can stand for "no name" because callers start at least one
// byte past the "<".
std::size_t tag_name_end(std::string_view s, std::size_t p) {
    if (p >= s.size() || !is_ascii_letter(s[p]))
        return 0;
    while (p < s.size() && (is_ascii_alnum(s[p]) || s[p] == '-'))
        ++p;
    return p;
}

// `p` is the end of the last accepted part, and `q` the next character that is not white space.
// Each turn either closes the tag or takes one attribute.
std::size_t open_tag(std::string_view s, std::size_t at, HtmlEnds& ends) {
    std::size_t p = tag_name_end(s, at + 1);
    if (p == 0)
        return 0;
    while (true) {
        std::size_t q = skip_spaces(s, p);
        if (q < s.size() && s[q] == '>')
            return q + 1 - at;
        if (q + 1 < s.size() && s[q] == '/' && s[q + 1] == '>')
            return q + 2 - at;
        // An attribute needs white space before it, so `<a b="c"d>` is refused here with `q` equal
        // to `p`.
        if (q == p || q >= s.size())
            return 0;
        char c = s[q];
        if (!(is_ascii_letter(c) || c == '_' || c == ':'))
            return 0;
        while (q < s.size() && (is_ascii_alnum(s[q]) || s[q] == '_' || s[q] == '.' || s[q] == ':' || s[q] == '-'))
            ++q;
        p = q;
        // The look past white space for "=" moves only `v`. In "<a b c>", `p` stays right after
        // "b", and the next turn still sees the space before "c".
        std::size_t v = skip_spaces(s, q);
        if (v < s.size() && s[v] == '=') {
            v = skip_spaces(s, v + 1);
            if (v >= s.size())
                return 0;
            if (s[v] == '"' || s[v] == '\'') {
                // A ">" between the quotes does not end the tag, as the search goes straight to
                // the matching quote.
                auto close = ends.find(s, s.substr(v, 1), v + 1);
                if (close == std::string_view::npos)
                    return 0;
                p = close + 1;
            } else {
                std::size_t w = v;
                while (w < s.size() && !is_line_space(s[w]) && std::string_view("\"'=<>`").find(s[w]) == std::string_view::npos)
                    ++w;
                if (w == v)
                    return 0;
                p = w;
            }
        }
    }
}

}

std::size_t HtmlEnds::find(std::string_view s, std::string_view closer, std::size_t from) {
    auto known = std::find_if(m_found.begin(), m_found.end(), [&](Found const& f) { return f.closer == closer; });
    // A remembered answer holds for a later start as long as the closer found is not behind it:
    // "-->" found at 40 from 4 also answers a search from 10, but not one from 41. A remembered
    // npos holds for every later start. A start before the remembered one is searched anew, since
    // an earlier closer may lie between.
    if (known != m_found.end() && known->from <= from && (known->at == std::string_view::npos || known->at >= from))
        return known->at;
    auto const at = s.find(closer, from);
    if (known == m_found.end())
        m_found.push_back({closer, from, at});
    else
        *known = {closer, from, at};
    return at;
}

std::size_t raw_html(std::string_view s, std::size_t at, HtmlEnds& ends) {
    auto rest = s.substr(at);
    // The end of `closer` searched from `skip` bytes into the rest, as a length from `at`.
    auto through = [&](std::string_view closer, std::size_t skip) -> std::size_t {
        auto const end = ends.find(s, closer, at + skip);
        return end == std::string_view::npos ? 0 : end + closer.size() - at;
    };
    if (rest.starts_with("<!--")) {
        // These two short comments are taken first, because the search from byte 4 would miss a
        // closer that shares dashes with the opener.
        if (rest.starts_with("<!-->"))
            return 5;
        if (rest.starts_with("<!--->"))
            return 6;
        return through("-->", 4);
    }
    if (rest.starts_with("<?"))
        return through("?>", 2);
    if (rest.starts_with("<![CDATA["))
        return through("]]>", 9);
    if (rest.size() > 2 && rest[1] == '!' && is_ascii_letter(rest[2]))
        return through(">", 2);
    if (rest.size() > 2 && rest[1] == '/') {
        std::size_t p = tag_name_end(s, at + 2);
        if (p == 0)
            return 0;
        p = skip_spaces(s, p);
        return p < s.size() && s[p] == '>' ? p + 1 - at : 0;
    }
    return open_tag(s, at, ends);
}

std::tuple<std::size_t, std::string, std::string> autolink(std::string_view s, std::size_t at) {
    std::size_t p = at + 1;
    std::size_t q = p;
    while (q < s.size() && (is_ascii_alnum(s[q]) || s[q] == '+' || s[q] == '.' || s[q] == '-'))
        ++q;
    // A scheme is 2 to 32 characters long and starts with a letter. When this fails, the same text
    // is tried as an e-mail address.
    if (q - p >= 2 && q - p <= 32 && is_ascii_letter(s[p]) && q < s.size() && s[q] == ':') {
        std::size_t e = q + 1;
        // The cast keeps bytes beyond ASCII in the address. With a signed char they would be
        // negative and end it.
        while (e < s.size() && s[e] != '>' && s[e] != '<' && static_cast<unsigned char>(s[e]) > 0x20)
            ++e;
        if (e < s.size() && s[e] == '>') {
            std::string body(s.substr(p, e - p));
            return {e + 1 - at, body, body};
        }
    }
    // An e-mail address.
    static constexpr std::string_view local = ".!#$%&'*+/=?^_`{|}~-";
    q = p;
    while (q < s.size() && (is_ascii_alnum(s[q]) || local.find(s[q]) != std::string_view::npos))
        ++q;
    if (q == p || q >= s.size() || s[q] != '@')
        return {0, {}, {}};
    std::size_t e = q + 1;
    std::size_t labels = 0;
    while (true) {
        std::size_t l = e;
        // A label stops at 63 characters. A longer one leaves a character that is neither "." nor
        // ">", and the address is refused below.
        while (e < s.size() && (is_ascii_alnum(s[e]) || s[e] == '-') && e - l < 63)
            ++e;
        if (e == l || s[l] == '-' || s[e - 1] == '-')
            return {0, {}, {}};
        ++labels;
        if (e < s.size() && s[e] == '.') {
            ++e;
            continue;
        }
        break;
    }
    if (labels == 0 || e >= s.size() || s[e] != '>')
        return {0, {}, {}};
    std::string body(s.substr(p, e - p));
    return {e + 1 - at, "mailto:" + body, body};
}

}

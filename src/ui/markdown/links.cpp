/*
 * Finds addresses in two passes: web addresses from left to right, then mail addresses only in the
 * gaps between them, so the ranges do not overlap and an "@" inside a web address is not read as
 * mail. A web address is a known prefix and a valid host, extended to the first byte that ends an
 * address and then trimmed at its tail. Offsets count bytes of the text passed in. In-document
 * targets are read separately, by fragment.
 */
#include "ui/markdown/links.h"

#include "ui/editor/inlines/chips.h"
#include "ui/markdown/blank.h"
#include "ui/text/properties.h"

#include "core/ascii.h"

#include <algorithm>

namespace zorv_ui::markdown::links {

namespace {

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_non_ascii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool is_host_byte(char c) {
    return is_ascii_alnum(c) || c == '-' || c == '.' || c == '_';
}

// A web address may start at the start of the text or after white space, an opening
// bracket, an emphasis delimiter or any non-ASCII character (so "見https://…" links).
bool may_start_at(std::string_view text, std::size_t at) {
    if (at == 0)
        return true;
    char const c = text[at - 1];
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ' || c == '(' || c == '*' ||
           c == '_' || c == '~' || is_non_ascii(c);
}

// At least two labels, none empty, and no "_" in the last two (trailing dots aside).
bool is_valid_host(std::string_view host) {
    // A full stop that ends the sentence is also a host byte, so "a.b." is checked as "a.b".
    while (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    std::vector<std::string_view> labels;
    std::size_t from = 0;
    while (true) {
        auto const dot = host.find('.', from);
        labels.push_back(host.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos)
            break;
        from = dot + 1;
    }
    if (labels.size() < 2)
        return false;
    if (std::any_of(labels.begin(), labels.end(), [](std::string_view l) { return l.empty(); }))
        return false;
    // At least two labels are left here, so the subtraction cannot wrap. "a_b.c.d" passes because
    // only "c" and "d" are checked; "a.b_c.d" fails.
    for (std::size_t i = labels.size() - 2; i < labels.size(); ++i)
        if (labels[i].find('_') != std::string_view::npos)
            return false;
    return true;
}

bool ends_address(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '<' || is_non_ascii(c);
}

// The end of an address after dropping trailing punctuation, unbalanced ")" and a
// trailing entity reference ("&amp;"). The brackets are counted once and the counts kept
// as the end moves, so a long run of ")" is trimmed in one pass.
std::size_t trimmed_end(std::string_view text, std::size_t start, std::size_t end) {
    auto const whole = text.substr(start, end - start);
    auto close = std::count(whole.begin(), whole.end(), ')');
    // `open` needs no updating: nothing the loop drops contains a "(".
    auto const open = std::count(whole.begin(), whole.end(), '(');
    while (end > start) {
        auto const address = text.substr(start, end - start);
        char const last = address.back();
        if (std::string_view("!\"'*,.:?_~").find(last) != std::string_view::npos) {
            --end;
            continue;
        }
        if (last == ')') {
            // In "a_(b))" there are two ")" and one "(", so the last bracket goes; the counts are
            // then equal and the address keeps "a_(b)".
            if (close > open) {
                --close;
                --end;
                continue;
            }
            break;
        }
        if (last == ';') {
            std::size_t i = address.size() - 1;
            while (i > 0 && is_ascii_alnum(address[i - 1]))
                --i;
            // For "x&amp;", `i` walks back from 5 to 2, where the byte before it is "&", so the
            // end moves to offset 1 and the "&" goes too. With no letters or digits between "&"
            // and ";" the semicolon stays and trimming ends.
            if (i < address.size() - 1 && i > 0 && address[i - 1] == '&') {
                end = start + i - 1;
                continue;
            }
        }
        break;
    }
    return end;
}

std::optional<Autolink> web_address_at(std::string_view text, std::size_t at) {
    auto const rest = text.substr(at);
    std::size_t prefix = 0;
    bool www = false;
    if (zorv_core::ascii::starts_with_ignoring_case(rest, "https://"))
        prefix = 8;
    else if (zorv_core::ascii::starts_with_ignoring_case(rest, "http://"))
        prefix = 7;
    else if (zorv_core::ascii::starts_with_ignoring_case(rest, "www."))
        www = true;
    else
        return std::nullopt;
    std::size_t host_end = at + prefix;
    while (host_end < text.size() && is_host_byte(text[host_end]))
        ++host_end;
    if (!is_valid_host(text.substr(at + prefix, host_end - at - prefix)))
        return std::nullopt;
    std::size_t end = host_end;
    while (end < text.size() && !ends_address(text[end]))
        ++end;
    end = trimmed_end(text, at, end);
    // Also guarantees that the end lies past `at`, which the scan in autolinks needs in order to
    // move forward.
    if (end <= at + prefix)
        return std::nullopt;
    auto address = std::string(text.substr(at, end - at));
    return Autolink{at, end, www ? "http://" + address : address};
}

bool is_local_byte(char c) {
    return is_ascii_alnum(c) || c == '+' || c == '-' || c == '.' || c == '_';
}

bool is_domain_byte(char c) {
    return is_ascii_alnum(c) || c == '-' || c == '.' || c == '_';
}

bool is_valid_domain(std::string_view domain) {
    // An empty domain has no dot and is turned away here, so back() and front() below have a byte
    // to read.
    if (domain.find('.') == std::string_view::npos || domain.empty())
        return false;
    if (domain.back() == '-' || domain.back() == '_')
        return false;
    return domain.front() != '.' && domain.find("..") == std::string_view::npos;
}

// Mail addresses inside text[from, to).
void add_mail_addresses(std::string_view text, std::size_t from, std::size_t to, std::vector<Autolink>& out) {
    std::size_t previous_end = from;
    for (std::size_t at = text.find('@', from); at != std::string_view::npos && at < to; at = text.find('@', at + 1)) {
        std::size_t start = at;
        while (start > from && is_local_byte(text[start - 1]))
            --start;
        std::size_t end = at + 1;
        while (end < to && is_domain_byte(text[end]))
            ++end;
        // Dots at the end belong to the sentence, not to the domain.
        while (end > at + 1 && text[end - 1] == '.')
            --end;
        if (start == at || start < previous_end || !is_valid_domain(text.substr(at + 1, end - at - 1)))
            continue;
        out.push_back({start, end, "mailto:" + std::string(text.substr(start, end - start))});
        previous_end = end;
    }
}

}

std::vector<Autolink> autolinks(std::string_view text) {
    std::vector<Autolink> web;
    for (std::size_t at = 0; at < text.size();) {
        if (may_start_at(text, at)) {
            if (auto found = web_address_at(text, at)) {
                at = found->end;
                web.push_back(std::move(*found));
                continue;
            }
        }
        ++at;
    }
    std::vector<Autolink> all;
    std::size_t from = 0;
    for (auto const& w : web) {
        add_mail_addresses(text, from, w.start, all);
        from = w.end;
    }
    if (text.find('@', from) != std::string_view::npos)
        add_mail_addresses(text, from, text.size(), all);
    all.insert(all.end(), web.begin(), web.end());
    // Mail addresses were added before the web ones, so the list has to be put into text order.
    std::stable_sort(all.begin(), all.end(), [](Autolink const& a, Autolink const& b) { return a.start < b.start; });
    return all;
}

std::optional<std::string> fragment(std::string_view target) {
    auto const trimmed = blank::trimmed(target);
    if (!trimmed.starts_with('#'))
        return std::nullopt;
    // Decoding comes before lower-casing, so that a letter written as an escape is folded too:
    // "#%41b" gives "ab".
    return text::lower_case(editor::inlines::unescape(trimmed.substr(1)));
}

}

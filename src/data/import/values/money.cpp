/*
 * Turns the text of an amount into a 64-bit count of the currency's smallest unit, or into a
 * sentence naming the column and the reason for the refusal. parse_money normalizes the
 * characters, takes off the sign, checks the currency signs against the expected code, removes
 * that currency's marks and hands the rest to strip_thousands, whose digits it scales. The order
 * matters, as each step works on what the one before left. Sums are done in 128 bits and narrowed
 * after a range check. check_exported_currency stands apart and compares only currency codes.
 */
#include "data/import/values/money.h"

#include "core/ascii.h"
#include "core/format/number.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/import/curly_quotes.h"

#include <array>
#include <limits>
#include <span>
#include <vector>

namespace zorv_data::import::values {

namespace {

using zorv_core::white_space::trimmed;


// True for empty text as well, so callers that need a digit test for emptiness themselves.
bool digits_only(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An empty mark would match any text, so it is turned away here.
bool starts_ignoring_case(std::string_view text, std::string_view mark) {
    return !mark.empty() && zorv_core::ascii::starts_with_ignoring_case(text, mark);
}
bool ends_ignoring_case(std::string_view text, std::string_view mark) {
    return !mark.empty() && text.size() >= mark.size() &&
           zorv_core::ascii::equal_ignoring_case(text.substr(text.size() - mark.size()), mark);
}

// A sign with the codes it may stand for; slots beyond those listed stay empty.
struct Mark {
    std::string_view mark;
    std::array<std::string_view, 6> codes;
};
// The first of these found anywhere in the text says which currencies it may be in; 円
// and 원 count only when none of the signs before them occurs.
constexpr std::array<Mark, 8> marks{{
    {"CN\xC2\xA5", {"CNY"}},
    {"$", {"USD", "AUD", "CAD", "NZD", "HKD", "SGD"}},
    {"\xE2\x82\xAC", {"EUR"}},
    {"\xC2\xA3", {"GBP"}},
    {"\xC2\xA5", {"JPY", "CNY"}},
    {"\xE2\x82\xA9", {"KRW"}},
    {"\xE5\x86\x86", {"JPY"}},
    {"\xEC\x9B\x90", {"KRW"}},
}};

// The marks that may be taken off before and after an amount in one currency. They are compared
// without regard to case.
struct OwnMarks {
    std::string_view code;
    std::vector<std::string_view> front, behind;
};
// ¥ stands in front for both JPY and CNY, so the expected code decides which it means. A code with
// no row loses only its own letters.
std::vector<OwnMarks> const own_marks{
    {"JPY", {"\xC2\xA5", "JPY"}, {"\xE5\x86\x86", "JPY"}},
    {"USD", {"US$", "$", "USD"}, {}},
    {"EUR", {"\xE2\x82\xAC", "EUR"}, {}},
    {"GBP", {"\xC2\xA3", "GBP"}, {}},
    {"KRW", {"\xE2\x82\xA9", "KRW"}, {"\xEC\x9B\x90", "KRW"}},
    {"CNY", {"CN\xC2\xA5", "\xC2\xA5", "CNY"}, {"\xE5\x85\x83", "CNY"}},
};

// Text without any of the signs passes, letters included: "USD 5" for JPY gets through here and
// fails later in strip_thousands.
bool mark_allows(std::string_view s, std::string_view code) {
    for (auto const& mark : marks) {
        if (s.find(mark.mark) == std::string_view::npos) continue;
        for (auto const allowed : mark.codes)
            if (allowed == code) return true;
        // The first sign present settles it. "CN¥5" for JPY is refused here without reaching the ¥
        // row, which would have allowed it.
        return false;
    }
    return true;
}

// Removes one mark of `list` in front (or behind), then trims; says whether it did.
bool remove_front(std::string_view& s, std::span<std::string_view const> list) {
    for (auto const mark : list) {
        if (!starts_ignoring_case(s, mark)) continue;
        s = trimmed(s.substr(mark.size()));
        return true;
    }
    return false;
}
bool remove_behind(std::string_view& s, std::span<std::string_view const> list) {
    for (auto const mark : list) {
        if (!ends_ignoring_case(s, mark)) continue;
        s = trimmed(s.substr(0, s.size() - mark.size()));
        return true;
    }
    return false;
}

// The value of a run of ASCII digits, or nothing past `limit`.
std::optional<__int128> read_digits(std::string_view digits, __int128 limit) {
    // Empty text gives 0, which is what the whole part of ".5" needs. Testing after each digit
    // stops a long run early, before the value can outgrow 128 bits.
    __int128 value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return value;
}

}

std::string normalize_number_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view bytes) {
        if (c >= 0xFF10 && c <= 0xFF19) {
            out += static_cast<char>('0' + (c - 0xFF10));
        } else if (c == 0xFF0B) {
            out += '+';
        } else if (c == 0xFF0C) {
            out += ',';
        } else if (c == 0xFF0D || c == 0x30FC || c == 0x2013 || c == 0x2014 || c == 0x2212) {
            // Dashes, the minus sign and the long vowel mark ー all become one hyphen, leaving a
            // single character to test for a minus.
            out += '-';
        } else if (c == 0xFF0E) {
            out += '.';
        } else if (c == 0xFFE5) {
            // The two-byte ¥ is the form the tables of marks hold.
            out += "\xC2\xA5";
        } else if (c == 0xFF04) {
            out += '$';
        } else if (c == 0x3000) {
            out += ' ';
        } else {
            out += bytes;
        }
    });
    return out;
}

// Returns an optional minus, the digits and perhaps a point with more digits: "+1,234.50" gives
// "1234.50". A plus is accepted and dropped.
std::optional<std::string> strip_thousands(std::string_view text) {
    auto s = trimmed(text);
    if (s.empty()) return std::nullopt;
    std::string sign;
    if (s.front() == '-' || s.front() == '+') {
        if (s.front() == '-') sign = "-";
        s.remove_prefix(1);
    }
    auto const dot = s.find('.');
    auto whole = s.substr(0, dot);
    std::optional<std::string_view> fraction;
    if (dot != std::string_view::npos) fraction = s.substr(dot + 1);
    std::string digits;
    if (whole.find(',') != std::string_view::npos) {
        std::size_t at = 0;
        for (bool first = true;; first = false) {
            auto const comma = whole.find(',', at);
            auto const group = whole.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
            // The first group has one to three digits and the others exactly three, so "1,234,567"
            // passes while "12,34" and ",123" are refused.
            bool const fits = first ? (group.size() >= 1 && group.size() <= 3) : group.size() == 3;
            if (!fits || !digits_only(group)) return std::nullopt;
            digits += group;
            if (comma == std::string_view::npos) break;
            at = comma + 1;
        }
    } else {
        // An empty whole part is fine only with a fraction: ".5" passes.
        if (!digits_only(whole) || (whole.empty() && !fraction)) return std::nullopt;
        digits = whole;
    }
    // Refuses "5." and also "1.234,5", where the comma ends up in the fraction.
    if (fraction && (fraction->empty() || !digits_only(*fraction))) return std::nullopt;
    return sign + digits + (fraction ? "." + std::string(*fraction) : "");
}

zorv_core::Result<std::int64_t, std::string> parse_money(std::string_view text, std::string_view currency,
                                                         std::string_view column) {
    // The tables hold upper-case codes and are compared exactly, so the code is raised to match.
    auto const code = zorv_core::ascii::uppered(trimmed(currency));
    auto const name = std::string(column);
    auto not_amount = [&] { return tl::make_unexpected(name + " takes " + code + ", not " + in_curly_quotes(text) + "."); };
    // Owns the characters `s` points into for the rest of the function.
    auto const normalized = normalize_number_chars(text);
    auto s = trimmed(normalized);

    bool negative = false, signed_in_front = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        signed_in_front = true;
        s = trimmed(s.substr(1));
    } else if (s.size() > 1 && s.front() == '(' && s.back() == ')') {
        negative = signed_in_front = true;  // the accounting form
        s = trimmed(s.substr(1, s.size() - 2));
        // strip_thousands would accept a sign of its own, so "(-5)" has to be stopped here.
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return not_amount();
    }

    // Has to run before the marks are removed, since it searches the text for them.
    if (!mark_allows(s, code)) return tl::make_unexpected(name + " is in " + code + ", not " + in_curly_quotes(text) + ".");

    // The code is tried in addition to the listed marks, so "US$ 5 USD" loses both and currencies
    // without a row can still be written with their code.
    std::vector<std::string_view> const itself = code.empty() ? std::vector<std::string_view>{}
                                                              : std::vector<std::string_view>{code};
    OwnMarks none;
    auto const* own = &none;
    for (auto const& entry : own_marks)
        if (entry.code == code) own = &entry;
    bool removed = remove_front(s, own->front);
    // The call stands left of || so that it runs even when a mark was already removed.
    removed = remove_front(s, itself) || removed;
    removed = remove_behind(s, own->behind) || removed;
    removed = remove_behind(s, itself) || removed;

    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        // A sign may follow a mark, as in "$-5", but only if none came before it: "-$-5" is
        // refused.
        if (signed_in_front || !removed) return not_amount();
        negative = s.front() == '-';
        s = trimmed(s.substr(1));
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return not_amount();
    }

    // No sign is left by now, so the result holds only digits and perhaps a point, as read_digits
    // requires.
    auto const plain = strip_thousands(s);
    if (!plain) return not_amount();
    auto const dot = plain->find('.');
    std::string_view const whole = std::string_view(*plain).substr(0, dot);
    std::string_view const fraction =
        dot == std::string::npos ? std::string_view() : std::string_view(*plain).substr(dot + 1);

    int const digits = zorv_core::format::money_fraction_digits(code);
    // Counts the places as written, zeros included: "5.00" is refused where the currency has none.
    if (fraction.size() > static_cast<std::size_t>(digits)) {
        if (digits == 0) {
            return tl::make_unexpected(name + " is in " + code + ", which takes whole numbers, not " + in_curly_quotes(text) + ".");
        }
        return tl::make_unexpected(name + " takes up to " + std::to_string(digits) + " decimal places in " + code +
                                   ", not " + in_curly_quotes(text) + ".");
    }

    auto out_of_range = [&] { return tl::make_unexpected(name + " is out of range: " + in_curly_quotes(text) + "."); };
    // One more than the largest 64-bit value, because the smallest negative amount has that
    // magnitude.
    __int128 const most = static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    __int128 scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    auto const whole_value = read_digits(whole, most);
    if (!whole_value) return out_of_range();
    __int128 minor = *whole_value * scale;
    if (!fraction.empty()) {
        __int128 fraction_scale = 1;
        // Fills up the missing places. With two places, "12.5" is 12 * 100 plus 5 * 10, or 1250.
        for (std::size_t i = fraction.size(); i < static_cast<std::size_t>(digits); ++i) fraction_scale *= 10;
        minor += *read_digits(fraction, most) * fraction_scale;
    }
    if (negative) minor = -minor;
    // Tested after the sign is applied, as the negative side reaches one further than the
    // positive.
    if (minor > std::numeric_limits<std::int64_t>::max() || minor < std::numeric_limits<std::int64_t>::min())
        return out_of_range();
    return static_cast<std::int64_t>(minor);
}

// Gives a sentence only for a real difference. An export that names no currency, a blank one or
// the same code in another case gives nothing.
std::optional<std::string> check_exported_currency(std::optional<std::string_view> exported, std::string_view currency,
                                                   std::string_view column) {
    if (!exported) return std::nullopt;
    auto const kept = trimmed(*exported);
    auto const now = trimmed(currency);
    if (kept.empty() || zorv_core::ascii::equal_ignoring_case(kept, now)) return std::nullopt;
    return std::string(column) + " is in " + zorv_core::ascii::uppered(now) + ", but this export keeps it in " +
           zorv_core::ascii::uppered(kept) + ".";
}

}

/*
 * Checks the literal modifiers and formats of date and time functions against short lists of
 * accepted forms. A modifier is trimmed, put in lower case, split into an amount and a unit, and
 * written back in one fixed spelling. A format is only scanned, and its first unaccepted
 * conversion is returned. The two checks share no state, and their empty results mean opposite
 * things: a refused modifier, but an accepted format.
 */
#include "data/sql/lower/time.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <vector>

namespace zorv_data::sql::lower {
namespace {

// The words of a modifier, split at runs of white space.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto const d = zorv_core::utf8::decode(text, at);
        auto const length = d ? d->length : 1;
        // A byte that doesn't decode counts as part of a word and is stepped over alone. In a run
        // of white space start catches up with at, so no empty word is added.
        if (d && zorv_core::white_space::is_white(d->scalar)) {
            if (at > start)
                words.push_back(text.substr(start, at - start));
            start = at + length;
        }
        at += length;
    }
    if (start < text.size())
        words.push_back(text.substr(start));
    return words;
}

// Takes 3 and 1.5, but not .5, 5. or 1.2.3, since both sides of the first point must be digits
// only.
bool is_amount(std::string_view a, bool& whole) {
    auto digits = [](std::string_view d) {
        if (d.empty())
            return false;
        for (char c : d)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    auto const point = a.find('.');
    whole = point == std::string_view::npos;
    if (whole)
        return digits(a);
    return digits(a.substr(0, point)) && digits(a.substr(point + 1));
}

}

std::optional<std::string> parse_modifier(std::string_view text) {
    auto t = zorv_core::ascii::lowered(zorv_core::white_space::trimmed(text));
    // The size check comes first so that t[8] exists.
    if (t.size() > 8 && t.compare(0, 8, "start of") == 0 && t[8] == ' ') {
        auto unit = std::string(zorv_core::white_space::trimmed(std::string_view(t).substr(9)));
        if (unit == "day" || unit == "month" || unit == "year")
            return "start of " + unit;
        return std::nullopt;
    }
    std::string sign = "+";
    std::string_view rest = t;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = std::string(1, rest[0]);
        rest.remove_prefix(1);
    }
    auto const words = words_of(rest);
    if (words.size() != 2)
        return std::nullopt;
    bool whole = true;
    if (!is_amount(words[0], whole))
        return std::nullopt;
    std::string unit(words[1]);
    // One s is dropped, so day and days both give +1 days for an amount of 1.
    if (!unit.empty() && unit.back() == 's')
        unit.pop_back();
    bool const any = unit == "second" || unit == "minute" || unit == "hour" || unit == "day";
    bool const whole_only = unit == "month" || unit == "year";
    // Fractions go with units up to the day: 1.5 hours passes and 1.5 months doesn't.
    if (!any && !(whole_only && whole))
        return std::nullopt;
    return sign + std::string(words[0]) + " " + unit + "s";
}

std::optional<std::string> check_format(std::string_view format) {
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%')
            continue;
        if (at + 1 >= format.size())
            return "%";
        // Decoded as a whole character, so a refused one outside ASCII is returned complete.
        auto d = zorv_core::utf8::decode(format, at + 1);
        auto const length = d ? d->length : 1;
        auto const c = format.substr(at + 1, length);
        if (c.size() != 1 || std::string_view("YmdHMSfjws%").find(c[0]) == std::string_view::npos)
            return std::string(c);
        // Steps over the conversion character, so the second sign of %% doesn't start another
        // conversion.
        at += length;
    }
    return std::nullopt;
}

}

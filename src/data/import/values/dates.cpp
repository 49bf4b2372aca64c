/*
 * Reads the text of a cell as a calendar date or an instant, and writes both back as text.
 * parse_date normalizes the characters, drops a weekday in brackets at the end and offers the rest
 * to four form readers, which answer with nothing when their form does not match, or else with a
 * date or a refusal. Their dates pass through build_date, and era dates through build_era_date
 * around it. parse_date_time takes a full timestamp as it is; otherwise it splits the text between
 * parse_date and parse_time and applies the zone's offset.
 */
#include "data/import/values/dates.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/import/curly_quotes.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace zorv_data::import::values {

namespace {

using zorv_core::Result;
using zorv_core::white_space::trimmed;

constexpr std::string_view year_mark = "\xE5\xB9\xB4";    // 年
constexpr std::string_view month_mark = "\xE6\x9C\x88";   // 月
constexpr std::string_view day_mark = "\xE6\x97\xA5";     // 日
// Stands in place of the number for the first year of an era; kanji_form reads it as 1.
constexpr std::string_view first_year = "\xE5\x85\x83";   // 元
// 午前 and 午後 are both six bytes long, and parse_time relies on it: it cuts morning.size() bytes
// whichever of the two it found.
constexpr std::string_view morning = "\xE5\x8D\x88\xE5\x89\x8D";  // 午前
constexpr std::string_view afternoon = "\xE5\x8D\x88\xE5\xBE\x8C";  // 午後
constexpr std::string_view hour_mark = "\xE6\x99\x82";    // 時
constexpr std::string_view minute_mark = "\xE5\x88\x86";  // 分
constexpr std::string_view second_mark = "\xE7\xA7\x92";  // 秒
constexpr std::string_view half = "\xE5\x8D\x8A";         // 半

// The offset is the year before the era's first, so Reiwa 8 is 2018 + 8 = 2026. The spans join
// without gap or overlap: Heisei ends on 2019-04-30 and Reiwa starts the day after.
constexpr std::array<EraSpan, 5> eras{{
    {"\xE4\xBB\xA4\xE5\x92\x8C", "Reiwa", 'R', {2019, 5, 1}, std::nullopt, 2018},
    {"\xE5\xB9\xB3\xE6\x88\x90", "Heisei", 'H', {1989, 1, 8}, CalendarDate{2019, 4, 30}, 1988},
    {"\xE6\x98\xAD\xE5\x92\x8C", "Showa", 'S', {1926, 12, 25}, CalendarDate{1989, 1, 7}, 1925},
    {"\xE5\xA4\xA7\xE6\xAD\xA3", "Taisho", 'T', {1912, 7, 30}, CalendarDate{1926, 12, 24}, 1911},
    {"\xE6\x98\x8E\xE6\xB2\xBB", "Meiji", 'M', {1868, 10, 23}, CalendarDate{1912, 7, 29}, 1867},
}};


// Empty text is refused, so true means at least one digit.
bool ascii_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An optional sign and ASCII digits.
std::optional<long long> whole_number(std::string_view text) {
    // from_chars reads a minus but no plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end is compared too: "12a"
    // reads as 12 but is refused. A number too large for long long arrives as an error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.front() == '+') return std::nullopt;
    return value;
}

// A whole number that fits 8 bits without a sign: a month, a day.
std::optional<int> small_number(std::string_view text) {
    auto value = whole_number(text);
    // Wider than any month or day on purpose of the messages: month 13 passes and build_date
    // refuses it with a sentence, while 300 gives nothing, as if the form did not match.
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    return static_cast<int>(*value);
}

// Takes 1000 to 9999, so a short year such as "26" gives nothing. numeric_form does without it and
// counts characters instead, which lets "0999" through.
std::optional<int> year_number(std::string_view text) {
    auto value = whole_number(text);
    if (!value || *value < 1000 || *value > 9999) return std::nullopt;
    return static_cast<int>(*value);
}

// The month must be 1 to 12, as it indexes the table. The year may be zero or negative: the
// remainders tested here are 0 for multiples of either sign. 2000 is a leap year, 1900 is not.
int days_in_month(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Keeps empty parts, so "1//2" gives three and callers can insist on an exact count. The parts are
// views into the text and last no longer than it does.
std::vector<std::string_view> split_any(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character: the end closes the final part just as a separator
    // would, and empty text gives one empty part.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || separators.find(text[at]) != std::string_view::npos) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "(木)" or "(Thu)" at the end: at most three characters in brackets.
std::string_view without_weekday(std::string_view d) {
    // normalize_date_chars leaves full-width brackets alone, so both kinds are tried, each opening
    // bracket with the closing one of its own kind.
    for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"}, {"\xEF\xBC\x88", "\xEF\xBC\x89"}}) {
        if (!ends_with(d, close)) continue;
        auto const at = d.rfind(open, d.size() - close.size());
        if (at == std::string_view::npos) continue;
        auto const inside = d.substr(at + open.size(), d.size() - close.size() - at - open.size());
        // Counts characters, not bytes, since 木 alone takes three bytes. What stands inside is not
        // compared with any weekday name; a longer note stays in the text.
        if (zorv_core::utf8::scalar_count(inside) <= 3) return trimmed(d.substr(0, at));
    }
    return d;
}

using Found = std::optional<Result<CalendarDate, std::string>>;  // nothing: the form does not match

// Reads 2026年12月3日 or 令和8年12月3日, with or without the final 日. `d` is the normalized text to read;
// `text` is what the messages quote.
Found kanji_form(std::string_view d, std::string_view text) {
    auto const y = d.find(year_mark);
    if (y == std::string_view::npos) return std::nullopt;
    auto const m = d.find(month_mark, y + year_mark.size());
    if (m == std::string_view::npos) return std::nullopt;
    auto const year_part = trimmed(d.substr(0, y));
    auto const month_part = trimmed(d.substr(y + year_mark.size(), m - y - year_mark.size()));
    auto day_part = d.substr(m + month_mark.size());
    // Testing `d` is enough: the month mark in front of day_part is not 日, so a final 日 belongs to
    // day_part.
    if (ends_with(d, day_mark)) day_part.remove_suffix(day_mark.size());
    day_part = trimmed(day_part);
    EraSpan const* era = nullptr;
    std::optional<int> year;
    // An era name takes six bytes, so a plain four-digit year skips the search and is left to
    // year_number below.
    if (year_part.size() > 5) {
        for (auto const& e : eras) {
            if (year_part.substr(0, e.kanji.size()) != e.kanji) continue;
            era = &e;
            auto const rest = trimmed(year_part.substr(e.kanji.size()));
            if (rest == first_year) {
                year = 1;
            } else {
                auto offset = parse_era_offset(rest, e, text);
                // The refusal is wrapped in a filled Found. An empty one would tell parse_date
                // that this form did not match.
                if (!offset) return Found{tl::make_unexpected(offset.error())};
                year = *offset;
            }
            // An era name without a readable year, as in 令和年, is no match; the name is not ignored
            // to try the rest as a western year.
            if (!year) return std::nullopt;
            break;
        }
    }
    if (!era) year = year_number(year_part);
    auto const month = small_number(month_part);
    auto const day = small_number(day_part);
    if (!year || !month || !day) return std::nullopt;
    return era ? build_era_date(*era, *year, *month, *day, text) : build_date(*year, *month, *day, text);
}

// Reads "R8.12.3" or "h31/4/30", the latter as 1988 + 31 = 2019. The three separators may be mixed
// here, unlike in numeric_form.
Found era_letter_form(std::string_view d, std::string_view text) {
    if (d.empty()) return std::nullopt;
    // Lowering first lets one subtraction serve both cases: 'r' and 'R' both become 'R'. A digit
    // or other sign turns into something no era uses.
    char const letter = static_cast<char>(zorv_core::ascii::lower(d.front()) - 'a' + 'A');
    EraSpan const* era = nullptr;
    for (auto const& e : eras)
        if (e.letter == letter) era = &e;
    if (!era) return std::nullopt;
    auto const parts = split_any(d.substr(1), "/-.");
    if (parts.size() != 3) return std::nullopt;
    auto year = parse_era_offset(trimmed(parts[0]), *era, text);
    if (!year) return Found{tl::make_unexpected(year.error())};
    auto const month = small_number(trimmed(parts[1]));
    auto const day = small_number(trimmed(parts[2]));
    // A month name can start with an era letter: "Mar-3-2026" gets here with "ar" as its year, for
    // which parse_era_offset gives an empty value, and the text is left to the other forms.
    if (!*year || !month || !day) return std::nullopt;
    return build_era_date(*era, **year, *month, *day, text);
}

// A four-digit year in front is read in every locale. With the year at the end, only English is
// read, month first: "3/12/2026" is March 12 there and no match elsewhere.
Found numeric_form(std::string_view d, Locale locale, std::string_view text) {
    char separator = 0;
    // One separator is picked for the whole text. "2026/12-03" is cut at the slash alone, gives
    // two parts and does not match.
    for (char candidate : {'/', '-', '.'}) {
        if (d.find(candidate) != std::string_view::npos) {
            separator = candidate;
            break;
        }
    }
    if (separator == 0) return std::nullopt;
    auto const parts = split_any(d, std::string_view(&separator, 1));
    if (parts.size() != 3) return std::nullopt;
    // Keeps out signs, which whole_number would accept, and blanks. It also makes the dereference
    // of whole_number below valid, as four digits can always be read.
    for (auto part : parts)
        if (!ascii_digits(part)) return std::nullopt;
    std::optional<int> year, month, day;
    if (parts[0].size() == 4) {
        year = static_cast<int>(*whole_number(parts[0]));
        month = small_number(parts[1]);
        day = small_number(parts[2]);
    } else if (locale.language == Locale::English && parts[2].size() == 4) {
        month = small_number(parts[0]);
        day = small_number(parts[1]);
        year = static_cast<int>(*whole_number(parts[2]));
    } else {
        return std::nullopt;
    }
    // Both branches that lead here set the year, so only the month and day are tested.
    if (!month || !day) return std::nullopt;
    return build_date(*year, *month, *day, text);
}

// Lower case and without dots, the shape english_form gives a word before comparing.
constexpr std::array<std::string_view, 17> weekday_words{"mon",    "tue",     "wed",       "thu",      "fri",
                                                         "sat",    "sun",     "tues",      "thur",     "thurs",
                                                         "monday", "tuesday", "wednesday", "thursday", "friday",
                                                         "saturday", "sunday"};

// Reads "Dec 3, 2026" and "3 Dec 2026", either one after a weekday and a comma, as in "Thu., Dec
// 3, 2026".
Found english_form(std::string_view d, std::string_view text) {
    auto t = trimmed(d);
    if (auto const comma = t.find(','); comma != std::string_view::npos) {
        auto word = trimmed(t.substr(0, comma));
        while (!word.empty() && word.back() == '.') word.remove_suffix(1);
        auto const lower = zorv_core::ascii::lowered(word);
        // Only a known weekday is cut off. In "Dec 3, 2026" the text before the comma is "Dec 3",
        // so it stays and the comma merely ends a word.
        for (auto const weekday : weekday_words) {
            if (lower == weekday) {
                t = trimmed(t.substr(comma + 1));
                break;
            }
        }
    }
    // Words end at a comma or at any white space: spreadsheets write dates with no-break spaces.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= t.size();) {
        std::size_t length = 1;
        bool cut = at == t.size() || t[at] == ',';
        if (!cut) {
            auto const d = zorv_core::utf8::decode(t, at);
            // A byte that does not decode is stepped over singly and stays part of its word, so
            // the loop always moves on.
            length = d ? d->length : 1;
            cut = d && zorv_core::white_space::is_white(d->scalar);
        }
        if (cut) {
            // Breaks in a row, such as the comma and space in "3, 2026", leave no empty word
            // between them.
            if (at > start) words.push_back(t.substr(start, at - start));
            start = at + length;
        }
        at += length;
    }
    if (words.size() != 3) return std::nullopt;
    if (auto const month = english_month(words[0])) {
        auto const day = small_number(words[1]);
        auto const year = year_number(words[2]);
        // When the day or year can't be read, the other order still gets its turn. When both can,
        // build_date's answer is final, even a refusal.
        if (day && year) return build_date(*year, *month, *day, text);
    }
    if (auto const month = english_month(words[1])) {
        auto const day = small_number(words[0]);
        auto const year = year_number(words[2]);
        if (day && year) return build_date(*year, *month, *day, text);
    }
    return std::nullopt;
}

std::string_view date_example(Locale locale) {
    // The literals are split because a hex escape swallows every hex digit after it: "\xB4"
    // directly followed by "12" would be one escape.
    return locale.language == Locale::Japanese ? "2026/12/03 or 2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5"
                                               : "2026-12-03 or Dec 3, 2026";
}
std::string_view date_time_example(Locale locale) {
    return locale.language == Locale::Japanese
               ? "2026/12/03 9:30 or 2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5 9:30"
               : "2026-12-03 9:30 AM or Dec 3, 2026, 9:30 AM";
}

// The compatible rule: of the offsets in force a day before and a day after, the ones that
// hold at the instant they give; two (a repeated hour) give the earlier instant, none (a
// skipped hour) the offset before the change.
Instant local_instant(std::int64_t local_seconds, std::uint32_t nanos, Zone const& zone) {
    constexpr std::int64_t day = 86'400;
    // The offset depends on the instant, which is still unknown. Taking the local seconds as if
    // they were UTC and going a day each way reaches both sides of a nearby change, offsets being
    // smaller than a day.
    auto const before = zone.offset_at(local_seconds - day);
    auto const after = zone.offset_at(local_seconds + day);
    // An offset holds when the instant it leads to has that same offset. Say the offset goes from
    // 3600 to 7200 at instant 1000000: local 1005000 leads to 1001400 or 997800, where the other
    // offset is in force, so neither holds.
    bool const before_holds = zone.offset_at(local_seconds - before) == before;
    bool const after_holds = zone.offset_at(local_seconds - after) == after;
    // The starting value serves two cases: only the earlier offset holds, or neither does. The
    // skipped time above becomes 1001400.
    std::int64_t seconds = local_seconds - before;
    if (before_holds && after_holds) {
        // The larger offset gives the earlier instant. This is also the ordinary path: away from a
        // change both offsets are equal and both hold.
        seconds = local_seconds - std::max(before, after);
    } else if (after_holds) {
        seconds = local_seconds - after;
    }
    return Instant{seconds, static_cast<std::int32_t>(nanos)};
}

// The end is the midnight after 9999-12-31, itself excluded, so the last second of that day
// passes. The test is needed after the offset is applied: 23:00 on that day, five hours behind
// UTC, lies in the year 10000.
bool in_range(Instant instant) {
    using zorv_core::format::day_number;
    constexpr std::int64_t day = 86'400;
    return instant.seconds >= day_number(CalendarDate{-9999, 1, 1}) * day &&
           instant.seconds < (day_number(CalendarDate{9999, 12, 31}) + 1) * day;
}

}

std::string normalize_date_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view bytes) {
        // Full-width digits run in order as the ASCII ones do, so the distance from the first
        // gives the digit: 0xFF13 is 3 past 0xFF10 and becomes '3'.
        if (c >= 0xFF10 && c <= 0xFF19) {
            out += static_cast<char>('0' + (c - 0xFF10));
        } else if (c == 0xFF0D || c == 0x2212) {
            out += '-';
        } else if (c == 0xFF0F) {
            out += '/';
        } else if (c == 0xFF0E) {
            out += '.';
        } else if (c == 0xFF0C) {
            out += ',';
        } else if (c == 0xFF1A) {
            out += ':';
        } else if (c == 0x3000) {
            out += ' ';
        } else {
            // Other characters keep the bytes they are handed over with, which is how the kanji
            // marks still match the constants above.
            out += bytes;
        }
    });
    return out;
}

// Ignores case and final dots, so "Sept." gives 9. The whole word must match: "Decem" gives
// nothing.
std::optional<std::uint8_t> english_month(std::string_view word) {
    while (!word.empty() && word.back() == '.') word.remove_suffix(1);
    auto const lower = zorv_core::ascii::lowered(word);
    static constexpr std::pair<std::string_view, std::uint8_t> months[] = {
        {"jan", 1},   {"feb", 2},   {"mar", 3},       {"apr", 4},      {"may", 5},       {"jun", 6},
        {"jul", 7},   {"aug", 8},   {"sep", 9},       {"oct", 10},     {"nov", 11},      {"dec", 12},
        {"june", 6},  {"july", 7},  {"sept", 9},      {"march", 3},    {"april", 4},     {"august", 8},
        {"january", 1}, {"february", 2}, {"october", 10}, {"november", 11}, {"december", 12}, {"september", 9},
    };
    for (auto const& [name, month] : months)
        if (lower == name) return month;
    return std::nullopt;
}

// The month is tested before days_in_month is called, which keeps its table index in bounds.
// 2024-02-29 passes and 2026-02-29 is refused; `text` serves only the message.
Result<CalendarDate, std::string> build_date(int year, int month, int day, std::string_view text) {
    if (year < -9999 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return tl::make_unexpected(in_curly_quotes(text) + " isn't a real date.");
    // The checks above make these narrowing casts lossless.
    return CalendarDate{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
}

Result<CalendarDate, std::string> build_era_date(EraSpan const& era, int era_year, int month, int day,
                                                 std::string_view text) {
    auto const outside = in_curly_quotes(text) + " is outside the " + std::string(era.romanized) + " era.";
    int const year = era.offset + era_year;
    // Tested ahead of build_date so that a far too large era year is refused as outside the era,
    // not as an unreal date.
    if (year > 9999) return tl::make_unexpected(outside);
    auto date = ZORV_TRY(build_date(year, month, day, text));
    // Tuples compare the year first, then the month, then the day, which is calendar order.
    auto const key = [](CalendarDate d) { return std::tuple(d.year, d.month, d.day); };
    // Both ends of the era belong to it. 令和1年4月30日 is 2019-04-30, a day too early for Reiwa, and
    // 平成32年 lands in 2020, past the end of Heisei. The current era has no end to test.
    if (key(date) < key(era.first) || (era.last && key(date) > key(*era.last))) return tl::make_unexpected(outside);
    return date;
}

Result<std::optional<int>, std::string> parse_era_offset(std::string_view text, EraSpan const& era,
                                                        std::string_view cell) {
    // The empty optional is a success without a value, distinct from the refusal below: it lets
    // the caller report that the form does not match.
    if (!ascii_digits(text)) return std::optional<int>{};
    long long value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With digits only, from_chars can fail just by overflow, so a number too long for long long
    // gets the same refusal as 0 or 32768.
    if (error != std::errc() || value < 1 || value > 32767)
        return tl::make_unexpected(in_curly_quotes(cell) + " is outside the " + std::string(era.romanized) + " era.");
    (void)end;  // only digits: the whole text was read
    return std::optional<int>{static_cast<int>(value)};
}

Result<CalendarDate, std::string> parse_date(std::string_view text, Locale locale) {
    // Owns the characters that `d` and the views cut from it point into, so it has to outlive the
    // readers.
    auto const normalized = normalize_date_chars(text);
    auto const d = without_weekday(trimmed(normalized));
    // The list is filled before the loop begins, so all four readers run; the first in this order
    // that matched decides.
    for (auto const& found : {kanji_form(d, text), era_letter_form(d, text), numeric_form(d, locale, text),
                              english_form(d, text)}) {
        // A refusal counts as found: "2026-02-30" is answered with "isn't a real date" and not
        // with the general sentence below.
        if (found) return *found;
    }
    return tl::make_unexpected(in_curly_quotes(text) + " isn't a date (try " + std::string(date_example(locale)) + ").");
}

std::optional<Seconds> parse_seconds(std::string_view text) {
    auto const dot = text.find('.');
    auto const whole = text.substr(0, dot);
    // Keeps out a sign, which small_number would accept. Values above 59 pass here and are refused
    // by parse_time.
    if (!ascii_digits(whole)) return std::nullopt;
    auto const second = small_number(whole);
    if (!second) return std::nullopt;
    std::uint32_t millis = 0;
    if (dot != std::string_view::npos) {
        auto const fraction = text.substr(dot + 1);
        if (!ascii_digits(fraction)) return std::nullopt;
        // Missing places count as zeros, so ".5" is 500 milliseconds. Digits after the third must
        // be digits but are dropped.
        for (std::size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    return Seconds{static_cast<std::uint8_t>(*second), millis * 1'000'000};
}

// Expects characters already normalized. It takes off the half-day marker, reads the 時 form or the
// colon form, and checks the hour last, since its range depends on the marker.
std::optional<TimeOfDay> parse_time(std::string_view text) {
    auto t = trimmed(text);
    enum class Marker { None, Am, Pm } marker = Marker::None;
    if (t.size() > 5 && (t.substr(0, morning.size()) == morning || t.substr(0, afternoon.size()) == afternoon)) {
        marker = t.substr(0, morning.size()) == morning ? Marker::Am : Marker::Pm;
        t = trimmed(t.substr(morning.size()));
    }
    if (t.size() >= 2) {
        auto const end = zorv_core::ascii::lowered(t.substr(t.size() - 2));
        if (end == "am" || end == "pm") {
            marker = end == "am" ? Marker::Am : Marker::Pm;
            t = trimmed(t.substr(0, t.size() - 2));
        }
    }
    std::optional<long long> hour, minute;
    Seconds seconds;
    // 時 selects the Japanese form: 9時 is 9:00, 9時半 is 9:30 and 9時5分 is 9:05.
    if (auto const h = t.find(hour_mark); h != std::string_view::npos) {
        hour = whole_number(trimmed(t.substr(0, h)));
        auto const rest = trimmed(t.substr(h + hour_mark.size()));
        if (rest.empty()) {
            minute = 0;
        } else if (rest == half) {
            minute = 30;
        } else if (auto const m = rest.find(minute_mark); m != std::string_view::npos) {
            minute = whole_number(trimmed(rest.substr(0, m)));
            auto const after = trimmed(rest.substr(m + minute_mark.size()));
            // Whatever follows 分 has to be seconds ending in 秒; other text refuses the whole time.
            if (!after.empty()) {
                if (!ends_with(after, second_mark)) return std::nullopt;
                auto const s = parse_seconds(trimmed(after.substr(0, after.size() - second_mark.size())));
                if (!s) return std::nullopt;
                seconds = *s;
            }
        } else {
            return std::nullopt;
        }
    } else {
        auto const parts = split_any(t, ":");
        // A text with no colon is not a time. parse_date_time depends on this: the "2026" at the
        // end of "Dec 3, 2026" must not be taken for one.
        if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
        hour = whole_number(trimmed(parts[0]));
        minute = whole_number(trimmed(parts[1]));
        if (parts.size() == 3) {
            auto const s = parse_seconds(trimmed(parts[2]));
            if (!s) return std::nullopt;
            seconds = *s;
        }
    }
    if (!hour || !minute) return std::nullopt;
    switch (marker) {
    case Marker::Am:
        if (*hour < 0 || *hour > 12) return std::nullopt;
        // 12 AM is hour 0.
        if (*hour == 12) hour = 0;
        break;
    case Marker::Pm:
        if (*hour < 1 || *hour > 12) return std::nullopt;
        // 3 PM becomes 15, while 12 PM is already 12.
        if (*hour != 12) *hour += 12;
        break;
    case Marker::None:
        if (*hour < 0 || *hour > 23) return std::nullopt;
        break;
    }
    // whole_number can return negative values, hence the lower bounds. With the hour checked
    // above, the casts below lose nothing.
    if (*minute < 0 || *minute > 59 || seconds.second > 59) return std::nullopt;
    return TimeOfDay{static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute), seconds.second,
                     seconds.nanosecond};
}

Result<Instant, std::string> parse_date_time(std::string_view text, Zone const& zone, Locale locale) {
    auto const cell = trimmed(text);
    auto const normalized = normalize_date_chars(cell);
    auto const t = trimmed(normalized);
    auto const invalid = in_curly_quotes(cell) + " isn't a valid date and time.";

    // A timestamp that carries its own offset names an instant by itself, so the zone is not
    // consulted.
    if (auto instant = zorv_core::format::parse_rfc3339(t)) return *instant;
    if (auto const space = t.find(' '); space != std::string_view::npos) {
        // Gives a timestamp written with a space, such as "2026-12-03 09:30:00Z", a second try
        // with a "T" in its place.
        auto const joined = std::string(t.substr(0, space)) + "T" + std::string(trimmed(t.substr(space + 1)));
        if (auto instant = zorv_core::format::parse_rfc3339(joined)) return *instant;
    }

    std::optional<CalendarDate> date;
    std::optional<TimeOfDay> time;
    // "2026-12-03T09:30": a "T" between digits; a "T" inside a word ("OCT", "SAT") is no split.
    auto const is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // The position tests come first and keep both neighbouring indexes inside the text. Once this
    // split is chosen, an unreadable time is refused and no other split is tried.
    if (auto const at = t.find('T'); at != std::string_view::npos && at > 0 && at + 1 < t.size() &&
                                     is_digit(t[at - 1]) && is_digit(t[at + 1])) {
        date = ZORV_TRY(parse_date(trimmed(t.substr(0, at)), locale));
        time = parse_time(trimmed(t.substr(at + 1)));
        if (!time) return tl::make_unexpected(invalid);
    } else {
        // Tries the spaces from the left and stops at the first whose whole remainder is a time.
        // In "2026/12/03 午後 3:00" that is "午後 3:00"; starting from the right would find "3:00" and
        // lose the marker.
        for (auto space = t.find(' '); space != std::string_view::npos; space = t.find(' ', space + 1)) {
            auto const rest = trimmed(t.substr(space + 1));
            auto const found = parse_time(rest);
            if (!found) continue;
            // The comma before the time, as in "Dec 3, 2026, 9:30 AM", is still at the end of the
            // date's part and is removed here.
            auto part = trimmed(t.substr(0, space));
            while (!part.empty() && part.back() == ',') part.remove_suffix(1);
            if (part.empty() || rest.empty()) break;
            date = ZORV_TRY(parse_date(part, locale));
            time = found;
            break;
        }
        // With no time split off, the text may be a date alone, which means midnight. A refusal by
        // parse_date is replaced by one that shows a date with a time.
        if (!date) {
            auto whole = parse_date(t, locale);
            if (!whole) {
                return tl::make_unexpected(in_curly_quotes(cell) + " isn't a date and time (try " +
                                           std::string(date_time_example(locale)) + ").");
            }
            date = *whole;
            time = TimeOfDay{};
        }
    }

    // Counts the wall clock's seconds as if it were UTC; local_instant takes the offset off and
    // carries the nanoseconds along.
    std::int64_t const local = zorv_core::format::day_number(*date) * 86'400 + time->hour * 3'600 + time->minute * 60 +
                               time->second;
    auto const instant = local_instant(local, time->nanosecond, zone);
    if (!in_range(instant)) return tl::make_unexpected(invalid);
    return instant;
}

std::string date_text(CalendarDate date) {
    char text[32];
    // The zero padding writes the year 999 as "0999", which numeric_form can read back.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// Writes UTC whatever zone the instant was read in, so the text can end in "Z".
std::string instant_text(Instant instant) {
    auto const utc = zorv_core::format::local_time(instant, Zone::utc());
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", utc.date.year, utc.date.month,
                               utc.date.day, utc.time.hour, utc.time.minute, utc.time.second);
    // The fraction is left out when it is zero and otherwise cut to milliseconds, the finest step
    // parse_seconds produces. `length` is where the next piece starts, over the terminating zero.
    if (utc.time.nanosecond != 0)
        length += std::snprintf(text + length, sizeof text - length, ".%03u", utc.time.nanosecond / 1'000'000);
    std::snprintf(text + length, sizeof text - length, "Z");
    return text;
}

}

/*
 * Cuts the rule line out of a zone file's bytes, parses it and works out which UTC offset it gives
 * at an instant. Parsing runs left to right through one shared reader: each step consumes what it
 * accepts, and a failure ends the whole parse, so the reader is never rewound. Offsets in the text
 * count west of UTC and are negated when stored, while boundary times keep their sign as written.
 */
#include "core/format/posix_zone.h"

#include <date/date.h>

namespace zorv_core::format {

namespace {

struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    // Gives '\0' at the end of the text, so the digit and letter loops stop there without a bounds
    // check of their own.
    char peek() const { return at < text.size() ? text[at] : '\0'; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }
    // Reads digits until the value passes `most`, which keeps it from overflowing on long input.
    // No digits, or a value above the limit, gives nothing.
    std::optional<int> number(int most) {
        std::size_t const start = at;
        int value = 0;
        while (peek() >= '0' && peek() <= '9' && value <= most)
            value = value * 10 + (text[at++] - '0');
        if (at == start || value > most)
            return std::nullopt;
        return value;
    }
};

bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "EST", or "<+1030>" for names with digits and signs.
bool zone_name(Reader& r) {
    if (r.take('<')) {
        while (!r.done() && r.peek() != '>')
            ++r.at;
        return r.take('>');
    }
    std::size_t const start = r.at;
    while (is_alpha(r.peek()))
        ++r.at;
    return r.at - start >= 3;
}

// [+-]hh[:mm[:ss]] in seconds, the sign as written.
std::optional<std::int32_t> clock(Reader& r) {
    bool const negative = r.take('-');
    if (!negative)
        r.take('+');
    auto h = r.number(167);
    if (!h)
        return std::nullopt;
    std::int32_t seconds = *h * 3600;
    // Minutes, then seconds, each optional, but seconds can only follow minutes. "5:30" gives 5 *
    // 3600 + 30 * 60 = 19800.
    for (int factor : {60, 1}) {
        if (!r.take(':'))
            break;
        auto part = r.number(59);
        if (!part)
            return std::nullopt;
        seconds += *part * factor;
    }
    return negative ? -seconds : seconds;
}

std::optional<PosixBoundary> boundary(Reader& r) {
    PosixBoundary b;
    if (r.take('M')) {
        auto m = r.number(12);
        // Each part is read only if the one before it succeeded, so checking the last one below
        // covers all three before they are dereferenced.
        auto w = m && r.take('.') ? r.number(5) : std::nullopt;
        auto d = w && r.take('.') ? r.number(6) : std::nullopt;
        if (!d || *m < 1 || *w < 1)
            return std::nullopt;
        b.month = *m, b.week = *w, b.weekday = *d;
    } else {
        bool const julian = r.take('J');
        auto n = r.number(365);
        if (!n || (julian && *n < 1))
            return std::nullopt;
        b.kind = julian ? PosixBoundary::Kind::JulianNoLeap : PosixBoundary::Kind::DayOfYear;
        b.day = *n;
    }
    // Without "/time" the default of 7200 seconds, 02:00, stays in place.
    if (r.take('/')) {
        auto time = clock(r);
        if (!time)
            return std::nullopt;
        b.time = *time;
    }
    return b;
}

// The first day of the boundary in `year`, as days since 1970-01-01.
std::int64_t boundary_day(PosixBoundary const& b, int year) {
    using namespace date;
    auto const y = date::year{year};
    if (b.kind == PosixBoundary::Kind::DayOfYear)
        return (sys_days{y / January / 1} + days{b.day}).time_since_epoch().count();
    if (b.kind == PosixBoundary::Kind::JulianNoLeap) {
        // This form never counts February 29, so in leap years days from 60 on move by one: day 60
        // is March 1 in every year.
        int const skip = y.is_leap() && b.day >= 60 ? 1 : 0;
        return (sys_days{y / January / 1} + days{b.day - 1 + skip}).time_since_epoch().count();
    }
    auto const month = date::month(static_cast<unsigned>(b.month));
    auto const wd = date::weekday(static_cast<unsigned>(b.weekday));
    // Week 5 means the last such weekday, which may be the fourth, so it cannot be looked up as a
    // fifth one.
    sys_days day = b.week == 5 ? sys_days{y / month / wd[last]} : sys_days{y / month / wd[static_cast<unsigned>(b.week)]};
    return day.time_since_epoch().count();
}

}

std::optional<PosixZone> parse_posix_zone(std::string_view rule) {
    Reader r{rule};
    if (!zone_name(r))
        return std::nullopt;
    auto standard = clock(r);
    if (!standard)
        return std::nullopt;
    PosixZone zone{-*standard, std::nullopt};  // POSIX offsets count west of UTC
    if (r.done())
        return zone;
    if (!zone_name(r))
        return std::nullopt;
    // Daylight time is one hour ahead of standard time unless the rule gives its own offset:
    // "EST5EDT" yields -18000 and -14400.
    PosixZone::Daylight daylight{zone.standard + 3600, {}, {}};
    if (r.peek() != ',') {
        auto offset = clock(r);
        if (!offset)
            return std::nullopt;
        daylight.offset = -*offset;
    }
    auto start = r.take(',') ? boundary(r) : std::nullopt;
    auto end = start && r.take(',') ? boundary(r) : std::nullopt;
    // A missing start also leaves `end` empty, so this one check covers both boundaries; text left
    // over after them rejects the rule.
    if (!end || !r.done())
        return std::nullopt;
    daylight.start = *start;
    daylight.end = *end;
    zone.daylight = daylight;
    return zone;
}

std::optional<std::string_view> tzif_footer(std::string_view file) {
    if (file.size() < 6 || file.substr(0, 4) != "TZif" || file[4] < '2' || file.back() != '\n')
        return std::nullopt;
    // The search starts before the final newline and finds the one that opens the footer. The
    // result is a view into `file`, so the caller must keep those bytes alive while using it.
    auto const start = file.rfind('\n', file.size() - 2);
    if (start == std::string_view::npos)
        return std::nullopt;
    return file.substr(start + 1, file.size() - start - 2);
}

std::int32_t posix_offset_at(PosixZone const& zone, std::int64_t unix_seconds) {
    if (!zone.daylight)
        return zone.standard;
    auto const& dst = *zone.daylight;
    // The year is taken in local standard time, and floor keeps instants before 1970 on the right
    // day, where plain division would round towards zero.
    auto const local_day = date::floor<date::days>(date::sys_seconds{std::chrono::seconds{unix_seconds + zone.standard}});
    int const year = int(date::year_month_day{local_day}.year());
    // Each boundary becomes UTC by subtracting the offset in force just before it. With -18000 and
    // -14400 and both changes at 02:00, daylight time starts at 07:00 UTC and ends at 06:00 UTC.
    std::int64_t const start = boundary_day(dst.start, year) * 86'400 + dst.start.time - zone.standard;
    std::int64_t const end = boundary_day(dst.end, year) * 86'400 + dst.end.time - dst.offset;
    // When the start falls later in the year than the end, as in the southern hemisphere, daylight
    // time wraps around New Year and covers both ends of the year. The start instant belongs to
    // daylight time, the end instant does not.
    bool const in_daylight = start < end ? unix_seconds >= start && unix_seconds < end
                                         : unix_seconds < end || unix_seconds >= start;
    return in_daylight ? dst.offset : zone.standard;
}

}

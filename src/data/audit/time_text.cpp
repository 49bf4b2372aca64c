// The time text and the CSV form of the log.
#include "data/audit/log.h"

#include "data/csv.h"

#include <cstdio>

namespace zorv_data::audit {

namespace {

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day count from 1970-01-01 (H. Hinnant's
// days-to-civil algorithm).
Civil civil_from_days(std::int64_t z) {
    // Counts from 0000-03-01 instead, so that a leap day falls at the end of its counted year. Day
    // 0 becomes 719468: era 4, day 135080 of that era, year 369, day 306 of that year, mp 10,
    // hence 1 January. January and February belong to the next civil year, so 1600 + 369 + 1 gives
    // 1970.
    z += 719468;
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    auto const doe = static_cast<unsigned>(z - era * 146097);
    unsigned const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned const mp = (5 * doy + 2) / 153;
    unsigned const day = doy - (153 * mp + 2) / 5 + 1;
    unsigned const month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t const year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// Rounds towards minus infinity, where plain division rounds towards zero. For -1 ms, utc gets
// second -1 and day -1, which leaves 86399 for of_day and the text 1969-12-31T23:59:59Z.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}

std::string utc(std::int64_t ms) {
    if (ms < earliest_utc_ms || ms > latest_utc_ms)
        return "";
    auto const seconds = floor_div(ms, 1000);
    auto const days = floor_div(seconds, 86400);
    auto const of_day = seconds - days * 86400;
    auto const date = civil_from_days(days);
    char text[64];
    // The sign is written apart because %04 would count it in the width: year -5 must read -0005,
    // not -005.
    std::snprintf(text, sizeof text, "%s%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", date.year < 0 ? "-" : "",
                  static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month, date.day,
                  static_cast<long long>(of_day / 3600), static_cast<long long>(of_day / 60 % 60),
                  static_cast<long long>(of_day % 60));
    return text;
}

std::string as_csv(std::span<AuditEntry const> entries) {
    std::vector<std::string> const header{"When (UTC)", "Who", "Member id", "Device", "What", "Hash"};
    auto out = csv::line(header);
    for (auto const& entry : entries) {
        // Must keep the header's order; a time outside utc's range leaves its field empty.
        std::vector<std::string> const fields{utc(entry.at_ms), entry.who.name, entry.who.id,
                                              entry.device,      described(entry.what), entry.hash};
        out += csv::line(fields);
    }
    return out;
}

}

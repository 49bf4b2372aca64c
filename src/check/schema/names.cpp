// The forms of names, dates and times that schema.ts may write.
#include "check/schema.h"

namespace zorv_check::schema {

namespace {
bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool letter(char c) { return lower(c) || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The value of `count` digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!digit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
}

bool is_table_name(std::string_view name) {
    if (name.empty() || !lower(name[0]))
        return false;
    for (char c : name)
        if (!lower(c) && !digit(c) && c != '_')
            return false;
    return true;
}

bool is_column_name(std::string_view name) {
    if (name.empty() || !letter(name[0]))
        return false;
    for (char c : name)
        if (!letter(c) && !digit(c) && c != '_')
            return false;
    return true;
}

int days_in_month(int year, int month) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
        default: return 31;
    }
}

bool is_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= days_in_month(year, month);
}

bool is_hour_and_minute(std::string_view text) {
    if (text.size() != 5 || text[2] != ':')
        return false;
    int hour = digits(text, 0, 2), minute = digits(text, 3, 2);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool is_iso_datetime(std::string_view text) {
    auto t = text.find('T');
    if (t == std::string_view::npos || !is_iso_date(text.substr(0, t)))
        return false;
    auto rest = text.substr(t + 1);
    auto zone_at = rest.find_first_of("+-Z");
    auto time = rest.substr(0, zone_at);
    if (!is_hour_and_minute(time.substr(0, 5)))
        return false;
    auto more = time.substr(5);
    if (!more.empty()) {
        if (more[0] != ':' || digits(more, 1, 2) < 0 || digits(more, 1, 2) > 59)
            return false;
        more = more.substr(3);
        if (!more.empty()) {
            if (more[0] != '.' || more.size() < 2)
                return false;
            for (char c : more.substr(1))
                if (!digit(c))
                    return false;
        }
    }
    if (zone_at == std::string_view::npos)
        return true;
    // The zone is "Z" alone or an offset of at most 14 hours: the space's table takes a
    // datetime only in a form SQLite reads, and a default it would refuse fails every row
    // that leaves the column out.
    auto zone = rest.substr(zone_at);
    if (zone == "Z")
        return true;
    return zone[0] != 'Z' && is_hour_and_minute(zone.substr(1)) && digits(zone, 1, 2) <= 14;
}

}

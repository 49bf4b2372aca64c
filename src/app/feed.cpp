/*
 * Reads the published list of updates from JSON, picks out the updates for a version or a span of
 * versions, and writes the list back as JSON. Published::read parses the text and passes the value
 * through read_published, read_update and read_day, turning a failure into one error. up_to and
 * between share newest_first, which filters, sorts and removes repeats; they return pointers into
 * `updates`, so the Published must outlive them unchanged.
 */
#include "app/feed.h"

#include "core/json/read.h"
#include "core/version_json.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zorv_mac::feed {

namespace json = zorv_core::json;
using zorv_core::format::CalendarDate;

namespace {

// "YYYY-MM-DD" naming a day of the calendar.
json::Read<CalendarDate> read_day(json::Value const& value) {
    auto const text = ZORV_TRY(json::read_string(value));
    // Returns -1 at the first character that isn't a digit, which can't be confused with a parsed
    // number. It doesn't check bounds, so the length test below must come first.
    auto const digits = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int const year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        std::chrono::year_month_day const ymd{std::chrono::year{year}, std::chrono::month(unsigned(month)),
                                              std::chrono::day(unsigned(day))};
        // The sign checks are needed beside ok(), since the calendar accepts negative years and a
        // year of -1 would pass. ok() refuses days that don't exist: "2023-02-29" has good digits
        // but is turned down.
        if (year >= 0 && month >= 0 && day >= 0 && ymd.ok())
            return CalendarDate{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
    }
    return zorv_core::make_unexpected(json::invalid_value(value, "a date YYYY-MM-DD"));
}

json::Read<Update> read_update(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Update"));
    Update update;
    update.version = ZORV_TRY(fields.required("version", zorv_core::version::read_version));
    update.released = ZORV_TRY(fields.required("released", read_day));
    update.notes = ZORV_TRY(fields.required("notes", json::read_string));
    return update;
}

// `newest` is taken as given and isn't compared with the versions in `updates`, whose order in the
// file doesn't matter.
json::Read<Published> read_published(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Published"));
    Published published;
    published.newest = ZORV_TRY(fields.required("newest", zorv_core::version::read_version));
    published.download = ZORV_TRY(fields.required("download", json::read_string));
    published.updates = ZORV_TRY(fields.required("updates", [](json::Value const& v) { return json::read_array(v, read_update); }));
    return published;
}

template<class Keep>
std::vector<Update const*> newest_first(std::vector<Update> const& updates, Keep keep) {
    std::vector<Update const*> kept;
    for (auto const& update : updates) {
        if (keep(update.version))
            kept.push_back(&update);
    }
    // unique removes only neighbours, so sorting comes first; a stable sort keeps equal versions
    // in file order, and the earliest entry wins. Versions 1, 3, 1 become 3 and the first 1.
    std::stable_sort(kept.begin(), kept.end(), [](Update const* a, Update const* b) { return a->version > b->version; });
    kept.erase(std::unique(kept.begin(), kept.end(), [](Update const* a, Update const* b) { return a->version == b->version; }),
               kept.end());
    return kept;
}

}

zorv_core::Result<Published> Published::read(std::string_view text) {
    auto published = json::parse(text).and_then(read_published);
    if (!published)
        return zorv_core::make_unexpected(zorv_core::Error::failed("updates.json doesn't read: " + published.error().to_string()));
    return std::move(published).value();
}

std::vector<Update const*> Published::up_to(Version version) const {
    return newest_first(updates, [&](Version v) { return v <= version; });
}

// Leaves out `from` and includes `to`: from 2 to 4 gives 4 and 3. When `from` is not below `to`,
// the result is empty.
std::vector<Update const*> Published::between(Version from, Version to) const {
    return newest_first(updates, [&](Version v) { return from < v && v <= to; });
}

json::Value to_json(Update const& update) {
    char day[16];
    // Zero padding restores the ten-character form read_day demands, so 5 March 2024 is written
    // "2024-03-05".
    std::snprintf(day, sizeof day, "%04d-%02u-%02u", int(update.released.year), unsigned(update.released.month),
                  unsigned(update.released.day));
    return json::Object{}
        .add("version", zorv_core::version::to_json(update.version))
        .add("released", std::string(day))
        .add("notes", update.notes);
}

json::Value to_json(Published const& published) {
    json::Array updates;
    for (auto const& update : published.updates)
        updates.push_back(to_json(update));
    return json::Object{}
        .add("newest", zorv_core::version::to_json(published.newest))
        .add("download", published.download)
        .add("updates", std::move(updates));
}

}

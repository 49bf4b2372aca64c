/*
 * Keeps the date settings for the application and works out the system's own on first need.
 * use_dates stores a set once it has a clock, and dates_of returns a copy of that set, or of the
 * cached defaults while none is stored. today_in then turns a clock reading and a zone into a day.
 */
#include "ui/controls/date_settings.h"

#include "core/format/moment.h"

#include "gui/app.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zorv_ui::controls {

namespace {

struct Installed {
    std::optional<Dates> dates;
    std::optional<Dates> defaults;  // read from the system once, on first need
};

std::int64_t wall_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}

Dates Dates::defaults() {
    Dates d;
    d.time_zone = date::system_zone().value_or(zorv_core::format::Zone::utc());
    d.now_seconds = wall_seconds;
    return d;
}

namespace date {

void use_dates(Dates dates, gui::App& app) {
    // Calling an empty std::function throws, so settings given without a clock get the wall clock
    // before they are stored.
    if (!dates.now_seconds)
        dates.now_seconds = wall_seconds;
    app.global<Installed>().dates = std::move(dates);
}

Dates dates_of(gui::App& app) {
    auto& installed = app.global<Installed>();
    if (installed.dates)
        return *installed.dates;
    // The cache means that a later change of TZ or of the system's zone goes unseen.
    if (!installed.defaults)
        installed.defaults = Dates::defaults();
    return *installed.defaults;
}

std::optional<zorv_core::format::Zone> system_zone() {
    std::string name;
    // An empty TZ counts as unset, and ":Europe/Paris" is read as "Europe/Paris". A name found
    // here is final: if it is unknown, /etc/localtime is not tried.
    if (char const* tz = std::getenv("TZ"); tz && *tz)
        name = tz[0] == ':' ? tz + 1 : tz;
    if (name.empty()) {
        std::error_code ec;
        auto const target = std::filesystem::read_symlink("/etc/localtime", ec).generic_string();
        // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Paris" gives
        // "Europe/Paris".
        if (auto at = target.find("zoneinfo/"); !ec && at != std::string::npos)
            name = target.substr(at + 9);
    }
    if (name.empty())
        return std::nullopt;
    auto zone = zorv_core::format::Zone::named(name);
    if (!zone)
        return std::nullopt;
    return *zone;
}

Day today_in(zorv_core::format::Zone const& zone, std::int64_t unix_seconds) {
    auto const local = zorv_core::format::local_time({unix_seconds, 0}, zone);
    return Day{local.date.year, local.date.month, local.date.day};
}

}

}

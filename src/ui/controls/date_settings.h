// date_settings: the app-wide date settings every date picker and calendar reads: the
// time zone, the first day of the week (1 Monday ... 7 Sunday) and the formatting locale,
// with the wall clock that gives today. Held as a global of the application.
#pragma once

#include "ui/controls/dates.h"

#include "core/format/locale.h"
#include "core/format/zone.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace gui {
class App;
}

namespace zorv_ui::controls {

struct Dates {
    zorv_core::format::Zone time_zone = zorv_core::format::Zone::utc();
    int first_weekday = 7;
    zorv_core::format::Locale locale;
    // Seconds since 1970 now; the system's wall clock by default.
    std::function<std::int64_t()> now_seconds;

    // The system's own zone (UTC when it cannot be read), Sunday first, English.
    static Dates defaults();
};

namespace date {

void use_dates(Dates dates, gui::App& app);
// The installed settings, or the defaults before any is installed.
Dates dates_of(gui::App& app);
// The system's zone by its name in TZ or /etc/localtime, if the database knows it.
std::optional<zorv_core::format::Zone> system_zone();
// The civil date of `unix_seconds` in `zone`.
Day today_in(zorv_core::format::Zone const& zone, std::int64_t unix_seconds);

}

}

// The bridge functions for the clock, formatting and the log. Formatting follows the
// app's locale and time zone; the first weekday is read at each call, since the window
// may change it while the app runs.
#include "runtime/app/bridge_groups.h"

#include "core/format/locale.h"
#include "core/format/moment.h"
#include "core/format/moment_text.h"
#include "core/format/number.h"
#include "core/format/zone.h"
#include "core/log.h"
#include "core/white_space.h"
#include "runtime/app/loop.h"
#include "runtime/bridge_arguments.h"

#include <cmath>
#include <limits>
#include <memory>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace format = zorv_core::format;

namespace {

namespace bridge = zorv_runtime::bridge_arguments;
using bridge::Arguments;
using bridge::Answer;

// What the formatting functions share: the app's time zone, looked up once.
struct Formats {
    // The zone is already resolved, with UTC standing in when the app's zone could not be found,
    // so the formatting functions need no check of their own.
    format::Zone zone;
    format::Locale locale;
};

format::Locale locale_of(Locale locale) {
    return locale == Locale::Japanese ? format::Locale::Japanese : format::Locale::English;
}

// A missing or non-numeric argument becomes NaN instead of an error, which leaves the formatter to
// decide how such a value is written.
double number_or_nan(json::Value const* value) {
    return bridge::number(value).value_or(std::numeric_limits<double>::quiet_NaN());
}

// Splits milliseconds into whole seconds and nanoseconds: 1234567 ms gives 1234 seconds and a rest
// of 567 ms, stored as 567000000.
format::Instant instant_of_ms(std::int64_t ms) {
    auto seconds = ms / 1000;
    auto rest = ms % 1000;
    return format::Instant{seconds, static_cast<std::int32_t>(rest * 1'000'000)};
}

Answer now(Loop& loop, Formats const&, Arguments const&) { return json::Value(loop.setup.clock->now_ms()); }

// Seconds with their fraction, then milliseconds: (seconds + nanoseconds / 10^9) x 1000.
Answer since_start(Loop& loop, Formats const&, Arguments const&) {
    // Whole seconds are split off before the conversion to double. An elapsed time of 2.5 s gives
    // 2 and 500000000, then 2.5, then 2500.
    auto const elapsed = loop.setup.clock->since_start();
    auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    auto const rest = elapsed - seconds;
    return json::Value((static_cast<double>(seconds.count()) + static_cast<double>(rest.count()) / 1e9) * 1000.0);
}

// The currency is passed untrimmed; a blank one is the locale's own.
Answer format_money(Loop&, Formats const& formats, Arguments const& arguments) {
    auto const* currency = bridge::argument(arguments, 2);
    std::string code = formats.locale == format::Locale::Japanese ? "JPY" : "USD";
    // Trimming serves only to test for blankness: "  " keeps the default code, while " EUR " is
    // handed on with its spaces.
    if (currency && currency->string() && !zorv_core::white_space::trimmed(*currency->string()).empty())
        code = *currency->string();
    return json::Value(format::money(code, number_or_nan(bridge::argument(arguments, 1))));
}

// Takes no account of the app's locale: only the number reaches the formatter.
Answer format_number(Loop&, Formats const&, Arguments const& arguments) {
    return json::Value(format::number(number_or_nan(bridge::argument(arguments, 1))));
}

// Shared by formatDate and formatRelative. A missing first argument is read as null, and the error
// of from_json becomes the function's answer.
zorv_core::Result<format::Moment, std::string> moment_of(Arguments const& arguments) {
    return format::Moment::from_json(bridge::value_or_null(arguments, 1));
}

// The moment is checked first, then the style, then the zone, so a call with several mistakes
// reports the earliest of these.
Answer format_date(Loop&, Formats const& formats, Arguments const& arguments) {
    auto moment = ZORV_TRY(moment_of(arguments));
    auto const* style_argument = bridge::argument(arguments, 2);
    // A style that is missing or not text falls back to "short", but text outside the three names
    // is refused, the empty text included.
    std::string style = style_argument && style_argument->string() ? *style_argument->string() : "short";
    if (style != "short" && style != "long" && style != "time")
        return tl::make_unexpected("\"" + style + "\" is not a date style: use \"short\", \"long\" or \"time\"");
    auto const* zone_argument = bridge::argument(arguments, 3);
    // Without a zone name, or with an empty one, the app's own zone is used. A name that is given
    // but unknown is an error here, unlike the app's zone, which falls back to UTC at start.
    if (!zone_argument || !zone_argument->string() || zone_argument->string()->empty())
        return json::Value(format::date(moment, style, formats.locale, formats.zone));
    auto zone = format::Zone::named(*zone_argument->string());
    if (!zone)
        return tl::make_unexpected("\"" + *zone_argument->string() +
                                   "\" is not a time zone: use an IANA name such as \"Europe/London\" or \"America/New_York\"");
    return json::Value(format::date(moment, style, formats.locale, *zone));
}

Answer format_relative(Loop& loop, Formats const& formats, Arguments const& arguments) {
    auto moment = ZORV_TRY(moment_of(arguments));
    // The present is read from the loop's clock, the same source as the script's now, so both
    // agree on what time it is.
    auto const now = instant_of_ms(loop.setup.clock->now_ms());
    return json::Value(format::relative(moment, now, formats.locale, formats.zone));
}

// [{day, short, long}] from the person's first weekday; scripts count Sunday as day 0.
Answer format_weekdays(Loop& loop, Formats const& formats, Arguments const&) {
    // The range is checked before the cast, since weeks_on is a plain number: 0 or 9 gives a week
    // that starts on Sunday.
    auto const first = loop.setup.weeks_on >= 1 && loop.setup.weeks_on <= 7 ? static_cast<format::Weekday>(loop.setup.weeks_on)
                                                                            : format::Weekday::Sunday;
    json::Array week;
    // The days come in week order while the day number stays tied to the weekday. The remainder by
    // 7 turns 7 into 0 and leaves 1 to 6 as they are.
    for (auto weekday : format::week_from(first))
        week.emplace_back(json::Object{}
                              .add("day", static_cast<int>(weekday) % 7)
                              .add("short", format::weekday_short_name(weekday, formats.locale))
                              .add("long", format::weekday_name(weekday, formats.locale)));
    return json::Value(std::move(week));
}

// Names are matched exactly; a level that is missing, not text or unknown, such as "info" or
// "WARN", is logged as Info.
zorv_core::log::Level level_of(json::Value const* level) {
    using zorv_core::log::Level;
    auto const* name = level ? level->string() : nullptr;
    if (name && *name == "error")
        return Level::Error;
    if (name && *name == "warn")
        return Level::Warning;
    if (name && *name == "debug")
        return Level::Debug;
    return Level::Info;
}

// One record under the target zorv_runtime::app, "{app}: {message}"; never fails.
Answer log(Loop& loop, Formats const&, Arguments const& arguments) {
    auto const level = level_of(bridge::argument(arguments, 1));
    // Leaves before the message is read or joined, so a disabled level costs no string building.
    if (!zorv_core::log::is_enabled(level))
        return json::Value(nullptr);
    auto const* message = bridge::argument(arguments, 2);
    // A message that is not text is logged as empty, so the record still appears with the app's
    // name.
    std::string_view text = message && message->string() ? std::string_view(*message->string()) : std::string_view();
    zorv_core::log::write(level, "[zorv_runtime::app] " + loop.setup.app + ": " + std::string(text));
    return json::Value(nullptr);
}

}

// Resolves zone and locale once, then installs the functions. An unknown zone does not stop the
// app: it is logged as a warning and UTC is used.
zorv_core::Result<void, ScriptError> expose_format(Loop& loop) {
    auto zone = format::Zone::named(loop.setup.zone);
    if (!zone)
        zorv_core::log::warn("zorv-runtime: app " + loop.setup.app + " formats in UTC: " + zone.error().to_string());
    // Each closure holds a share of this one constant object, so it lives as long as the functions
    // that read it and need not be stored in the loop.
    auto formats = std::make_shared<Formats const>(
        Formats{zone ? *zone : format::Zone::utc(), locale_of(loop.setup.locale)});
    using Function = Answer (*)(Loop&, Formats const&, Arguments const&);
    std::pair<char const*, Function> const functions[] = {
        {"now", now},
        {"sinceStart", since_start},
        {"formatMoney", format_money},
        {"formatNumber", format_number},
        {"formatDate", format_date},
        {"formatRelative", format_relative},
        {"formatWeekdays", format_weekdays},
        {"log", log}};
    // The engine lives inside the loop, so the loop outlives every call of these.
    for (auto [name, function] : functions)
        ZORV_TRY(loop.engine->expose(
            name, [at = &loop, formats, function](Arguments arguments) { return function(*at, *formats, arguments); }));
    return {};
}

}

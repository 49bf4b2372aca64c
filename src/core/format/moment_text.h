// moment_text: moments and calendar dates written for people in English or Japanese:
// times of day, short and long dates, month headings, weekday initials and relative
// phrases ("3 days ago", "2時間後"). The current time is always a parameter.
#pragma once

#include "core/format/locale.h"
#include "core/format/moment.h"

#include <array>
#include <string>
#include <string_view>

namespace zorv_core::format {

// "1:05 PM" / "13:05".
std::string clock_time(TimeOfDay time, Locale locale);
inline std::string time_of_day(TimeOfDay time, Locale locale) { return clock_time(time, locale); }
// "Jan 5, 2025" / "2025/01/05".
std::string short_date(CalendarDate date, Locale locale);
inline std::string day(CalendarDate date, Locale locale) { return short_date(date, locale); }
// "Jan 5, 2025, 1:05 PM" / "2025/01/05 13:05".
std::string day_and_time(DateTime const& date_time, Locale locale);
// "January 2025" / "2025年1月".
std::string month_and_year(CalendarDate date, Locale locale);
// "Sunday, January 5, 2025" / "2025年1月5日(日)".
std::string long_date(CalendarDate date, Locale locale);

// Style "time" of an instant gives its clock time in the zone; "long" the long date;
// anything else (and "time" of a calendar date) the short date.
std::string date(Moment const& moment, std::string_view style, Locale locale, Zone const& zone);

// "Mo" … "Su" / "月" … "日".
std::string_view weekday_initials(Weekday weekday, Locale locale);
// "Monday" … "Sunday" / "月曜日" … "日曜日".
std::string weekday_name(Weekday weekday, Locale locale);
// "Mon" … "Sun" / "月" … "日".
std::string_view weekday_short_name(Weekday weekday, Locale locale);
// Seven weekdays from `first`, wrapping from Sunday to Monday.
std::array<Weekday, 7> week_from(Weekday first);

// "just now", "in 30 minutes", "yesterday", "2 weeks ago", "3日後", …; today is the
// local date of `now` in the zone.
std::string relative(Moment const& moment, Instant now, Locale locale, Zone const& zone);

}

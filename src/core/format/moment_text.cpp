/*
 * Turns calendar dates and times of day into English or Japanese text, with separators and field
 * order chosen by locale. The larger forms are joined from the smaller ones, so a change to the
 * short date or the clock time also shows in the combined text. Only the function that takes a
 * moment needs a zone; the others write the fields they are given.
 */
#include "core/format/moment_text.h"

#include <cstdlib>

namespace zorv_core::format {

namespace {

// Looked up with month - 1, so callers must pass a month from 1 to 12; nothing here checks it.
constexpr std::array<std::string_view, 12> month_names{
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> weekday_names{
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 7> english_initials{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
constexpr std::array<std::string_view, 7> japanese_initials{"月", "火", "水", "木", "金", "土", "日"};

// Pads on the left and never cuts: 5 at width 2 gives "05", 12345 at width 4 stays whole. A minus
// sign would count towards the width, which is why year_text passes the absolute value and adds
// the sign itself.
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// %Y: at least four digits, a minus sign before years below zero.
std::string year_text(int year) { return (year < 0 ? "-" : "") + padded(std::abs(year), 4); }

// Weekday values run from 1 for Monday to 7 for Sunday, matching the order of the tables above.
std::size_t index_of(Weekday weekday) { return static_cast<std::size_t>(weekday) - 1; }

}

std::string clock_time(TimeOfDay time, Locale locale) {
    if (locale == Locale::Japanese)
        return std::to_string(time.hour) + ":" + padded(time.minute, 2);
    // Hours 0 and 12 both leave remainder 0 and are written as 12, so 0:05 becomes "12:05 AM" and
    // 12:05 becomes "12:05 PM".
    int const hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    return std::to_string(hour) + ":" + padded(time.minute, 2) + (time.hour < 12 ? " AM" : " PM");
}

std::string short_date(CalendarDate date, Locale locale) {
    if (locale == Locale::Japanese)
        return year_text(date.year) + "/" + padded(date.month, 2) + "/" + padded(date.day, 2);
    return std::string(month_names[date.month - 1].substr(0, 3)) + " " + std::to_string(date.day) + ", " + year_text(date.year);
}

std::string day_and_time(DateTime const& date_time, Locale locale) {
    std::string_view const between = locale == Locale::Japanese ? " " : ", ";
    return short_date(date_time.date, locale) + std::string(between) + clock_time(date_time.time, locale);
}

std::string month_and_year(CalendarDate date, Locale locale) {
    if (locale == Locale::Japanese)
        return year_text(date.year) + "年" + std::to_string(date.month) + "月";
    return std::string(month_names[date.month - 1]) + " " + year_text(date.year);
}

std::string long_date(CalendarDate date, Locale locale) {
    auto const weekday = index_of(weekday_of(date));
    if (locale == Locale::Japanese) {
        return year_text(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日(" +
               std::string(japanese_initials[weekday]) + ")";
    }
    return std::string(weekday_names[weekday]) + ", " + std::string(month_names[date.month - 1]) + " " +
           std::to_string(date.day) + ", " + year_text(date.year);
}

std::string date(Moment const& moment, std::string_view style, Locale locale, Zone const& zone) {
    // A calendar date has no time of day, so its pointer is null and even style "time" goes on to
    // the date forms below.
    if (auto const* instant = std::get_if<Instant>(&moment.value); instant && style == "time")
        return clock_time(local_time(*instant, zone).time, locale);
    auto const local = Moment::date_in(moment, zone);
    return style == "long" ? long_date(local, locale) : short_date(local, locale);
}

// The view points into the constant tables, so it stays valid after the call.
std::string_view weekday_initials(Weekday weekday, Locale locale) {
    return (locale == Locale::Japanese ? japanese_initials : english_initials)[index_of(weekday)];
}

std::string weekday_name(Weekday weekday, Locale locale) {
    if (locale == Locale::Japanese)
        return std::string(japanese_initials[index_of(weekday)]) + "曜日";
    return std::string(weekday_names[index_of(weekday)]);
}

std::string_view weekday_short_name(Weekday weekday, Locale locale) {
    if (locale == Locale::Japanese)
        return japanese_initials[index_of(weekday)];
    // Cutting by bytes works because the English names are ASCII; a Japanese initial is one
    // character of several bytes and is returned whole above.
    return weekday_names[index_of(weekday)].substr(0, 3);
}

std::array<Weekday, 7> week_from(Weekday first) {
    std::array<Weekday, 7> week{};
    for (std::size_t i = 0; i < week.size(); ++i)
        week[i] = static_cast<Weekday>((index_of(first) + i) % 7 + 1);
    return week;
}

}

// dates: the text of an imported cell read as a calendar date or as an instant, in the
// ways spreadsheets write them: ISO dates, slashes and dots (month first only in English),
// the Japanese forms with 年, 月 and 日, the eras of the modern Japanese calendar (kanji or
// letter), English month names with or without a weekday, and times with seconds, AM and
// PM, 午前 and 午後, or 時, 分 and 秒. A date and time without an offset is local time in the
// zone given. Every refusal is a sentence quoting the text.
#pragma once

#include "core/format/locale.h"
#include "core/format/moment.h"
#include "core/format/zone.h"
#include "core/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::import::values {

using zorv_core::format::CalendarDate;
using zorv_core::format::Instant;
using zorv_core::format::Locale;
using zorv_core::format::TimeOfDay;
using zorv_core::format::Zone;

struct EraSpan {
    std::string_view kanji;
    std::string_view romanized;
    char letter;
    CalendarDate first;
    std::optional<CalendarDate> last;  // none for the current era
    int offset;                        // the western year of the era's year N is offset + N
};

// Full-width digits, "-", "/", ".", ",", ":" and the ideographic space as plain ones.
std::string normalize_date_chars(std::string_view text);

zorv_core::Result<CalendarDate, std::string> parse_date(std::string_view text, Locale locale);
std::optional<std::uint8_t> english_month(std::string_view word);

zorv_core::Result<CalendarDate, std::string> build_date(int year, int month, int day, std::string_view text);
zorv_core::Result<CalendarDate, std::string> build_era_date(EraSpan const& era, int era_year, int month, int day,
                                                            std::string_view text);
// The era year of a run of digits; nothing for no digits; a sentence for 0 or past 32767.
zorv_core::Result<std::optional<int>, std::string> parse_era_offset(std::string_view text, EraSpan const& era,
                                                                   std::string_view cell);

std::optional<TimeOfDay> parse_time(std::string_view text);
struct Seconds {
    std::uint8_t second = 0;
    std::uint32_t nanosecond = 0;
    friend bool operator==(Seconds const&, Seconds const&) = default;
};
std::optional<Seconds> parse_seconds(std::string_view text);

// A datetime cell: a timestamp with its offset, or a date and time (or a date alone, at
// midnight) in `zone`, a skipped local time read with the offset before the change and a
// repeated one as the earlier instant.
zorv_core::Result<Instant, std::string> parse_date_time(std::string_view text, Zone const& zone, Locale locale);

// The stored forms: "2026-12-03", and "2026-12-03T09:30:00Z" or "…T09:30:00.500Z".
std::string date_text(CalendarDate date);
std::string instant_text(Instant instant);

}

/*
 * Checks the text shown for a value in the preview, which depends on the value, the kind of its
 * column, the locale and the time zone. One helper fills in English and UTC, so a case names just
 * what differs. The labels for column kinds are checked beside it.
 */
#include "data/import/values/preview_text.h"

#include "core/format/number.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::import::values;
using zorv_core::format::Locale;
using zorv_core::format::Zone;
using zorv_core::json::Value;
using zorv_data::catalog::ColumnKind;
using zorv_data::catalog::KindType;

std::string shown(Value value, ColumnKind kind, Locale locale = Locale::English, std::string_view zone = "UTC") {
    // The zone name must be a known one, since the result is dereferenced here.
    return format_preview_value(value, kind, locale, *Zone::named(zone));
}

TEST(ImportPreviewText, ValuesAreShownAsTheSheetReadsThem) {
    EXPECT_EQ(shown(Value(nullptr), ColumnKind{KindType::Integer, ""}), "\xE2\x80\x94");
    EXPECT_EQ(shown(Value(true), ColumnKind{KindType::Boolean, ""}), "Yes");
    EXPECT_EQ(shown(Value(true), ColumnKind{KindType::Json, ""}), "true");
    EXPECT_EQ(shown(Value(1234567), ColumnKind{KindType::Integer, ""}), "1,234,567");
    EXPECT_EQ(shown(Value(1200), ColumnKind::money("JPY")), zorv_core::format::money_minor(1200, "JPY"));
    // A fraction can't be a count of minor units, so it is shown as a plain number.
    EXPECT_EQ(shown(Value(12.5), ColumnKind::money("JPY")), "12.5");
    EXPECT_EQ(shown(Value("2026-12-03"), ColumnKind{KindType::Date, ""}), "Dec 3, 2026");
    EXPECT_EQ(shown(Value("2026-12-03"), ColumnKind{KindType::Date, ""}, Locale::Japanese), "2026/12/03");
    // 00:30 UTC is 9:30 in Tokyo, nine hours ahead, on the same day.
    EXPECT_EQ(shown(Value("2026-12-03T00:30:00Z"), ColumnKind{KindType::Datetime, ""}, Locale::English, "Asia/Tokyo"),
              "Dec 3, 2026, 9:30 AM");
    EXPECT_EQ(shown(Value("2026-12-03T00:30:00Z"), ColumnKind{KindType::Datetime, ""}, Locale::Japanese, "Asia/Tokyo"),
              "2026/12/03 9:30");
    // Text keeps its quotes in a JSON column and loses them in a text column.
    EXPECT_EQ(shown(Value("abc"), ColumnKind{KindType::Json, ""}), "\"abc\"");
    EXPECT_EQ(shown(Value("abc"), ColumnKind{KindType::Text, ""}), "abc");
    EXPECT_EQ(shown(Value(zorv_core::json::Object{}.add("name", "a.png")), ColumnKind{KindType::File, ""}), "a.png");
    EXPECT_EQ(column_kind_label(ColumnKind::money("jpy")), "JPY");
    EXPECT_EQ(column_kind_label(ColumnKind{KindType::Datetime, ""}), "Date & time");
}

}

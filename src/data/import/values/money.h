// money: the text people type for an amount of money in a spreadsheet ("$1,234.50",
// "1,200円", "(12.00)", "USD 7") read into whole minor units of a money column's currency;
// and the number preparation that money and the number columns of an import share.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::import::values {

// Full-width digits, signs and marks as their plain forms; dashes and the long-vowel mark
// as "-"; the ideographic space as a space.
std::string normalize_number_chars(std::string_view text);

// The sign, the whole digits without thousands commas and "." with the fraction digits
// ("-1,234.50" gives "-1234.50"), or nothing when the text is no plain number.
std::optional<std::string> strip_thousands(std::string_view text);

// Minor units of `currency`, or the sentence naming the column and quoting the text.
zorv_core::Result<std::int64_t, std::string> parse_money(std::string_view text, std::string_view currency,
                                                         std::string_view column);

// The sentence when an export recorded another currency for the column than it has now.
std::optional<std::string> check_exported_currency(std::optional<std::string_view> exported, std::string_view currency,
                                                   std::string_view column);

}

/*
 * Checks how the text of a money cell becomes a signed count of minor units, or a sentence that
 * names the column and quotes the cell. The currency decides which signs and codes are accepted
 * and how many decimals fit. The smaller steps are tested apart from this: folding of full-width
 * characters, removal of thousands separators, and comparison of an export's currency with the
 * column's.
 */
#include "data/import/values/money.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::import::values;

struct MoneyCase {
    std::string_view currency, cell;
    std::variant<std::int64_t, std::string_view> expected;  // minor units, or the sentence
};

TEST(ImportMoney, CellsReadAsMinorUnitsOrRefuseWithASentence) {
    // The currency sets the scale: 1.5 in KWD is 1500, 5 in CNY is 500, and 1,200 in JPY stays
    // 1200. In USD, 92233720368547758.08 is 9223372036854775808 cents, one above the int64_t
    // maximum, while its negative is exactly the minimum. Some literals are split because a hex
    // escape would swallow a digit that follows it.
    MoneyCase const cases[] = {
        {"USD", "$1,234.50", 123450},
        {"USD", "US$ 12", 1200},
        {"USD", "(12.00)", -1200},
        {"USD", "$-12.50", -1250},
        {"USD", "-$12.50", -1250},
        {"USD", "--5", "Price takes USD, not \xE2\x80\x9C--5\xE2\x80\x9D."},
        {"USD", "(-5)", "Price takes USD, not \xE2\x80\x9C(-5)\xE2\x80\x9D."},
        {"usd", "usd 7", 700},
        {"usd", "7 cents", "Price takes USD, not \xE2\x80\x9C" "7 cents\xE2\x80\x9D."},
        {"AUD", "AUD 3", 300},
        {"AUD", "3 AUD", 300},
        {"AUD", "$3", "Price takes AUD, not \xE2\x80\x9C$3\xE2\x80\x9D."},
        {"AUD", "US$3", "Price takes AUD, not \xE2\x80\x9CUS$3\xE2\x80\x9D."},
        {"JPY", "\xC2\xA5" "1,200", 1200},
        {"JPY", "1,200\xE5\x86\x86", 1200},
        {"JPY", "\xEF\xBF\xA5\xEF\xBC\x91\xEF\xBC\x8C\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x90", 1200},
        {"JPY", "12.5", "Price is in JPY, which takes whole numbers, not \xE2\x80\x9C" "12.5\xE2\x80\x9D."},
        {"JPY", "\xE2\x82\xAC" "5", "Price is in JPY, not \xE2\x80\x9C\xE2\x82\xAC" "5\xE2\x80\x9D."},
        {"JPY", "5\xE5\x85\x83", "Price takes JPY, not \xE2\x80\x9C" "5\xE5\x85\x83\xE2\x80\x9D."},
        {"CNY", "\xC2\xA5" "5", 500},
        {"CNY", "5\xE5\x85\x83", 500},
        {"KRW", "5,000\xEC\x9B\x90", 5000},
        {"KWD", "1.5", 1500},
        {"EUR", "1.005", "Price takes up to 2 decimal places in EUR, not \xE2\x80\x9C" "1.005\xE2\x80\x9D."},
        {"EUR", "9,99", "Price takes EUR, not \xE2\x80\x9C" "9,99\xE2\x80\x9D."},
        {"USD", "92233720368547758.08", "Price is out of range: \xE2\x80\x9C" "92233720368547758.08\xE2\x80\x9D."},
        {"USD", "-92233720368547758.08", std::numeric_limits<std::int64_t>::min()},
        {"USD", "1234567890123456789012345678901234567890", "Price is out of range: \xE2\x80\x9C"
                                                          "1234567890123456789012345678901234567890\xE2\x80\x9D."},
        {"USD", ".5", 50},
        {"", "3.25", 325},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::string(c.cell));
        auto const got = parse_money(c.cell, c.currency, "Price");
        // The type held by expected selects the branch. The ASSERT lines return before a value is
        // read from a refusal or an error from a success.
        if (auto const* units = std::get_if<std::int64_t>(&c.expected)) {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, *units);
        } else {
            ASSERT_FALSE(got) << *got;
            EXPECT_EQ(got.error(), std::get<std::string_view>(c.expected));
        }
    }
}

TEST(ImportMoney, NumberPreparation) {
    EXPECT_EQ(strip_thousands("-1,234.50"), "-1234.50");
    EXPECT_EQ(strip_thousands("+12"), "12");
    EXPECT_EQ(strip_thousands(".5"), ".5");
    // A comma must be followed by groups of three digits, and a point needs digits after it,
    // though not before: .5 passes above and 1. fails.
    for (auto const bad : {"", "-", "1.", "1.2.3", "12,34", "1 234", "1,2345", ",123", "a1", "--1"})
        EXPECT_FALSE(strip_thousands(bad)) << bad;
    // The input is a full-width hyphen, a full-width 1, the long-vowel mark U+30FC and an
    // ideographic space; both dash-like characters become a plain minus.
    EXPECT_EQ(normalize_number_chars("\xEF\xBC\x8D\xEF\xBC\x91\xE3\x83\xBC\xE3\x80\x80"), "-1- ");
}

TEST(ImportMoney, AnExportsCurrencyMustBeTheColumns) {
    EXPECT_EQ(check_exported_currency("usd", "JPY", "Price"), "Price is in JPY, but this export keeps it in USD.");
    EXPECT_EQ(check_exported_currency(" jpy ", "JPY", "Price"), std::nullopt);
    // A blank currency counts as none given, so there is nothing to compare.
    EXPECT_EQ(check_exported_currency("  ", "JPY", "Price"), std::nullopt);
    EXPECT_EQ(check_exported_currency(std::nullopt, "JPY", "Price"), std::nullopt);
}

}

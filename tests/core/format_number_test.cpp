/*
 * Checks the text that people see for numbers and money, and the choice of locale from a language
 * tag. shortest_decimal gives the fewest digits that still identify a double, and number rounds
 * those digits to three decimals and groups them. money and money_minor take amounts in a
 * currency's smallest unit, place the point by money_fraction_digits and put currency_prefix in
 * front. The integer entry points are tested apart from the double ones because the ends of the
 * 64-bit range need care of their own.
 */
#include "core/format/digits.h"
#include "core/format/locale.h"
#include "core/format/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zorv_core::format;

// Rows made by python3: the plain form of repr(float) through Decimal, and the number
// rounded ROUND_HALF_UP to three decimals from those digits, grouped with ",".
// Random magnitudes from 1e-9 to 1e23 (seed 11), then chosen halfway and edge cases.
TEST(FormatNumber, ShortestDigitsAndRoundingMatchPython) {
    struct Case { double x; std::string_view plain; std::string_view number; };
    // Rounding works on the decimal digits, not on the binary value, so 2.0005 goes up to 2.001 as
    // a reader would expect. Halves go away from zero: -0.0005 gives -0.001. Trailing zeros are
    // then dropped, as in 6498.210228, which rounds to .210 and prints as .21, and a carry can
    // reach the integer part, as 0.9996 does to give 1.
    Case const cases[] = {
        {-0x1.244fb807bd7e3p+18, "299326.8754724247", "-299,326.875"},
        {0x1.18c267e869dafp+18, "287497.6235603941", "287,497.624"},
        {-0x1.a94e303d925c0p-11, "0.0008112057182156282", "-0.001"},
        {0x1.0aeae648059d5p+37, "143300282624.7018", "143,300,282,624.702"},
        {-0x1.13ecb4ede51bcp-20, "0.0000010278993687096071", "0"},
        {0x1.21283f638b2b9p-15, "0.00003447022643530057", "0"},
        {-0x1.5174f6845601cp+33, "11323174152.671928", "-11,323,174,152.672"},
        {0x1.93f39873ff136p+72, "7451590768792005000000", "7,451,590,768,792,005,000,000"},
        {0x1.448aaff33152dp+36, "87118511923.08272", "87,118,511,923.083"},
        {0x1.599dfa84b379cp-24, "0.00000008047025274878045", "0"},
        {0x1.8488c797c0d80p+63, "13998423269069030000", "13,998,423,269,069,030,000"},
        {-0x1.c2f8bb44400ddp+52, "7933576419213533", "-7,933,576,419,213,533"},
        {0x1.e860acb4ed5a7p+16, "125024.67463572939", "125,024.675"},
        {-0x1.3838824bcd29fp+25, "40923396.5921986", "-40,923,396.592"},
        {0x1.2c1e0311d84bap+23, "9834241.534853328", "9,834,241.535"},
        {-0x1.a4f9965b2426ep+18, "431078.3493128185", "-431,078.349"},
        {0x1.44ea37317669ep+13, "10397.276949811083", "10,397.277"},
        {-0x1.44efa867dc02dp+45, "44658886245248.35", "-44,658,886,245,248.35"},
        {-0x1.99a885ed4e3dbp+50, "1801696228751606.8", "-1,801,696,228,751,606.8"},
        {0x1.33b0372addb5fp-27, "0.00000000895490933292355", "0"},
        {-0x1.96235d180b4c2p+12, "6498.210228008395", "-6,498.21"},
        {0x1.23f9254de7c2bp+11, "2335.7858037497112", "2,335.786"},
        {0x1.20a33ca5700bap+60, "1299908386585885200", "1,299,908,386,585,885,200"},
        {0x1.bd2d8de8fce11p-8, "0.006792876382849326", "0.007"},
        {-0x1.0b71ab01d8f25p+20, "1095450.687951037", "-1,095,450.688"},
        {0x1.a7c8c77fd2f96p+14, "27122.194823547812", "27,122.195"},
        {-0x1.d08b7c98a2818p+52, "8172359777921048", "-8,172,359,777,921,048"},
        {-0x1.e2ae7e08d5583p+5, "60.33520132924152", "-60.335"},
        {-0x1.5f6c402debc73p+5, "43.92785678745067", "-43.928"},
        {0x1.9b2f3ad1bf56fp+50, "1808408517213531.8", "1,808,408,517,213,531.8"},
        {0x1.5441c20f00aa3p-16, "0.00002028088971074239", "0"},
        {-0x1.3415b5d96cb12p-29, "0.000000002241611990396159", "0"},
        {0x1.c643a72baa1e8p+54, "31966006174451616", "31,966,006,174,451,616"},
        {0x1.865a8b3340f0fp+42, "6706225270019.765", "6,706,225,270,019.765"},
        {0x1.95d02acbacb60p+17, "207776.3343406571", "207,776.334"},
        {0x1.ca2b25f8db5b2p+74, "33806871801991017000000", "33,806,871,801,991,017,000,000"},
        {-0x1.96a06f3b0d7f5p+14, "26024.108623705764", "-26,024.109"},
        {-0x1.66f3864b7b280p-18, "0.0000053487907041126085", "0"},
        {0x1.459556fffab02p+75, "48047623150139316000000", "48,047,623,150,139,316,000,000"},
        {-0x1.b84a585923f5bp-2, "0.4299711040884994", "-0.43"},
        {0x1.f9db22d0e5604p-4, "0.1235", "0.124"},
        {0x1.0010624dd2f1bp+1, "2.0005", "2.001"},
        {0x1.b1ae4d6e2ef50p+69, "1000000000000000000000", "1,000,000,000,000,000,000,000"},
        {0x1.52d02c7e14af6p+76, "100000000000000000000000", "100,000,000,000,000,000,000,000"},
        {0x1.d6f34540ccccdp+26, "123456789.0125", "123,456,789.013"},
        {-0x1.0624dd2f1a9fcp-11, "0.0005", "-0.001"},
        {0x1.3333333333333p-2, "0.3", "0.3"},
        {0x1.0000000000001p+53, "9007199254740994", "9,007,199,254,740,994"},
        {0x1.ffcb923a29c78p-1, "0.9996", "1"},
        {-0x1.2d687e4189375p+20, "1234567.891", "-1,234,567.891"},
        {0x1.34a0000000000p+10, "1234.5", "1,234.5"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.plain);
        auto const d = shortest_decimal(c.x);
        // `plain` has no minus sign even where x is negative, because shortest_decimal gives the
        // digits of the magnitude and number adds the sign. An empty fraction means a whole
        // number, which takes no point.
        EXPECT_EQ(d.fraction.empty() ? d.integer : d.integer + "." + d.fraction, c.plain);
        EXPECT_EQ(number(c.x), c.number);
    }
}

TEST(FormatNumber, HandlesTheEdgesOfTheDoubleRange) {
    // The expected bytes are an em dash in UTF-8, shown for values that have no digits to print.
    EXPECT_EQ(number(std::numeric_limits<double>::quiet_NaN()), "\xE2\x80\x94");
    EXPECT_EQ(number(-std::numeric_limits<double>::infinity()), "\xE2\x80\x94");
    // The sign is settled after rounding: -0.0004 rounds to zero, so no "-0" may appear.
    EXPECT_EQ(number(-0.0004), "0");
    EXPECT_EQ(number(-0.0), "0");
    EXPECT_EQ(number(2), "2");
    EXPECT_EQ(number(0.1234), "0.123");
    auto const tiny = shortest_decimal(std::numeric_limits<double>::denorm_min());
    // The smallest double has the shortest form 5e-324, which written out is 323 zeros and then a
    // 5.
    EXPECT_EQ(tiny.fraction.size(), 324u);
    EXPECT_EQ(tiny.fraction.back(), '5');
    auto const largest = number(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.substr(0, 8), "179,769,");
    // 309 digits make 103 full groups of three, so there are 102 commas and none in front.
    EXPECT_EQ(largest.size(), 309u + 102u);  // 309 digits and 102 commas
}

TEST(FormatNumber, IntegersGroupIncludingTheMostNegative) {
    struct Case { std::int64_t n; std::string_view text; };
    Case const cases[] = {
        {0, "0"}, {999, "999"}, {-1000, "-1,000"}, {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(integer(c.n), c.text);
    }
    EXPECT_EQ(group_thousands(""), "");
    // Six digits split evenly into groups, the case where a comma could wrongly land in front.
    EXPECT_EQ(group_thousands("123456"), "123,456");
}

TEST(FormatMoney, PlacesThePointByTheCurrencysMinorUnits) {
    struct Case { std::string_view code; double amount; std::string_view text; };
    // Amounts are rounded to whole minor units before the point is placed: 99999.5 becomes 100000,
    // and two digits for GBP give 1,000.00. Small amounts are padded with zeros, so 5 with four
    // digits is 0.0005. The strings are split after the symbol because a hex escape takes in every
    // hex digit that follows, and "\xA51" would be read as one escape. The KRW row is larger than
    // a 64-bit integer can hold.
    Case const cases[] = {
        {"USD", 123456, "$1,234.56"},
        {"usd ", -5, "-$0.05"},
        {"JPY", 1500, "\xC2\xA5" "1,500"},
        {"JPY", 1499.5, "\xC2\xA5" "1,500"},   // halves away from zero
        {"JPY", -1499.5, "-\xC2\xA5" "1,500"},
        {"EUR", 0.4, "\xE2\x82\xAC" "0.00"},
        {"EUR", -0.4, "\xE2\x82\xAC" "0.00"},  // no sign on a zero
        {"BHD", 1234, "BHD 1.234"},
        {"CNY", 100, "CN\xC2\xA5" "1.00"},
        {"", 100, "1.00"},
        {"chf", 250, "CHF 2.50"},
        {"CLF", 5, "CLF 0.0005"},
        {"KRW", 1e21, "\xE2\x82\xA9" "1,000,000,000,000,000,000,000"},
        {"GBP", 99999.5, "\xC2\xA3" "1,000.00"},
        {"USD", std::nan(""), "\xE2\x80\x94"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(money(c.code, c.amount), c.text);
    }
}

TEST(FormatMoney, MinorUnitsFromAnIntegerIncludingTheMostNegative) {
    EXPECT_EQ(money_minor(123456, "USD"), "$1,234.56");
    EXPECT_EQ(money_minor(-5, "usd"), "-$0.05");
    EXPECT_EQ(money_minor(0, "JPY"), "\xC2\xA5" "0");
    // The amount comes first here and the code second, the reverse of money. The full magnitude
    // must survive to the last digit: 9223372036854775808 with two digits ends in 758.08.
    EXPECT_EQ(money_minor(std::numeric_limits<std::int64_t>::min(), "EUR"), "-\xE2\x82\xAC" "92,233,720,368,547,758.08");
    EXPECT_EQ(money_minor(7, "OMR"), "OMR 0.007");
}

TEST(FormatMoney, FractionDigitsAndPrefixesByCode) {
    struct Case { std::string_view code; int digits; };
    // The code is trimmed of spaces and tabs and compared without regard to case. A text that is
    // not a known code, such as "EURO" or an empty one, falls back to two digits instead of
    // failing.
    Case const cases[] = {
        {"jpy", 0}, {"  JPY\t", 0}, {"XPF", 0}, {"KWD", 3}, {"UYW", 4},
        {"UYI", 2}, {"EURO", 2}, {"", 2}, {"US", 2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(money_fraction_digits(c.code), c.digits);
    }
    EXPECT_EQ(currency_prefix("GBP"), "\xC2\xA3");
    // A currency with no symbol of its own shows its code and a space. An empty code gives no
    // prefix at all, not a lone space.
    EXPECT_EQ(currency_prefix("CHF"), "CHF ");
    EXPECT_EQ(currency_prefix(""), "");
}

TEST(Locale, JapaneseOnlyForTheJaLanguage) {
    struct Case { std::string_view tag; Locale locale; };
    // What counts is the part before the first "-", "_" or "@", which must be exactly "ja" in
    // either case. So "en-JP" is English despite its region, "jpn" is not taken as a longer "ja",
    // and "-ja" has an empty language.
    Case const cases[] = {
        {"ja", Locale::Japanese}, {"JA-JP", Locale::Japanese}, {"ja_JP.UTF-8", Locale::Japanese},
        {"ja@calendar=japanese", Locale::Japanese}, {"jA", Locale::Japanese},
        {"jp", Locale::English}, {"jpn", Locale::English}, {"en-JP", Locale::English},
        {"", Locale::English}, {"j", Locale::English}, {"-ja", Locale::English},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Locale::from_tag(c.tag), c.locale);
    }
}

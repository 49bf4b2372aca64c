/*
 * Checks how number text is read, written, settled within limits and stepped. The reader accepts a
 * strict decimal grammar, and the writer must produce text that the reader turns back into the
 * same double. Settling and stepping both return an optional text, where nullopt means that the
 * field's text can stay as it is. Two tests take their rows from included tables.
 */
#include "ui/controls/number.h"

#include "fixtures/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zorv_ui::controls::NumberLimits;
using zorv_ui::controls::NumberText;
namespace number_field = zorv_ui::controls::number_field;

TEST(NumberText, ReadsTheGrammar) {
    using N = NumberText::Number;
    // A digit on either side of the point is enough, so "5." is 5 and ".5" is 0.5, but a lone
    // point or minus is no number. A leading plus, an exponent, a space and a thousands comma are
    // refused.
    struct Case {
        char const* text;
        NumberText::Read read;
    } const cases[] = {
        {"", NumberText::Empty{}}, {"5.", N{5}}, {".5", N{0.5}}, {"-0", N{-0.0}}, {"007", N{7}},
        {"-.25", N{-0.25}}, {"-", NumberText::NotANumber{}}, {".", NumberText::NotANumber{}},
        {"-.", NumberText::NotANumber{}}, {"1.2.3", NumberText::NotANumber{}}, {" 1", NumberText::NotANumber{}},
        {"+1", NumberText::NotANumber{}}, {"1e5", NumberText::NotANumber{}}, {"1,000", NumberText::NotANumber{}},
        {"--1", NumberText::NotANumber{}}, {"0.1", N{0.1}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NumberText::read(c.text), c.read) << c.text;
    // Doubles compare -0.0 and 0.0 as equal, so the row above can't show that the sign was kept.
    EXPECT_TRUE(std::signbit(std::get<N>(NumberText::read("-0")).value));
}

TEST(NumberText, HugeIsNotANumberButTinyIs) {
    // 400 nines lie far past the largest double, about 1.8e308, and are refused instead of being
    // read as infinity.
    EXPECT_EQ(NumberText::read(std::string(400, '9')), NumberText::Read{NumberText::NotANumber{}});
    // This is 1e-401, too small for any double. It reads as 0 and still counts as a number.
    std::string const tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(NumberText::read(tiny), NumberText::Read{NumberText::Number{0}});
    // 323 zeros and a 5 make 5e-324, the smallest double above zero, which must not collapse to 0.
    std::string const smallest = "0." + std::string(323, '0') + "5";
    EXPECT_EQ(NumberText::read(smallest), NumberText::Read{NumberText::Number{5e-324}});
    EXPECT_EQ(NumberText::read("-" + smallest), NumberText::Read{NumberText::Number{-5e-324}});
}

TEST(NumberField, PlainNumberMatchesPythonsShortestDigits) {
    struct Row {
        double value;
        char const* text;
    } const rows[] = {
#include "ui/controls/number_rows.inc"
    };
    for (auto const& r : rows) {
        auto const text = number_field::plain_number(r.value);
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(NumberText::read(text), NumberText::Read{NumberText::Number{r.value}}) << text;
        auto const point = text.find('.');
        // The count of places has to agree with the text: "0.25" has size 4 and its point at 1, so
        // 4 - 1 - 1 = 2.
        EXPECT_EQ(number_field::decimals(r.value), point == std::string::npos ? 0 : int(text.size() - point - 1));
    }
    // Zero loses its sign when written. Large and small values are written out in full, since the
    // reader refuses exponents.
    EXPECT_EQ(number_field::plain_number(-0.0), "0");
    EXPECT_EQ(number_field::plain_number(1e21), "1" + std::string(21, '0'));
    EXPECT_EQ(number_field::plain_number(1e-7), "0.0000001");
    EXPECT_EQ(number_field::decimals(5e-324), 324);
}

TEST(NumberLimits, Settles) {
    // Settling applies the minimum and maximum but not the step: "7" stays although the step is 5.
    // The fallback is used for unreadable text only, so "abc" with 3.5 gives "3.5", while "3" with
    // 9 stays. Empty text is left empty even with a fallback.
    NumberLimits const limits{0, 10, 5};
    struct Case {
        char const* text;
        std::optional<double> fallback;
        std::optional<std::string> settled;
    } const cases[] = {
        {"", 3, std::nullopt},  {"5.", {}, "5"},       {"-0", {}, "0"},      {"12", {}, "10"},
        {"-1", {}, "0"},        {"7", {}, std::nullopt}, {"abc", 3.5, "3.5"}, {"abc", {}, ""},
        {"0.50", {}, "0.5"},    {"3", 9, std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NumberLimits::settled(limits, c.text, c.fallback), c.settled) << c.text;
    EXPECT_EQ(NumberLimits::settled(NumberLimits{}, std::string(400, '9'), {}), "");
}

TEST(NumberField, NudgeRoundsTheSumHalfToEven) {
    using number_field::Nudge;
    struct Row {
        char const* text;
        double step;
        char const* result;
    } const rows[] = {
#include "ui/controls/nudge_rows.inc"
    };
    for (auto const& r : rows) {
        // nudged returns nullopt when the step changes nothing, so the row's own text is compared
        // in that case.
        auto const got = number_field::nudged(NumberLimits{{}, {}, r.step}, r.text, Nudge::Up);
        EXPECT_EQ(got.value_or(r.text), r.result) << r.text << " + " << r.step;
    }
    NumberLimits const limits{0, 1, 0.3};
    // 0.9 + 0.3 is 1.2, held to the maximum of 1. Likewise 0.1 - 0.3 falls below 0 and gives "0",
    // and the unreadable "x" steps from 0.
    EXPECT_EQ(number_field::nudged(limits, "0.9", Nudge::Up), "1");
    EXPECT_EQ(number_field::nudged(limits, "1", Nudge::Up), std::nullopt);
    EXPECT_EQ(number_field::nudged(limits, "0", Nudge::Down), std::nullopt);
    EXPECT_EQ(number_field::nudged(limits, "0.1", Nudge::Down), "0");
    EXPECT_EQ(number_field::nudged(limits, "x", Nudge::Up), "0.3");
    EXPECT_EQ(number_field::nudged(limits, "5", Nudge::Down), "1");  // above max steps down into it
    // A sum past the largest double changes nothing (it never writes "0"); a limit still holds it.
    NumberLimits const huge{{}, {}, 1e308};
    // 1.7e308 + 1e308 overflows to infinity. Without a limit there is no text for it, but a
    // maximum of 1.75e308 brings it back to a finite value.
    auto const largest = number_field::plain_number(1.7e308);
    EXPECT_EQ(number_field::nudged(huge, largest, Nudge::Up), std::nullopt);
    EXPECT_EQ(number_field::nudged(huge, "-" + largest, Nudge::Down), std::nullopt);
    EXPECT_EQ(number_field::nudged(NumberLimits{{}, 1.75e308, 1e308}, largest, Nudge::Up), number_field::plain_number(1.75e308));
    // The sum is rounded to the step's places through a text, which a decimal comma must not break.
    zorv_test::CommaNumbers comma;
    if (comma.ready()) {
        EXPECT_EQ(number_field::nudged(NumberLimits{{}, {}, 0.2}, "0.1", Nudge::Up), "0.3");
    }
}

}

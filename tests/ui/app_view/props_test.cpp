/*
 * Checks how loosely typed JSON props from an app become the typed values the widgets use, and how
 * some values are written back as JSON or text. Nearly every test parses a literal, passes it to a
 * reader or adapter and compares the result, with no window and no state shared between tests. The
 * cases dwell on wrong types, missing keys, numbers out of range and values that sit on a
 * boundary, where input is clamped, defaulted or left out and does not raise an error. Two
 * stateful or multi-step parts are covered as well: the queue that tells an app's echo from a new
 * value, and the settling of typed number text.
 */
#include "ui/app_view/adapters.h"
#include "ui/app_view/companions.h"
#include "ui/app_view/number_text.h"
#include "ui/app_view/printable.h"
#include "ui/app_view/props.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::app_view;
namespace json = zorv_core::json;
namespace kit = zorv_ui::kit;

// Bad JSON marks the test as failed but does not stop it: a default value is returned and the
// caller goes on.
json::Value parse(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : json::Value();
}

// The text must hold a JSON object, because the pointer is dereferenced unchecked. The object is
// copied out before the temporary value that owns it is gone.
json::Object object(std::string_view text) { return *parse(text).object(); }

kit::Layout layout_of(std::string_view text, bool dark = false) {
    auto theme = dark ? kit::Theme::built_in_dark() : kit::Theme::built_in_light();
    auto p = object(text);
    // The props and the theme are locals that outlive the reader, and only the finished layout
    // leaves this function. The colour is the app's own, which the "app-soft" check further down
    // relies on.
    return props::Reader(p, theme, gui::Hsla{0.1f, 0.5f, 0.5f, 1}).layout();
}

}

TEST(AppProps, LayoutReadsStepsSidesAndWords) {
    // Steps are rounded with halves going up and then held between 0 and 12, so 2.5 gives 3 and 40
    // gives 12.
    EXPECT_EQ(layout_of(R"({"gap": 2.5})").gap, 3);
    EXPECT_EQ(layout_of(R"({"gap": -2.5})").gap, 0);
    EXPECT_EQ(layout_of(R"({"gap": 40})").gap, 12);
    EXPECT_EQ(layout_of(R"({"gap": 1e300})").gap, 12);
    // A number in quotes does not count as a number here, and the gap stays unset instead of
    // becoming 0.
    EXPECT_FALSE(layout_of(R"({"gap": "4"})").gap);

    // The narrower prop wins whatever the order: left takes 6 from paddingLeft, right takes 2 from
    // paddingX, and top and bottom fall back to 4 from padding.
    auto sides = layout_of(R"({"padding": 4, "paddingX": 2, "paddingLeft": 6})");
    EXPECT_EQ(sides.padding_top, 4);
    EXPECT_EQ(sides.padding_right, 2);
    EXPECT_EQ(sides.padding_bottom, 4);
    EXPECT_EQ(sides.padding_left, 6);
    auto vertical = layout_of(R"({"paddingY": 3})");
    EXPECT_EQ(vertical.padding_top, 3);
    // A side that no prop mentions stays unset, which differs from a padding of 0.
    EXPECT_FALSE(vertical.padding_left);

    EXPECT_EQ(layout_of(R"({"columns": 0})").columns, 1);
    EXPECT_EQ(layout_of(R"({"columns": 30})").columns, 24);
    EXPECT_EQ(layout_of(R"({"columns": 2.5})").columns, 3);
    EXPECT_EQ(layout_of(R"({"width": -10})").width.kind, kit::SizeSpec::Kind::Px);
    // A negative width is still a width in pixels, held at 0, while minWidth further down passes
    // its negative number through unchanged.
    EXPECT_EQ(layout_of(R"({"width": -10})").width.px, 0);
    EXPECT_EQ(layout_of(R"({"width": "fill"})").width.kind, kit::SizeSpec::Kind::Fill);
    // Words are matched by exact case, so "Fill" is unknown and counts as no width given.
    EXPECT_EQ(layout_of(R"({"width": "Fill"})").width.kind, kit::SizeSpec::Kind::None);
    EXPECT_EQ(layout_of(R"({"minWidth": -10})").min_width, -10);
    // Grow takes a flag or a number: true means 1, false leaves it unset, and a negative number is
    // raised to 0.
    EXPECT_EQ(layout_of(R"({"grow": true})").grow, 1);
    EXPECT_FALSE(layout_of(R"({"grow": false})").grow);
    EXPECT_EQ(layout_of(R"({"grow": -1})").grow, 0);
    // Shrink has three states. Absent is unset and false is a real value, so the two must not be
    // merged.
    EXPECT_FALSE(layout_of("{}").shrink);
    EXPECT_EQ(layout_of(R"({"shrink": false})").shrink, false);
    EXPECT_EQ(layout_of(R"({"border": "strong"})").border, kit::BorderLine::Strong);
    EXPECT_EQ(layout_of(R"({"border": "line"})").border, kit::BorderLine::None);
    EXPECT_EQ(layout_of(R"({"direction": "ROW"})").direction, kit::Direction::Column);
    EXPECT_EQ(layout_of(R"({"direction": "row"})").direction, kit::Direction::Row);
    auto soft = layout_of(R"({"bg": "app-soft"})", true).background;
    ASSERT_TRUE(soft && std::holds_alternative<gui::Hsla>(*soft));
    // Only the alpha is checked: the soft background is a colour at 18% opacity in the dark theme.
    EXPECT_FLOAT_EQ(std::get<gui::Hsla>(*soft).a, 0.18f);
}

TEST(AppProps, ScalarsTextsAndFlags) {
    auto p = object(R"({"n": 3, "s": "3", "t": true, "f": 2.5, "st": "true", "big": 1e300})");
    auto theme = kit::Theme::built_in_light();
    props::Reader read(p, theme, {});
    // A text prop takes strings and numbers but refuses booleans. The looser scalar_text below
    // also turns booleans into text, and both refuse lists.
    EXPECT_EQ(read.text("n"), "3");
    EXPECT_EQ(read.text("s"), "3");
    EXPECT_FALSE(read.text("t"));
    EXPECT_EQ(props::scalar_text(p.find("t")), "true");
    EXPECT_EQ(props::scalar_text(p.find("f")), "2.5");
    // Flags are not coerced: the string "true" is not a set flag.
    EXPECT_FALSE(read.flag("st"));
    EXPECT_TRUE(read.flag("t"));
    EXPECT_FALSE(props::scalar_text(parse("[1]")));
    // Out-of-range numbers saturate instead of overflowing.
    EXPECT_EQ(props::saturate<std::int32_t>(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(props::saturate<std::uint8_t>(-5), 0);
    EXPECT_EQ(props::rounded_clamped(1e300, 1, 40), 40);
    // The value is finite as a double but too large for a float, and it must come out as the
    // largest float and not as infinity.
    EXPECT_EQ(read.number("big"), std::numeric_limits<float>::max());
}

TEST(AppProps, OptionsColumnsCellsAndSuggestions) {
    // Six entries give four options. The object without a value and the null are left out, and
    // plain scalars serve as both value and label.
    auto opts = adapters::options(*parse(R"(["a", 2, true, {"value": 3, "label": "Three"}, {"label": "x"}, null])").array());
    ASSERT_EQ(opts.size(), 4u);
    EXPECT_EQ(opts[1].value, "2");
    EXPECT_EQ(opts[2].label, "true");
    EXPECT_EQ(opts[3].value, "3");
    EXPECT_EQ(opts[3].label, "Three");

    auto columns = adapters::columns(*parse(R"([{"key": "amount", "align": "right", "width": 4}, "plain", {"label": "no key"}])").array());
    // Only the first entry has a key and counts as a column. Its label falls back to that key, and
    // its width of 4 is raised to 8.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].label, "amount");
    EXPECT_EQ(columns[0].align, kit::ColumnAlign::End);
    EXPECT_EQ(columns[0].width, 8);
    auto cells = adapters::row_cells(parse(R"({"amount": 12.5})"), columns);
    // A number stays a double in its cell, so it is not turned into text early. An object has no
    // cell form and gives an empty string.
    EXPECT_EQ(std::get<double>(cells[0]), 12.5);
    auto text_cells = adapters::row_cells(parse(R"({"amount": {"x": 1}})"), columns);
    EXPECT_EQ(std::get<std::string>(text_cells[0]), "");

    auto lists = adapters::suggestion_lists(*parse(R"([
        {"trigger": "@", "items": ["ann", 7, {"value": "v"}, {"label": true, "value": 5}]},
        {"trigger": "a b", "items": []}, {"trigger": 3}, {"trigger": "#"}])").array());
    // A trigger with a space and one that is not a string are left out. "#" stays although it has
    // no items, with an empty list of entries.
    ASSERT_EQ(lists.size(), 2u);
    // Four items give three entries: the object with a value but no label is dropped, so index 2
    // is the one labelled true.
    ASSERT_EQ(lists[0].entries.size(), 3u);
    EXPECT_EQ(lists[0].entries[1].label, "7");
    EXPECT_EQ(lists[0].entries[1].value, "7");
    EXPECT_EQ(lists[0].entries[2].label, "true");
    EXPECT_EQ(lists[0].entries[2].value, "5");
    EXPECT_TRUE(lists[1].entries.empty());
    EXPECT_EQ(json::compact(adapters::picked_value({"@", "v", "l"})), R"({"trigger":"@","value":"v","label":"l"})");
}

TEST(AppProps, PicturePathsStayInsideTheAppFolder) {
    std::filesystem::path folder = "/apps/todo";
    // An expected nullopt means that the source must be refused and no path returned.
    struct Case { char const* src; std::optional<std::string> path; };
    Case const cases[] = {
        {R"("img/a.png")", "/apps/todo/img/a.png"},
        {R"("./a.png")", "/apps/todo/./a.png"},
        {R"("../secret.png")", std::nullopt},
        {R"("img/../../x")", std::nullopt},
        {R"("/etc/passwd")", std::nullopt},
        {R"(5)", std::nullopt},
        {R"({"hash": "nope"})", std::nullopt},  // an object with "hash" never falls back to a path
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.src);
        // The path is joined as written and not tidied, so "./a.png" keeps its dot. What counts
        // against "img/../../x" is that it climbs out of the folder as a whole.
        auto path = adapters::picture_of(parse(c.src), folder, nullptr);
        EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, c.path);
    }
    // Without a folder there is nothing to resolve against, so even a harmless relative path gives
    // no picture.
    EXPECT_FALSE(adapters::picture_of(parse(R"("a.png")"), std::nullopt, nullptr));
}

TEST(AppEchoQueue, KeepsTheLatest64AndDropsWhatAnEchoPassed) {
    EchoQueue<int> queue;
    for (int i = 0; i < 65; ++i)
        queue.push(i);
    // 65 values went in, 0 to 64. The oldest was pushed out, which leaves 1 at the front.
    EXPECT_EQ(queue.reported.size(), 64u);
    EXPECT_EQ(queue.reported.front(), 1);
    EXPECT_FALSE(queue.take_echo(0));  // pushed out: not an echo, and the app's own value empties the queue
    EXPECT_TRUE(queue.reported.empty());
    for (int i : {1, 2, 3})
        queue.push(i);
    // An echo of 2 also settles the older 1, since the app has evidently moved past it. Only 3,
    // reported later, is still awaited.
    EXPECT_TRUE(queue.take_echo(2));
    EXPECT_EQ(queue.reported, (std::deque<int>{3}));
}

TEST(AppNumberText, GrammarLimitsAndJsonForms) {
    using namespace number_text;
    // Empty text is a result of its own, apart from text that is no number, because an empty field
    // is a legitimate state.
    EXPECT_EQ(read(""), Read(Empty{}));
    // A trailing point is accepted, so the text stays valid while a fraction is being typed.
    EXPECT_EQ(read("12."), Read(Number{12}));
    EXPECT_EQ(read("-4.25"), Read(Number{-4.25}));
    for (auto bad : {"-", ".", "-.", "1.2.3", "1e5", "a", " 1", "+1"})
        EXPECT_EQ(read(bad), Read(NotANumber{})) << bad;
    // A point with no digits before it, and a fraction too small for a double's range,
    // are numbers too.
    EXPECT_EQ(read(".5"), Read(Number{0.5}));
    EXPECT_EQ(read("-.25"), Read(Number{-0.25}));
    EXPECT_EQ(read("0." + std::string(400, '0') + "1"), Read(Number{0}));
    // Too large is treated differently from too small: 1 followed by 400 zeros exceeds a double
    // and is refused, while the tiny fraction above becomes 0.
    EXPECT_EQ(read("1" + std::string(400, '0')), Read(NotANumber{}));

    // Limits given the wrong way round are swapped, so 10 and 0 become 0 to 10. A step of 0 or one
    // that is not a number becomes 1.
    auto l = limits(object(R"({"min": 10, "max": 0, "step": 0})"));
    EXPECT_EQ(l.min, 0);
    EXPECT_EQ(l.max, 10);
    EXPECT_EQ(l.step, 1);
    EXPECT_EQ(limits(object(R"({"step": "2"})")).step, 1);
    EXPECT_EQ(limits(object(R"({"step": 0.25})")).step, 0.25);

    Limits hundred{0.0, 100.0, 1};
    // Out of range is clamped, so "150" becomes "100". The last argument is the number to fall
    // back on when the text reads as none: "-" gives "7" with 7 and an empty text with nothing.
    EXPECT_EQ(settled(hundred, "150", 15.0), "100");
    EXPECT_EQ(settled(hundred, "-", std::nullopt), "");
    EXPECT_EQ(settled(hundred, "-", 7.0), "7");
    // Nullopt means that the text may stay as it is. That goes for a good number and for an empty
    // field, even when a number was held before.
    EXPECT_EQ(settled(hundred, "12", 12.0), std::nullopt);
    EXPECT_EQ(settled(hundred, "", 12.0), std::nullopt);

    EXPECT_EQ(json::compact(to_json(2.5)), "2.5");
    EXPECT_EQ(json::compact(to_json(3.0)), "3");
    EXPECT_EQ(json::compact(to_json(-4.0)), "-4");
    // Beyond 2 to the power of 53 a double no longer holds every whole number, so such a value
    // stays a double, while 3.0 is written as a plain "3".
    EXPECT_TRUE(std::holds_alternative<double>(to_json(9007199254740993.0).data));
    EXPECT_EQ(json::compact(to_json(std::nullopt)), "null");
    EXPECT_EQ(plain(0.1), "0.1");
    EXPECT_EQ(plain(1e21), "1000000000000000000000");
    // Large whole numbers in their shortest digits, not the double's exact integer.
    EXPECT_EQ(plain(12345678901234567890.0), "12345678901234567000");
    // Text can be rewritten although its value is in range: ".5" is put into the plain spelling
    // "0.5".
    EXPECT_EQ(settled(Limits{}, ".5", std::nullopt), "0.5");
}

TEST(AppPrintable, TablesEscapeCellsAndKeepRowsOnOneLine) {
    auto lines = printable::table(object(R"({
        "columns": [{"key": "name", "label": "Name"}, {"key": "n"}, {"key": {"x": 1}}],
        "rows": [{"name": "a|b\nc", "n": true}, {"name": null, "n": [1]}, 7]})"));
    // A bar is escaped and a line break becomes a space, or the cell would split its row. The
    // column with an object as key is gone, and null, a list and a row that is no object all leave
    // blank cells.
    EXPECT_EQ(lines, (std::vector<std::string>{"| Name | n |", "| --- | --- |", "| a\\|b c | true |", "|  |  |", "|  |  |"}));
    // Without columns each row still gives a line, made of an empty cell, so the table keeps its
    // three-line shape.
    EXPECT_EQ(printable::table(object(R"({"rows": [{}]})")), (std::vector<std::string>{"|  |", "||", "|  |"}));
}

TEST(AppProps, SliderScalesAndValues) {
    auto scale = adapters::slider_scale(object(R"({"min": 50, "max": 10, "step": 0})"));
    // A max below min is raised to min, so the range collapses to 50. This differs from the number
    // field's limits, which are swapped.
    EXPECT_EQ(scale.max, 50);
    EXPECT_EQ(scale.step, 1);
    auto plain = adapters::slider_scale(object("{}"));
    EXPECT_EQ(adapters::slider_value(object("{}"), plain).low, 0);
    auto range = adapters::slider_value(object(R"({"value": [80, 20]})"), plain);
    // A pair is sorted, so the ends may come in either order.
    EXPECT_EQ(range.low, 20);
    EXPECT_EQ(range.high, 80);
    auto one = adapters::slider_value(object(R"({"value": [5]})"), plain);
    // A list of one is not a range and not a single value either. It counts as no value and gives
    // the minimum, with no second end.
    EXPECT_EQ(one.low, 0);
    EXPECT_FALSE(one.high);
    // A range is written as a list and a single value as a bare number, so the app gets back the
    // shape it gave.
    EXPECT_EQ(json::compact(adapters::slider_json({2, 8.0})), "[2.0,8.0]");
    EXPECT_EQ(json::compact(adapters::slider_json({3.5, std::nullopt})), "3.5");
}

// A slider's value lands on min plus whole steps or on max itself, written with the step's
// decimals; the props are read at single precision, as the slider shows them.
TEST(AppProps, SliderValuesLandOnStepsOrOnMax) {
    struct Case {
        char const* props;
        double low;
        std::optional<double> high;
    };
    // With step 3 the stops are 0, 3, 6, 9 and also the max of 10. So 8 goes to 9, 10 stays, 11 is
    // clamped to 10, and in [10, 1] the 1 goes to 0 before the ends are sorted.
    for (auto const& c : std::vector<Case>{
             {R"({"max": 10, "step": 3, "value": 10})", 10, {}},
             {R"({"max": 10, "step": 3, "value": 11})", 10, {}},
             {R"({"max": 10, "step": 3, "value": 8})", 9, {}},
             {R"({"max": 1, "step": 0.1, "value": 0.3})", 0.3, {}},
             {R"({"max": 10, "step": 3, "value": [10, 1]})", 0, 10.0},
             {R"({"min": 1e300, "value": 5})", 5, {}},                // min too large for the slider: 0
             {R"({"max": 1e300, "value": 5})", 0, {}},                // max too large: max = min
             {R"({"max": 10, "step": 1e-40, "value": 2.5})", 3, {}},  // a subnormal step: 1
         }) {
        SCOPED_TRACE(c.props);
        auto const props = object(c.props);
        // The scale and the value are read from the same props, since the value is placed on the
        // steps of that scale.
        auto const value = adapters::slider_value(props, adapters::slider_scale(props));
        // Compared exactly on purpose. A 0.3 kept at single precision would widen to about
        // 0.30000001, so the case with step 0.1 passes only if the result is rounded to the step's
        // decimals.
        EXPECT_EQ(value.low, c.low);
        EXPECT_EQ(value.high, c.high);
    }
}

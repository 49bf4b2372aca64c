// The program's own formats under a decimal-comma desktop locale: JSON records, a theme's
// sizes and numbers read as in the C locale keep their decimal point.
#include "core/format/digits.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/theme/definition.h"

#include "fixtures/desktop_locale.h"

#include <gtest/gtest.h>

using namespace zorv_core;

// Under such a locale the C library's number functions write and expect a comma, which would
// corrupt stored JSON and cut 9.5 down to 9 in a theme.
TEST(DecimalComma, RecordsAndReadNumbersKeepTheirPoint) {
    for (char const* name : zorv_test::decimal_comma_locales) {
        zorv_test::DesktopLocale locale(name);
        if (!locale.ready())
            GTEST_SKIP() << name << " is not installed";
        SCOPED_TRACE(name);

        EXPECT_EQ(json::number_text(2.5), "2.5");
        EXPECT_EQ(json::number_text(-0.125), "-0.125");
        auto read = json::parse(R"({"w": 1.5, "h": 1e-3})");
        ASSERT_TRUE(read);
        // Numbers are written from their value, not their source text, so 1e-3 comes back as
        // 0.001.
        EXPECT_EQ(json::compact(*read), R"({"w":1.5,"h":0.001})");

        auto spec = theme::ThemeSpec::from_file(
            "soft", R"({"name":"Soft","corners":9.5,"textSize":12.5,)"
                    R"("light":{"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E"},)"
                    R"("dark":{"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"}})");
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->corners, 9.5f);
        EXPECT_EQ(spec->text_size, 12.5f);

        EXPECT_EQ(format::fixed_digits(612.5, 2), "612.50");
        struct Case {
            char const* text;
            double value;
            // In "1,5" parsing stops at the comma, giving 1 after one character. 2.5e-320 is below
            // the smallest normal double, yet its value and all eight characters must be kept.
            std::size_t read;  // characters taken
        } const cases[] = {{"1.5", 1.5, 3}, {"0.25e1", 2.5, 6}, {"1,5", 1, 1}, {"2.5e-320", 2.5e-320, 8}};
        for (auto const& c : cases) {
            char* end = nullptr;
            EXPECT_EQ(format::c_strtod(c.text, &end), c.value) << c.text;
            EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.read) << c.text;
        }
    }
}

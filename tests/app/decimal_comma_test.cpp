// The program's own files under a decimal-comma desktop locale: the settings file keeps a
// theme's fractional sizes through a save and a load, and the page style handed to the
// PDF writer gives its sizes in points with a decimal point.
#include "app/paper.h"
#include "app/preferences.h"

#include "fixtures/desktop_locale.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac {
namespace {

TEST(DecimalComma, SettingsFileAndPageStyleKeepTheirPoint) {
    for (char const* name : zorv_test::decimal_comma_locales) {
        zorv_test::DesktopLocale locale(name);
        if (!locale.ready())
            GTEST_SKIP() << name << " is not installed";
        SCOPED_TRACE(name);

        zorv_test::TempRoot root("decimal-comma");
        preferences::Preferences kept = preferences::Preferences::fresh();
        kept.theme.choice.id = "paper";
        zorv_core::theme::Adjustments sizes;
        sizes.corners = 4.5f;
        sizes.text_size = 12.5f;
        zorv_core::theme::ThemeChoice::adjust(kept.theme.choice, sizes);
        ASSERT_TRUE(kept.save(root.path));
        auto const bytes = zorv_test::file_bytes(root.path / "settings.json");
        EXPECT_NE(bytes.find("4.5"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("4,5"), std::string::npos) << bytes;
        EXPECT_EQ(preferences::Preferences::load(root.path), kept);

        EXPECT_EQ(paper::page_style(paper::page_setup(595.5, 842)).substr(0, 32), "@page { size: 595.50pt 842.00pt;");
    }
}

}
}

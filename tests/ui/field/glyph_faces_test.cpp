/*
 * Draws a field of mixed scripts with real fonts and checks that each glyph run in the display
 * list carries a font.
 */
#include "ui/field/text_field.h"

#include "fixtures/program_fonts.h"
#include "gui/headless/host.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using zorv_ui::field::TextField;

// With real fonts every glyph run of the field names the face its glyph ids belong to:
// a run without one is drawn as ink boxes.
TEST(FieldPaint, GlyphRunsCarryTheFacesTheyWereShapedWith) {
    ASSERT_TRUE(zorv_fixtures::register_program_fonts());
    gui::headless::Host host(std::make_shared<gui::PangoShaper>());
    std::optional<gui::Entity<TextField>> field;
    auto window = host.open({420, 60}, [&](gui::Window& w, gui::App& app) {
        // Created in the first build only, so the text set below survives later builds.
        if (!field)
            field = app.create(TextField::make(w));
        return gui::Element(gui::div().p(10).child(gui::div().w(400).child(gui::view(*field))));
    });
    window->run_until_idle();
    field->update(host.app(), [](TextField& tf, zorv_ui::field::Cx& cx) { tf.set_text("Geist 日本語 👍 café é ﬁ ½", cx); });
    window->run_until_idle();
    auto runs = window->display_list().all<gui::GlyphRunPrimitive>();
    // Without this the loop would pass on an empty display list.
    ASSERT_FALSE(runs.empty());
    std::size_t glyphs = 0;
    for (auto const* run : runs) {
        EXPECT_NE(run->font, nullptr) << run->family;
        glyphs += run->glyphs.size();
    }
    // The text has some 22 characters, spaces included, so 20 leaves room for a few that share a
    // glyph.
    EXPECT_GE(glyphs, 20u);
    // A picture to look at is written when the variable names a folder; otherwise the test leaves
    // no file.
    if (char const* dir = std::getenv("ZORV_TEST_PICTURES")) {
        auto png = window->png();
        ASSERT_TRUE(png);
        std::ofstream(std::string(dir) + "/field_glyphs.png", std::ios::binary)
            .write(reinterpret_cast<char const*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
}

/*
 * Tests FontsAhead, which registers a folder's font faces and readies a text shaper before the
 * application asks for them. Both tests read the shared font generation before calling
 * register_files and compare it afterwards, since a registration raises that number. The
 * comparison is always with an earlier reading, so no fixed starting value is assumed.
 */
#include "app/start/fonts_ahead.h"

#include "fixtures/temp_folder.h"
#include "gui/fonts.h"
#include "gui/text.h"
#include "ui/fonts/fonts.h"

#include <gtest/gtest.h>

namespace zorv_mac::start {
namespace {

TEST(FontsAhead, TheFacesRegisteredAheadAreNotRegisteredAgainAndTheShaperIsHandedOverOnce) {
    auto const folder = zorv_ui::fonts::default_folder();
    FontsAhead ahead(folder);
    auto shaper = ahead.take_shaper();
    ASSERT_TRUE(shaper);
    auto const generation = gui::font_generation();
    auto files = zorv_ui::fonts::face_files(folder);
    ASSERT_TRUE(files);
    EXPECT_TRUE(ahead.register_files(*files));
    EXPECT_EQ(gui::font_generation(), generation) << "a second registration would drop what the shaper has ready";

    gui::TextRun run;
    run.length = 5;
    // The single run spans the five bytes of "Hello", so the whole text is shaped with one style.
    auto line = shaper->shape_line("Hello", 13, std::span<gui::TextRun const>(&run, 1));
    EXPECT_GT(line.width, 0);
    EXPECT_EQ(line.fonts.size(), 1u);
    EXPECT_NE(ahead.take_shaper(), shaper) << "the readied shaper goes to one application";
}

TEST(FontsAhead, FacesThatFailedAheadAreToldAndFacesNotTriedAheadAreRegisteredThen) {
    zorv_test::TempFolder broken("fonts-ahead-broken");
    // The files carry the real face names, so face_files finds and reads them; only registration
    // rejects their contents.
    for (auto const& face : zorv_ui::fonts::faces())
        broken.write(std::string(face.file), "not a font");
    FontsAhead refused(broken.path);
    auto unreadable = zorv_ui::fonts::face_files(broken.path);
    ASSERT_TRUE(unreadable);
    auto const before = gui::font_generation();
    auto told = refused.register_files(*unreadable);
    ASSERT_FALSE(told);
    EXPECT_NE(told.error().to_string().find("not a font fontconfig can read"), std::string::npos) << told.error().to_string();
    EXPECT_EQ(gui::font_generation(), before) << "not tried a second time";

    zorv_test::TempFolder empty("fonts-ahead-empty");
    FontsAhead missing(empty.path);
    auto files = zorv_ui::fonts::face_files(zorv_ui::fonts::default_folder());
    ASSERT_TRUE(files);
    EXPECT_TRUE(missing.register_files(*files));
    // One step for the whole set of faces, and the refused set above added none.
    EXPECT_EQ(gui::font_generation(), before + 1) << "registered when asked";
}

}
}

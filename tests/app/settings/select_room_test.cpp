#include "screen.h"

#include "ui/fonts/fonts.h"

#include "gui/fonts.h"
#include "gui/pango_shaper.h"

#include <gtest/gtest.h>

#include <clocale>

namespace zorv_mac::settings::testing {
namespace {

gui::Point centre(gui::Bounds b) { return {b.left() + b.size.width / 2, b.top() + b.size.height / 2}; }

struct Drawn {
    std::optional<gui::Bounds> chevron;  // the icon drawn inside the trigger, as clipped there
    float text_right = 0;                // where the shown label's last glyph ends
    std::size_t glyphs = 0;              // of the shown label
    int chevron_ink = 0;                 // pixels of the chevron's box that are not the trigger's fill
};

// What the trigger of the select `id` draws: its icon (an image tinted as a mask) cut by
// the clips around it, and the right end of its label's glyphs.
Drawn trigger_drawing(Screen const& s, std::string const& id) {
    Drawn out;
    auto trigger = s.bounds(id);
    if (!trigger)
        return out;
    std::vector<gui::Bounds> clips;
    for (auto const& item : s.window->display_list().items) {
        if (auto const* clip = std::get_if<gui::PushClip>(&item)) {
            clips.push_back(clips.empty() ? clip->bounds : clips.back().intersect(clip->bounds));
        } else if (std::holds_alternative<gui::PopClip>(item)) {
            if (!clips.empty())
                clips.pop_back();
        } else if (auto const* image = std::get_if<gui::ImagePrimitive>(&item)) {
            if (image->tint && trigger->contains(centre(image->bounds)))
                out.chevron = clips.empty() ? image->bounds : clips.back().intersect(image->bounds);
        } else if (auto const* run = std::get_if<gui::GlyphRunPrimitive>(&item)) {
            if (!run->glyphs.empty() && trigger->contains(run->origin)) {
                out.text_right = std::max(out.text_right, run->origin.x + run->glyphs.back().x + run->glyphs.back().advance);
                out.glyphs += run->glyphs.size();
            }
        }
    }
    if (out.chevron) {
        auto raster = s.window->raster();
        auto fill = raster.pixel(static_cast<int>(trigger->left()) + 4, static_cast<int>(centre(*trigger).y));
        for (int y = static_cast<int>(out.chevron->top()); y < static_cast<int>(out.chevron->bottom()); ++y)
            for (int x = static_cast<int>(out.chevron->left()); x < static_cast<int>(out.chevron->right()); ++x)
                out.chevron_ink += raster.pixel(x, y) != fill;
    }
    return out;
}

// The week's select on the General page, with the real faces, in German and in the C
// locale, in a wide window and in one whose rows have less room than the select's 220 px:
// with room, the longest day's label shows whole (the select is wider than 220 px then);
// without, it is elided before the chevron, which is drawn whole inside the trigger. Read
// out, the select gives the label shown, not the stored value.
TEST(SettingsSelectRoom, TheLabelIsElidedBeforeItsChevron) {
    std::vector<std::filesystem::path> files;
    for (auto const& face : zorv_ui::fonts::faces())
        files.push_back(zorv_ui::fonts::default_folder() / face.file);
    ASSERT_TRUE(gui::register_font_files(files));
    struct BackToC {
        ~BackToC() { std::setlocale(LC_ALL, "C"); }
    } back_to_c;
    for (float width : {1280.f, 640.f})
        for (char const* locale : {"C", "de_DE.UTF-8"}) {
            if (!std::setlocale(LC_ALL, locale))
                continue;
            SCOPED_TRACE(locale + std::string(" at ") + std::to_string(static_cast<int>(width)));
            Screen s({width, 800}, std::make_shared<gui::PangoShaper>());
            s.model.first_weekday = zorv_core::format::Weekday::Wednesday;
            s.model.week_start = preferences::WeekStart::System;
            s.page = nav::SettingsPage::General;
            s.redraw();
            auto trigger = s.bounds("week-start");
            ASSERT_TRUE(trigger);
            auto drawn = trigger_drawing(s, "week-start");
            ASSERT_TRUE(drawn.chevron) << "the chevron is drawn";
            EXPECT_NEAR(drawn.chevron->size.width, 13, 0.01f) << "the whole chevron shows";
            EXPECT_NEAR(drawn.chevron->size.height, 13, 0.01f);
            EXPECT_LE(drawn.chevron->right(), trigger->right() - 1) << "inside the trigger's border";
            EXPECT_GT(drawn.chevron_ink, 10) << "the chevron has ink";
            EXPECT_GT(drawn.text_right, trigger->left()) << "the label is drawn";
            EXPECT_LE(drawn.text_right, drawn.chevron->left()) << "the label ends before the chevron";
            std::string const label = "As the system has it (Wednesday)";
            if (width > 1000) {
                EXPECT_EQ(drawn.glyphs, label.size()) << "the whole label, uncut";
            }
            std::optional<std::string> read_out;
            for (auto const& object : s.window->window().accessible_objects())
                if (object.id == "week-start")
                    read_out = object.info.value;
            EXPECT_EQ(read_out, label);
        }
}

}
}

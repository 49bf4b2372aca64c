/*
 * Drives the Appearance settings page in a test window: it sets the workspace and editor state by
 * hand, redraws, then reads bounds, texts and accessibility records, or clicks and looks at the
 * recorded calls. The recorder notes what the page asks for, and most tests change the state
 * themselves, so a redraw must follow each change before the new controls can be found. The page's
 * own width is the exception: it is measured in one frame and used by later ones. The choice of
 * Japanese fonts is also tested without a window, with made-up lists of installed faces.
 */
#include "screen.h"

#include "core/theme/contrast.h"
#include "app/screens/settings/appearance/appearance.h"
#include "app/screens/settings/logic.h"
#include "core/theme/presets.h"
#include "gui/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace zorv_mac::settings::testing {
namespace {

using zorv_core::theme::Accent;
using zorv_core::theme::Color;

// Works in window coordinates, as the pointer calls below do.
gui::Point centre(gui::Bounds b) { return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}; }

// The Appearance page with the four built-in themes offered to all spaces, the second a
// theme made in the space "Team".
struct AppearanceScreen : Screen {
    // The base is built first and the state filled in after it, so the closing redraw is what
    // brings the page to these spaces and themes. The height of 1500 gives the long page room to
    // show its controls without scrolling.
    explicit AppearanceScreen(gui::Size size = {1400, 1500}) : Screen(size) {
        page = nav::SettingsPage::Appearance;
        auto team = space("team", "Team", true);
        team.themes = zorv_core::theme::built_in();
        workspace.spaces = {space("home", "Home"), team};
        for (auto& spec : zorv_core::theme::built_in())
            workspace.all_spaces.offered.push_back({spec, std::nullopt});
        // Giving the second offered theme a space marks it as that space's own; the others keep
        // nullopt. "team" must match the id of the space made above.
        workspace.all_spaces.offered[1].space = "team";
        redraw();
    }
};

// Counts what stands in the first row by comparing tops with the first card's. Ids that aren't
// drawn give no bounds and are passed over, so the loop may run past the last card.
int columns_drawn(Screen const& s) {
    auto first = s.bounds("theme-card#0");
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        auto b = s.bounds("theme-card#" + std::to_string(i));
        if (b && first && b->origin.y == first->origin.y)
            ++n;
    }
    // The tile for describing a theme shares the grid with the cards, so it counts as a column
    // when it lands in the first row.
    auto describe = s.bounds("describe-theme");
    if (describe && first && describe->origin.y == first->origin.y)
        ++n;
    return n;
}

// The page keeps its width in the editor state and writes it only when it has moved by more than
// 0.5 px. Without that tolerance a rounding difference could write the state, cause a new frame
// and start over.
TEST(SettingsAppearance, MeasuresItselfAfterTheFrameAndOnlyWhenTheWidthMoved) {
    AppearanceScreen s;
    auto const page = s.bounds("appearance-measure");
    ASSERT_TRUE(page);
    ASSERT_EQ(s.calls->measured, (std::vector<float>{page->size.width})) << "the first frame hands its width over, once";
    s.redraw();
    EXPECT_EQ(s.calls->measured.size(), 1u) << "an unchanged width is not written again";
    // Changes the kept width and not the window, which has the same effect on the comparison: the
    // difference is 0.4 px here and 0.6 px further down.
    s.editor.measured_width = page->size.width - 0.4f;
    s.redraw();
    EXPECT_EQ(s.calls->measured.size(), 1u) << "0.5 px or less leaves the kept width";
    s.editor.measured_width = page->size.width - 0.6f;
    s.redraw();
    EXPECT_EQ(s.calls->measured.size(), 2u);
    // The write brings in the width measured now, not the old one moved by a step.
    EXPECT_FLOAT_EQ(*s.editor.measured_width, page->size.width);
}

TEST(SettingsAppearance, CardColumnsAndArrangementAtTheThresholds) {
    {
        // Nothing measured yet: five columns and the preview beside the controls.
        AppearanceScreen s;
        // Takes away the recorder's way to the editor state. Otherwise the measured width would be
        // written back and the page would no longer be in the state of never having been measured.
        s.calls->editor = nullptr;
        s.editor.measured_width.reset();
        s.redraw();
        EXPECT_EQ(columns_drawn(s), 5);
        EXPECT_FLOAT_EQ(s.bounds("appearance-preview")->size.width, 340);
    }
    // A measured page width, and the columns and arrangement it must give.
    struct Case {
        float measured;
        int columns;
        bool wide;
    };
    // The widths stand in pairs on either side of a limit. The fifth column goes between 862 and
    // 861, the preview moves below the controls between 844 and 843, and the fourth and third
    // columns go at 699 and 537. Stacking doesn't cost a column: both 844 and 843 have four.
    for (auto c : {Case{862, 5, true}, Case{861, 4, true}, Case{844, 4, true}, Case{843, 4, false}, Case{700, 4, false},
                   Case{699, 3, false}, Case{538, 3, false}, Case{537, 2, false}}) {
        // The window's width gives the page's: less the navigation (249) and the page's padding (2 × 36).
        AppearanceScreen s({c.measured + 249 + 72, 2200});
        ASSERT_TRUE(s.editor.measured_width);
        // Checks the sum above before relying on it: for 844 the window is 844 + 249 + 72 = 1165
        // px wide. If the navigation or the padding changes, this stops the test here instead of
        // letting the thresholds look wrong.
        ASSERT_FLOAT_EQ(*s.editor.measured_width, c.measured);
        EXPECT_EQ(columns_drawn(s), c.columns) << c.measured;
        auto left = s.bounds("appearance-left");
        auto preview = s.bounds("appearance-preview");
        ASSERT_TRUE(left && preview);
        if (c.wide) {
            EXPECT_FLOAT_EQ(preview->size.width, 340) << c.measured;
            EXPECT_FLOAT_EQ(preview->origin.y, left->origin.y) << c.measured << ": side by side";
        } else {
            // When stacked, only the order from top to bottom is fixed; the preview's width is
            // left open.
            EXPECT_GT(preview->origin.y, left->origin.y) << c.measured << ": stacked";
        }
    }
}

TEST(SettingsAppearance, CardsChooseTheirThemeButTheChosenOneDoesNot) {
    AppearanceScreen s;
    EXPECT_TRUE(s.bounds("theme-card-ring")) << "the card in force";
    ASSERT_TRUE(s.click("theme-card#0"));
    EXPECT_TRUE(s.calls->calls.empty()) << "the chosen card does not react";
    ASSERT_TRUE(s.click("theme-card#2"));
    EXPECT_EQ(s.last_call(), "choose_theme(graphite)");
    ASSERT_TRUE(s.click("theme-space"));
    // The select's options exist only once the opened menu has been drawn, so the click on
    // option#2 needs this redraw.
    s.redraw();
    ASSERT_TRUE(s.click("option#2"));
    EXPECT_EQ(s.last_call(), "edit_theme_of(team)");
    s.redraw();
    ASSERT_TRUE(s.click("appearance-Dark"));
    EXPECT_EQ(s.last_call(), "set_appearance(1)");
    // The choice of "team" above was only recorded. The screen still edits all spaces, which is
    // why no layout belongs here.
    EXPECT_FALSE(s.bounds("layout-section")) << "no layout while all spaces are edited";
}

TEST(SettingsAppearance, SwatchesAndTheCustomAccent) {
    AppearanceScreen s;
    ASSERT_TRUE(s.click("accent#2"));
    EXPECT_EQ(s.last_call(), "adjust_theme");
    auto const swatches = zorv_core::theme::zorv().swatches;
    ASSERT_TRUE(s.calls->adjusted.accent);
    // The dots and the theme's swatches share their numbering, so the third dot must hand over the
    // third swatch.
    EXPECT_EQ(*s.calls->adjusted.accent, swatches[2]);
    ASSERT_TRUE(s.click("accent#0"));
    // Dot 0 clears the adjustment instead of storing the same colour, so the accent stays tied to
    // the theme.
    EXPECT_FALSE(s.calls->adjusted.accent) << "the first dot gives the theme's own accent back";
    EXPECT_FALSE(s.bounds("reset-theme")) << "no adjustments, no Reset";
    ASSERT_TRUE(s.click("accent-custom"));
    EXPECT_EQ(s.last_call(), "toggle_custom_accent");

    // A custom colour that matches no swatch: the custom dot is a selected swatch.
    s.workspace.all_spaces.choice.forks["zorv"].accent = Accent::custom(Color::from_rgb(0x123456));
    // Opens the row with the hue strip, which the clicks further down need.
    s.editor.custom_open = true;
    s.redraw();
    EXPECT_FALSE(s.bounds("accent-custom"));
    // The custom colour takes the number after the last swatch, and the plain custom button is
    // gone while it does.
    EXPECT_TRUE(s.bounds("accent#" + std::to_string(swatches.size())));
    EXPECT_TRUE(s.bounds("reset-theme"));
    ASSERT_TRUE(s.click("reset-theme"));
    EXPECT_EQ(s.last_call(), "reset_theme");
    // The hue strip's right end gives the same red as its left end.
    auto hue = s.bounds("accent-hue");
    ASSERT_TRUE(hue);
    s.window->click({hue->origin.x, centre(*hue).y});
    EXPECT_EQ(s.last_call(), "pick_custom_accent(#DF1616)");
    s.window->click({hue->right() + 30, centre(*hue).y});
    EXPECT_EQ(s.last_call(), "pick_custom_accent(#DF1616)");
}

// The strip's position comes from the colour in force. An accent that isn't custom gives 0, even
// with the row open.
TEST(SettingsAppearance, TheHueRowStartsAtTheCustomColoursHue) {
    AppearanceScreen s;
    s.editor.custom_open = true;
    s.redraw();
    auto const& window = s.window->window();
    EXPECT_EQ(window.accessibility_of("accent-hue")->value, "0") << "the theme's own accent";
    s.workspace.all_spaces.choice.forks["zorv"].accent = Accent::custom(hue_color(210));
    s.redraw();
    auto value = window.accessibility_of("accent-hue")->value;
    ASSERT_TRUE(value);
    // The hue goes through a colour and is worked out again from it, so rounding may move it a
    // little; one degree is allowed.
    EXPECT_NEAR(std::stof(*value), 210, 1) << *value;
    EXPECT_EQ(window.accessibility_of("text-size")->value, "13");
    // Each slider is named by the label drawn beside it and carries its bounds.
    struct Named {
        char const* id;
        char const* label;
        float minimum, maximum;
    } const sliders[] = {{"accent-hue", "Custom", 0, 360}, {"corners", "Corners", 0, 20}, {"text-size", "Text size", 11, 17}};
    // The range is read from the accessibility record, so a screen reader is told the same limits
    // that the pointer runs into.
    for (auto const& n : sliders) {
        auto record = window.accessibility_of(n.id);
        ASSERT_TRUE(record) << n.id;
        EXPECT_EQ(record->label, n.label);
        ASSERT_TRUE(record->number) << n.id;
        EXPECT_EQ(record->number->minimum, n.minimum) << n.id;
        EXPECT_EQ(record->number->maximum, n.maximum) << n.id;
    }
    // The fallback's note names the font Japanese text uses: what fontconfig on this computer
    // picks for Japanese when the system chooses.
    EXPECT_EQ(appearance::japanese_font(zorv_core::theme::Fallback::System), "Noto Sans CJK JP");
    if (auto* matched = ::popen("fc-match -f '%{family[0]}' 'sans-serif:lang=ja' 2>/dev/null", "r")) {
        char family[256] = {};
        auto const n = std::fread(family, 1, sizeof family - 1, matched);
        // Compares only if fc-match ran and printed something, so a computer without the tool
        // doesn't fail here.
        if (::pclose(matched) == 0 && n > 0) {
            EXPECT_EQ(std::string(family, n), "Noto Sans CJK JP");
        }
    }
    // The other choices are named by the faces this computer has, as fc-list lists them; the
    // serif one is chosen by its face's name.
    auto listed = [](std::string const& family) {
        std::string command = "fc-list '" + family + "' family 2>/dev/null";
        auto* out = ::popen(command.c_str(), "r");
        if (!out)
            return false;
        char buffer[256] = {};
        auto const n = std::fread(buffer, 1, sizeof buffer - 1, out);
        // Success alone isn't enough: a family that isn't installed gives an empty list, so at
        // least one byte must have been read.
        return ::pclose(out) == 0 && n > 0;
    };
    // What is installed differs between computers, so the expected name and the click on the serif
    // choice below depend on it.
    bool const serif = listed("Noto Serif CJK JP");
    EXPECT_EQ(appearance::japanese_font(zorv_core::theme::Fallback::HiraginoMincho), serif ? "Noto Serif CJK JP" : "Noto Sans CJK JP");
    ASSERT_TRUE(s.click("fallback"));
    s.redraw();
    auto const texts = s.window->window().texts();
    EXPECT_EQ(std::find_if(texts.begin(), texts.end(), [](auto const& t) { return t.find("Hiragino") != std::string::npos; }), texts.end())
        << "no face this computer lacks";
    if (serif) {
        auto const choices = appearance::fallback_choices(zorv_core::theme::Fallback::System, gui::has_font_family);
        // The option's number is its place in the choices offered here, which shifts with the
        // installed faces, so it is looked up instead of written down.
        auto const at = std::find(choices.begin(), choices.end(), zorv_core::theme::Fallback::HiraginoMincho) - choices.begin();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Noto Serif CJK JP"), texts.end());
        ASSERT_TRUE(s.click("option#" + std::to_string(at)));
        EXPECT_EQ(s.calls->adjusted.fallback, zorv_core::theme::Fallback::HiraginoMincho);
    }
}

// Which fallback choices are offered, and under which names, for what is installed.
TEST(SettingsAppearance, FallbackChoicesAreTheFacesInstalled) {
    using zorv_core::theme::Fallback;
    auto only = [](std::vector<std::string> faces) {
        return [faces](std::string const& face) { return std::find(faces.begin(), faces.end(), face) != faces.end(); };
    };
    auto const sans_alone = only({"Noto Sans CJK JP"});
    // The system's choice and the sans face are offered here; the rounded and the serif ones need
    // a face of their own to be installed.
    EXPECT_EQ(appearance::fallback_choices(Fallback::System, sans_alone), (std::vector<Fallback>{Fallback::System, Fallback::HiraginoSans}));
    EXPECT_EQ(appearance::fallback_choices(Fallback::HiraginoMaru, sans_alone),
              (std::vector<Fallback>{Fallback::System, Fallback::HiraginoSans, Fallback::HiraginoMaru}))
        << "the choice in force stays offered";
    EXPECT_EQ(appearance::fallback_label(Fallback::HiraginoMaru, sans_alone), "Motoya L Maruberi");
    // The label and the drawing differ on purpose: the choice keeps its own name, while the text
    // falls back to the face that is there.
    EXPECT_EQ(appearance::japanese_font(Fallback::HiraginoMaru, sans_alone), "Noto Sans CJK JP") << "drawn with the system's";
    auto const rounded = only({"Noto Sans CJK JP", "Kosugi Maru", "Noto Serif CJK JP"});
    EXPECT_EQ(appearance::fallback_choices(Fallback::System, rounded).size(), 4u);
    // With Kosugi Maru installed the rounded choice takes its name, where without any rounded face
    // it was called Motoya L Maruberi.
    EXPECT_EQ(appearance::fallback_label(Fallback::HiraginoMaru, rounded), "Kosugi Maru");
    EXPECT_EQ(appearance::fallback_label(Fallback::System, rounded), "System, by language");
    EXPECT_EQ(appearance::fallback_label(Fallback::HiraginoMincho, rounded), "Noto Serif CJK JP");
}

TEST(SettingsAppearance, SliderFollowsThePointer) {
    AppearanceScreen s;
    auto size = s.bounds("text-size");
    auto corners = s.bounds("corners");
    ASSERT_TRUE(size && corners);
    float const y = centre(*size).y;
    // One press and release at x, giving back the text size reported. If nothing was reported it
    // gives -1, which no expected size equals.
    auto pressed = [&](float x) {
        s.window->press({x, y});
        s.window->release({x, y});
        return s.calls->adjusted.text_size.value_or(-1);
    };
    EXPECT_EQ(pressed(size->origin.x), 11) << "the left edge";
    // Stays a hair inside the edge, so that the press still lands on the slider.
    EXPECT_EQ(pressed(size->right() - 0.01f), 17) << "the right edge";
    EXPECT_EQ(pressed(size->origin.x + size->size.width / 2), 14);
    // The range 11 to 17 spans 6 steps, so the middle is 11 + 3 = 14 and a quarter is 11 + 1.5 =
    // 12.5, which becomes 13.
    EXPECT_EQ(pressed(size->origin.x + size->size.width / 4), 13) << "12.5 rounds away from zero";

    // A right press reports nothing.
    auto const before = s.calls->calls.size();
    s.window->press(centre(*size), gui::MouseButton::Right);
    s.window->release(centre(*size), gui::MouseButton::Right);
    EXPECT_EQ(s.calls->calls.size(), before);

    // A drag that leaves the page keeps reporting, clamped, and never moves the other slider.
    s.calls->adjusted = {};
    // Once pressed, the slider follows the pointer wherever it goes. Height no longer matters, and
    // the x beyond either end gives 11 or 17. The moves pass below and above the page to show that
    // no other control takes over.
    s.window->press({size->origin.x + 10, y});
    s.window->move_to({size->origin.x + 40, y + 200}, gui::MouseButton::Left);
    s.window->move_to({-50, 2000}, gui::MouseButton::Left);
    EXPECT_EQ(s.calls->adjusted.text_size, 11);
    auto const reports = s.calls->calls.size();
    s.window->move_to({-60, 2000}, gui::MouseButton::Left);
    EXPECT_EQ(s.calls->calls.size(), reports + 1) << "the same value is reported again";
    s.window->move_to({5000, -40}, gui::MouseButton::Left);
    EXPECT_EQ(s.calls->adjusted.text_size, 17);
    s.window->release({5000, -40});
    EXPECT_FALSE(s.calls->adjusted.corners) << "the corners slider heard none of it";
    auto const settled = s.calls->calls.size();
    // A move without a button, back over the slider itself, where a drag that hadn't ended would
    // report again.
    s.window->move_to({size->origin.x, y});
    EXPECT_EQ(s.calls->calls.size(), settled) << "after the release nothing more";
}

// The rows have to show the contrast of the theme's colours in the mode being edited, so the
// expected ratios are worked out here from the same built-in theme for each mode.
TEST(SettingsAppearance, ContrastRowsFollowTheEditedThemesMode) {
    for (bool dark : {false, true}) {
        AppearanceScreen s;
        s.dark = dark;
        s.redraw();
        auto const core = zorv_core::theme::ThemeSpec::theme(zorv_core::theme::zorv(), {},
                                                             dark ? zorv_core::theme::Mode::Dark : zorv_core::theme::Mode::Light);
        auto const rows = zorv_core::theme::contrast::contrasts(core.colors);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The limits are the familiar 4.5 and 3 of the web contrast guidelines, and each
            // belongs to the better mark: 4.5 gives mark 0, 3.2 gives 1 and 2.9 gives 2. The mark
            // is part of the element's id, so a wrong one isn't found.
            int const mark = rows[i].ratio >= 4.5f ? 0 : rows[i].ratio >= 3 ? 1 : 2;
            EXPECT_TRUE(s.bounds("contrast-mark-" + std::to_string(mark) + "#" + std::to_string(i)))
                << (dark ? "dark " : "light ") << i << " " << rows[i].ratio;
        }
    }
}

TEST(SettingsAppearance, LayoutSectionOfAnEditedSpace) {
    AppearanceScreen s;
    // Choosing a space to edit is what brings the layout section in; with all spaces edited it
    // stays away.
    s.edited = "home";
    s.redraw();
    EXPECT_TRUE(s.bounds("layout-section"));
    EXPECT_FALSE(s.bounds("whose-layout")) << "a local space with the official layout and no step";
    ASSERT_TRUE(s.click("layout-Dock"));
    EXPECT_EQ(s.last_call(), "lay_out_edited_space(dock)");

    s.workspace.spaces[0].layout_seen = zorv_host::space::SeenLayout{false, false, true, false, true};
    s.redraw();
    ASSERT_TRUE(s.click("use-official-layout"));
    EXPECT_EQ(s.last_call(), "use_official_layout(home)");
    // The step names the space it belongs to, the same one that is being edited. Being undone, it
    // offers Redo.
    s.editor.layout_step = LayoutStep{"home", LayoutStep::State::Undone, "Undid “Moved the list”.", false, std::nullopt};
    s.redraw();
    EXPECT_TRUE(s.bounds("layout-step-note"));
    ASSERT_TRUE(s.click("redo-layout-step"));
    EXPECT_EQ(s.last_call(), "redo_layout_step");

    // A cloud space where the person keeps an own layout that fell behind, not an admin.
    s.edited = "team";
    s.workspace.spaces[1].layout_seen = zorv_host::space::SeenLayout{true, true, true, true, false};
    s.redraw();
    // The notice and the button to take the space's layout must show, while the offer to hand the
    // own layout to everyone stays away from someone who isn't an admin.
    EXPECT_TRUE(s.bounds("space-layout-changed"));
    EXPECT_FALSE(s.bounds("use-own-layout-for-everyone"));
    EXPECT_FALSE(s.bounds("use-space-layout"));
    ASSERT_TRUE(s.click("apply-space-layout"));
    EXPECT_EQ(s.last_call(), "use_space_layout(team)");
}

}
}

/*
 * Checks the labelled input's size, its icon and its focus ring by drawing it in a headless
 * window. Form holds the settings and the field; its render callback reads them anew on every
 * frame, so a test may set them before open, or change them later and call refresh. The field
 * exists only after open has drawn the first frame.
 */
#include "ui/kit/input.h"

#include "ui/theme/themed.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::field::TextField;

namespace {

// One input under a theme of the given density and scale.
struct Form {
    // Declared before the window, so it is destroyed after it.
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    // Made in the first render, because making it takes a window, and then kept: a new field per
    // frame would lose the focus and the subscriptions tied to its id.
    std::optional<Field> field;
    std::optional<bool> disabled;
    InputKind kind = InputKind::Text;
    std::optional<float> width;
    zorv_ui::theme::Theme theme = zorv_ui::theme::Theme::built_in_light();

    void open() {
        // Captures this, so a Form must stay where it is once opened.
        window = host.open({500, 200}, [this](gui::Window& w, gui::App& app) {
            if (!field)
                field = app.create(TextField::make(w));
            return zorv_ui::theme::themed(app, theme, [&] {
                auto in = Input::make(*field);
                in.label = "Name";
                in.disabled = disabled;
                in.kind = kind;
                in.width = width;
                return gui::Element(gui::div().flex_col().w(500).child(std::move(in).render(w, app).id("input")));
            });
        });
        window->run_until_idle();
    }
    // The focus ring is recognised by its spread of 3, so other shadows do not count.
    bool ring() {
        for (auto s : window->display_list().all<gui::ShadowPrimitive>())
            if (s->shadow.spread == 3)
                return true;
        return false;
    }
};

}

TEST(KitInput, HeightAndPaddingFollowDensity) {
    for (auto [density, height, pad] : {std::tuple{zorv_core::theme::Density::Compact, 29.f, 9.f},
                                        {zorv_core::theme::Density::Roomy, 39.f, 12.f}}) {
        Form f;
        f.theme.density = density;
        f.open();
        auto box = f.window->bounds("input");
        ASSERT_TRUE(box);
        EXPECT_EQ(input::field_box(*f.field, FieldLook{{}, f.theme, false, false, {}}).style().layout.padding.left, gui::px(pad));
        // The label (12 px small text at 1.45), the 6 px gap, then the box.
        EXPECT_NEAR(box->size.height, 12 * 1.45f + 6 + height, 0.01);
    }
}

TEST(KitInput, AWidthIsScaledAndASearchShowsItsIcon) {
    Form f;
    f.theme.scale = 1.15f;
    f.width = 200;
    f.kind = InputKind::Search;
    f.open();
    // 200 × 1.15 = 230.
    EXPECT_NEAR(f.window->bounds("input")->size.width, 230, 0.01);
    EXPECT_EQ(f.window->display_list().all<gui::ImagePrimitive>().size(), 1u);
    EXPECT_EQ(input_kind_from_name("search"), InputKind::Search);
    // Names are matched with their case.
    EXPECT_FALSE(input_kind_from_name("Search"));
}

TEST(KitInput, DisablingAFocusedFieldBlursItOnceAndDropsTheRing) {
    Form f;
    f.open();
    int blurs = 0;
    auto sub = f.host.app().subscribe<zorv_ui::field::FieldEvent>(f.field->id(), [&](zorv_ui::field::FieldEvent const& e, gui::App&) {
        blurs += std::holds_alternative<zorv_ui::field::field_event::Blurred>(e);
    });
    gui::FocusHandle handle = f.field->read().focus_handle;
    f.window->window().focus(handle, gui::InputSource::Keyboard);
    f.window->run_until_idle();
    EXPECT_TRUE(f.ring());
    f.window->window().set_active(false);
    f.window->run_until_idle();
    EXPECT_FALSE(f.ring());  // an inactive window draws the field unfocused
    f.window->window().set_active(true);
    f.disabled = true;
    f.window->window().refresh();
    f.window->run_until_idle();
    // A second frame with the field still disabled would show a blur being sent again on each
    // render.
    f.window->window().refresh();
    f.window->run_until_idle();
    // The count runs over the whole test, so the spell in an inactive window added no blur of its
    // own.
    EXPECT_EQ(blurs, 1);
    EXPECT_FALSE(f.ring());
    EXPECT_TRUE(f.window->display_list().all<gui::ShadowPrimitive>().empty());
}

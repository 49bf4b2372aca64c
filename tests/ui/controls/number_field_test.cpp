/*
 * Drives a number field inside a page: clicks on its step buttons and key presses go in, and the
 * text of the TextField it edits is read back. The page's builder takes the limits from the Form,
 * so a test can change them and redraw.
 */
#include "controls_fixture.h"

#include "ui/controls/number_field.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;
using zorv_ui::field::TextField;

namespace {

// The page's builder captures this, so a Form has to stay where it was made. The limits and the
// field are declared before the page and therefore exist before the builder can first run.
struct Form {
    NumberLimits limits;
    std::optional<zorv_ui::kit::Field> field;
    Page page;

    explicit Form(NumberLimits l = {})
        : limits(l), page([this](gui::Window& w, gui::App& app) {
              // Created once, in the first build, because it needs a window. Later builds reuse
              // it, which keeps the text across redraws.
              if (!field)
                  field = app.create(TextField::make(w));
              NumberField n{limits, 200.0f, "num", std::string("Count"), *field, std::nullopt};
              return gui::Element(gui::div().p(10).child(std::move(n).into_any_element(w, app)));
          }) {}

    std::string text() { return field->read().text; }
    void set(std::string const& t) {
        field->update(page.host.app(), [&](TextField& f, zorv_ui::field::Cx& cx) { f.set_text(t, cx); });
        page.window->run_until_idle();
    }
    void click(char const* which) {
        page.window->click(page.centre(std::string("num/") + which));
        page.window->run_until_idle();
    }
};

}

TEST(NumberFieldControl, StepButtonsStepTheTextWithinTheLimits) {
    Form f;
    f.click("plus");
    EXPECT_EQ(f.text(), "1");
    f.set("");
    // Empty text counts as 0, so one step down gives "-1".
    f.click("minus");
    EXPECT_EQ(f.text(), "-1");
    f.set("0.1");
    // In doubles 0.1 + 0.2 is 0.30000000000000004, so "0.3" proves the rounding. The redraw is
    // needed because the limits are handed to the NumberField while the page is built.
    f.limits.step = 0.2;
    f.page.redraw();
    f.click("plus");
    EXPECT_EQ(f.text(), "0.3");

    Form capped({std::nullopt, 10.0, 1});
    // Setting the text doesn't apply the maximum of 10. From 12 a step down would give 11, which
    // is still too high, so the result is 10.
    capped.set("12");
    EXPECT_EQ(capped.page.w().accessibility_of("num/plus")->disabled, true);
    capped.click("plus");
    EXPECT_EQ(capped.text(), "12");
    capped.click("minus");
    EXPECT_EQ(capped.text(), "10");
    EXPECT_EQ(capped.page.bounds("num").size.height, 34);
    EXPECT_EQ(capped.page.bounds("num/plus").size.width, 30);
}

TEST(NumberFieldControl, UpAndDownKeysStepInsteadOfMovingTheCaretEachAsOneUndoStep) {
    Form f;
    f.page.key("tab");
    f.page.window->type("5");
    f.page.key("up");
    f.page.key("up");
    EXPECT_EQ(f.text(), "7");
    f.page.key("down");
    EXPECT_EQ(f.text(), "6");
    f.page.key("ctrl-z");
    EXPECT_EQ(f.text(), "7");
    // The history is 5, 6, 7, 6. The first undo went back to 7, and these two pass 6 and reach 5.
    f.page.key("ctrl-z");
    f.page.key("ctrl-z");
    EXPECT_EQ(f.text(), "5");
}

TEST(NumberFieldControl, PressingAStepButtonLeavesFocusWhereItWas) {
    Form f;
    f.click("plus");
    EXPECT_FALSE(f.page.w().focused());
    f.page.key("tab");
    auto focused = f.page.w().focused();
    ASSERT_TRUE(focused);
    f.click("plus");
    // The same element must still hold focus after the click, while the text moves on from "1" to
    // "2".
    EXPECT_EQ(f.page.w().focused(), focused);
    EXPECT_EQ(f.text(), "2");
}

// A real app whose page holds a select, a slider, a number field, a date picker and a
// colour picker, run in the runtime and drawn by the view: keys and the pointer drive
// each control, the app takes the reported values and draws them back.
#include "running_fixture.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace app_view_tests;
using tree::Kind;

namespace {

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FormApp : RunningSources {
    FormApp()
        : RunningSources({{"app.json", read_file(zorv_fixtures::folder() + "/ui/app_view/form/app.json")},
                          {"app.tsx", read_file(zorv_fixtures::folder() + "/ui/app_view/form/app.tsx")}}) {
        EXPECT_TRUE(started.has_value());
    }
    std::string shown() {
        auto const& tree = scene.read().mirror();
        for (auto const& [id, node] : tree.nodes())
            if (node.kind == Kind::Text)
                return tree.text_of(id);
        return {};
    }
    std::string id_of(Kind kind) { return "node#" + std::to_string(find(scene.read(), kind).value_or(0)); }
    gui::Point centre(std::string const& id) {
        auto b = scene.window->bounds(id).value_or(gui::Bounds{});
        return {b.left() + b.size.width / 2, b.top() + b.size.height / 2};
    }
    void key(char const* k) {
        scene.window->key(k);
        scene.window->run_until_idle();
    }
};

}

TEST(AppViewRunningControls, KeysAndThePointerDriveEachControlAndTheAppDrawsTheValues) {
    FormApp form;
    form.scene.window->window().resize({700, 700});
    form.settle();
    EXPECT_EQ(form.shown(), "apple 40 3 2025-01-05 #FF0000");

    // Select: down opens it on the chosen row, down and enter pick the next one.
    form.scene.w().focus(gui::FocusHandle{}, gui::InputSource::Keyboard);
    form.scene.window->click(form.centre(form.id_of(Kind::Select)));
    form.scene.window->run_until_idle();
    form.key("escape");
    form.key("down");
    form.key("down");
    form.key("enter");
    form.settle();

    // Slider: a press at three quarters of the track, then a key step.
    auto slider = form.scene.window->bounds(form.id_of(Kind::Slider)).value_or(gui::Bounds{});
    form.scene.window->click({slider.left() + 9 + (slider.size.width - 18) * 0.75f, slider.top() + 10});
    form.settle();
    form.key("right");
    form.settle();

    // Number field: the plus button, then the up key in the field.
    auto number = form.id_of(Kind::NumberField);
    form.scene.window->click(form.centre(number + "/plus"));
    form.settle();
    form.scene.window->click(form.centre(number));
    form.key("up");
    form.settle();

    // Date picker: open with a click, move a day on with the keyboard and pick it.
    form.scene.window->click(form.centre(form.id_of(Kind::DatePicker)));
    form.scene.window->advance(gui::Duration::ms(200));
    form.key("right");
    form.key("enter");
    form.settle();

    // Colour picker, once the calendar has faded out: open and pick the second swatch.
    form.scene.window->advance(gui::Duration::ms(200));
    form.scene.window->click(form.centre(form.id_of(Kind::ColorPicker)));
    form.scene.window->advance(gui::Duration::ms(200));
    ASSERT_TRUE(form.scene.window->click_element("swatch#1"));
    form.settle();

    EXPECT_EQ(form.shown(), "pear 76 5 2025-01-06 #0000FF");
}

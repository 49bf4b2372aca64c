// A window of the GTK host for the input method test (ime_window.sh): one field filling
// the window, not focused until it is clicked, which takes what the input method commits and says its
// text on stdout as "text: ..." after each change.
#include "fixtures/gui/typed_text.h"
#include "one_window.h"

#include <iostream>
#include <memory>

namespace {

// Says its text after each change; the caret is drawn at a fixed place.
class Said final : public zorv_test::TypedText {
public:
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range) override { return gui::Bounds{{20, 20}, {1, 20}}; }

private:
    void typed() override { std::cout << "text: " << text << std::endl; }
};

}

int main(int argc, char** argv) {
    using namespace gui;
    auto held = std::make_shared<Said>();
    auto focus = std::make_shared<std::optional<FocusHandle>>();
    return zorv_test::run_one_window("org.tallowin.ImeWindow", {"tallowin", {400, 200}, {300, 150}}, [held, focus](Window& w, App&) {
        if (!*focus)
            *focus = w.focus_handle();
        auto handle = **focus;
        return Element(div().size_full().bg(white()).child(
            div().id("field").size_full().bg(rgb(0xeeeeee)).track_focus(handle)
                .on_mouse_down(MouseButton::Left, [handle](MouseDownEvent const&, EventControl&, Window& w2, App&) { w2.focus(handle); })
                .on_paint([held, handle](Bounds, std::any&, Window& w2, App&) { w2.handle_input(handle, held); })));
    }, argc, argv);
}

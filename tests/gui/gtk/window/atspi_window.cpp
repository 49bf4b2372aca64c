// A window of the GTK host with a few accessible boxes, for the accessibility bus test
// (atspi_window.sh): a labelled field that holds what is typed and has focus from the
// start, a button that says "clicked" on stdout, a row that takes clicks without a record,
// and a slider's value with its bounds.
#include "fixtures/gui/typed_text.h"
#include "one_window.h"

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    using namespace gui;
    auto held = std::make_shared<zorv_test::TypedText>();
    auto focus = std::make_shared<std::optional<FocusHandle>>();
    return zorv_test::run_one_window("org.tallowin.AtspiWindow", {"tallowin", {600, 400}, {300, 200}}, [held, focus](Window& w, App&) {
        if (!*focus) {
            *focus = w.focus_handle();
            w.defer([focus](Window& w2, App&) { w2.focus(**focus); });
        }
        auto handle = **focus;
        return Element(div().flex_col().gap(10).p(20).bg(white()).text_color(black()).text_size(14)
                           .child(div().id("name").h(30).w(300).bg(rgb(0xeeeeee))
                                      .accessible({Role::TextField, "Name", {}, {}, false, false, {}})
                                      .child(div().id("editor").size_full().track_focus(handle)
                                                 .on_paint([held, handle](Bounds, std::any&, Window& w2, App&) {
                                                     w2.handle_input(handle, held);
                                                 })
                                                 .child(text(held->text))))
                           .child(div().id("sign-in").h(30).w(120).bg(rgb(0xdddddd))
                                      .accessible({Role::Button, "Sign in", {}, {}, false, false, {}})
                                      .on_click([](ClickEvent const&, EventControl&, Window&, App&) {
                                          std::cout << "clicked" << std::endl;
                                      })
                                      .child(text("Sign in")))
                           .child(div().id("home").h(30).w(120)
                                      .on_click([](ClickEvent const&, EventControl&, Window&, App&) {})
                                      .child(text("Home")))
                           .child(div().id("size").h(10).w(200).bg(rgb(0xcccccc))
                                      .accessible({Role::Slider, "Size", {}, {}, false, false, std::string("40 px"),
                                                   AccessibleNumber{40, 8, 96, 2}})));
    }, argc, argv);
}

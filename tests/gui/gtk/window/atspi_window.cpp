// A window of the GTK host with a few accessible boxes, for the accessibility bus test
// (atspi_window.sh): a labelled field that holds what is typed and has focus from the
// start, a button that says "clicked" on stdout, a row that takes clicks without a record,
// and a slider's value with its bounds.
#include "gui/gtk/host.h"

#include <iostream>
#include <memory>

namespace {

using namespace gui;

// Holds typed text with the caret at its end.
class Held final : public InputHandler {
public:
    std::string text;
    std::optional<std::pair<std::string, Utf16Range>> text_for_range(Utf16Range r) override { return std::pair{text, r}; }
    std::optional<SelectedRange> selected_range(bool) override { return SelectedRange{{text.size(), text.size()}, false}; }
    std::optional<Utf16Range> marked_range() override { return std::nullopt; }
    void unmark_text() override {}
    void replace_text_in_range(std::optional<Utf16Range>, std::string const& t) override { text += t; }
    void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string const&, std::optional<Utf16Range>) override {}
    void select_range(Utf16Range) override {}
    std::optional<Bounds> bounds_for_range(Utf16Range) override { return std::nullopt; }
    std::vector<Bounds> selection_bounds(Utf16Range) override { return {}; }
    std::optional<std::size_t> character_index_for_point(Point) override { return std::nullopt; }
    std::size_t text_length() override { return text.size(); }
    bool accepts_text_input() override { return true; }
    void paste() override {}
    void reset() override {}
};

}

int main(int argc, char** argv) {
    auto held = std::make_shared<Held>();
    gtk::LaunchOptions options;
    options.application_id = "org.tallowin.AtspiWindow";
    options.launch = [held](gtk::Host& host) -> zorv_core::Result<void> {
        auto focus = std::make_shared<std::optional<FocusHandle>>();
        auto opened = host.open_window({"tallowin", {600, 400}, {300, 200}}, [held, focus](Window& w, App&) {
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
        });
        if (!opened)
            return zorv_core::make_unexpected(opened.error());
        return {};
    };
    auto status = gtk::run(std::move(options), argc, argv);
    if (!status) {
        std::cerr << status.error().to_string() << "\n";
        return 1;
    }
    return *status;
}

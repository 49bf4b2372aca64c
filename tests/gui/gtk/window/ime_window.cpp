// A window of the GTK host for the input method test (ime_window.sh): one field filling
// the window, not focused until it is clicked, which takes what the input method commits and says its
// text on stdout as "text: ..." after each change.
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
    void replace_text_in_range(std::optional<Utf16Range>, std::string const& t) override {
        text += t;
        std::cout << "text: " << text << std::endl;
    }
    void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string const&, std::optional<Utf16Range>) override {}
    void select_range(Utf16Range) override {}
    std::optional<Bounds> bounds_for_range(Utf16Range) override { return Bounds{{20, 20}, {1, 20}}; }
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
    options.application_id = "org.tallowin.ImeWindow";
    options.launch = [held](gtk::Host& host) -> zorv_core::Result<void> {
        auto focus = std::make_shared<std::optional<FocusHandle>>();
        auto opened = host.open_window({"tallowin", {400, 200}, {300, 150}}, [held, focus](Window& w, App&) {
            if (!*focus)
                *focus = w.focus_handle();
            auto handle = **focus;
            return Element(div().size_full().bg(white()).child(
                div().id("field").size_full().bg(rgb(0xeeeeee)).track_focus(handle)
                    .on_mouse_down(MouseButton::Left, [handle](MouseDownEvent const&, EventControl&, Window& w2, App&) { w2.focus(handle); })
                    .on_paint([held, handle](Bounds, std::any&, Window& w2, App&) { w2.handle_input(handle, held); })));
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

// A window of the GTK host for the tile edge test (tiles_window.sh): white everywhere, a
// magenta square at the content's top left to find it by, and a blue block whose edges and
// inside cross the edges of the tiles the window's pixels reach GTK in, at every scale.
#include "gui/gtk/host.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace gui;
    gtk::LaunchOptions options;
    options.application_id = "org.tallowin.TilesWindow";
    options.launch = [](gtk::Host& host) -> zorv_core::Result<void> {
        auto opened = host.open_window({"tallowin", {1000, 700}, {300, 200}}, [](Window&, App&) {
            return Element(div().size_full().relative().bg(white())
                               .child(div().absolute().left(px(0)).top(px(0)).w(16).h(16).bg(rgb(0xff00ff)))
                               .child(div().absolute().left(px(200)).top(px(150)).w(620).h(420).bg(rgb(0x2060e0))));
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

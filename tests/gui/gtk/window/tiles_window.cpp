// A window of the GTK host for the tile edge test (tiles_window.sh): white everywhere, a
// magenta square at the content's top left to find it by, and a blue block whose edges and
// inside cross the edges of the tiles the window's pixels reach GTK in, at every scale.
#include "one_window.h"

int main(int argc, char** argv) {
    using namespace gui;
    return zorv_test::run_one_window("org.tallowin.TilesWindow", {"tallowin", {1000, 700}, {300, 200}}, [](Window&, App&) {
        return Element(div().size_full().relative().bg(white())
                           .child(div().absolute().left(px(0)).top(px(0)).w(16).h(16).bg(rgb(0xff00ff)))
                           .child(div().absolute().left(px(200)).top(px(150)).w(620).h(420).bg(rgb(0x2060e0))));
    }, argc, argv);
}

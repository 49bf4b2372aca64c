/*
 * Holds the table that ties a view's name to its factory and looks names up in it. Most factories
 * take no argument and are wrapped to fit the common factory type; shell_app_view goes in
 * unwrapped because it reads the opening's root, executable and app.
 */
#include "app/views/views.h"

#include "app/views/chrome_view.h"
#include "app/views/controls_view.h"
#include "app/views/editor_view.h"
#include "app/views/field_view.h"
#include "app/views/kit_view.h"
#include "app/views/running_app_view.h"
#include "app/views/shell_app_view.h"
#include "app/views/typing_view.h"

#include <vector>

namespace zorv_mac::test_views {

namespace {

// A test view needs nothing of what the window's opening gathered.
start::RootViewFactory ignoring(zorv_core::Result<start::RootView> (*make)()) {
    // The function pointer is captured by value, so the factory stays valid after this call
    // returns.
    return [make](start::Opening&) { return make(); };
}

}

std::span<View const> all() {
    // Built at the first call and kept until the program ends, so the span and the pointers from
    // find stay valid after they are returned.
    static std::vector<View> const views{
        {"typing", "a field typed into through the input method, and the swatches of opened links", ignoring(typing_view)},
        {"field", "the program's text field on a grey band, for select-all and copy", ignoring(field_view)},
        {"editor", "a rich text editor on a grey band; each change it reports on standard output", ignoring(editor_view)},
        {"kit", "the component kit's gallery: every component in each of its states", ignoring(kit_view)},
        {"controls", "one form control of each kind holding what was chosen, for a screen reader", ignoring(controls_view)},
        {"app", "the app view's to-do app running on a fake data host, with its bounds on standard output", ignoring(running_app_view)},
        {"drop", "an app with a container that takes files dropped from other programs, with its state on standard output",
         ignoring(running_drop_view)},
        {"table", "an app with a table of 100,000 rows, with how far it is scrolled on standard output", ignoring(running_table_view)},
        {"shell", "the window shell signed in over a live state, showing a counter app, with its state on standard output",
         shell_app_view},
        {"chrome", "the shell's sidebar over three spaces, with its tiles' bounds and kept orders on standard output",
         ignoring(chrome_view)},
    };
    return views;
}

// Compares whole names, case included: "app" finds its row, while "App" or an empty name gives
// null.
View const* find(std::string_view name) {
    for (auto const& view : all())
        if (view.name == name)
            return &view;
    return nullptr;
}

}

// running_app_view: the to-do app of the app view's tests (tests/fixtures/ui/app_view/todo),
// run in the runtime on a fake data host and drawn by an app view in the real window, so
// the window smoke test can click and type into a running app.
//
// A magenta square of 40 x 40 sits at the window's top left, above the app; each time the
// app's first button moves, a line "bounds button <x> <y> <width> <height>" (window
// coordinates, from the square's top left) goes to standard output, so the test finds it
// on the screen from the square.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> running_app_view();

// The drop test's app (tests/fixtures/ui/app_view/drop), drawn the same way below the
// square: a container that takes files and lists their names. It prints "bounds drop <x>
// <y> <width> <height>" for the container, the app's texts as lines "text <text>" each
// time they change, and "carry none", "carry carrying", "carry dropped" or "carry flying
// back" as the carry board's state changes.
zorv_core::Result<start::RootView> running_drop_view();

// The orders app (tests/fixtures/ui/app_view/orders): a page holding one table of 100,000
// rows from its query, drawn the same way below the square. Each frame it prints
// "scrolled <px> shown <first> <last> built <rows>": how far the page is scrolled, the
// first and last rows the last frame laid out inside the window, and how many rows it
// built in all.
zorv_core::Result<start::RootView> running_table_view();

}

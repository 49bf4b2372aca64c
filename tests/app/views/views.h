// views: the views the test-views program opens, by name. A view is a factory of the
// main window's root (start::RootViewFactory); to add one, write its factory in a file
// of its own in this folder and give it a row in the table in views.cpp.
#pragma once

#include "app/start.h"

#include <span>
#include <string_view>

namespace zorv_mac::test_views {

struct View {
    std::string_view name;   // the program's first argument
    std::string_view about;  // one line for the program's usage text
    start::RootViewFactory make;
};

// Every view, in the table's order.
std::span<View const> all();

// The view of that name, or null.
View const* find(std::string_view name);

}

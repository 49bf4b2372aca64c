// layout: the sources of the official layout app, the built-in window of every space.
#pragma once

#include <map>
#include <string>

namespace zorv_check::layout {

// {"app.json", "app.tsx"}: the files of the folder default-layout.
std::map<std::string, std::string> official_layout();

}

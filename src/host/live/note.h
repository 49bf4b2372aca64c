// note: what the live layer and the cloud client tell the window about a space: others'
// presence, pointers and typing, live messages, a new look. The space delivers notes to
// its live listeners unchanged.
#pragma once

#include "core/json.h"

#include <string>

namespace zorv_host::live {

struct LiveNote {
    std::string what;  // the kind of note, as the live layer names it
    zorv_core::json::Value value;
    bool operator==(LiveNote const&) const = default;
};

}

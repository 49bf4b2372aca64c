// color_json: the JSON forms of colours and accents.
//
// A colour is a string in its text form. An accent is the string "ink", a colour string
// (made into a custom accent with Accent::custom) or {"light": colour, "dark": colour};
// it is always written as "ink" or the object.
#pragma once

#include "core/json/read.h"
#include "core/theme/accent.h"

namespace zorv_core::theme {

json::Read<Color> read_color(json::Value const& value);
json::Value color_json(Color color);

json::Read<Accent> read_accent(json::Value const& value);
json::Value accent_json(Accent const& accent);

}

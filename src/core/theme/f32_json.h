// f32_json: sizes in px are 32-bit floats; in JSON they are numbers written with the
// float's own shortest digits (12.5, 0.1), not those of the widened double.
#pragma once

#include "core/json/read.h"

namespace zorv_core::theme {

json::Read<float> read_f32(json::Value const& value);
json::Value f32_json(float value);

}

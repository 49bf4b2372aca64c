/*
 * Writes a float as its shortest decimal text and reads that back as a double, so 0.1f becomes 0.1
 * rather than 0.10000000149.
 */
#include "core/theme/f32_json.h"

#include <charconv>

namespace zorv_core::theme {

json::Read<float> read_f32(json::Value const& value) {
    auto number = json::read_f64(value);
    if (!number)
        return make_unexpected(json::invalid_type(value, "f32"));
    return static_cast<float>(*number);
}

json::Value f32_json(float value) {
    char text[64];
    auto const written = std::to_chars(text, text + sizeof text, value);
    double widened = 0;
    std::from_chars(text, written.ptr, widened);
    return widened;
}

}

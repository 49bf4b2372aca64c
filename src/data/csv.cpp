/*
 * Turns texts and JSON values into CSV cells; line and the text, list and object cases of value
 * all pass through field, so guarding and quoting happen in one place.
 */
#include "data/csv.h"

namespace zorv_data::csv {

namespace {

bool starts_formula(std::string_view text) {
    // The empty test must come first, since front() on an empty view is undefined.
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}

std::string field(std::string_view text) {
    // The apostrophe goes in before the quoting test, so it lands inside the quotes: =a,b becomes
    // "'=a,b".
    std::string safe = starts_formula(text) ? "'" + std::string(text) : std::string(text);
    if (safe.find_first_of(",\"\n\r") == std::string::npos)
        return safe;
    std::string quoted = "\"";
    for (char c : safe) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string line(std::span<std::string const> fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += field(fields[i]);
    }
    return out + "\r\n";
}

std::string value(zorv_core::json::Value const& value) {
    using zorv_core::json::Value;
    return std::visit(
        [&]<class T>(T const& data) -> std::string {
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return "";
            } else if constexpr (std::is_same_v<T, bool>) {
                return data ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return field(data);
            } else if constexpr (std::is_same_v<T, zorv_core::json::Array> || std::is_same_v<T, zorv_core::json::Object>) {
                // Compact JSON that holds quotes or commas gets quoted here: {"a":1} becomes
                // "{""a"":1}".
                return field(zorv_core::json::compact(value));
            } else {
                return zorv_core::json::compact(value);  // a number, exactly as JSON writes it
            }
        },
        value.data);
}

}

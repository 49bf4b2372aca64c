#include "gui/gtk/atspi/value.h"

#include <charconv>
#include <optional>

namespace gui::gtk::atspi {

namespace {

// The number a value text starts with ("12 px" is 12); none without one.
std::optional<double> leading_number(std::string const& text) {
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc())
        return std::nullopt;
    return v;
}

}

GVariant* value_property(AccessibleObject const& o, std::string const& name) {
    // The recorded number and its bounds; a value text alone gives its number for all three.
    double shown = leading_number(o.info.value.value_or("")).value_or(0);
    auto number = o.info.number.value_or(AccessibleNumber{shown, shown, shown, 0});
    if (name == "CurrentValue")
        return g_variant_new_double(number.current);
    if (name == "MinimumValue")
        return g_variant_new_double(number.minimum);
    if (name == "MaximumValue")
        return g_variant_new_double(number.maximum);
    if (name == "MinimumIncrement")
        return g_variant_new_double(number.step);
    if (name == "Text")
        return g_variant_new_string(o.info.value.value_or("").c_str());
    return nullptr;
}

}

/*
 * Reads a number field's limits and step from its node's props, tests values against them and
 * turns numbers into JSON for the app.
 */
#include "ui/app_view/number_text.h"

#include "ui/app_view/props.h"

#include <cmath>
#include <cstdint>

namespace zorv_ui::app_view::number_text {

Limits limits(zorv_core::tree::Props const& props) {
    Limits l;
    l.min = props::finite(props.find("min"));
    l.max = props::finite(props.find("max"));
    if (l.min && l.max && *l.min > *l.max)
        std::swap(l.min, l.max);
    if (auto step = props::finite(props.find("step")); step && *step > 0)
        l.step = *step;
    return l;
}

bool within(Limits const& limits, double value) {
    return !(limits.min && value < *limits.min) && !(limits.max && value > *limits.max);
}

zorv_core::json::Value to_json(std::optional<double> value) {
    if (!value)
        return nullptr;
    constexpr double largest_exact = 9007199254740991.0;
    // The magnitude test runs first, so the cast can't overflow: 3.0 becomes the integer 3, while
    // 2.5 and infinity go out unchanged.
    if (std::fabs(*value) <= largest_exact && std::trunc(*value) == *value)
        return static_cast<std::int64_t>(*value);
    return *value;
}

}

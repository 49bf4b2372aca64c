#include "ui/app_view/number_text.h"

#include "ui/app_view/props.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zorv_ui::app_view::number_text {

Read read(std::string_view text) {
    if (text.empty())
        return Empty{};
    std::size_t i = text[0] == '-' ? 1 : 0;
    auto const digits = [&] {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (digits() == 0)
        return NotANumber{};
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits();
    }
    if (i != text.size())
        return NotANumber{};
    double value = 0;
    auto const body = text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
        return NotANumber{};
    return Number{value};
}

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

std::string plain(double value) {
    if (value == 0)
        return "0";
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::optional<std::string> settled(Limits const& limits, std::string const& text, std::optional<double> last) {
    std::string result;
    auto const readed = read(text);
    if (std::holds_alternative<Empty>(readed))
        return std::nullopt;
    if (auto const* n = std::get_if<Number>(&readed)) {
        double v = n->value;
        if (limits.min && v < *limits.min)
            v = *limits.min;
        if (limits.max && v > *limits.max)
            v = *limits.max;
        result = plain(v);
    } else {
        result = last ? plain(*last) : std::string();
    }
    if (result == text)
        return std::nullopt;
    return result;
}

zorv_core::json::Value to_json(std::optional<double> value) {
    if (!value)
        return nullptr;
    constexpr double largest_exact = 9007199254740991.0;
    if (std::fabs(*value) <= largest_exact && std::trunc(*value) == *value)
        return static_cast<std::int64_t>(*value);
    return *value;
}

}

#include "runtime/bridge_arguments.h"

namespace zorv_runtime::bridge_arguments {

namespace json = zorv_core::json;

json::Value const* argument(Arguments const& arguments, std::size_t n) {
    return n >= 1 && n <= arguments.size() ? &arguments[n - 1] : nullptr;
}

zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (!value || !value->string())
        return tl::make_unexpected("argument " + std::to_string(n) + " must be text");
    return *value->string();
}

json::Value value_or_null(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    return value ? *value : json::Value(nullptr);
}

std::optional<double> number(json::Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto const* d = std::get_if<double>(&value->data))
        return *d;
    if (auto const* i = std::get_if<std::int64_t>(&value->data))
        return static_cast<double>(*i);
    if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        return static_cast<double>(*u);
    return std::nullopt;
}

}

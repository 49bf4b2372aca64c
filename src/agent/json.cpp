/*
 * Turns JSON text into values and back without throwing on malformed input, and reads members
 * leniently. The typed readers go through `member`, so a wrong type and a missing key end the same
 * way. Pointers from `member` and `at` point into the caller's value and last only while it lives
 * unchanged.
 */
#include "agent/json.h"

namespace zorv_agent::json {

std::string compact(Json const& value) {
    // The library's default handler throws on invalid UTF-8; `replace` keeps one bad byte from
    // losing the whole line.
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::optional<Json> parse(std::string_view text) {
    auto value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

Json const* member(Json const& value, std::string_view key) {
    if (!value.is_object())
        return nullptr;
    auto found = value.find(std::string(key));
    return found == value.end() ? nullptr : &*found;
}

Json const* at(Json const& value, std::initializer_list<std::string_view> keys) {
    Json const* current = &value;
    for (auto key : keys) {
        current = member(*current, key);
        if (!current)
            return nullptr;
    }
    return current;
}

std::optional<std::string> text(Json const& value, std::string_view key) {
    auto const* found = member(value, key);
    if (!found || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string text_or_empty(Json const& value, std::string_view key) { return text(value, key).value_or(std::string()); }

bool is_true(Json const& value, std::string_view key) {
    auto const* found = member(value, key);
    return found && found->is_boolean() && found->get<bool>();
}

std::optional<std::uint64_t> unsigned_at(Json const& value, std::string_view key) {
    auto const* found = member(value, key);
    if (!found)
        return std::nullopt;
    if (found->is_number_unsigned())
        return found->get<std::uint64_t>();
    // A value built in C++ from a plain int is stored as signed, so 5 can arrive here; -5 and 5.0
    // give nothing.
    if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(found->get<std::int64_t>());
    return std::nullopt;
}

Json copy_or_null(Json const& value, std::string_view key) {
    auto const* found = member(value, key);
    return found ? *found : Json(nullptr);
}

}

/*
 * Converts a choice between named variants to JSON and back. Reading finds the variant's name in
 * the caller's list and returns its place there as a Tag, which content or no_content then checks
 * against what that variant needs. A Tag holds pointers into the value it was read from, so that
 * value must outlive it.
 */
#include "core/json_tagged.h"

#include <string>

namespace zorv_core::json_tagged {

json::Value write(std::string_view name, json::Value content) {
    return json::Object{}.add(std::string(name), std::move(content));
}

namespace {

json::Read<std::size_t> index_of(std::string_view name, std::span<std::string_view const> names, json::Position at) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    return make_unexpected(json::ReadError{json::message::unknown_variant(name, names), at});
}

}

json::Read<Tag> read(json::Value const& value, std::string_view record, std::span<std::string_view const> names) {
    if (auto const* name = value.string()) {
        auto index = ZORV_TRY(index_of(*name, names, value.end));
        return Tag{index, nullptr, &value};
    }
    return read_object(value, record, names);
}

json::Read<Tag> read_object(json::Value const& value, std::string_view record, std::span<std::string_view const> names) {
    auto const* object = value.object();
    if (!object)
        return make_unexpected(json::invalid_type(value, record));
    // With names A and B, {"B": 3} gives index 1 and a pointer to the 3; an empty object or one
    // with two keys is refused.
    if (object->members.size() != 1)
        return make_unexpected(json::invalid_value(value, "a map with a single key"));
    auto const& member = object->members.front();
    auto index = ZORV_TRY(index_of(member.key, names, member.key_end));
    return Tag{index, &member.value, &value};
}

json::Read<json::Value const*> content(Tag const& tag) {
    if (!tag.content)
        return make_unexpected(json::custom(*tag.whole, "invalid type: unit variant, expected a variant with content"));
    return tag.content;
}

json::Read<void> no_content(Tag const& tag) {
    // {"A": null} arrives as a pointer to a null value and a bare "A" as no pointer at all; both
    // pass.
    if (tag.content && !tag.content->is_null())
        return make_unexpected(json::invalid_type(*tag.content, "unit variant"));
    return {};
}

}

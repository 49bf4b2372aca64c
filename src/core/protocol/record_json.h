// protocol/record_json: small pieces shared by the writers and readers of the bodies.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace zorv_core::protocol {

using json::or_null;

// An optional field left out when absent.
template<class T>
json::Object& add_present(json::Object& object, std::string key, std::optional<T> const& value) {
    if (value)
        object.add(std::move(key), *value);
    return object;
}

// A list written item by item with `write`.
template<class T, class F>
json::Value list(std::vector<T> const& items, F&& write) {
    json::Array array;
    array.reserve(items.size());
    for (auto const& item : items)
        array.push_back(write(item));
    return array;
}

// A reader of a list whose items `read` reads.
template<class F>
auto list_reader(F read) {
    return [read](json::Value const& value) { return json::read_array(value, read); };
}

// A reader that gives the variant `V` from the reader of one of its alternatives.
template<class V, class F>
auto as(F read) {
    return [read](json::Value const& value) -> json::Read<V> {
        auto item = read(value);
        if (!item)
            return make_unexpected(std::move(item).error());
        return V(std::move(item).value());
    };
}

// Reads alternative `index` of the variant `V` with the reader in that place of `readers`.
template<class V, class... F>
json::Read<V> read_alternative(std::size_t index, json::Value const& value, F const&... readers) {
    std::optional<json::Read<V>> result;
    std::size_t place = 0;
    ((place++ == index ? (void)(result = as<V>(readers)(value)) : (void)0), ...);
    if (!result)
        return make_unexpected(json::custom(value, "no such alternative"));
    return std::move(*result);
}

}

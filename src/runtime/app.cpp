/*
 * Builds the JSON for a changed query and collects the script handles in a rendered description.
 * The walk recurses into lists and "c" but loops along "f", so a long chain of "f" doesn't deepen
 * the stack.
 */
#include "runtime/app.h"

#include <optional>

namespace zorv_runtime::app {

namespace json = zorv_core::json;

json::Value rows_letter(Changed const& changed) {
    json::Array slots;
    for (auto slot : changed.slots)
        slots.emplace_back(slot);
    return json::Object{}.add("slots", std::move(slots)).add("result", changed.result);
}

namespace {

// A handle is a non-negative integer (parsed JSON gives those as u64, built values may
// hold i64); negative numbers and numbers written with a fraction are not handles.
std::optional<std::uint64_t> handle_of(json::Value const& value) {
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return *u;
    if (auto const* i = std::get_if<std::int64_t>(&value.data); i && *i >= 0)
        return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

}

void handles_in(json::Value const& description, std::vector<std::uint64_t>& into) {
    json::Value const* at = &description;
    while (at) {
        if (auto const* list = at->array()) {
            for (auto const& item : *list)
                handles_in(item, into);
            return;
        }
        auto const* object = at->object();
        if (!object)
            return;
        // An object with "fn" gives at most the one handle in "p"; its other members, "e", "c" and
        // "f" included, are not searched.
        if (object->find("fn")) {
            if (auto const* props = object->find("p"))
                if (auto handle = handle_of(*props))
                    into.push_back(*handle);
            return;
        }
        if (auto const* handlers = object->find("e"); handlers && handlers->object())
            for (auto const& member : handlers->object()->members)
                if (auto handle = handle_of(member.value))
                    into.push_back(*handle);
        if (auto const* children = object->find("c"))
            handles_in(*children, into);
        // Without an "f" this is null and the loop ends. For
        // {"e":{"x":4},"c":[{"fn":1,"p":9}],"f":{"e":{"y":4}}} the walk appends 4, 9, 4: repeats
        // are kept, and what `into` held before stays.
        at = object->find("f");
    }
}

}

// Plans and row rules as the plan cache keeps them.
#include "data/sql/plan.h"

#include "core/json/record.h"
#include "data/sql/plan_records.h"

#include <array>
#include <string_view>

namespace zorv_data::sql {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

// Takes the two shapes to_json writes: "member" gives an empty Bind and {"value": 2} gives slot 2,
// counted from 0. Any other string is an error.
json::Read<Bind> read_json(json::Value const& value, std::type_identity<Bind>) {
    if (value.is_string()) {
        if (*value.string() != "member")
            return make_unexpected(json::invalid_value(value, "\"member\" or {\"value\": n}"));
        return Bind{};
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Bind"));
    auto slot = ZORV_TRY(fields.required("value", json::read_u64));
    return Bind{static_cast<std::size_t>(slot)};
}

json::Value to_json(Bind const& bind) {
    if (!bind.value)
        return "member";
    return json::Object{}.add("value", *bind.value);
}

json::Read<Rows> read_rows(json::Value const& value) {
    if (value.is_string()) {
        static constexpr std::array<std::string_view, 3> names{"everyone", "nobody", "own"};
        // The index follows the order of names above, so the list and the tests below must change
        // together.
        auto index = ZORV_TRY(json::read_variant(value, names));
        if (index == 0)
            return Rows{Everyone{}};
        if (index == 1)
            return Rows{Nobody{}};
        return Rows{Own{}};
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "enum Rows"));
    static constexpr std::array<std::string_view, 4> keys{"role", "through", "any_of", "all_of"};
    // An unknown key is an error here, since dropping it could turn the rule into a different one.
    ZORV_TRY(fields.deny_unknown(keys));
    // Keys are tried in this order and the first one present decides: an object with both role and
    // any_of reads as Role. The parts of any_of and all_of are rules themselves, so reading
    // recurses.
    if (auto role = ZORV_TRY(fields.optional("role", json::read_string)))
        return Rows{Role{*role}};
    if (auto through = ZORV_TRY(fields.optional("through", json::read_record<Through>)))
        return Rows{*through};
    if (auto any = ZORV_TRY(fields.optional("any_of", json::read_field<std::vector<Rows>>)))
        return Rows{AnyOf{*any}};
    if (auto all = ZORV_TRY(fields.optional("all_of", json::read_field<std::vector<Rows>>)))
        return Rows{AllOf{*all}};
    // Reached by an object with none of the four keys, such as {}.
    return make_unexpected(json::custom(value, json::message::no_variant_matches("enum Rows")));
}

json::Value plan_json(Plan const& plan) { return json::write_record(plan); }

json::Read<Plan> read_plan(json::Value const& value) { return json::read_record<Plan>(value); }

}

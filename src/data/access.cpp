/*
 * Turns table access rules into JSON and back, and lists the rules an Access holds. Reading goes
 * from the outside in: read_access takes the two keys, read_writers decides between a rule list
 * and functions only, and read_rule builds a rule from its "rule" name. Writing follows the same
 * nesting through rules_json and rule_json.
 */
#include "data/access.h"

#include "core/overloaded.h"

namespace zorv_data::access {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

namespace {

// read_rule switches on the index of a name here, so the order must match its cases; rule_json
// spells the same names out itself, so a renamed rule has to change in both places.
constexpr std::string_view rule_names[] = {"everyone", "own", "role", "through"};

json::Value rule_json(Rule const& rule) {
    return std::visit(Overloaded{
        [](Everyone) { return json::Value(json::Object{}.add("rule", "everyone")); },
        [](Own) { return json::Value(json::Object{}.add("rule", "own")); },
        [](Role const& r) { return json::Value(json::Object{}.add("rule", "role").add("name", r.name)); },
        [](Through const& t) {
            return json::Value(json::Object{}.add("rule", "through").add("table", t.table).add("column", t.column));
        }}, rule);
}

json::Value rules_json(std::vector<Rule> const& rules) {
    json::Array array;
    for (auto const& rule : rules)
        array.push_back(rule_json(rule));
    return array;
}

json::Read<Rule> read_rule(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Rule"));
    auto const form = ZORV_TRY(fields.required("rule", [](json::Value const& v) { return json::read_variant(v, rule_names); }));
    switch (form) {
    case 0: return Rule{Everyone{}};
    case 1: return Rule{Own{}};
    case 2: return Rule{Role{ZORV_TRY(fields.required("name", json::read_string))}};
    default: {
        auto table = ZORV_TRY(fields.required("table", json::read_string));
        auto column = ZORV_TRY(fields.required("column", json::read_string));
        return Rule{Through{std::move(table), std::move(column)}};
    }
    }
}

// Takes three forms: the string "functions", which is what access_json writes, an object with
// `members`, and an object whose `functions` is null. `members` is looked for first, so it decides
// when both keys are present.
json::Read<Writers> read_writers(json::Value const& value) {
    if (auto const* text = value.string()) {
        if (*text == "functions")
            return Writers{Functions{}};
        return make_unexpected(json::invalid_value(value, "\"functions\" or an object with the key `members`"));
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "enum Writers"));
    if (auto const* members = ZORV_TRY(fields.find("members")))
        return Writers{Members{ZORV_TRY(json::read_array(*members, read_rule))}};
    if (auto const* functions = ZORV_TRY(fields.find("functions")); functions && functions->is_null())
        return Writers{Functions{}};
    return make_unexpected(fields.missing("members"));
}

}

// The references point into this Access, so they hold only while it lives and its rule lists stay
// unchanged. The default access gives two, both Everyone: one from `read`, one from `write`.
std::vector<std::reference_wrapper<Rule const>> Access::rules() const {
    std::vector<std::reference_wrapper<Rule const>> all(read.begin(), read.end());
    for (auto const& rule : writer_rules())
        all.emplace_back(rule);
    return all;
}

std::vector<Rule> const& Access::writer_rules() const {
    // A static empty list lets the function return a reference even when `write` holds Functions
    // and there is no list to refer to.
    static std::vector<Rule> const none;
    if (auto const* members = std::get_if<Members>(&write))
        return members->rules;
    return none;
}

json::Value access_json(Access const& access) {
    json::Value writers = std::visit(Overloaded{
        [](Members const& m) { return json::Value(json::Object{}.add("members", rules_json(m.rules))); },
        [](Functions) { return json::Value("functions"); }}, access.write);
    return json::Object{}.add("read", rules_json(access.read)).add("write", std::move(writers));
}

json::Read<Access> read_access(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Access"));
    // Starts with the open defaults, but both keys are required, so neither default survives a
    // successful read.
    Access access;
    access.read = ZORV_TRY(fields.required("read", [](json::Value const& v) { return json::read_array(v, read_rule); }));
    access.write = ZORV_TRY(fields.required("write", read_writers));
    return access;
}

}

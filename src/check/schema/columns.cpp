// One entry of a table's column object: its name, its builder chain and its default.
#include "check/schema/column_messages.h"

#include "check/schema/reader.h"
#include "check/schema/table_messages.h"
#include "check/wording.h"
#include "core/ascii.h"
#include "data/catalog/kind.h"
#include "core/format/digits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorv_check::schema {

namespace json = zorv_core::json;
using wording::filled;
using zorv_data::catalog::ColumnKind;
using zorv_data::catalog::DefaultNow;
using zorv_data::catalog::DefaultValue;
using zorv_data::catalog::KindType;

namespace {

// Both integer alternatives of the JSON value count, so a check for whole numbers must not look at
// the signed one alone.
bool is_integer(json::Value const& v) {
    return std::holds_alternative<std::int64_t>(v.data) || std::holds_alternative<std::uint64_t>(v.data);
}
bool is_number(json::Value const& v) { return is_integer(v) || std::holds_alternative<double>(v.data); }

// A builder that takes no arguments, with the kind it makes. money is not in the table below
// because it needs a currency, so type_builder handles it apart.
struct Plain {
    KindType type;
    std::string_view name;
};
constexpr Plain plain_builders[] = {
    {KindType::Text, "text"},         {KindType::Integer, "integer"}, {KindType::Real, "real"},
    {KindType::Boolean, "boolean"},   {KindType::Date, "date"},       {KindType::Datetime, "datetime"},
    {KindType::Json, "json"},         {KindType::File, "file"},       {KindType::Color, "color"},
};

// Whether the default fits the kind; the kind's message when not.
std::optional<std::string_view> default_problem(KindType kind, json::Value const& v) {
    // Null when the value is not a string, so the cases below test it before they read through it.
    auto const* text = v.string();
    switch (kind) {
        case KindType::Text: return text ? std::nullopt : std::optional(text_default);
        case KindType::Integer: return is_integer(v) ? std::nullopt : std::optional(integer_default);
        // Whole numbers are stored as integers, so a real column has to accept them too:
        // real().default(0) holds an integer.
        case KindType::Real: return is_number(v) ? std::nullopt : std::optional(real_default);
        case KindType::Boolean:
            return std::holds_alternative<bool>(v.data) ? std::nullopt : std::optional(boolean_default);
        case KindType::Date:
            // "today" is let through here as a word; column() turns it into DefaultNow afterwards.
            // "now" works the same way for a datetime.
            return text && (*text == "today" || is_iso_date(*text)) ? std::nullopt : std::optional(date_default);
        case KindType::Datetime:
            return text && (*text == "now" || is_iso_datetime(*text)) ? std::nullopt : std::optional(datetime_default);
        case KindType::Money: return is_integer(v) ? std::nullopt : std::optional(money_default);
        // Whatever literal() could read is already a JSON value, so there is nothing left to
        // refuse.
        case KindType::Json: return std::nullopt;
        case KindType::File: return file_default;
        case KindType::Color:
            return text && zorv_data::catalog::is_written_color(*text) ? std::nullopt : std::optional(color_default);
    }
    return std::nullopt;
}

// Tests the form alone: three letters from A to Z. It does not look the code up in a list of
// currencies.
bool capitals(std::string_view code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}

// Reads one entry and adds the column if both its name and its builder are good. A bad name
// empties `name` but does not stop the reading, so mistakes in the builder chain are reported in
// the same run. `taken` holds the names seen so far in this table.
void Reader::column(NodeId entry, std::vector<std::string>& taken, std::vector<SchemaColumn>& columns) {
    auto const found = property(entry);
    if (!found) {
        error(entry, std::string(entry_form));
        return;
    }
    auto const [key, value] = *found;
    std::optional<std::string> name = key_name(key);
    if (!name) {
        error(key, std::string(name_directly));
    } else if (!is_column_name(*name)) {
        error(key, std::string(column_name_form));
        name.reset();
    } else if (zorv_core::ascii::equal_ignoring_case(*name, "id")) {
        // The names that each table already has are tested before the ones in `taken`, since they
        // are not in that list.
        error(key, std::string(has_id));
        name.reset();
    } else if (zorv_core::ascii::equal_ignoring_case(*name, "addedBy")) {
        error(key, std::string(has_added_by));
        name.reset();
    } else if (std::any_of(taken.begin(), taken.end(), [&](auto const& n) { return zorv_core::ascii::equal_ignoring_case(n, *name); })) {
        error(key, filled(column_taken, {{"name", *name}}));
        name.reset();
    } else {
        // Recorded before the builder is read, so a second column of this name is reported even
        // when this one fails and is not added.
        taken.push_back(*name);
    }
    // The optional, default and searchable settings are judged below, after the whole chain is
    // read, so their order in the chain does not matter.
    auto built = builder(value, 0);
    if (!built)
        return;
    SchemaColumn column;
    column.kind = built->kind;
    column.optional = built->optional;
    if (built->was) {
        // Without a usable name there is nothing to compare with; the former name is then stored
        // on a column that is dropped at the end.
        if (name && zorv_core::ascii::equal_ignoring_case(built->was->first, *name))
            error_at(built->was->second, filled(was_is_name, {{"was", built->was->first}}));
        else
            column.was = built->was->first;
    }
    if (built->fallback) {
        auto const& [fallback, at] = *built->fallback;
        // Null is taken out before the kind is checked, because it fits none of the kinds with a
        // test of their own. On an optional column it leaves default_value unset, just as if no
        // default were written.
        if (fallback.is_null()) {
            if (!built->optional)
                error_at(at, std::string(null_needs_optional));
        } else if (auto problem = default_problem(built->kind.type, fallback)) {
            error_at(at, std::string(*problem));
        } else if (auto const* text = fallback.string();
                   text && ((built->kind.type == KindType::Date && *text == "today") ||
                            (built->kind.type == KindType::Datetime && *text == "now"))) {
            // The word alone is not enough, the kind must match: date().default("today") means the
            // current day, while text().default("today") keeps the string.
            column.default_value = DefaultNow{};
        } else {
            column.default_value = DefaultValue{fallback};
        }
    }
    if (built->searchable) {
        if (built->kind.type != KindType::Text)
            error_at(*built->searchable, std::string(searchable_text_only));
        else
            column.searchable = true;
    }
    if (name) {
        column.name = *name;
        columns.push_back(std::move(column));
    }
}

// Reads a chain from the outside in. For text().optional().default("x") the outermost call is
// .default(...), whose callee leads to the .optional() call and then to text(). The recursion
// reaches text() first, and the modifiers are applied in the order written as it returns.
std::optional<Builder> Reader::builder(NodeId e, std::size_t depth) {
    if (too_deep(depth, e))
        return std::nullopt;
    if (!t.is(e, "CallExpression")) {
        error(e, std::string(builder_form));
        return std::nullopt;
    }
    if (auto types = t.in(e, "typeArguments"); !types.empty())
        error(types[0], std::string(no_type_arguments));
    auto callee = t.one(e, "expression");
    if (t.is(callee, "Identifier"))
        return type_builder(e, callee);
    if (!t.is(callee, "PropertyAccessExpression")) {
        error(callee, std::string(builder_form));
        return std::nullopt;
    }
    // An inner part that failed is passed on empty, so that modified() can still check the
    // arguments of this call.
    auto inner = builder(t.one(callee, "expression"), depth + 1);
    return modified(std::move(inner), e, t.one(callee, "name"), depth);
}

// Reads the innermost call, the one that names the type. An unwanted argument to a plain builder
// is reported but still yields a Builder, so the modifiers after it are checked as usual; a bad
// currency or an unknown name yields nothing.
std::optional<Builder> Reader::type_builder(NodeId e, NodeId callee) {
    auto args = arguments(e);
    auto name = t.value(callee);
    for (auto const& plain : plain_builders)
        if (plain.name == name) {
            require_import(name, callee);
            if (!args.empty())
                error(args[0], filled(no_arguments, {{"builder", name}}));
            Builder b;
            b.kind = ColumnKind{plain.type, ""};
            return b;
        }
    if (name == "money") {
        require_import("money", callee);
        if (args.size() != 1 || !is_string(args[0]) || !capitals(t.value(args[0]))) {
            error(e, std::string(money_currency));
            return std::nullopt;
        }
        Builder b;
        b.kind = ColumnKind::money(std::string(t.value(args[0])));
        return b;
    }
    error(callee, filled(not_a_type, {{"name", name}}));
    return std::nullopt;
}

// Applies one modifier to what the chain has built so far. The call's own arguments are checked
// before `inner` is tested, so their mistakes are reported even when an earlier part failed. A
// repeated modifier is reported and then overwrites the earlier setting, which does no harm
// because a schema with problems is not returned.
std::optional<Builder> Reader::modified(std::optional<Builder> inner, NodeId e, NodeId member, std::size_t depth) {
    auto args = arguments(e);
    auto name = t.value(member);
    auto at = t.node(member).start;
    if (name == "default") {
        if (args.size() != 1) {
            error(e, std::string(default_one));
            return std::nullopt;
        }
        if (t.is(args[0], "SpreadElement")) {
            error(args[0], std::string(use_literal));
            return std::nullopt;
        }
        // The default's nesting counts on from the depth of the chain, so the two together stay
        // within the one limit.
        auto value = literal(args[0], depth + 1);
        if (!value || !inner)
            return std::nullopt;
        if (inner->fallback)
            error(member, std::string(default_once));
        // The offset goes along with the value, because column() judges the default only once the
        // kind and .optional() are known.
        inner->fallback = std::make_pair(std::move(*value), t.node(args[0]).start);
        return inner;
    }
    if (name == "was") {
        if (args.size() != 1 || !is_string(args[0]) || !is_column_name(t.value(args[0]))) {
            error(e, std::string(was_form));
            return std::nullopt;
        }
        if (!inner)
            return std::nullopt;
        if (inner->was)
            error(member, std::string(was_once));
        inner->was = std::make_pair(std::string(t.value(args[0])), t.node(args[0]).start);
        return inner;
    }
    if (name == "optional" || name == "searchable") {
        bool optional = name == "optional";
        if (!args.empty())
            error(args[0], std::string(optional ? optional_no_arguments : searchable_no_arguments));
        if (!inner)
            return std::nullopt;
        if (optional) {
            if (inner->optional)
                error(member, std::string(optional_once));
            inner->optional = true;
        } else {
            if (inner->searchable)
                error(member, std::string(searchable_once));
            // Holds where the modifier stands rather than a plain flag, so that column() can point
            // at it when the column is not text.
            inner->searchable = at;
        }
        return inner;
    }
    error(member, filled(not_a_modifier, {{"name", name}}));
    return std::nullopt;
}

namespace {

// A number literal's value: an integer when whole and within 2^53 - 1, else a float;
// nothing when it is not finite.
std::optional<json::Value> number_value(std::string_view text, bool negative) {
    // c_strtod reads up to a terminating null, which a string_view does not promise, hence the
    // copy.
    std::string copy(text);
    double v = zorv_core::format::c_strtod(copy.c_str(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    // The largest whole number up to which a double holds each integer exactly. Above it two
    // neighbouring integers can share one double, so the value stays a float: 9007199254740993 is
    // read as a float, and integer() then refuses it as a default.
    constexpr double limit = 9007199254740991.0;
    if (std::floor(v) == v && v <= limit) {
        auto whole = static_cast<std::int64_t>(v);
        // The sign is applied after the conversion. The limit was tested on the magnitude, so it
        // holds for both signs, and -0 becomes the integer 0.
        return negative ? json::Value(-whole) : json::Value(whole);
    }
    return json::Value(negative ? -v : v);
}

}

// Turns a literal in the source into a JSON value, going down into arrays and objects. Nothing is
// evaluated: a name, a call or a sum ends in use_literal. An empty result means that the problem
// has been reported.
std::optional<json::Value> Reader::literal(NodeId e, std::size_t depth) {
    if (too_deep(depth, e))
        return std::nullopt;
    if (t.is(e, "TrueKeyword"))
        return json::Value(true);
    if (t.is(e, "FalseKeyword"))
        return json::Value(false);
    if (t.is(e, "NullKeyword"))
        return json::Value(nullptr);
    auto number = [&](NodeId n, bool negative) -> std::optional<json::Value> {
        auto v = number_value(t.value(n), negative);
        if (!v)
            error(n, std::string(schema::finite));
        return v;
    };
    if (t.is(e, "NumericLiteral"))
        return number(e, false);
    // A minus sign is not part of the number's own node, so -5 arrives as an operator with the
    // operand 5. Other operators, and a minus before anything but a number, are refused at the
    // end.
    if (t.is(e, "PrefixUnaryExpression") && t.value(e) == "MinusToken" && t.is(t.one(e, "operand"), "NumericLiteral"))
        return number(t.one(e, "operand"), true);
    if (is_string(e))
        return json::Value(std::string(t.value(e)));
    if (t.is(e, "ArrayLiteralExpression")) {
        json::Array out;
        bool failed = false;
        for (auto element : t.in(e, "elements")) {
            // Refused here so that a hole is not silently dropped, which would move the elements
            // after it to other positions.
            if (t.is(element, "SpreadElement") || t.is(element, "OmittedExpression")) {
                error(element, std::string(use_literal));
                failed = true;
                continue;
            }
            auto v = literal(element, depth + 1);
            if (!v)
                failed = true;
            else
                out.push_back(std::move(*v));
        }
        if (failed)
            return std::nullopt;
        return json::Value(std::move(out));
    }
    if (t.is(e, "ObjectLiteralExpression")) {
        json::Object out;
        bool failed = false;
        for (auto entry : t.in(e, "properties")) {
            // Stays empty for spreads, methods and shorthand entries, and for keys that are
            // computed, so one test below covers them all.
            std::optional<std::string> key;
            if (t.is(entry, "PropertyAssignment"))
                key = key_name(t.one(entry, "name"));
            if (!key) {
                error(entry, std::string(key_form));
                failed = true;
                continue;
            }
            auto v = literal(t.one(entry, "initializer"), depth + 1);
            if (!v) {
                failed = true;
                continue;
            }
            // A repeated key follows JavaScript: the last value wins and the key keeps its first
            // place, so { a: 1, b: 2, a: 3 } becomes a: 3, b: 2.
            auto place = std::find_if(out.members.begin(), out.members.end(), [&](auto const& m) { return m.key == *key; });
            if (place != out.members.end())
                place->value = std::move(*v);
            else
                out.add(*key, std::move(*v));
        }
        if (failed)
            return std::nullopt;
        return json::Value(std::move(out));
    }
    error(e, std::string(use_literal));
    return std::nullopt;
}

}

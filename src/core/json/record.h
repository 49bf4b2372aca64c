// json/record: one reader and one writer for every plain record whose fields are listed
// once with ZORV_JSON_RECORD.
//
// A record's JSON form is an object of its listed fields, in the order listed, each under
// its member's name or the key its form gives; readers also take an array of the field
// values in that order. Reading keeps the strict rules of read.h: a key given twice, a
// missing required field and a value of the wrong type are refused with their position;
// unknown keys are ignored, as read.h's Fields ignores them (a form that sets
// `repeats_refused` refuses an unknown key given twice too; a reader that refuses unknown
// keys, as the plan cache's row rules do, reads its object with Fields::deny_unknown). A
// field of type std::optional is not required: absent or null reads as nothing, and an
// absent value is written as null or left out, as the record's form says. A field the form
// names `when_set` is written only when it differs from a new record's and a `defaulted`
// one always; both read absent or null as a new record's value.
//
// A field's value is read and written by its type: strings, bool, integers, doubles, Value
// (any JSON, passed through untouched), Object (a free-form object such as a row's values;
// in both no object at any depth may give a key twice), vectors, optionals and maps by text
// of those, listed records, and any other type T for which
// `Read<T> read_json(Value const&, std::type_identity<T>)` and `Value to_json(T const&)` are
// found by argument-dependent lookup (declare them beside T's own readers and writers).
//
// A record's fields are listed in a header of its own beside the record's (host_records.h
// beside host.h), so that every unit that reads or writes the record sees the same list;
// a type has either such a list or a read_json of its own, never both.
//
// Include this only in the units that write JSON forms: it brings Boost.Describe and Mp11.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/json/record_form.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_core::json {

namespace record_detail {

template<class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public>;

template<class T>
constexpr bool is_record = boost::describe::has_describe_members<T>::value;

template<class T>
struct is_optional : std::false_type {};
template<class T>
struct is_optional<std::optional<T>> : std::true_type {};

template<class T>
struct is_vector : std::false_type {};
template<class T>
struct is_vector<std::vector<T>> : std::true_type {};

template<class T>
struct is_text_map : std::false_type {};
template<class T>
struct is_text_map<std::map<std::string, T>> : std::true_type {};

template<class T>
constexpr bool is_field_name(std::string_view name) {
    return []<template<class...> class L, class... D>(L<D...>, std::string_view wanted) {
        return ((std::string_view(D::name) == wanted) || ...);
    }(Members<T>{}, name);
}

// Whether every name in a list of the form (before the colon, in `keys`) is a field's.
template<class T>
constexpr bool names_only_fields(std::string_view list) {
    while (!list.empty()) {
        auto const end = list.find(' ');
        auto const word = list.substr(0, end);
        if (!word.empty() && !is_field_name<T>(word.substr(0, word.find(':'))))
            return false;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return true;
}

template<class T>
constexpr RecordForm checked_form() {
    constexpr RecordForm form = record_form(std::type_identity<T>{});
    static_assert(names_only_fields<T>(form.when_set) && names_only_fields<T>(form.defaulted) &&
                      names_only_fields<T>(form.keys),
                  "a record's form names a field the record does not list");
    return form;
}

template<class T>
constexpr RecordForm form_of = checked_form<T>();

// The fields' keys in field order.
template<class T>
constexpr auto field_names() {
    return []<template<class...> class L, class... D>(L<D...>) {
        return std::array<std::string_view, sizeof...(D)>{key_of(form_of<T>, D::name)...};
    }(Members<T>{});
}

// The first key given twice in an object, known or not.
Read<void> refuse_repeats(Value const& value);

template<class T>
inline constexpr auto field_order = field_names<T>();

}

template<class T>
Read<T> read_record(Value const& value);
// The record from fields already found, as a choice tagged inside its object reads them.
template<class T>
Read<T> read_record_fields(Fields const& fields);
template<class T>
Object write_record(T const& record);

// The reader of a field's value by its type.
template<class T>
Read<T> read_field(Value const& value) {
    using namespace record_detail;
    if constexpr (std::is_same_v<T, std::string>)
        return read_string(value);
    else if constexpr (std::is_same_v<T, bool>)
        return read_bool(value);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return read_u64(value);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return read_u32(value);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return read_u16(value);
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return read_u8(value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return read_i64(value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return read_i32(value);
    else if constexpr (std::is_same_v<T, double>)
        return read_f64(value);
    else if constexpr (std::is_same_v<T, Value>)
        return read_any(value);
    else if constexpr (std::is_same_v<T, Object>) {
        // A free-form object keeps the rule of every record: a key given twice is refused, in
        // it and in every object within it.
        auto const* object = value.object();
        if (!object)
            return make_unexpected(invalid_type(value, "a map"));
        ZORV_TRY(refuse_repeated_keys_within(value));
        return *object;
    } else if constexpr (is_optional<T>::value)
        return read_nullable(value, read_field<typename T::value_type>);
    else if constexpr (is_vector<T>::value)
        return read_array(value, read_field<typename T::value_type>);
    else if constexpr (is_text_map<T>::value) {
        auto const* object = value.object();
        if (!object)
            return make_unexpected(invalid_type(value, "a map"));
        T map;
        for (auto const& member : object->members) {
            auto item = ZORV_TRY(read_field<typename T::mapped_type>(member.value));
            if (!map.emplace(member.key, std::move(item)).second)
                return make_unexpected(custom(member.value, message::duplicate_field(member.key)));
        }
        return map;
    } else if constexpr (is_record<T>)
        return read_record<T>(value);
    else
        return read_json(value, std::type_identity<T>{});
}

// The JSON of a field's value by its type.
template<class T>
Value write_field(T const& value) {
    using namespace record_detail;
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
        return Value(value);
    else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Object>)
        return value;
    else if constexpr (is_optional<T>::value)
        return value ? write_field(*value) : Value(nullptr);
    else if constexpr (is_vector<T>::value) {
        Array array;
        array.reserve(value.size());
        for (auto const& item : value)
            array.push_back(write_field(item));
        return array;
    } else if constexpr (is_text_map<T>::value) {
        Object object;
        for (auto const& [key, item] : value)
            object.add(key, write_field(item));
        return object;
    } else if constexpr (is_record<T>)
        return write_record(value);
    else
        return to_json(value);
}

template<class T>
Read<T> read_record(Value const& value) {
    using namespace record_detail;
    constexpr RecordForm form = form_of<T>;
    if constexpr (form.repeats_refused)
        ZORV_TRY(refuse_repeats(value));
    if constexpr (form.shape == Shape::Object)
        return read_record_fields<T>(ZORV_TRY(Fields::of(value, form.name)));
    else
        return read_record_fields<T>(ZORV_TRY(Fields::of_object_or_array(value, form.name, field_order<T>)));
}

template<class T>
Read<T> read_record_fields(Fields const& fields) {
    using namespace record_detail;
    constexpr RecordForm form = form_of<T>;
    T record{};
    std::optional<ReadError> failed;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        if (failed)
            return;
        auto& field = record.*member.pointer;
        using F = std::remove_cvref_t<decltype(field)>;
        using D = decltype(member);
        constexpr std::string_view key = key_of(form, D::name);
        if constexpr (is_optional<F>::value) {
            auto read = fields.optional(key, read_field<typename F::value_type>);
            if (read)
                field = std::move(read).value();
            else
                failed = std::move(read).error();
        } else if constexpr (listed(form.when_set, D::name) || listed(form.defaulted, D::name)) {
            // Absent or null leaves the new record's value.
            auto read = fields.optional(key, read_field<F>);
            if (!read)
                failed = std::move(read).error();
            else if (*read)
                field = std::move(**read);
        } else {
            auto read = fields.required(key, read_field<F>);
            if (read)
                field = std::move(read).value();
            else
                failed = std::move(read).error();
        }
    });
    if (failed)
        return make_unexpected(std::move(*failed));
    return record;
}

template<class T>
Object write_record(T const& record) {
    using namespace record_detail;
    constexpr RecordForm form = form_of<T>;
    Object object;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        auto const& field = record.*member.pointer;
        using F = std::remove_cvref_t<decltype(field)>;
        using D = decltype(member);
        constexpr std::string_view key = key_of(form, D::name);
        if constexpr (listed(form.when_set, D::name)) {
            static T const fresh{};
            if (!(field == fresh.*member.pointer))
                object.add(std::string(key), write_field(field));
        } else if constexpr (is_optional<F>::value) {
            if (field)
                object.add(std::string(key), write_field(*field));
            else if (form.absent == Absent::Null)
                object.add(std::string(key), nullptr);
        } else {
            object.add(std::string(key), write_field(field));
        }
    });
    return object;
}

// A choice written as one object: its alternative's name under `key` (the name at the
// alternative's place in `names`), then the alternative's fields.
template<class V, class Names>
Object write_tagged_inside(std::string_view key, Names const& names, V const& choice) {
    Object object;
    object.add(std::string(key), std::string(names[choice.index()]));
    auto fields = std::visit([](auto const& alternative) { return write_record(alternative); }, choice);
    for (auto& member : fields.members)
        object.members.push_back(std::move(member));
    return object;
}

// A choice whose alternatives are all listed records, tagged outside its object: the
// alternative's name (at its place in `names`) holding its fields.
template<class V, class Names>
Object write_tagged_outside(Names const& names, V const& choice) {
    return std::visit([&](auto const& alternative) {
        return Object{}.add(std::string(names[choice.index()]), write_record(alternative));
    }, choice);
}

// The alternative at `index` of the choice `V`, every alternative a listed record, read from
// `value`: the content of a choice tagged outside its object.
template<class V>
Read<V> read_record_at(std::size_t index, Value const& value) {
    return boost::mp11::mp_with_index<std::variant_size_v<V>>(index, [&](auto place) -> Read<V> {
        using Alternative = std::variant_alternative_t<place, V>;
        return read_record<Alternative>(value).map([](Alternative alternative) -> V { return alternative; });
    });
}

// The alternative at `index` of the choice `V`, from the fields of its object.
template<class V>
Read<V> read_tagged_inside(Fields const& fields, std::size_t index) {
    return boost::mp11::mp_with_index<std::variant_size_v<V>>(index, [&](auto place) -> Read<V> {
        using Alternative = std::variant_alternative_t<place, V>;
        return read_record_fields<Alternative>(fields).map([](Alternative alternative) -> V { return alternative; });
    });
}

}

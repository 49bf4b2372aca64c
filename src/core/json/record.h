// json/record: one reader and one writer for every plain record whose fields are listed
// once with ZORV_JSON_RECORD.
//
// A record's JSON form is an object of its listed fields, in the order listed, each under
// its member's name; readers also take an array of the field values in that order. Reading
// keeps the strict rules of read.h: a key given twice, a missing required field and a value
// of the wrong type are refused with their position; unknown keys are ignored. A field of
// type std::optional is not required: absent or null reads as nothing, and an absent value
// is written as null or left out, as the record's form says.
//
// A field's value is read and written by its type: strings, bool, integers, doubles, Value,
// vectors and optionals of those, listed records, and any other type T for which
// `Read<T> read_json(Value const&, std::type_identity<T>)` and `Value to_json(T const&)` are
// found by argument-dependent lookup (declare them beside T's own readers and writers).
//
// Include this only in the units that write JSON forms: it brings Boost.Describe and Mp11.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorv_core::json {

// How a record writes an optional field that holds nothing.
enum class Absent { Null, Omitted };
// Whether a record also reads from an array of its field values.
enum class Shape { ObjectOrArray, Object };

// How a record is named in messages ("struct Hello"), how it writes absent fields and
// which shapes it reads.
struct RecordForm {
    std::string_view name;
    Absent absent = Absent::Null;
    Shape shape = Shape::ObjectOrArray;
};

// Lists the fields of `Type` (a struct of the enclosing namespace) for the reader and the
// writer below. Use it in the unit that holds the record's JSON forms, in the record's
// namespace: ZORV_JSON_RECORD(live_sent::Event, "struct Event", Absent::Null, (app, name, value))
#define ZORV_JSON_RECORD(Type, record_name, absent_form, fields) \
    ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, ObjectOrArray, fields)
// The same for a record that reads from an object only.
#define ZORV_JSON_OBJECT(Type, record_name, absent_form, fields) \
    ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, Object, fields)
#define ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, shape_form, fields)                         \
    BOOST_DESCRIBE_STRUCT(Type, (), fields)                                                                \
    [[maybe_unused]] constexpr ::zorv_core::json::RecordForm record_form(std::type_identity<Type>) {     \
        return {record_name, ::zorv_core::json::Absent::absent_form, ::zorv_core::json::Shape::shape_form}; \
    }

// An enumeration written as the text at its value's place in `names` (an array of
// std::string_view in enumeration order), for the records that hold one.
#define ZORV_JSON_ENUM(Type, names)                                                                         \
    [[maybe_unused]] inline ::zorv_core::json::Read<Type> read_json(::zorv_core::json::Value const& value,         \
                                                              std::type_identity<Type>) {                  \
        return ::zorv_core::json::read_enum<Type>(value, names);                                           \
    }                                                                                                       \
    [[maybe_unused]] inline ::zorv_core::json::Value to_json(Type value) {                                         \
        return std::string(names[static_cast<std::size_t>(value)]);                                        \
    }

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
constexpr auto field_names() {
    return []<template<class...> class L, class... D>(L<D...>) {
        return std::array<std::string_view, sizeof...(D)>{std::string_view(D::name)...};
    }(Members<T>{});
}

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
    else if constexpr (is_vector<T>::value)
        return read_array(value, read_field<typename T::value_type>);
    else if constexpr (is_record<T>)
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
    else if constexpr (std::is_same_v<T, Value>)
        return value;
    else if constexpr (is_vector<T>::value) {
        Array array;
        array.reserve(value.size());
        for (auto const& item : value)
            array.push_back(write_field(item));
        return array;
    } else if constexpr (is_record<T>)
        return write_record(value);
    else
        return to_json(value);
}

template<class T>
Read<T> read_record(Value const& value) {
    using namespace record_detail;
    constexpr RecordForm form = record_form(std::type_identity<T>{});
    if constexpr (form.shape == Shape::Object)
        return read_record_fields<T>(ZORV_TRY(Fields::of(value, form.name)));
    else
        return read_record_fields<T>(ZORV_TRY(Fields::of_object_or_array(value, form.name, field_order<T>)));
}

template<class T>
Read<T> read_record_fields(Fields const& fields) {
    using namespace record_detail;
    T record{};
    std::optional<ReadError> failed;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        if (failed)
            return;
        auto& field = record.*member.pointer;
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (is_optional<F>::value) {
            auto read = fields.optional(member.name, read_field<typename F::value_type>);
            if (read)
                field = std::move(read).value();
            else
                failed = std::move(read).error();
        } else {
            auto read = fields.required(member.name, read_field<F>);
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
    constexpr RecordForm form = record_form(std::type_identity<T>{});
    Object object;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        auto const& field = record.*member.pointer;
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (is_optional<F>::value) {
            if (field)
                object.add(member.name, write_field(*field));
            else if (form.absent == Absent::Null)
                object.add(member.name, nullptr);
        } else {
            object.add(member.name, write_field(field));
        }
    });
    return object;
}

}

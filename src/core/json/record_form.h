// json/record_form: how a plain record lists its fields for the JSON reader and writer of
// core/json/record.h. Light enough for the small headers that list records' fields
// (host_records.h and the like); the reader and writer themselves are in record.h.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <boost/describe/class.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace zorv_core::json {

// How a record writes an optional field that holds nothing.
enum class Absent { Null, Omitted };
// Whether a record also reads from an array of its field values.
enum class Shape { ObjectOrArray, Object };

// How a record is named in messages ("struct Hello"), how it writes absent fields, which
// shapes it reads, and the rules of single fields. Field lists hold members' names apart
// by spaces ("hidden searchable"); `keys` holds "member:key" pairs apart by spaces, for the
// fields whose key is not their member's name ("default_value:default").
struct RecordForm {
    std::string_view name;
    Absent absent = Absent::Null;
    Shape shape = Shape::ObjectOrArray;
    // Written only when they differ from a new record's value; read as that value when
    // absent or null.
    std::string_view when_set = {};
    // Always written; read as a new record's value when absent or null.
    std::string_view defaulted = {};
    std::string_view keys = {};
    // A key given twice is refused even where the record does not know it.
    bool repeats_refused = false;
};

// Whether `name` is one of the names, apart by spaces, in `list`.
constexpr bool listed(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        auto const end = list.find(' ');
        auto const word = list.substr(0, end);
        if (word == name)
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// The key of the member called `member` in a record of this form.
constexpr std::string_view key_of(RecordForm const& form, std::string_view member) {
    auto list = form.keys;
    while (!list.empty()) {
        auto const end = list.find(' ');
        auto const pair = list.substr(0, end);
        auto const colon = pair.find(':');
        if (colon != std::string_view::npos && pair.substr(0, colon) == member)
            return pair.substr(colon + 1);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return member;
}

// Lists the fields of `Type` (a struct of the enclosing namespace) for the reader and the
// writer of record.h, with the record's name in messages and how it writes an absent
// optional (Null or Omitted). Use it in the header that lists the records of one header,
// in the records' namespace: ZORV_JSON_RECORD(live_sent::Event, "struct Event", Null, (app, name, value))
#define ZORV_JSON_RECORD(Type, record_name, absent_form, fields) \
    ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, ObjectOrArray, fields)
// The same for a record that reads from an object only.
#define ZORV_JSON_OBJECT(Type, record_name, absent_form, fields) \
    ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, Object, fields)
#define ZORV_JSON_RECORD_SHAPED(Type, record_name, absent_form, shape_form, fields)                         \
    ZORV_JSON_FORM(Type, fields, .name = record_name, .absent = ::zorv_core::json::Absent::absent_form,    \
                   .shape = ::zorv_core::json::Shape::shape_form)
// The same with the whole form given as RecordForm's designated initializers, for records
// whose single fields have rules of their own:
// ZORV_JSON_FORM(Run, (text, typed_by, gone_by), .name = "struct Run", .when_set = "typed_by gone_by")
#define ZORV_JSON_FORM(Type, fields, ...)                                                           \
    BOOST_DESCRIBE_STRUCT(Type, (), fields)                                                        \
    [[maybe_unused]] constexpr ::zorv_core::json::RecordForm record_form(std::type_identity<Type>) { \
        return ::zorv_core::json::RecordForm{__VA_ARGS__};                                          \
    }

// An enumeration written as the text at its value's place in `names` (an array of
// std::string_view in enumeration order), for the records that hold one; listed beside them.
#define ZORV_JSON_ENUM(Type, names)                                                                    \
    inline ::zorv_core::json::Read<Type> read_json(::zorv_core::json::Value const& value,              \
                                                   std::type_identity<Type>) {                         \
        return ::zorv_core::json::read_enum<Type>(value, names);                                      \
    }                                                                                                  \
    inline ::zorv_core::json::Value to_json(Type value) { return std::string(names[static_cast<std::size_t>(value)]); }

}

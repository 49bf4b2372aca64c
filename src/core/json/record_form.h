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

// How a record is named in messages ("struct Hello"), how it writes absent fields and
// which shapes it reads.
struct RecordForm {
    std::string_view name;
    Absent absent = Absent::Null;
    Shape shape = Shape::ObjectOrArray;
};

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
    BOOST_DESCRIBE_STRUCT(Type, (), fields)                                                                \
    [[maybe_unused]] constexpr ::zorv_core::json::RecordForm record_form(std::type_identity<Type>) {     \
        return {record_name, ::zorv_core::json::Absent::absent_form, ::zorv_core::json::Shape::shape_form}; \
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

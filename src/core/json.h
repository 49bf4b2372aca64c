// json: the project's JSON value, read with source positions and written in the exact
// forms the records give. Integers keep their exact value (u64 and i64 are separate
// kinds, so ids above 2^53 survive); object members keep their order, and a parsed
// object keeps repeated keys so that readers can refuse them.
//
// Reading records from a Value: core/json/read.h. Writing text: compact() and pretty().
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zorv_core::json {

// A place in JSON text: the line (from 1) and the column (bytes from 1) of the last byte
// read, as readers report it. {0, 0} for values that were built, not parsed.
struct Position {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool operator==(Position const&) const = default;
};

struct Value;
struct Member;

struct Object {
    std::vector<Member> members;
    Position end;  // the closing brace

    // Appends a member and returns the object, for chains of add().
    Object& add(std::string key, Value value);
    // The first member with this key, or null.
    Value const* find(std::string_view key) const;
    bool empty() const { return members.empty(); }
    // Equal members in the same order.
    bool operator==(Object const& other) const;
};

using Array = std::vector<Value>;

struct Value {
    using Data = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;

    Value() : data(nullptr) {}
    Value(std::nullptr_t) : data(nullptr) {}
    Value(bool b) : data(b) {}
    template<class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    Value(I n) : data(make_integer(n)) {}
    Value(double d) : data(d) {}
    // Texts are copied once, straight into the value.
    Value(char const* s) : data(std::in_place_type<std::string>, s) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(std::string_view s) : data(std::in_place_type<std::string>, s) {}
    Value(Array a) : data(std::move(a)) {}
    Value(Object o) : data(std::move(o)) {}

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
    bool is_string() const { return std::holds_alternative<std::string>(data); }
    bool is_array() const { return std::holds_alternative<Array>(data); }
    bool is_object() const { return std::holds_alternative<Object>(data); }
    std::string const* string() const { return std::get_if<std::string>(&data); }
    Array const* array() const { return std::get_if<Array>(&data); }
    Object const* object() const { return std::get_if<Object>(&data); }

    // Equal data; positions are not compared.
    bool operator==(Value const& other) const;

    Data data;
    Position start;  // the first byte of the value
    Position end;    // the last byte of the value

private:
    template<class I>
    static Data make_integer(I n) {
        if constexpr (std::is_signed_v<I>) {
            if (n < 0)
                return static_cast<std::int64_t>(n);
        }
        return static_cast<std::uint64_t>(n);
    }
};

struct Member {
    std::string key;
    Value value;
    Position key_end;  // the closing quote of the key
    bool operator==(Member const& other) const { return key == other.key && value == other.value; }
};

// An array of strings, as records carry lists of ids and names.
Array strings(std::span<std::string const> items);

// An optional field written as null when absent; `write` makes a present value's JSON.
template<class T, class F>
Value or_null(std::optional<T> const& value, F&& write) {
    return value ? Value(write(*value)) : Value(nullptr);
}
template<class T>
Value or_null(std::optional<T> const& value) {
    return value ? Value(*value) : Value(nullptr);
}

// One line: no spaces, as records travel.
std::string compact(Value const& value);
// Two-space indent and a trailing newline, as files meant for people are written.
std::string pretty(Value const& value);
// A double as records write it: the shortest text that reads back to the same value,
// with ".0" on whole numbers and an exponent beyond 16 digits ("1e20", "1.5e-7").
std::string number_text(double value);

}

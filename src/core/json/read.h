// read: reading records from JSON text, with the refusal messages every record shares.
//
// Readers accept keys in any order and ignore keys they do not know; they refuse a key
// given twice, a missing required key, an unknown variant name and a value of the wrong
// type. Each refusal is a ReadError whose text is the message followed by
// " at line L column C", for example "missing field `seq` at line 1 column 2". The
// position is that of the last byte read when the fault was seen: the end of a scalar or
// key, the opening bracket of an object or array of the wrong type, the closing brace of
// an object that lacks a field.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorv_core::json {

struct ReadError {
    std::string message;
    Position at;

    std::string to_string() const;  // "<message> at line L column C"
    bool operator==(ReadError const&) const = default;
};

template<class T>
using Read = Result<T, ReadError>;

// Nesting deeper than this is refused ("recursion limit exceeded"), so that no reader
// or destructor recurses without bound on hostile input.
inline constexpr std::size_t max_depth = 128;

// Strict JSON (RFC 8259, UTF-8): one value, nothing after it but white space.
Read<Value> parse(std::string_view text);
// parse() and a reader, with the reader's error turned into an Error.
template<class F>
auto read_text(std::string_view text, F&& read) -> Result<typename std::invoke_result_t<F, Value const&>::value_type>;

// The message shapes, in one place. `expected` texts read like "a string", "u64",
// "struct Frame"; name lists are joined as "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
namespace message {
std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);
std::string unknown_field(std::string_view name, std::span<std::string_view const> expected);
std::string unknown_variant(std::string_view name, std::span<std::string_view const> expected);
std::string invalid_type(Value const& got, std::string_view expected);
std::string invalid_value(Value const& got, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
// A value that fits none of the untagged forms of `record`, as "enum File".
std::string no_variant_matches(std::string_view record);
// How a value is named in those messages: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string unexpected(Value const& got);
}

// Errors at the place of a value.
ReadError invalid_type(Value const& got, std::string_view expected);
ReadError invalid_value(Value const& got, std::string_view expected);
ReadError custom(Value const& at, std::string message);

// The first key given twice in an object, refused with the duplicate-field message at that
// key's second place. Linear in the object's size.
Read<void> refuse_repeated_keys(Object const& object);
// The same for every object within a value, at any depth: for bodies read whole, in which
// no object may give a key twice.
Read<void> refuse_repeated_keys_within(Value const& value);

Read<std::string> read_string(Value const& value);
Read<bool> read_bool(Value const& value);
Read<std::uint64_t> read_u64(Value const& value);
Read<std::uint32_t> read_u32(Value const& value);
Read<std::uint16_t> read_u16(Value const& value);
Read<std::uint8_t> read_u8(Value const& value);
Read<std::int64_t> read_i64(Value const& value);
Read<std::int32_t> read_i32(Value const& value);
Read<double> read_f64(Value const& value);  // integers are accepted as numbers
// Any JSON, passed on as it came; a key given twice in any of its objects is refused, since
// the readers it is passed to would each keep another of the two.
Read<Value> read_any(Value const& value);
// The index of a name in `names`, for enumerations written as strings.
Read<std::size_t> read_variant(Value const& value, std::span<std::string_view const> names);
// An enumeration whose values are numbered as `names` is ordered.
template<class E>
Read<E> read_enum(Value const& value, std::span<std::string_view const> names) {
    return read_variant(value, names).map([](std::size_t index) { return static_cast<E>(index); });
}

template<class F>
auto read_array(Value const& value, F&& read_item)
    -> Read<std::vector<typename std::invoke_result_t<F, Value const&>::value_type>>;
// An array of strings.
Read<std::vector<std::string>> read_strings(Value const& value);

// Absent-or-null as nothing: the reader of an optional value.
template<class F>
auto read_nullable(Value const& value, F&& read)
    -> Read<std::optional<typename std::invoke_result_t<F, Value const&>::value_type>>;

// The fields of one record, from an object (or, where the record allows it, from an
// array of its field values in field order).
class Fields {
public:
    // `record` names the record in messages, as "struct Frame".
    static Read<Fields> of(Value const& value, std::string_view record);
    static Read<Fields> of_object_or_array(Value const& value, std::string_view record,
                                           std::span<std::string_view const> order);

    // The value of a field, or null when it is absent; a key given twice is refused.
    Read<Value const*> find(std::string_view key) const;

    template<class F>
    auto required(std::string_view key, F&& read) const -> Read<typename std::invoke_result_t<F, Value const&>::value_type>;
    // Absent or null gives nothing.
    template<class F>
    auto optional(std::string_view key, F&& read) const
        -> Read<std::optional<typename std::invoke_result_t<F, Value const&>::value_type>>;
    // Absent or null gives `fallback`.
    template<class F, class T>
    auto or_default(std::string_view key, F&& read, T fallback) const -> Read<T>;

    // Refuses the first key outside `known` with the unknown-field message.
    Read<void> deny_unknown(std::span<std::string_view const> known) const;
    ReadError missing(std::string_view key) const;

    Value const& value() const { return *m_value; }
    std::string_view record() const { return m_record; }

private:
    Fields(Value const& value, std::string_view record, std::span<std::string_view const> order)
        : m_value(&value), m_record(record), m_order(order) {}

    Value const* m_value;
    std::string_view m_record;
    std::span<std::string_view const> m_order;  // empty unless read from an array
};

// ---- templates --------------------------------------------------------------------------

template<class F>
auto read_text(std::string_view text, F&& read) -> Result<typename std::invoke_result_t<F, Value const&>::value_type> {
    auto value = parse(text);
    if (!value)
        return make_unexpected(Error::failed(value.error().to_string()));
    auto result = read(*value);
    if (!result)
        return make_unexpected(Error::failed(result.error().to_string()));
    return std::move(result).value();
}

template<class F>
auto read_array(Value const& value, F&& read_item)
    -> Read<std::vector<typename std::invoke_result_t<F, Value const&>::value_type>> {
    using T = typename std::invoke_result_t<F, Value const&>::value_type;
    auto const* array = value.array();
    if (!array)
        return make_unexpected(invalid_type(value, "a sequence"));
    std::vector<T> items;
    items.reserve(array->size());
    for (auto const& item : *array) {
        auto read = read_item(item);
        if (!read)
            return make_unexpected(std::move(read).error());
        items.push_back(std::move(read).value());
    }
    return items;
}

template<class F>
auto read_nullable(Value const& value, F&& read)
    -> Read<std::optional<typename std::invoke_result_t<F, Value const&>::value_type>> {
    using T = typename std::invoke_result_t<F, Value const&>::value_type;
    if (value.is_null())
        return std::optional<T>{};
    auto result = read(value);
    if (!result)
        return make_unexpected(std::move(result).error());
    return std::optional<T>{std::move(result).value()};
}

template<class F>
auto Fields::required(std::string_view key, F&& read) const
    -> Read<typename std::invoke_result_t<F, Value const&>::value_type> {
    auto const* found = ZORV_TRY(find(key));
    if (!found)
        return make_unexpected(missing(key));
    return read(*found);
}

template<class F>
auto Fields::optional(std::string_view key, F&& read) const
    -> Read<std::optional<typename std::invoke_result_t<F, Value const&>::value_type>> {
    using T = typename std::invoke_result_t<F, Value const&>::value_type;
    auto const* found = ZORV_TRY(find(key));
    if (!found)
        return std::optional<T>{};
    return read_nullable(*found, std::forward<F>(read));
}

template<class F, class T>
auto Fields::or_default(std::string_view key, F&& read, T fallback) const -> Read<T> {
    auto found = ZORV_TRY(optional(key, std::forward<F>(read)));
    if (!found)
        return fallback;
    return T(std::move(*found));
}

}

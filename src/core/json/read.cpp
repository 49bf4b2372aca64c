/*
 * Turns parsed Values into C++ values, or into a ReadError that says what was wrong and where. The
 * functions in the message namespace build text only; the ones of the same name outside it add the
 * position. Fields::of and of_object_or_array settle that the value is an object or an array, and
 * the other methods of Fields rely on that. A Fields holds a pointer to the Value and views of the
 * record name and field order, so all three must outlive it.
 */
#include "core/json/read.h"

#include "core/overloaded.h"
#include "core/quoted.h"

#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zorv_core::json {

std::string ReadError::to_string() const {
    return message + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column);
}

namespace message {

namespace {

// Both callers deal with an empty list first, since this would give a bare "one of " for it.
std::string one_of(std::span<std::string_view const> names) {
    auto tick = [](std::string_view name) { return "`" + std::string(name) + "`"; };
    if (names.size() == 1)
        return tick(names[0]);
    if (names.size() == 2)
        return tick(names[0]) + " or " + tick(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += tick(names[i]);
    }
    return out;
}

}

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string unknown_field(std::string_view name, std::span<std::string_view const> expected) {
    std::string out = "unknown field `" + std::string(name) + "`, ";
    return out + (expected.empty() ? "there are no fields" : "expected " + one_of(expected));
}

std::string unknown_variant(std::string_view name, std::span<std::string_view const> expected) {
    std::string out = "unknown variant `" + std::string(name) + "`, ";
    return out + (expected.empty() ? "there are no variants" : "expected " + one_of(expected));
}

std::string unexpected(Value const& got) {
    // std::visit needs the same return type from each branch, so the branches that return literals
    // name std::string.
    return std::visit(Overloaded{
        [](std::nullptr_t) -> std::string { return "null"; },
        [](bool b) -> std::string { return b ? "boolean `true`" : "boolean `false`"; },
        [](std::int64_t n) { return "integer `" + std::to_string(n) + "`"; },
        [](std::uint64_t n) { return "integer `" + std::to_string(n) + "`"; },
        [](double d) { return "floating point `" + number_text(d) + "`"; },
        [](std::string const& s) { return "string " + quoted(s); },
        [](Array const&) -> std::string { return "sequence"; },
        [](Object const&) -> std::string { return "map"; }}, got.data);
}

std::string invalid_type(Value const& got, std::string_view expected) {
    return "invalid type: " + unexpected(got) + ", expected " + std::string(expected);
}

std::string invalid_value(Value const& got, std::string_view expected) {
    return "invalid value: " + unexpected(got) + ", expected " + std::string(expected);
}

std::string no_variant_matches(std::string_view record) {
    return "data did not match any variant of untagged " + std::string(record);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

}

namespace {

// Objects and arrays of the wrong type are reported where they open; scalars where they end.
Position place_of(Value const& value) { return value.is_object() || value.is_array() ? value.start : value.end; }

// Value's integer constructor keeps negative numbers as i64 and the rest as u64, so the first
// branch checks only the upper bound and the second only the lower. For u8, 256 is above 255 and
// gives an invalid value; a double such as 1.0 matches neither branch and gives an invalid type.
template<class T>
Read<T> read_integer(Value const& value, std::string_view name) {
    if (auto const* u = std::get_if<std::uint64_t>(&value.data)) {
        if (*u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return make_unexpected(invalid_value(value, name));
        return static_cast<T>(*u);
    }
    if (auto const* i = std::get_if<std::int64_t>(&value.data)) {
        if constexpr (std::is_unsigned_v<T>) {
            // A number held as i64 is negative, so it is an integer out of range here, not a wrong
            // type.
            return make_unexpected(invalid_value(value, name));
        } else {
            if (*i < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
                return make_unexpected(invalid_value(value, name));
            return static_cast<T>(*i);
        }
    }
    return make_unexpected(invalid_type(value, name));
}

}

ReadError invalid_type(Value const& got, std::string_view expected) {
    return ReadError{message::invalid_type(got, expected), place_of(got)};
}

ReadError invalid_value(Value const& got, std::string_view expected) {
    return ReadError{message::invalid_value(got, expected), place_of(got)};
}

ReadError custom(Value const& at, std::string message) { return ReadError{std::move(message), place_of(at)}; }

Read<std::string> read_string(Value const& value) {
    if (auto const* s = value.string())
        return *s;
    return make_unexpected(invalid_type(value, "a string"));
}

Read<bool> read_bool(Value const& value) {
    if (auto const* b = std::get_if<bool>(&value.data))
        return *b;
    return make_unexpected(invalid_type(value, "a boolean"));
}

Read<std::uint64_t> read_u64(Value const& value) { return read_integer<std::uint64_t>(value, "u64"); }
Read<std::uint32_t> read_u32(Value const& value) { return read_integer<std::uint32_t>(value, "u32"); }
Read<std::uint16_t> read_u16(Value const& value) { return read_integer<std::uint16_t>(value, "u16"); }
Read<std::uint8_t> read_u8(Value const& value) { return read_integer<std::uint8_t>(value, "u8"); }
Read<std::int64_t> read_i64(Value const& value) { return read_integer<std::int64_t>(value, "i64"); }
Read<std::int32_t> read_i32(Value const& value) { return read_integer<std::int32_t>(value, "i32"); }

Read<double> read_f64(Value const& value) {
    if (auto const* d = std::get_if<double>(&value.data))
        return *d;
    // Beyond 2^53 the nearest double is taken: 9007199254740993 reads as 9007199254740992.
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return static_cast<double>(*u);
    if (auto const* i = std::get_if<std::int64_t>(&value.data))
        return static_cast<double>(*i);
    return make_unexpected(invalid_type(value, "f64"));
}

Read<Value> read_any(Value const& value) {
    // parse() keeps repeated keys, so the whole tree is checked before it is handed on.
    ZORV_TRY(refuse_repeated_keys_within(value));
    return value;
}

Read<std::vector<std::string>> read_strings(Value const& value) { return read_array(value, read_string); }

// Names match exactly, including case. read_enum casts the index straight to the enumeration, so
// reordering `names` changes which enumerator a text gives.
Read<std::size_t> read_variant(Value const& value, std::span<std::string_view const> names) {
    auto const* text = value.string();
    if (!text)
        return make_unexpected(invalid_type(value, "variant identifier"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == *text)
            return i;
    }
    return make_unexpected(ReadError{message::unknown_variant(*text, names), value.end});
}

Read<void> refuse_repeated_keys(Object const& object) {
    auto const& members = object.members;
    // A handful of keys is compared pair by pair; more go through a set, so that a file of a
    // hundred thousand keys is read in a moment.
    constexpr std::size_t compared_in_pairs = 16;
    if (members.size() <= compared_in_pairs) {
        // The outer loop walks the later key, so the earliest repeat in the text is reported, as
        // in the set below: for a, b, b, a that is the second b. At 16 keys this is at most 120
        // comparisons; with none or one the loop does not run.
        for (std::size_t i = 1; i < members.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (members[j].key == members[i].key)
                    return make_unexpected(ReadError{message::duplicate_field(members[i].key), members[i].key_end});
        return {};
    }
    // The set holds views of the members' own keys, so no text is copied; the object must stay
    // unchanged while it is in use.
    std::unordered_set<std::string_view> seen;
    seen.reserve(members.size());
    for (auto const& member : members)
        if (!seen.insert(member.key).second)
            return make_unexpected(ReadError{message::duplicate_field(member.key), member.key_end});
    return {};
}

Read<void> refuse_repeated_keys_within(Value const& value) {
    // An explicit stack takes the place of recursion. The last value pushed is taken first, so
    // with repeats in two sibling objects the later sibling's is reported, not the first in the
    // text.
    std::vector<Value const*> waiting{&value};
    while (!waiting.empty()) {
        auto const* next = waiting.back();
        waiting.pop_back();
        if (auto const* object = next->object()) {
            ZORV_TRY(refuse_repeated_keys(*object));
            for (auto const& member : object->members)
                waiting.push_back(&member.value);
        } else if (auto const* array = next->array()) {
            for (auto const& item : *array)
                waiting.push_back(&item);
        }
    }
    return {};
}

Read<Fields> Fields::of(Value const& value, std::string_view record) {
    if (!value.is_object())
        return make_unexpected(invalid_type(value, record));
    return Fields(value, record, {});
}

Read<Fields> Fields::of_object_or_array(Value const& value, std::string_view record,
                                        std::span<std::string_view const> order) {
    // The array's length is not checked here: find() gives null for a field past its end and never
    // reaches elements beyond `order`.
    if (value.is_array())
        return Fields(value, record, order);
    return of(value, record);
}

Read<Value const*> Fields::find(std::string_view key) const {
    if (auto const* array = m_value->array()) {
        // An array has no keys, so the key's place in m_order picks the element. With order id,
        // name and the array [7], "name" is at 1, past the single element, and counts as absent.
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            if (m_order[i] == key)
                return i < array->size() ? &(*array)[i] : nullptr;
        }
        return nullptr;
    }
    // The scan goes on after a match, because stopping there would hide a second one. Only the key
    // asked for is checked; repeats of other keys go unnoticed here.
    Value const* found = nullptr;
    for (auto const& member : m_value->object()->members) {
        if (member.key != key)
            continue;
        if (found)
            return make_unexpected(ReadError{message::duplicate_field(key), member.key_end});
        found = &member.value;
    }
    return found;
}

ReadError Fields::missing(std::string_view key) const {
    // A short array is reported by its length, not by the key: two elements for a three-field
    // record give "invalid length 2, expected struct Frame with 3 elements".
    if (auto const* array = m_value->array()) {
        auto const expected = std::string(m_record) + " with " + std::to_string(m_order.size()) + " elements";
        return ReadError{message::invalid_length(array->size(), expected), m_value->end};
    }
    return ReadError{message::missing_field(key), m_value->end};
}

Read<void> Fields::deny_unknown(std::span<std::string_view const> known) const {
    auto const* object = m_value->object();
    // Array elements carry no keys, so there is nothing to refuse.
    if (!object)
        return {};
    for (auto const& member : object->members) {
        bool is_known = false;
        for (auto name : known)
            is_known = is_known || name == member.key;
        if (!is_known)
            return make_unexpected(ReadError{message::unknown_field(member.key, known), member.key_end});
    }
    return {};
}

}

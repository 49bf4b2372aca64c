// json: the JSON values the agents' wires carry, and the lenient reading all three share.
//
// Values are nlohmann's ordered_json, so that what we write keeps its members in the order
// built and what we pass back (request ids, tool inputs) keeps the order received. Reading
// is lenient: a missing member or one of another type reads as absent, never as an error.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_agent::json {

using Json = nlohmann::ordered_json;

// One line as it travels: compact, UTF-8 written raw (invalid bytes replaced).
std::string compact(Json const& value);
// One JSON value with only white space around it, or nothing.
std::optional<Json> parse(std::string_view text);

// The member `key` of an object, or null when `value` is no object or lacks it.
Json const* member(Json const& value, std::string_view key);
// `value` / key / key ..., following objects; null as soon as one step is missing.
Json const* at(Json const& value, std::initializer_list<std::string_view> keys);
// A string member, or nothing.
std::optional<std::string> text(Json const& value, std::string_view key);
// The member's string, or the empty text.
std::string text_or_empty(Json const& value, std::string_view key);
// The member is the boolean true.
bool is_true(Json const& value, std::string_view key);
// A non-negative integer member, or nothing.
std::optional<std::uint64_t> unsigned_at(Json const& value, std::string_view key);
// A copy of the member, or null.
Json copy_or_null(Json const& value, std::string_view key);

}

// json_tagged: externally tagged choices, as the cloud protocol and the typing records
// write their variants. A variant with content is an object with one key, the variant's
// name, holding the content; a variant without content is the bare string of its name.
//
// Reading also takes a variant without content as an object whose value is null.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace zorv_core::json_tagged {

// {"<name>": content}
json::Value write(std::string_view name, json::Value content);

// One variant as read: its index in the list of names and its content (null for a bare name).
struct Tag {
    std::size_t index = 0;
    json::Value const* content = nullptr;
    json::Value const* whole = nullptr;
};

// `record` names the choice in messages, as "enum SpaceAsk".
json::Read<Tag> read(json::Value const& value, std::string_view record, std::span<std::string_view const> names);
// The same for a choice whose variants all have content: a bare name is of the wrong type.
json::Read<Tag> read_object(json::Value const& value, std::string_view record, std::span<std::string_view const> names);

// The content of a variant that has one; a bare name is refused.
json::Read<json::Value const*> content(Tag const& tag);
// A variant without content: nothing, or null, after the name.
json::Read<void> no_content(Tag const& tag);

}

/*
 * Turns an app folder into one JSON object and back, choosing the form of each file by its bytes.
 * Writing goes through file_json for each file; reading checks each key with is_folder_path before
 * read_file looks at its value, so the first bad path or file ends the read with an error placed
 * in the text.
 */
#include "core/protocol/app_folder.h"

#include "core/base64.h"
#include "core/quoted.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zorv_core::protocol {

using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 1> bytes_order{"base64"};

Value file_json(std::string const& bytes) {
    if (utf8::is_valid(bytes))
        return bytes;
    return json::Object{}.add("base64", base64::encode(bytes));
}

// The base64 text of the Bytes form, or nothing when the value has another shape.
std::optional<std::string> base64_text(Value const& value) {
    auto fields = json::Fields::of_object_or_array(value, "struct Bytes", bytes_order);
    if (!fields)
        return std::nullopt;
    auto text = fields->required("base64", json::read_string);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

Read<std::string> read_file(Value const& value) {
    // A string is taken as the file's text and never tried as base64, even if it looks encoded.
    if (auto const* text = value.string())
        return *text;
    auto const encoded = base64_text(value);
    // Why base64_text failed is dropped here, and the value is reported as matching no form of a
    // file. Text that has the right shape but does not decode keeps the decoder's own message.
    if (!encoded)
        return make_unexpected(json::ReadError{json::message::no_variant_matches("enum File"), value.end});
    auto bytes = base64::decode(*encoded);
    if (!bytes)
        return make_unexpected(json::ReadError{bytes.error().to_string(), value.end});
    return std::move(*bytes);
}

}

bool is_folder_path(std::string_view path) {
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        // Without a further "/", find gives npos and min brings it down to the path's size. For
        // "a/b" the names are [0, 1) and [2, 3), and the second ends the loop. "a/" leaves start
        // at the size, which substr allows, so the last name is empty and the path is refused, as
        // is an empty path.
        auto const end = std::min(path.find('/', start), path.size());
        auto const name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..")
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

Value to_json(AppFolder const& folder) {
    json::Object object;
    for (auto const& [path, bytes] : folder.files)
        object.add(path, file_json(bytes));
    return object;
}

Read<AppFolder> read_app_folder(Value const& value) {
    auto const* object = value.object();
    if (!object)
        return make_unexpected(json::invalid_type(value, "a map"));
    AppFolder folder;
    for (auto const& member : object->members) {
        if (!is_folder_path(member.key))
            return make_unexpected(json::ReadError{
                quoted(member.key) + " is not a path inside an app folder: names joined by \"/\", none empty, \".\" or \"..\"",
                member.key_end});
        folder.files[member.key] = ZORV_TRY(read_file(member.value));
    }
    return folder;
}

}

// protocol/app_folder: an app's sources as one folder, as the cloud space protocol
// carries them: a map from path inside the folder to the file's bytes, ordered by the
// paths' bytes, each path once.
//
// JSON form: one object, one key per path in ascending order. A file whose bytes are
// valid UTF-8 (the empty file too) is a JSON string; any other file is {"base64": ...}
// in the standard RFC 4648 alphabet with padding. Reading also takes the Bytes form as
// an array of its one text, decodes base64 strictly and canonically, and keeps the later
// file when a path is given twice.
//
// Folders from the cloud are later written to disk, so the reader takes only paths
// inside the folder (is_folder_path): relative, "/" between names, no name empty, "."
// or "..", and no backslash or NUL anywhere. Any fault fails the whole folder.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <map>
#include <string>
#include <string_view>

namespace zorv_core::protocol {

struct AppFolder {
    std::map<std::string, std::string> files;  // path to bytes; std::string orders by unsigned bytes
    bool operator==(AppFolder const&) const = default;
};

bool is_folder_path(std::string_view path);

json::Value to_json(AppFolder const& folder);
json::Read<AppFolder> read_app_folder(json::Value const& value);
// The reader that records holding a folder use (core/json/record.h).
inline json::Read<AppFolder> read_json(json::Value const& value, std::type_identity<AppFolder>) { return read_app_folder(value); }

}

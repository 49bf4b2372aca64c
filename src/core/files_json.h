// files_json: the JSON forms of FileRef and FileCopy.
//
// A FileRef is always written with all eight keys in order: "hash", "name", "type",
// "size", "width", "height", "display", "thumbnail"; an absent width, height or copy is
// written as null. A FileCopy is {"hash", "size"}.
//
// Reading: "hash", "name", "type" and "size" are required, and a hash must be 64
// lowercase hex digits; "width", "height", "display" and "thumbnail" read as absent when
// missing or null; other keys are ignored. A FileCopy needs both its keys.
#pragma once

#include "core/files.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core::files {

json::Value to_json(Hash const& hash);
json::Value to_json(FileCopy const& copy);
json::Value to_json(FileRef const& file);

json::Read<Hash> read_hash(json::Value const& value);
// The reader that records holding a hash use (core/json/record.h).
inline json::Read<Hash> read_json(json::Value const& value, std::type_identity<Hash>) { return read_hash(value); }
json::Read<FileCopy> read_file_copy(json::Value const& value);
json::Read<FileRef> read_file_ref(json::Value const& value);
// The object, or a list holding the same fields in the order above (the form some stored
// cells keep).
json::Read<FileRef> read_file_ref_or_list(json::Value const& value);

}

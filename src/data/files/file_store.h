// file_store: keeping files by content. A file is named by the SHA-256 of its bytes,
// stored once however often it is referred to, and checked against its name whenever it
// is read back.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::files {

using zorv_core::files::Hash;

// The bytes when they are the file `hash` names; else the damage failure.
zorv_core::Result<std::string, DataError> whole(Hash const& hash, std::string bytes);

class FileStore {
public:
    virtual ~FileStore();
    // Keeps the bytes and gives their hash.
    virtual zorv_core::Result<Hash, DataError> put(std::string_view bytes) = 0;
    // The kept file's bytes; none when no file of that hash is kept.
    virtual zorv_core::Result<std::optional<std::string>, DataError> get(Hash const& hash) = 0;
    virtual zorv_core::Result<bool, DataError> has(Hash const& hash) = 0;
};

}

/*
 * Checks content against its name: whole hashes the bytes again and passes them on only when the
 * hash matches.
 */
#include "data/files/file_store.h"

namespace zorv_data::files {

FileStore::~FileStore() = default;

zorv_core::Result<std::string, DataError> whole(Hash const& hash, std::string bytes) {
    if (Hash::of_content(bytes) == hash)
        return bytes;
    return zorv_core::make_unexpected(
        DataError::failed("the file " + hash.text() + " is damaged: its content no longer matches its hash"));
}

}

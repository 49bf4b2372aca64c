// local_files: kept files in a folder on disk, <folder>/<first two digits>/<hash>.
//
// A file reaches its final path only complete and synchronised: zorv_core::atomic_file
// writes it through a temporary file of its own in the same folder. A kept file whose size
// or content no longer matches its name is written again by the next put of those bytes.
// Nothing here deletes a kept file. No lock is held: concurrent puts of the same bytes
// rename complete files over each other and end with the same content.
#pragma once

#include "data/files/file_store.h"

#include <filesystem>

namespace zorv_data::files {

class LocalFiles final : public FileStore {
public:
    explicit LocalFiles(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    zorv_core::Result<Hash, DataError> put(std::string_view bytes) override;
    zorv_core::Result<std::optional<std::string>, DataError> get(Hash const& hash) override;
    zorv_core::Result<bool, DataError> has(Hash const& hash) override;

    std::filesystem::path path_of(Hash const& hash) const;
    std::filesystem::path const& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

}

#include "data/files/local_files.h"

#include "core/atomic_file.h"
#include "core/whole_file.h"

#include <system_error>

namespace zorv_data::files {

namespace fs = std::filesystem;
using zorv_core::Result;

namespace {

DataError system_failure(std::string context, std::error_code error) {
    return DataError::failed(zorv_core::Error::from(error).context(context));
}

// Whether a regular file at `path` holds exactly the bytes `hash` names.
bool holds(fs::path const& path, Hash const& hash, std::size_t size) {
    std::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) != size || error)
        return false;
    auto const content = zorv_core::whole_file::read(path);
    return content && Hash::of_content(*content) == hash;
}

}

fs::path LocalFiles::path_of(Hash const& hash) const {
    return m_folder / hash.text().substr(0, 2) / hash.text();
}

Result<Hash, DataError> LocalFiles::put(std::string_view bytes) {
    auto hash = Hash::of_content(bytes);
    auto const path = path_of(hash);
    // NOTE: a file of that name can have been damaged since it was kept; compare it with
    // the bytes, so that a damaged copy is replaced instead of answered as kept.
    if (holds(path, hash, bytes.size()))
        return hash;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        return zorv_core::make_unexpected(system_failure("create " + path.parent_path().string(), error));
    if (auto written = zorv_core::atomic_file::write(path, bytes); !written)
        return zorv_core::make_unexpected(DataError::failed(std::move(written).error()));
    return hash;
}

Result<std::optional<std::string>, DataError> LocalFiles::get(Hash const& hash) {
    auto const path = path_of(hash);
    auto content = zorv_core::whole_file::read(path);
    if (!content && content.error().absent())
        return std::optional<std::string>{};
    if (!content)
        return zorv_core::make_unexpected(system_failure("read " + path.string(), content.error().code));
    auto checked = ZORV_TRY(whole(hash, std::move(*content)));
    return std::optional{std::move(checked)};
}

Result<bool, DataError> LocalFiles::has(Hash const& hash) {
    std::error_code error;
    return fs::is_regular_file(path_of(hash), error);
}

}

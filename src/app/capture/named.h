// named: the file a photo, clip or recording is written to: "<kind> <stamp>.<extension>"
// in the caller's folder, the stamp being the local time "%Y-%m-%d at %H.%M.%S"; a name
// already taken gets " (2)", " (3)" and so on before the extension.
//
// The chosen name is reserved at once: the empty file is created with O_CREAT|O_EXCL, so
// two captures in the same second (or two programs) never choose the same file, and the
// capture then writes into the file it was given.
#pragma once

#include "core/format/zone.h"
#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zorv_mac::capture {

// Now, in this computer's zone. Fails with "create <path>: <reason>" when the folder
// refuses new files.
zorv_core::Result<std::filesystem::path> named(std::string_view kind, std::string_view extension,
                                               std::filesystem::path const& folder);
// The same at a given moment (milliseconds since 1970) in a given zone.
zorv_core::Result<std::filesystem::path> named_at(std::string_view kind, std::string_view extension,
                                                  std::filesystem::path const& folder, std::int64_t moment,
                                                  zorv_core::format::Zone const& zone);

}

// compression: the zlib streams (RFC 1950 around DEFLATE) that hold a file's chunks.
// <zlib.h> stays in compression.cpp.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zorv_data::snapshot {

// One zlib stream of `content` at level 1, the fastest.
zorv_core::Result<std::string> compress(std::string_view content);

// The content of `stream`, which must be exactly one whole zlib stream (no bytes after its
// end) of at most `limit` bytes. Output grows as it comes, so a small stream costs little.
zorv_core::Result<std::string> decompress(std::string_view stream, std::size_t limit);

// The most bytes compress() can give for `size` bytes of content.
std::size_t bound(std::size_t size);

}

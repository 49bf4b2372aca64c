// pictures: the copies of kept pictures and the pictures given to coding agents. Reading
// and encoding is the platform's service (host/pictures.h); what copies are made and how a
// picture is fitted to what an agent takes is decided here.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "data/files/file_store.h"
#include "host/pictures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host::data_host {

using zorv_host::PictureFacts;
using zorv_host::PictureKind;
using zorv_host::Pictures;

struct KeptPicture {
    std::optional<zorv_core::files::FileCopy> display;
    std::optional<zorv_core::files::FileCopy> thumbnail;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(KeptPicture const&) const = default;
};

inline constexpr std::uint32_t display_side = 2560;
inline constexpr std::uint32_t thumbnail_side = 512;

// The display copy (for kinds the window can't show, or pictures over 2560 pixels) and the
// thumbnail (over 512 pixels) of a picture, kept in `store`; none when the bytes are not a
// picture. A copy the service can't make is left out; a store failure fails the whole.
zorv_core::Result<std::optional<KeptPicture>, zorv_data::DataError> keep_copies(Pictures& pictures,
                                                                               zorv_data::files::FileStore& store,
                                                                               std::string_view bytes);

// What a coding agent takes; every limit is optional.
struct PictureLimits {
    std::optional<std::uint64_t> max_pixels;
    std::optional<std::uint64_t> max_bytes;
    std::optional<std::uint32_t> max_side;
};

struct FittedPicture {
    std::string bytes;
    bool png = false;
    bool operator==(FittedPicture const&) const = default;
};

// The picture as an agent takes it: unchanged when it is a JPEG or PNG within the limits,
// else a scaled copy, made smaller until it fits `max_bytes` (at most five more tries).
std::optional<FittedPicture> for_agent(Pictures& pictures, std::string_view bytes, PictureLimits const& limits);

// The longest side within `max_pixels` for a picture of sides `shorter` and `longer`.
std::uint64_t side_within_pixels(std::uint64_t shorter, std::uint64_t longer, std::uint64_t max_pixels);

}

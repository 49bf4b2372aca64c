// pictures: reading and scaling pictures for kept files and for coding agents. The reading
// and encoding is a service of the platform (Pictures); what copies are made and how a
// picture is fitted to what an agent takes is decided here.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "data/files/file_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host::data_host {

enum class PictureKind { Jpeg, Png, Gif, Webp, Other };

struct PictureFacts {
    std::uint32_t width = 0;   // pixels, after the picture's orientation is applied
    std::uint32_t height = 0;
    PictureKind kind = PictureKind::Other;
    bool alpha = false;        // whether it has transparency
    bool operator==(PictureFacts const&) const = default;
};

// The platform's picture service; safe to call from several threads at once.
class Pictures {
public:
    virtual ~Pictures();
    // None when the bytes are not a picture the service reads.
    virtual std::optional<PictureFacts> read(std::string_view bytes) = 0;
    // A copy whose longest side is at most `longest_side`, as PNG or else JPEG; none when
    // it can't be made.
    virtual std::optional<std::string> copy(std::string_view bytes, std::uint32_t longest_side, bool png) = 0;
};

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

// pictures: reading a picture's facts and making smaller copies of it, as the space host
// does for the pictures it keeps and for those it hands to coding agents. The host decides
// which size to ask for; a Pictures only reads facts and makes copies.
//
// Neither operation says why it failed: both give nothing, and the caller decides what to
// tell the agent or the person. Implementations hold no state and may be used from any
// thread. A Pictures is the space host's picture service, so this computer's one is what
// the host hands to its spaces.
#pragma once

#include "host/pictures.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zorv_mac::pictures {

enum class PictureKind : std::uint8_t { Jpeg, Png, Gif, Webp, Other };

struct PictureFacts {
    std::uint32_t width = 0;   // pixels, as the picture is shown upright
    std::uint32_t height = 0;
    PictureKind kind = PictureKind::Other;
    bool alpha = false;
    bool operator==(PictureFacts const&) const = default;
};

enum class CopyFormat : std::uint8_t { Jpeg, Png };

// The quality of every JPEG copy, out of 100.
inline constexpr int jpeg_quality = 85;

class Pictures : public zorv_host::Pictures {
public:
    // The facts, or nothing when the bytes are not a picture this reader knows.
    virtual std::optional<PictureFacts> read(std::span<std::uint8_t const> bytes) = 0;
    // A copy turned upright whose longer side is at most `longest_side` pixels (a smaller
    // picture keeps its size), encoded as asked; nothing on any failure.
    virtual std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const> bytes,
                                                          std::uint32_t longest_side, CopyFormat format) = 0;
};

// The upright size: orientations 5 to 8 turn the picture by a quarter, so its stored width
// and height change places; any other value, or none, keeps them.
PictureFacts upright(PictureFacts stored, std::optional<int> orientation);

}

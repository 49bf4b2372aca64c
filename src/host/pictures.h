// pictures: the service with which spaces read pictures and make smaller copies of them,
// for the copies of the pictures they keep and for those they hand to coding agents. The
// host decides which size to ask for; a Pictures only reads facts and makes copies. The
// host holds one (this computer's, over the platform's image library) and hands it to
// every space it opens.
//
// Neither operation says why it failed: both give nothing, and the caller decides what to
// tell the agent or the person. Implementations hold no state and may be used from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zorv_host {

enum class PictureKind : std::uint8_t { Jpeg, Png, Gif, Webp, Other };

struct PictureFacts {
    std::uint32_t width = 0;  // pixels, as the picture is shown upright
    std::uint32_t height = 0;
    PictureKind kind = PictureKind::Other;
    bool alpha = false;  // whether it has transparency
    bool operator==(PictureFacts const&) const = default;
};

enum class CopyFormat : std::uint8_t { Jpeg, Png };

class Pictures {
public:
    virtual ~Pictures();
    // The facts, or nothing when the bytes are not a picture this reader knows.
    virtual std::optional<PictureFacts> read(std::span<std::uint8_t const> bytes) = 0;
    // A copy turned upright whose longer side is at most `longest_side` pixels (a smaller
    // picture keeps its size), encoded as asked; nothing on any failure.
    virtual std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const> bytes,
                                                          std::uint32_t longest_side, CopyFormat format) = 0;
};

}

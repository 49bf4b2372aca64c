// pictures: the service with which spaces read pictures and make scaled copies of them, for
// the copies of kept pictures and for coding agents. The host holds one and hands it to
// every space it opens; the platform's image library implements it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host {

enum class PictureKind { Jpeg, Png, Gif, Webp, Other };

struct PictureFacts {
    std::uint32_t width = 0;  // pixels, after the picture's orientation is applied
    std::uint32_t height = 0;
    PictureKind kind = PictureKind::Other;
    bool alpha = false;  // whether it has transparency
    bool operator==(PictureFacts const&) const = default;
};

// Safe to call from several threads at once.
class Pictures {
public:
    virtual ~Pictures();
    // None when the bytes are not a picture the service reads.
    virtual std::optional<PictureFacts> read(std::string_view bytes) = 0;
    // A copy whose longest side is at most `longest_side`, as PNG or else JPEG; none when
    // it can't be made.
    virtual std::optional<std::string> copy(std::string_view bytes, std::uint32_t longest_side, bool png) = 0;
};

}

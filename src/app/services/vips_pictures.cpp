#include "app/services/vips_pictures.h"

#include <vips/vips.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace zorv_mac::services {

namespace {

using pictures::CopyFormat;
using pictures::PictureFacts;
using pictures::PictureKind;

struct Image {
    VipsImage* image = nullptr;
    ~Image() {
        if (image)
            g_object_unref(image);
    }
};

// The loader's nickname ("jpegload_buffer", "heifload_buffer", …) names the format.
PictureKind kind_of_loader(std::string_view loader) {
    if (loader.starts_with("jpegload"))
        return PictureKind::Jpeg;
    if (loader.starts_with("pngload"))
        return PictureKind::Png;
    if (loader.starts_with("gifload"))
        return PictureKind::Gif;
    if (loader.starts_with("webpload"))
        return PictureKind::Webp;
    return PictureKind::Other;
}

// Only the loaders of picture formats people send are used: bytes that only another loader
// takes (ImageMagick's, which hands PostScript to Ghostscript; scientific formats) are no
// picture here.
bool known_format(std::span<std::uint8_t const> bytes) {
    char const* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    if (!loader) {
        vips_error_clear();
        return false;
    }
    std::string_view const name(loader);
    for (std::string_view format : {"VipsForeignLoadJpeg", "VipsForeignLoadPng", "VipsForeignLoadSpng", "VipsForeignLoadNsgif",
                                    "VipsForeignLoadGif", "VipsForeignLoadWebp", "VipsForeignLoadHeif", "VipsForeignLoadTiff"})
        if (name.starts_with(format))
            return true;
    return false;
}

class VipsPictures final : public pictures::Pictures {
public:
    std::optional<PictureFacts> read(std::span<std::uint8_t const> bytes) override {
        if (bytes.empty() || !vips_started() || !known_format(bytes))
            return std::nullopt;
        // Opening reads the header only; the pixels stay undecoded.
        Image opened{vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr)};
        if (!opened.image) {
            vips_error_clear();
            return std::nullopt;
        }
        int const width = vips_image_get_width(opened.image), height = vips_image_get_height(opened.image);
        if (width <= 0 || height <= 0)
            return std::nullopt;
        std::optional<int> orientation;
        int value = 0;
        if (vips_image_get_typeof(opened.image, VIPS_META_ORIENTATION) &&
            vips_image_get_int(opened.image, VIPS_META_ORIENTATION, &value) == 0)
            orientation = value;
        char const* loader = nullptr;
        if (!vips_image_get_typeof(opened.image, VIPS_META_LOADER) ||
            vips_image_get_string(opened.image, VIPS_META_LOADER, &loader) != 0)
            loader = nullptr;
        PictureFacts stored{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            kind_of_loader(loader ? loader : ""), vips_image_hasalpha(opened.image) != 0};
        return pictures::upright(stored, orientation);
    }

    std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const> bytes, std::uint32_t longest_side,
                                                  CopyFormat format) override {
        if (bytes.empty() || longest_side == 0 || !vips_started() || !known_format(bytes))
            return std::nullopt;
        int const side = static_cast<int>(std::min<std::uint32_t>(longest_side, VIPS_MAX_COORD));
        // The box is side × side: the longer side fits it and the proportions are kept.
        Image thumbnail;
        if (vips_thumbnail_buffer(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), &thumbnail.image, side,
                                  "height", side, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
            vips_error_clear();
            return std::nullopt;
        }
        void* out = nullptr;
        std::size_t size = 0;
        int const saved = format == CopyFormat::Jpeg
            ? vips_jpegsave_buffer(thumbnail.image, &out, &size, "Q", pictures::jpeg_quality, "strip", TRUE, nullptr)
            : vips_pngsave_buffer(thumbnail.image, &out, &size, "strip", TRUE, nullptr);
        if (saved != 0 || !out) {
            vips_error_clear();
            g_free(out);
            return std::nullopt;
        }
        auto const* begin = static_cast<std::uint8_t const*>(out);
        std::vector<std::uint8_t> copy(begin, begin + size);
        g_free(out);
        return copy;
    }
};

}

std::shared_ptr<pictures::Pictures> vips_pictures() { return std::make_shared<VipsPictures>(); }

bool vips_started() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = VIPS_INIT("tallowin") == 0; });
    return ready;
}

}

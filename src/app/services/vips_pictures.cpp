/*
 * Reads a picture's size, kind and transparency from its bytes, and makes smaller JPEG or PNG
 * copies, through the libvips functions that gui::vips() hands out. Both jobs pass the same gate
 * first: the bytes are not empty, libvips has started, and the loader libvips would pick is a
 * listed one. That order is needed, since picking a loader already calls into libvips. Failures
 * come back as nullopt, and failed libvips calls clear its shared error buffer so that their text
 * does not stay behind.
 */
#include "app/services/vips_pictures.h"

#include "gui/vips_library.h"


#include <algorithm>
#include <string_view>

namespace zorv_mac::services {

namespace {

using pictures::CopyFormat;
using pictures::PictureFacts;
using pictures::PictureKind;

// Owns one reference to a libvips image and gives it back on every way out. Copying it would
// release the same reference twice, so keep it a plain local.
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
    // HEIF, TIFF and an empty name, which read passes when the loader is not recorded, end up
    // here.
    return PictureKind::Other;
}

// Only the loaders of picture formats people send are used: bytes that only another loader
// takes (ImageMagick's, which hands PostScript to Ghostscript; scientific formats) are no
// picture here.
bool known_format(std::span<std::uint8_t const> bytes) {
    // This gives a class name such as VipsForeignLoadJpegBuffer, not the nickname kind_of_loader
    // compares, so the two need different prefixes.
    char const* loader = gui::vips().foreign_find_load_buffer(bytes.data(), bytes.size());
    if (!loader) {
        gui::vips().error_clear();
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
    // libvips does not copy the buffer, so the opened image must not outlive the bytes.
    std::optional<PictureFacts> read(std::span<std::uint8_t const> bytes) override {
        if (bytes.empty() || !vips_started() || !known_format(bytes))
            return std::nullopt;
        // Opening reads the header only; the pixels stay undecoded.
        Image opened{gui::vips().image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr)};
        if (!opened.image) {
            gui::vips().error_clear();
            return std::nullopt;
        }
        int const width = gui::vips().image_get_width(opened.image), height = gui::vips().image_get_height(opened.image);
        // A negative size would turn into a huge one in the unsigned casts below.
        if (width <= 0 || height <= 0)
            return std::nullopt;
        std::optional<int> orientation;
        int value = 0;
        if (gui::vips().image_get_typeof(opened.image, VIPS_META_ORIENTATION) &&
            gui::vips().image_get_int(opened.image, VIPS_META_ORIENTATION, &value) == 0)
            orientation = value;
        // The image owns this string: it is read while opened still lives.
        char const* loader = nullptr;
        if (!gui::vips().image_get_typeof(opened.image, VIPS_META_LOADER) ||
            gui::vips().image_get_string(opened.image, VIPS_META_LOADER, &loader) != 0)
            loader = nullptr;
        PictureFacts stored{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            kind_of_loader(loader ? loader : ""), gui::vips().image_hasalpha(opened.image) != 0};
        return pictures::upright(stored, orientation);
    }

    std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const> bytes, std::uint32_t longest_side,
                                                  CopyFormat format) override {
        if (bytes.empty() || longest_side == 0 || !vips_started() || !known_format(bytes))
            return std::nullopt;
        // Clamped before it becomes an int: 4,000,000,000 would not fit one.
        int const side = static_cast<int>(std::min<std::uint32_t>(longest_side, VIPS_MAX_COORD));
        // The box is side × side: the longer side fits it and the proportions are kept.
        Image thumbnail;
        // With a side of 512, a 4000 × 3000 picture becomes 512 × 384, while a 300 × 200 one keeps
        // its size. The closing nullptr ends the option list.
        if (gui::vips().thumbnail_buffer(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), &thumbnail.image, side,
                                  "height", side, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
            gui::vips().error_clear();
            return std::nullopt;
        }
        void* out = nullptr;
        std::size_t size = 0;
        int const saved = format == CopyFormat::Jpeg
            ? gui::vips().jpegsave_buffer(thumbnail.image, &out, &size, "Q", pictures::jpeg_quality, "strip", TRUE, nullptr)
            : gui::vips().pngsave_buffer(thumbnail.image, &out, &size, "strip", TRUE, nullptr);
        if (saved != 0 || !out) {
            gui::vips().error_clear();
            g_free(out);
            return std::nullopt;
        }
        auto const* begin = static_cast<std::uint8_t const*>(out);
        // The saved bytes belong to GLib's allocator, so they are copied out and freed with
        // g_free.
        std::vector<std::uint8_t> copy(begin, begin + size);
        g_free(out);
        return copy;
    }
};

}

std::shared_ptr<pictures::Pictures> vips_pictures() { return std::make_shared<VipsPictures>(); }

bool vips_started() { return gui::open_vips().has_value(); }

}

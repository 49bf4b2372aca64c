// image: pictures in elements. Decoded data is drawn as it is; files go through the
// ImageCache global, which decodes and scales on the background pool and redraws every
// window when a load ends. SVG text is rendered at the device size of its box and drawn
// either as it is or as a one-colour mask (icons).
//
// A file is decoded for the box it fills: a picture of 4000 × 3000 pixels drawn in a
// 200 px box at scale 2 is kept as 400 × 300 pixels, not as twelve million. The cache is
// small and keyed by file, device size and fit; the least recently asked entries go
// first once it holds more than its budget of pixels.
#pragma once

#include "gui/display_list.h"
#include "gui/element.h"
#include "gui/executor.h"

#include "core/result.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

namespace gui {

struct ImageLoading {};
struct ImageLoaded {
    std::shared_ptr<ImageData const> image;
};
struct ImageFailed {
    std::string reason;
};
using ImageStatus = std::variant<ImageLoading, ImageLoaded, ImageFailed>;

// Picture bytes (PNG, JPEG, WebP, GIF, TIFF, HEIF) to pixels through libvips: the first
// frame of an animation, turned upright by its EXIF orientation.
zorv_core::Result<std::shared_ptr<ImageData const>> decode_image(std::vector<unsigned char> const& bytes);
// The same, scaled down (never up) for a box of width × height device pixels: cover
// crops the centre to the box's shape, contain fits the whole picture inside, fill
// stretches it to the box.
zorv_core::Result<std::shared_ptr<ImageData const>> decode_image_for(std::vector<unsigned char> const& bytes, int width,
                                                                      int height, ObjectFit fit);
// SVG text rendered into a width × height raster.
zorv_core::Result<std::shared_ptr<ImageData const>> render_svg(std::string_view svg, int width, int height);

// A picture file wanted for a box; width and height 0 ask for the file as it is.
struct ImageRequest {
    std::string path;
    int width = 0;  // device pixels
    int height = 0;
    ObjectFit fit = ObjectFit::Fill;
    auto operator<=>(ImageRequest const&) const = default;
};

// The request for a file drawn in a box of `size` (logical px) at a device scale.
ImageRequest image_request(std::string path, Size size, float scale, ObjectFit fit);

class ImageCache {
public:
    explicit ImageCache(std::size_t pixel_budget = 32u << 20) : m_budget(pixel_budget) {}
    // The status of a file as it is; the first ask starts the load.
    ImageStatus status(App& app, std::string const& path) { return status(app, ImageRequest{path}); }
    // The status of a file scaled for a box; the first ask starts the load.
    ImageStatus status(App& app, ImageRequest const& request);
    // True once a load of the file failed (it cannot be read or decoded at any size).
    bool has_failed(std::string const& path) const { return m_failed.count(path) > 0; }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        ImageStatus status;
        Task load;
        std::uint64_t used = 0;
    };
    void evict();
    std::map<ImageRequest, Entry> m_entries;
    std::map<std::string, std::string> m_failed;  // path to the reason
    std::size_t m_budget;
    std::uint64_t m_clock = 0;
};

// A box that draws the picture into its bounds with the fit and the box's corner radii.
Div image(std::shared_ptr<ImageData const> data, ObjectFit fit = ObjectFit::Cover, bool greyed = false);
// A box that draws a picture file decoded for its size, with the fit and the box's corner
// radii. While the file loads at this size it shows the same file at the size it had
// last (after a resize), or nothing; once the file cannot be read it holds `failed()`
// instead, when given. Size the box as any other.
Div image_file(App& app, std::string path, ObjectFit fit, std::function<Element()> const& failed = {});
// SVG texts rendered at a device size, shared by every box that draws the same text at the
// same size: a list of twenty rows with one icon renders it once. A text that can't be
// rendered is kept as nothing, so it is not tried again each frame. Once the rasters hold
// more than their budget of pixels, the least recently drawn go first.
class SvgRasters {
public:
    explicit SvgRasters(std::size_t pixel_budget = 4u << 20) : m_budget(pixel_budget) {}
    std::shared_ptr<ImageData const> rendered(std::string const& source, int width, int height);
    std::size_t size() const { return m_entries.size(); }

private:
    // A text and its size; a look-up reads the text where it is and copies it only when
    // the raster is made.
    using Key = std::tuple<std::string, int, int>;
    using Lookup = std::tuple<std::string_view, int, int>;
    struct Before {
        using is_transparent = void;
        static Lookup view(Key const& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k)}; }
        static Lookup view(Lookup const& l) { return l; }
        bool operator()(auto const& a, auto const& b) const { return view(a) < view(b); }
    };
    struct Entry {
        std::shared_ptr<ImageData const> image;
        std::uint64_t used = 0;
    };
    void evict();
    std::map<Key, Entry, Before> m_entries;
    std::size_t m_budget;
    std::size_t m_pixels = 0;
    std::uint64_t m_clock = 0;
};

// A box that draws SVG text tinted with one colour (or as it is, without a colour),
// rendered through the SvgRasters global.
Div svg(std::string source, std::optional<Hsla> tint);

}

// image: pictures in elements. Decoded data is drawn as it is; files go through the
// ImageCache global, which decodes on the background pool and redraws every window when
// a load ends. SVG text is rendered at the device size of its box and drawn either as
// it is or as a one-colour mask (icons).
#pragma once

#include "gui/display_list.h"
#include "gui/element.h"
#include "gui/executor.h"

#include "core/result.h"

#include <map>
#include <memory>
#include <string>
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
// SVG text rendered into a width × height raster.
zorv_core::Result<std::shared_ptr<ImageData const>> render_svg(std::string_view svg, int width, int height);

class ImageCache {
public:
    // The status of a file; the first ask starts the load.
    ImageStatus status(App& app, std::string const& path);

private:
    std::map<std::string, ImageStatus> m_entries;
    std::vector<Task> m_loads;
};

// A box that draws the picture into its bounds with the fit and the box's corner radii.
Div image(std::shared_ptr<ImageData const> data, ObjectFit fit = ObjectFit::Cover, bool greyed = false);
// A box that draws SVG text tinted with one colour (or as it is, without a colour).
Div svg(std::string source, std::optional<Hsla> tint);

}

// image: pictures in the kit. An Image draws a plain picture file (one inside an app's
// folder), or a picture a person added to a space, which the space keeps as an original
// with up to two smaller copies made when it came in: a display copy and a thumbnail.
//
// For such a picture (its pixel size known) the image picks, once its box is laid out,
// the smallest copy sharp enough at the box's size and the window's device scale, and
// keeps showing the copy it showed last frame while a better one loads, so a resize or a
// move to another screen shows no blank frame. The path shown last is kept under the
// image's id; a path that belongs to another picture is never kept. A file that cannot be
// read shows a quiet placeholder with the file's icon and name (image::unreadable).
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "core/files.h"
#include "gui/element.h"
#include "gui/geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace zorv_ui::kit {

namespace image {

// The files of one picture.
struct Sources {
    std::string original;
    std::optional<std::string> display;
    std::optional<std::string> thumbnail;
    bool holds(std::string const& path) const { return path == original || display == path || thumbnail == path; }
};

enum class Fit : std::uint8_t { Cover, Contain };

struct PixelSize {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

// The copy wanted for a box of `bounds` (logical px) at a device pixel ratio: the
// thumbnail while the pixels needed along the picture's longest side stay within
// min(longest side, 512), else the display copy, else the original.
std::string const& wanted_copy(Sources const& sources, PixelSize pixels, gui::Size bounds, float device_ratio, Fit fit);

// The placeholder of a picture that cannot be read: a sunk box with the icon above the
// name, or the empty box without a name.
gui::Element unreadable(std::optional<std::pair<std::string, icons::IconName>> const& named, float radius, Theme const& theme);

}

struct Picture {
    image::Sources sources;
    std::optional<image::PixelSize> pixel_size;

    // A kept file as a picture: its original must resolve to a path; copies that do not
    // resolve are left out; the pixel size only when the reference has both sides.
    static std::optional<Picture> of_file(zorv_core::files::FileRef const& file,
                                          std::function<std::optional<std::string>(zorv_core::files::Hash const&)> const& resolve);
    // A plain file: only an original, no pixel size.
    static Picture of_path(std::string path) { return Picture{{std::move(path), {}, {}}, {}}; }
    Picture pixels(std::uint32_t width, std::uint32_t height) &&;
};

struct Image {
    Picture picture;
    std::optional<float> width;   // px before the theme's scale; none: the parent's width
    std::optional<float> height;  // none: the picture's aspect ratio
    std::string id = "image";     // the path shown last is kept under it
    std::optional<std::pair<std::string, icons::IconName>> name_and_icon;
    image::Fit fit = image::Fit::Cover;
    Radius radius = Radius::None;

    Image named(std::string name, icons::IconName icon) && {
        name_and_icon = {std::move(name), icon};
        return std::move(*this);
    }
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}

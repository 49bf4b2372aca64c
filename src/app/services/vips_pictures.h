// vips_pictures: Pictures over libvips. The kind is the loader libvips picks for the bytes
// (HEIC, TIFF and the rest read as other); the upright size follows the EXIF orientation;
// copies are libvips thumbnails turned upright, never enlarged, saved without the
// original's metadata (JPEG at quality 85).
#pragma once

#include "app/pictures.h"

#include <memory>

namespace zorv_mac::services {

std::shared_ptr<pictures::Pictures> vips_pictures();

}

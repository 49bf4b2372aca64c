// vips_pictures: Pictures over libvips. The kind is the loader libvips picks for the bytes
// (HEIC, TIFF and the rest read as other); the upright size follows the EXIF orientation;
// copies are libvips thumbnails turned upright, never enlarged, saved without the
// original's metadata (JPEG at quality 85). Only the loaders of the formats people send
// (JPEG, PNG, GIF, WebP, HEIF, TIFF) read the bytes.
#pragma once

#include "app/pictures.h"

#include <memory>

namespace zorv_mac::services {

std::shared_ptr<pictures::Pictures> vips_pictures();

// Starts libvips once, for every service that encodes pictures; false when it cannot start.
bool vips_started();

}

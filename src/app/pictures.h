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

// The space host's picture service, which this computer's implements.
using zorv_host::CopyFormat;
using zorv_host::PictureFacts;
using zorv_host::PictureKind;
using zorv_host::Pictures;

// The quality of every JPEG copy, out of 100.
inline constexpr int jpeg_quality = 85;

// The upright size: orientations 5 to 8 turn the picture by a quarter, so its stored width
// and height change places; any other value, or none, keeps them.
PictureFacts upright(PictureFacts stored, std::optional<int> orientation);

}

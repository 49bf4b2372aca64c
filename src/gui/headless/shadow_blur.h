// shadow_blur: the blur of a shadow's alpha mask, three box blurs of one radius, each across
// the rows and then down the columns, which is close to a Gaussian.
//
// A large rounded rectangle's mask repeats one column across its straight top and bottom
// and one row down its straight sides. Blurring every one of those repeats gives the same
// floats, so the mask is blurred with only as many of them as the three passes reach
// across (the rest added nothing to a running sum but zero), and the result is copied
// back out: the bytes are those of blurring every pixel.
#pragma once

namespace gui::headless {

enum class Repeats {
    BlurOnce,   // the repeated middle columns and rows are blurred once and copied out
    BlurEach,   // every pixel is blurred: what BlurOnce matches byte for byte
};

// Blurs the A8 image of `width` × `height` bytes, rows `stride` bytes apart, in place.
void blur_mask(unsigned char* data, int stride, int width, int height, int radius, Repeats repeats = Repeats::BlurOnce);

}

#include "ui/media/media.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui {

media::Playback::~Playback() = default;
media::Media::~Media() = default;
capture::CameraFeed::~CameraFeed() = default;
capture::MicrophoneFeed::~MicrophoneFeed() = default;
capture::Devices::~Devices() = default;

float capture::level_of_power(float decibels) {
    if (std::isnan(decibels))
        return 0;
    return std::clamp((decibels + 50) / 50, 0.f, 1.f);
}

}

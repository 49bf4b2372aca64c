// gst_media: Media over GStreamer. Each opened file is a playbin whose video goes to an
// appsink (the newest frame becomes the window's image when the view asks for it) and
// whose sound goes to the desktop's audio (or the sink the options name). A file opens
// paused; it is ready once the pipeline has prerolled, and a seek asked before that waits
// for the first state() that sees it ready. A file that cannot be decoded is not reported
// at open: its state says failed.
#pragma once

#include "ui/media/media.h"

#include <memory>
#include <string>

namespace zorv_mac::services {

struct MediaOptions {
    // A launch description of the sound's sink.
    std::string audio_sink = "autoaudiosink";
};

std::shared_ptr<zorv_ui::media::Media> gst_media(MediaOptions options = {});

// A playback that does nothing and reports failed: what a file gets when GStreamer
// cannot start here.
std::shared_ptr<zorv_ui::media::Playback> unplayable();

}

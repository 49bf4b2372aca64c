// fonts_ahead: the program's faces registered with the text system, and the windows' text
// shaper readied with them, on a thread of their own beside GTK's start.
//
// A text style's first line costs far more than its later ones: its faces are found,
// opened and made ready for shaping. The home's first frame draws fifteen styles, so that
// first cost was most of its layout. The thread shapes a line in each style the first
// screens draw, before GTK has opened its display; the shaper is then handed to the
// application whole and used on the UI thread alone from there on.
//
// Both answers are asked for on the UI thread, and wait for the thread's end.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace gui {
class TextShaper;
}

namespace zorv_mac::start {

class FontsAhead {
public:
    // Starts the thread over the faces in `folder`.
    explicit FontsAhead(std::filesystem::path folder);
    ~FontsAhead();
    FontsAhead(FontsAhead const&) = delete;
    FontsAhead& operator=(FontsAhead const&) = delete;

    // Registers `files`: the faces registered ahead give that registration's answer (a
    // missing file or one the text system refused is told now), any others are
    // registered now.
    zorv_core::Result<void> register_files(std::vector<std::filesystem::path> const& files);
    // The shaper readied ahead, once; a fresh one after that.
    std::shared_ptr<gui::TextShaper> take_shaper();

private:
    void wait();

    std::filesystem::path m_folder;
    std::optional<std::vector<std::filesystem::path>> m_files;  // those registered ahead
    std::optional<zorv_core::Error> m_failure;
    std::shared_ptr<gui::TextShaper> m_shaper;
    std::thread m_thread;
};

}

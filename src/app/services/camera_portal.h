// camera_portal: the desktop's camera portal (org.freedesktop.portal.Camera), through which
// a sandboxed program asks for the camera and gets its frames as a PipeWire remote. Outside
// a sandbox the system lets every program open its cameras, and the portal is not asked.
//
// The answer to a request comes as the portal's Response signal on the main context, so it
// arrives while the program's main loop runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace zorv_mac::services::camera_portal {

// Whether this program runs in a sandbox (Flatpak), where devices come through portals.
bool sandboxed();

class Portal {
public:
    Portal();
    ~Portal();
    Portal(Portal const&) = delete;
    Portal& operator=(Portal const&) = delete;

    // Whether the portal says a camera is there; nothing when no portal answers.
    std::optional<bool> camera_present();
    // Asks the person for the camera; `done` gets whether it was allowed (no when no portal
    // answers, at once).
    void access(std::function<void(bool)> done);
    // The PipeWire remote the camera's frames come through, as a descriptor the caller
    // owns; -1 when the portal gives none.
    int open_remote();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}

// this_computer: the one record through which the layers above reach this computer: the
// facts read once at start and shared handles to the services only the desktop gives.
// Gathered once during the window's opening, then moved whole into the live state.
// Gathering never fails (every fact has a fallback) and opens nothing: each service does
// its own work when first used.
#pragma once

#include "app/capture.h"
#include "app/mac.h"
#include "app/notices.h"
#include "app/paper.h"
#include "app/pictures.h"
#include "app/secrets.h"
#include "app/updates/service.h"
#include "app/web_sign_in.h"

#include "core/result.h"
#include "ui/media/media.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace zorv_mac::services {

struct Mac {
    mac::Facts facts;
    // Moves a file or folder to the desktop's Trash; fails with "move <path> to the Trash: …".
    std::function<zorv_core::Result<void>(std::filesystem::path const&)> trash;
    // Signs in on the web: the callback URL of the sign-in, or nothing (web_sign_in.h).
    std::function<void(std::string const& address, web_sign_in::Done)> web_sign_in;
    std::shared_ptr<zorv_ui::media::Media> media;
    std::shared_ptr<capture::Capture> capture;
    std::shared_ptr<notices::Notices> notices;
    std::shared_ptr<pictures::Pictures> pictures;
    std::shared_ptr<paper::Paper> paper;
    std::shared_ptr<secrets::Secrets> cloud_secrets;  // "tallowin cloud"
    std::shared_ptr<secrets::Secrets> mcp_secrets;    // "tallowin MCP"
    std::shared_ptr<updates::Updates> updates;

    static Mac gather();
};

zorv_core::Result<void> move_to_trash(std::filesystem::path const& path);

}

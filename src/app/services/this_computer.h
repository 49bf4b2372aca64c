// this_computer: the one record through which the layers above reach this computer: the
// facts read once at start and shared handles to the services only the desktop gives.
// Gathered once during the window's opening, then moved whole into the live state.
// Gathering never fails (every fact has a fallback) and opens nothing: each service does
// its own work when first used.
#pragma once

#include "app/agents.h"
#include "app/capture.h"
#include "app/mac.h"
#include "app/notices.h"
#include "app/paper.h"
#include "app/pictures.h"
#include "app/secrets.h"
#include "app/services/file_pickers.h"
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
    // The start record of an agent session of a kind in a folder.
    std::function<zorv_agent::hub::SessionStart(zorv_core::agent::AgentKind, std::filesystem::path const&)> session_start;
    // Detection of the coding agents and the tools, on the hub.
    std::function<agents::Detection(zorv_agent::hub::AgentHub const&)> detect_agents;
    // Moves a file or folder to the desktop's Trash; fails with "move <path> to the Trash: …".
    std::function<zorv_core::Result<void>(std::filesystem::path const&)> trash;
    // The chooser for adding files (one or several) and for an export's folder (file_pickers.h).
    std::function<void(bool several, Picked)> pick_files;
    std::function<void(Picked)> pick_export_folder;
    // The chooser for where a file is saved: its starting folder and suggested name.
    std::function<void(std::filesystem::path folder, std::string suggested, Picked)> pick_save_path;
    // Signs in on the web: the callback URL of the sign-in, or nothing (web_sign_in.h).
    std::function<void(std::string const& address, web_sign_in::Done)> web_sign_in;
    std::shared_ptr<zorv_ui::media::Media> media;        // audio and video files played
    std::shared_ptr<capture::Capture> capture;           // the camera and the microphone
    std::shared_ptr<notices::Notices> notices;
    std::shared_ptr<pictures::Pictures> pictures;        // facts and copies for agents
    std::shared_ptr<paper::Paper> paper;                 // printing and PDF files
    std::shared_ptr<secrets::Secrets> cloud_secrets;  // "tallowin cloud"
    std::shared_ptr<secrets::Secrets> mcp_secrets;    // "tallowin MCP"
    std::shared_ptr<updates::Updates> updates;

    static Mac gather();
};

zorv_core::Result<void> move_to_trash(std::filesystem::path const& path);

// The file: URL of a local path, as the desktop's opener takes it; nothing when the path
// cannot be written as one (it is relative, or not in the file system's encoding).
zorv_core::Result<std::string> file_url(std::filesystem::path const& path);

}

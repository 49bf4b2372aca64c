// window_data: the plain models the window draws from the live state: the space list and
// the spaces' homes, the conversations of each space, the settings and the welcome. They
// are copied into the window and read there; the live state builds them again on change.
#pragma once

#include "app/chat_loop/conversations.h"
#include "app/feed.h"
#include "app/live/account.h"
#include "app/live/forward.h"
#include "app/live/home.h"
#include "app/live/mcp_model.h"
#include "app/live/welcome.h"
#include "app/live/workspace.h"
#include "app/preferences.h"

#include "core/format/moment.h"
#include "core/result.h"
#include "core/version.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_mac::live {

// A conversation as the window lists it.
struct ChatSummary {
    std::string id;
    std::string title;
    std::optional<std::string> drafts;
    std::string color;
    std::string icon;
    bool operator==(ChatSummary const&) const = default;
};
struct ChatModel {
    std::vector<ChatSummary> conversations;  // newest first
};

// The tools of this computer come from the agent survey, whose header brings the agents'
// coroutine machinery: the model's copies and moves are made in window_data.cpp, so that
// only a unit that reads `tools` includes "agent/launch.h".
struct SettingsModel {
    SettingsModel();
    SettingsModel(SettingsModel const&);
    SettingsModel(SettingsModel&&) noexcept;
    SettingsModel& operator=(SettingsModel const&);
    SettingsModel& operator=(SettingsModel&&) noexcept;
    ~SettingsModel();

    settings::AgentsSettings agents;
    std::filesystem::path root;
    std::string computer_name;
    account::CloudModel cloud;
    mcp_model::McpModel mcp;
    bool fault_reports = true;
    bool check_for_updates = true;
    preferences::WeekStart week_start = preferences::WeekStart::System;
    zorv_core::format::Weekday first_weekday = zorv_core::format::Weekday::Sunday;
    std::optional<std::vector<zorv_agent::launch::FoundTool>> tools;  // none until the survey
    zorv_core::version::Version version;
    std::vector<feed::Update> release_notes;  // newest first, one per version
};

using Drafts = std::vector<std::pair<std::string, std::string>>;  // space id, app id

struct ShellData {
    workspace::Workspace workspace;
    std::map<std::string, home::SpaceHome> homes;
    std::map<std::string, ChatModel> chats;
    SettingsModel settings;
    welcome::WelcomeModel welcome;

    ChatModel& chat_mut(std::string const& space);
    Drafts drafts() const;
};

struct Spaces {
    workspace::Workspace workspace;
    std::map<std::string, home::SpaceHome> homes;
};

// What building the space list reads besides the host: copies taken on the UI thread, so
// that the building may run on the blocking pool.
struct SpacesBuild {
    std::shared_ptr<zorv_host::Host> host;
    std::vector<std::string> kept_order;
    preferences::KeptTheme theme;
    home::ClientNames clients;
    std::string computer_name;
    home::IconKnown icon_known;
    std::shared_ptr<chat_loop::conversations::Store> chats;
    Drafts drafts;
};
zorv_core::Result<Spaces> build_spaces(SpacesBuild const& in);

}

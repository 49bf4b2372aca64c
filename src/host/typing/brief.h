// brief: the instruction files coding agents read in the folders they work in, and the
// short notes the chat loop adds to what it sends them. Every app folder holds the app
// brief; every apps folder (the space's own and each working copy's) holds the space
// brief. Each brief is written as AGENTS.md, CLAUDE.md and .claude/CLAUDE.md, in that
// order, the same bytes in each, and a file already holding them is not touched.
#pragma once

#include "core/app.h"
#include "core/pages.h"
#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_host::typing::brief {

// The app brief: the template with the app colors and the design section filled in.
std::string brief();
// The app brief from its first "## " heading on (the whole brief if it has none).
std::string guide(std::string_view app_brief);

// The app brief into an app folder; the layout app's holds the layout section before the
// brief's first "## " heading.
zorv_core::Result<void> write_briefs(std::filesystem::path const& app_folder, bool layout_app);

// What the space brief says about the space besides its apps.
struct SpaceFacts {
    std::string id;
    bool in_cloud = false;
    bool chat_reads_data = true;
};
std::string space_brief(std::vector<zorv_core::app::AppManifest> const& apps, SpaceFacts const& space);
zorv_core::Result<void> write_space_brief(std::filesystem::path const& apps_folder,
                                          std::vector<zorv_core::app::AppManifest> const& apps, SpaceFacts const& space);

// Reminds the agent to follow AGENTS.md, about the app the person asks about if any.
std::string reminder(zorv_core::app::AppManifest const* app);

// An app a link named, with the pages it declares.
struct LinkedApp {
    std::string id;
    zorv_core::pages::AppPages pages;
};
// Tells the agent that a page link in its last reply showed as plain text, and why.
std::string link_not_shown(std::string_view link, std::string_view reason, std::optional<LinkedApp> const& app);

// A note naming the language of the person's text, for Japanese, Korean and Chinese.
std::optional<std::string> reply_language(std::string_view text);

}

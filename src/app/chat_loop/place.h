// place: what a conversation's loop needs of its space, as an interface whose every call
// may block (the loop makes them one at a time, on a worker pool): the space's apps and
// pages, its working copies and the turn that lands one, the notes of a prompt and the
// pictures for the agent. The space's own implementation is in space_place.h.
#pragma once

#include "agent/hub/start.h"
#include "core/files.h"
#include "core/pages.h"
#include "core/result.h"
#include "host/data_host/pictures.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::chat_loop {

// An app of the space as the loop shows and names it.
struct AppFacts {
    std::string id;
    std::string name;
    std::string icon;
    std::string color;
    std::string description;
};

namespace outcome {
struct Landed {
    std::vector<std::string> apps;  // with "themes" for the space's themes
    bool own_layout = false;
};
struct NoChange {};
struct Rejected {
    std::string for_agent;  // the check's report as the agent reads it
};
struct AskWhoSeesLayout {};
}
using Outcome = std::variant<outcome::Landed, outcome::NoChange, outcome::Rejected, outcome::AskWhoSeesLayout>;

// What the loop needs of its space. Every call may block; the loop makes them one at a
// time from its own task.
class Place {
public:
    virtual ~Place() = default;
    virtual std::string id() const = 0;
    virtual std::filesystem::path folder() const = 0;
    virtual std::optional<std::string> cloud_id() const = 0;
    virtual std::optional<AppFacts> app(std::string const& id) = 0;
    virtual std::optional<std::vector<AppFacts>> apps() = 0;
    virtual std::optional<zorv_core::pages::AppPages> pages(std::string const& id) = 0;
    // The space's name as kept in its look; none when it can't be read.
    virtual std::optional<std::string> name() = 0;
    // The working copy named after the conversation: its folder, made when missing.
    virtual zorv_core::Result<std::filesystem::path> work_copy(std::string const& name) = 0;
    virtual zorv_core::Result<Outcome> finish_turn(std::string const& name, std::string const& author,
                                                   std::string const& intent, std::optional<bool> own_layout) = 0;
    virtual zorv_core::Result<void> reset(std::string const& name) = 0;
    virtual zorv_core::Result<void> catch_up(std::string const& name) = 0;
    // The reminder of AGENTS.md, about the app when one is given.
    virtual std::string reminder(std::optional<AppFacts> const& about) = 0;
    virtual std::optional<std::string> reply_language(std::string const& text) = 0;
    // The note for a link shown as plain text.
    virtual std::string link_not_shown(std::string const& target, std::string const& problem,
                                       std::optional<std::string> const& app) = 0;
    virtual std::optional<zorv_agent::hub::PromptPicture> picture_for_agent(zorv_core::files::FileRef const& picture,
                                                                           zorv_host::data_host::PictureLimits const& limits) = 0;
    // A failure text when the pictures could not be kept in the cloud.
    virtual std::optional<std::string> share_files(std::vector<zorv_core::files::FileRef> const& pictures) = 0;
};

}

// conversations: the chat loop's stored conversations as the live state reads them. The
// chat loop keeps its records in the space folder; the live state lists them (newest
// first) to build the window's chat models, to leave out apps still being drafted, and to
// remove the conversations about an app that was removed.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::chat_loop::conversations {

struct Record {
    std::string id;
    std::string title;
    std::vector<std::string> apps;       // the apps it concerns
    std::optional<std::string> about;    // the app it is about, with no list of apps
    std::optional<std::string> drafts;   // the app it is still making
    std::string color = "sand";
    std::string icon = "chat";
    bool operator==(Record const&) const = default;
};

// Whether the record is about `app` alone: its list names only that app, or, with no list,
// it is about or drafts that app.
bool about_only(Record const& record, std::string const& app);

class Store {
public:
    virtual ~Store() = default;
    // The records of the space folder, newest first.
    virtual zorv_core::Result<std::vector<Record>> load_all(std::filesystem::path const& folder) = 0;
    // Deletes the record and then its working copy.
    virtual zorv_core::Result<void> remove(std::filesystem::path const& folder, std::string const& id) = 0;
    // Deletes the copy the cloud keeps of a cloud space's conversation; false when the
    // space isn't reached (not a member, or gone), an error for anything else.
    virtual zorv_core::Result<void> drop_in_cloud(std::filesystem::path const& folder, std::string const& id) = 0;
};

// No conversation anywhere: the store until the chat loop keeps its records.
std::shared_ptr<Store> none();

}

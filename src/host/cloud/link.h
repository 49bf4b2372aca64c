// link: a cloud space's link to the cloud service, as the space host sees it: the space's
// id there, the reach state, and the kept copy of the space (the last snapshot) that
// answers the space's reads while the space lives in the cloud.
//
// This is the part of the link that the host reads and the tests fill; talking to the
// service (sessions, the space stream, news that update the copy) belongs to the cloud
// client, which keeps the copy through keep() and the reach through set_reach(). Until a
// session carries them, requests said to the link wait in its outbox.
// One lock guards the whole state; nothing is called under it.
#pragma once

#include "core/host.h"
#include "core/protocol/state.h"
#include "host/home.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::cloud {

// A request of this device for the cloud: a new look of the space.
struct LookRequest {
    zorv_core::protocol::SpaceLook look;
    bool operator==(LookRequest const&) const = default;
};
using Request = std::variant<LookRequest>;

using Files = std::map<std::string, std::string>;
using SearchDone = std::function<void(zorv_core::Result<std::vector<zorv_core::host::FoundRow>, std::string>)>;

class Link {
public:
    // The link of a cloud space; nothing for any other home.
    static std::shared_ptr<Link> of(std::filesystem::path folder, home::Home const& home);

    std::string const& cloud_id() const { return m_cloud_id; }

    home::HomeReach reach() const;
    void set_reach(home::HomeReach reach);

    zorv_core::protocol::Snapshot snapshot() const;
    void keep(zorv_core::protocol::Snapshot snapshot);
    std::optional<zorv_core::protocol::SpaceLook> look() const;
    // Puts the look into the kept copy at once, before the cloud confirms it.
    void expect_look(zorv_core::protocol::SpaceLook look);
    std::optional<zorv_core::protocol::AppState> app(std::string const& id) const;
    // This member's own layout in the kept copy; one without files counts as none.
    std::optional<zorv_core::protocol::OwnLayout> own_layout() const;
    // The files of one version of an app, nothing when the copy has no such version.
    std::optional<Files> sources_at(std::string const& app, std::uint64_t version) const;

    // Queues a request for the cloud; false when the link is stopped or not reached.
    bool say(Request request);
    std::vector<Request> outbox() const;

    // How many times the cloud asked the app to reload.
    std::uint64_t reloads(std::string const& app) const;
    void count_reload(std::string const& app);

    std::optional<std::string> member_id() const;
    void set_member_id(std::optional<std::string> member);
    zorv_core::host::HeldRoles held_roles() const;
    void set_held_roles(zorv_core::host::HeldRoles roles);

    // Calls `done` once; with no session to ask, with the reason the cloud can't be reached.
    void search(std::string const& text, SearchDone done) const;

    void stop();
    bool stopped() const;

private:
    Link(std::filesystem::path folder, std::string cloud_id)
        : m_folder(std::move(folder)), m_cloud_id(std::move(cloud_id)) {}

    std::filesystem::path m_folder;
    std::string m_cloud_id;
    mutable std::mutex m_mutex;  // guards everything below
    home::HomeReach m_reach = home::HomeReach::Connecting;
    zorv_core::protocol::Snapshot m_snapshot;
    std::vector<Request> m_outbox;
    std::map<std::string, std::uint64_t> m_reloads;
    std::optional<std::string> m_member_id;
    zorv_core::host::HeldRoles m_held_roles;
    bool m_stopped = false;
};

// "tallowin cloud can't be reached right now. What's kept there shows again once it's back."
std::string unreached_text();

}

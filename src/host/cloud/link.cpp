#include "host/cloud/link.h"

#include "host/cloud/access.h"

namespace zorv_host::cloud {

std::shared_ptr<Link> Link::of(std::filesystem::path folder, home::Home const& home) {
    auto const* cloud = std::get_if<home::Cloud>(&home);
    if (!cloud)
        return nullptr;
    return std::shared_ptr<Link>(new Link(std::move(folder), cloud->id));
}

home::HomeReach Link::reach() const {
    std::scoped_lock lock(m_mutex);
    return m_reach;
}

void Link::set_reach(home::HomeReach reach) {
    std::scoped_lock lock(m_mutex);
    m_reach = reach;
}

zorv_core::protocol::Snapshot Link::snapshot() const {
    std::scoped_lock lock(m_mutex);
    return m_snapshot;
}

void Link::keep(zorv_core::protocol::Snapshot snapshot) {
    std::scoped_lock lock(m_mutex);
    m_snapshot = std::move(snapshot);
}

std::optional<zorv_core::protocol::SpaceLook> Link::look() const {
    std::scoped_lock lock(m_mutex);
    return m_snapshot.look;
}

void Link::expect_look(zorv_core::protocol::SpaceLook look) {
    std::scoped_lock lock(m_mutex);
    m_snapshot.look = std::move(look);
}

std::optional<zorv_core::protocol::AppState> Link::app(std::string const& id) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& app : m_snapshot.apps)
        if (app.id == id)
            return app;
    return std::nullopt;
}

std::optional<zorv_core::protocol::OwnLayout> Link::own_layout() const {
    std::scoped_lock lock(m_mutex);
    if (!m_snapshot.own_layout || m_snapshot.own_layout->sources.files.empty())
        return std::nullopt;
    return m_snapshot.own_layout;
}

std::optional<Files> Link::sources_at(std::string const& app, std::uint64_t version) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& state : m_snapshot.apps)
        if (state.id == app && state.commit == version)
            return Files(state.sources.files.begin(), state.sources.files.end());
    return std::nullopt;
}

bool Link::say(Request request) {
    std::scoped_lock lock(m_mutex);
    if (m_stopped || m_reach != home::HomeReach::Reached)
        return false;
    m_outbox.push_back(std::move(request));
    return true;
}

std::vector<Request> Link::outbox() const {
    std::scoped_lock lock(m_mutex);
    return m_outbox;
}

std::uint64_t Link::reloads(std::string const& app) const {
    std::scoped_lock lock(m_mutex);
    auto const found = m_reloads.find(app);
    return found == m_reloads.end() ? 0 : found->second;
}

void Link::count_reload(std::string const& app) {
    std::scoped_lock lock(m_mutex);
    ++m_reloads[app];
}

std::optional<std::string> Link::member_id() const {
    std::scoped_lock lock(m_mutex);
    return m_member_id;
}

void Link::set_member_id(std::optional<std::string> member) {
    std::scoped_lock lock(m_mutex);
    m_member_id = std::move(member);
}

zorv_core::host::HeldRoles Link::held_roles() const {
    std::scoped_lock lock(m_mutex);
    return m_held_roles;
}

void Link::set_held_roles(zorv_core::host::HeldRoles roles) {
    std::scoped_lock lock(m_mutex);
    m_held_roles = std::move(roles);
}

void Link::search(std::string const&, SearchDone done) const {
    done(tl::make_unexpected(unreached_text()));
}

void Link::stop() {
    std::scoped_lock lock(m_mutex);
    m_stopped = true;
}

bool Link::stopped() const {
    std::scoped_lock lock(m_mutex);
    return m_stopped;
}

std::string unreached_text() {
    return std::string(service_name) + " can't be reached right now. What's kept there shows again once it's back.";
}

}

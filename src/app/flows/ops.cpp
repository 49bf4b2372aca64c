/*
 * Carries the flows' calls over to the live state, mostly one to one, and hands its tasks and
 * answers back unchanged. Three calls do more: resuming a kept sign-in builds its own task on the
 * pool, listing the spaces opened from the cloud picks the cloud ids out of pairs, and moving to
 * the Trash first checks that there is one. No result is stored here, so the live state stays the
 * one source the flows read from, and a flow that changed something has to ask again to see it.
 */
#include "app/flows/ops.h"

#include "agent/channel.h"
#include "host/mcp/server.h"

namespace zorv_mac::flows {

std::optional<std::string> LiveOps::named_by_account() { return m_live.named_by_account(); }

live::account::CloudModel LiveOps::cloud() {
    return m_live.cloud();
}

// Takes the kept session out of the live state on the calling thread and moves it into the pool's
// task, so the resume itself doesn't hold up the UI and doesn't touch `m_live` from another
// thread. The lambda is mutable because resuming moves the session out of it.
Task<std::optional<cloud::Account>> LiveOps::resume_cloud_session() {
    return live::spawn(m_pool, [kept = m_live.kept_session()]() mutable -> std::optional<cloud::Account> {
        // Without kept secrets there is nothing to resume. The client is told so before the empty
        // answer goes back, instead of being left without word.
        if (!kept.secrets) {
            kept.client->no_kept_session();
            return std::nullopt;
        }
        // Uses the session up: it is resumed as an rvalue, so nothing may read `kept` after this.
        return std::move(kept).resume();
    });
}

Task<live::account::CloudReach> LiveOps::check_cloud() {
    return m_live.check_cloud();
}

Task<cloud::Answer<cloud::Account>> LiveOps::check_cloud_session() {
    return m_live.check_cloud_session();
}

Task<cloud::Answer<std::optional<cloud::Account>>> LiveOps::sign_in_with_google() {
    return m_live.sign_in_with_google();
}

Task<cloud::Answer<cloud::Account>> LiveOps::sign_in_by_name(std::string const& name) {
    return m_live.sign_in_by_name(name);
}

Task<bool> LiveOps::sign_out_of_cloud() {
    return m_live.sign_out_of_cloud();
}

// Answers at once, without a task, so the flow can use the result in the same step.
cloud::Answer<bool> LiveOps::set_cloud_address(std::string const& text) {
    return m_live.set_cloud_address(text);
}

Task<std::optional<std::filesystem::path>> LiveOps::fetch_account_picture() {
    return m_live.fetch_account_picture();
}

// The live state gives pairs of the id here and the id in the cloud. Just the second is collected:
// a space here as "a" and in the cloud as "c1" adds "c1". With no such spaces the list is empty.
std::vector<std::string> LiveOps::opened_from_cloud() {
    std::vector<std::string> ids;
    for (auto const& [local, cloud_id] : m_live.kept_from_cloud())
        ids.push_back(cloud_id);
    return ids;
}

std::optional<std::string> LiveOps::space_from_cloud(std::string const& cloud_id) {
    return m_live.space_from_cloud(cloud_id);
}

Task<cloud::Answer<std::vector<cloud::CloudSpace>>> LiveOps::cloud_spaces() {
    return m_live.cloud_spaces();
}

Task<cloud::Answer<std::string>> LiveOps::open_cloud_space(cloud::CloudSpace const& space) {
    return m_live.open_cloud_space(space);
}

Task<cloud::Answer<std::string>> LiveOps::create_cloud_space(std::string const& name, std::string const& letter, std::string const& color) {
    return m_live.create_cloud_space(name, letter, color);
}

zorv_core::Result<void> LiveOps::keep_opened_space(std::string const& id) {
    return m_live.keep_opened_space(id);
}

Task<cloud::Answer<cloud::Invitation>> LiveOps::invite_to_cloud_space(std::string const& space, cloud::InvitationAsked const& asked) {
    return m_live.invite_to_cloud_space(space, asked);
}

Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> LiveOps::cloud_invitations(std::string const& space) {
    return m_live.cloud_invitations(space);
}

Task<cloud::Answer<void>> LiveOps::take_back_cloud_invitation(std::string const& space, std::string const& invitation) {
    return m_live.take_back_cloud_invitation(space, invitation);
}

Task<cloud::Answer<cloud::Offered>> LiveOps::find_cloud_invitation(std::string const& code) {
    return m_live.find_cloud_invitation(code);
}

Task<cloud::Answer<std::vector<cloud::Offered>>> LiveOps::waiting_cloud_invitations() {
    return m_live.waiting_cloud_invitations();
}

Task<cloud::Answer<std::string>> LiveOps::accept_cloud_offer(cloud::Offered const& offered) {
    return m_live.accept_cloud_offer(offered);
}

Task<cloud::Answer<std::vector<Member>>> LiveOps::cloud_space_members(std::string const& space) {
    return m_live.cloud_space_members(space);
}

Task<cloud::Answer<void>> LiveOps::give_cloud_role(std::string const& space, std::string const& member, zorv_core::roles::SpaceRole role) {
    return m_live.give_cloud_role(space, member, role);
}

Task<cloud::Answer<void>> LiveOps::hold_cloud_app_role(std::string const& space, std::string const& member, std::string const& role, bool hold) {
    return m_live.hold_cloud_app_role(space, member, role, hold);
}

Task<cloud::Answer<void>> LiveOps::hand_cloud_space_on(std::string const& space, std::string const& member) {
    return m_live.hand_cloud_space_on(space, member);
}

Task<cloud::Answer<void>> LiveOps::choose_cloud_changers(std::string const& space, std::string const& app, zorv_core::roles::AppChangers changers) {
    return m_live.choose_cloud_changers(space, app, changers);
}

// `users` arrives as the call's own copy, so it can be moved on without touching the draft still
// shown on the sheet.
Task<cloud::Answer<void>> LiveOps::choose_cloud_users(std::string const& space, std::string const& app, zorv_core::roles::AppUsers users) {
    return m_live.choose_cloud_users(space, app, std::move(users));
}

Task<cloud::Answer<void>> LiveOps::remove_cloud_member(std::string const& space, std::string const& member) {
    return m_live.remove_cloud_member(space, member);
}

Task<cloud::Answer<void>> LiveOps::leave_cloud_space(std::string const& space) {
    return m_live.leave_cloud_space(space);
}

// The sender is moved into the live call; this side keeps no way to report progress of its own.
Task<cloud::Answer<bool>> LiveOps::move_to_cloud(std::string const& space, live::Live::ProgressSender progress) {
    return m_live.move_to_cloud(space, std::move(progress));
}

Task<cloud::Answer<live::Live::Brought>> LiveOps::bring_to_this_mac(std::string const& space, live::Live::ProgressSender progress) {
    return m_live.bring_to_this_mac(space, std::move(progress));
}

Task<cloud::Answer<cloud::SentToSupport>> LiveOps::send_to_support(std::string const& space, live::Live::ProgressSender progress) {
    return m_live.send_to_support(space, std::move(progress));
}

zorv_core::Result<void> LiveOps::keep_brought_space(live::Live::Brought const& brought) {
    return m_live.keep_brought_space(brought);
}

std::optional<std::filesystem::path> LiveOps::copy_left_on_this_mac(std::string const& space) {
    return m_live.copy_left_on_this_mac(space);
}

// Moves a path to the Trash through the function the Mac side supplies. That function may be
// unset, so it is tested before the call; without it the caller gets an error naming the path, and
// the file stays where it is.
zorv_core::Result<void> LiveOps::trash(std::filesystem::path const& path) {
    if (!m_live.mac().trash)
        return zorv_core::make_unexpected(zorv_core::Error::failed("move " + path.string() + " to the Trash: no Trash here"));
    return m_live.mac().trash(path);
}

// Gives a whole model by value. refresh_mcp overwrites the window's copy with it and puts back the
// parts the window must keep.
live::mcp_model::McpModel LiveOps::mcp() {
    return m_live.mcp();
}

bool LiveOps::mcp_started() {
    return m_live.mcp_started();
}

// Returns nothing, so the flow learns the outcome by reading the model again.
void LiveOps::set_mcp_port(std::uint16_t port) {
    m_live.set_mcp_port(port);
}

// Gives either the allowed client, which the flow passes on to keep_mcp_setup, or the sentence to
// show.
Task<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> LiveOps::allow_mcp_client( std::string const& name, std::vector<std::string> spaces) {
    return m_live.allow_mcp_client(name, std::move(spaces));
}

void LiveOps::keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed) {
    m_live.keep_mcp_setup(allowed);
}

void LiveOps::forget_mcp_setup() { m_live.forget_mcp_setup(); }

Task<std::optional<std::string>> LiveOps::revoke_mcp_client(std::string const& id) {
    return m_live.revoke_mcp_client(id);
}

// Answers at once, unlike the revoke above, so the flow can set its note and refresh in the same
// step.
std::optional<std::string> LiveOps::let_mcp_client_write(std::string const& id, bool writes) {
    return m_live.let_mcp_client_write(id, writes);
}

std::optional<std::string> LiveOps::let_mcp_client_ask_first(std::string const& id, bool asks_first) {
    return m_live.let_mcp_client_ask_first(id, asks_first);
}

std::optional<std::string> LiveOps::reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) {
    return m_live.reach_with_mcp_client(id, space, reach);
}

// The error is already a sentence for the person; the flow shows it as a notice without rewording
// it.
Task<zorv_core::Result<void, std::string>> LiveOps::undo_mcp_change(std::string const& space, std::int64_t change) {
    return m_live.undo_mcp_change(space, change);
}

Task<cloud::Answer<live::Live::CloudMcp>> LiveOps::fetch_cloud_mcp() {
    return m_live.fetch_cloud_mcp();
}

// Gives back the client's row after the update, which the flow feeds to the queue instead of
// loading the whole list again.
Task<cloud::Answer<live::mcp_model::CloudClientRow>> LiveOps::update_cloud_mcp_client(std::string const& id, cloud::McpClientPatch const& patch) {
    return m_live.update_cloud_mcp_client(id, patch);
}

// There is no row to give back: on success the flow takes the client out of its own queue and
// list.
Task<cloud::Answer<void>> LiveOps::revoke_cloud_mcp_client(std::string const& id) {
    return m_live.revoke_cloud_mcp_client(id);
}

Task<zorv_core::Result<void, std::string>> LiveOps::undo_cloud_mcp_change(std::string const& space, std::int64_t commit) {
    return m_live.undo_cloud_mcp_change(space, commit);
}

}

// ops: what the window's sharing, cloud and MCP flows ask of the live state, behind one
// interface: the program forwards each call to `live::Live` (LiveOps), tests hand out
// tasks they resolve themselves. Calls are made on the UI thread; the long ones give a
// task of the blocking pool whose result the flow writes back on the UI thread.
#pragma once

#include "app/live/controller.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::flows {

namespace cloud = live::cloud;
using live::Task;
using Member = live::Live::Member;

// The return type tells a flow how to use a call. A plain value is there at once, on the UI
// thread; a Task goes to `after`, whose callback gets the result. Nearly all methods are pure, so
// one added here must be written in LiveOps and in each test's ops before they compile;
// named_by_account is the exception, with a default.
class Ops {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~Ops() = default;

    // The cloud account.
    virtual live::account::CloudModel cloud() = 0;
    // Empty when no sign-in was kept. The result has no error beside it, so a caller can't tell
    // from it why there is no account.
    virtual Task<std::optional<cloud::Account>> resume_cloud_session() = 0;
    virtual Task<live::account::CloudReach> check_cloud() = 0;
    virtual Task<cloud::Answer<cloud::Account>> check_cloud_session() = 0;
    // Has three outcomes: an error, an account, or a success without an account. A caller must
    // check the inner optional as well as the answer.
    virtual Task<cloud::Answer<std::optional<cloud::Account>>> sign_in_with_google() = 0;
    virtual Task<cloud::Answer<cloud::Account>> sign_in_by_name(std::string const& name) = 0;
    virtual Task<bool> sign_out_of_cloud() = 0;
    // Not a task: the answer is there when the call returns.
    virtual cloud::Answer<bool> set_cloud_address(std::string const& text) = 0;
    // An empty result carries no reason; a caller can only go without the picture.
    virtual Task<std::optional<std::filesystem::path>> fetch_account_picture() = 0;
    // The person's name once an account is signed in, when they keep none of their own.
    virtual std::optional<std::string> named_by_account() { return std::nullopt; }

    // Cloud spaces.
    virtual std::vector<std::string> opened_from_cloud() = 0;  // cloud ids of the spaces here
    // Takes an id of the cloud, as opened_from_cloud lists them, not the id a space has here.
    // Check the optional before using it.
    virtual std::optional<std::string> space_from_cloud(std::string const& cloud_id) = 0;
    virtual Task<cloud::Answer<std::vector<cloud::CloudSpace>>> cloud_spaces() = 0;
    virtual Task<cloud::Answer<std::string>> open_cloud_space(cloud::CloudSpace const& space) = 0;
    virtual Task<cloud::Answer<std::string>> create_cloud_space(std::string const& name, std::string const& letter,
                                                                std::string const& color) = 0;
    // Answers at once and can fail, so the result needs a look before the space is treated as
    // kept.
    virtual zorv_core::Result<void> keep_opened_space(std::string const& id) = 0;

    // Invitations.
    virtual Task<cloud::Answer<cloud::Invitation>> invite_to_cloud_space(std::string const& space,
                                                                         cloud::InvitationAsked const& asked) = 0;
    virtual Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> cloud_invitations(std::string const& space) = 0;
    // Needs both the space and the invitation. Success brings no new list, so a caller that shows
    // one has to ask for it again.
    virtual Task<cloud::Answer<void>> take_back_cloud_invitation(std::string const& space, std::string const& invitation) = 0;
    // One of two ways to an offer: this one starts from a code, the next lists those waiting. Both
    // give the `Offered` that accept_cloud_offer needs, so an invitation is looked up before it is
    // accepted.
    virtual Task<cloud::Answer<cloud::Offered>> find_cloud_invitation(std::string const& code) = 0;
    virtual Task<cloud::Answer<std::vector<cloud::Offered>>> waiting_cloud_invitations() = 0;
    virtual Task<cloud::Answer<std::string>> accept_cloud_offer(cloud::Offered const& offered) = 0;

    // Members and roles.
    virtual Task<cloud::Answer<std::vector<Member>>> cloud_space_members(std::string const& space) = 0;
    // Like the other changes of roles, it answers with success or an error and no new member data.
    // change_roles lists the members again after a success for that reason.
    virtual Task<cloud::Answer<void>> give_cloud_role(std::string const& space, std::string const& member,
                                                      zorv_core::roles::SpaceRole role) = 0;
    // One call for both directions: `hold` true gives the member the app role, false takes it
    // away.
    virtual Task<cloud::Answer<void>> hold_cloud_app_role(std::string const& space, std::string const& member,
                                                          std::string const& role, bool hold) = 0;
    virtual Task<cloud::Answer<void>> hand_cloud_space_on(std::string const& space, std::string const& member) = 0;
    virtual Task<cloud::Answer<void>> choose_cloud_changers(std::string const& space, std::string const& app,
                                                            zorv_core::roles::AppChangers changers) = 0;
    // Takes the complete choice and not a difference: save_users sends the sheet's whole draft. It
    // is passed by value, so the task doesn't depend on a sheet that may close meanwhile.
    virtual Task<cloud::Answer<void>> choose_cloud_users(std::string const& space, std::string const& app,
                                                         zorv_core::roles::AppUsers users) = 0;
    virtual Task<cloud::Answer<void>> remove_cloud_member(std::string const& space, std::string const& member) = 0;
    // Names no member, since it is this computer's own account that leaves. The window drops the
    // space itself after a success.
    virtual Task<cloud::Answer<void>> leave_cloud_space(std::string const& space) = 0;

    // Carrying.
    virtual Task<cloud::Answer<bool>> move_to_cloud(std::string const& space, live::Live::ProgressSender progress) = 0;
    // The first of two steps: the `Brought` it gives is what keep_brought_space takes. The sender
    // lets the running task report how far it is.
    virtual Task<cloud::Answer<live::Live::Brought>> bring_to_this_mac(std::string const& space,
                                                                       live::Live::ProgressSender progress) = 0;
    virtual Task<cloud::Answer<cloud::SentToSupport>> send_to_support(std::string const& space,
                                                                      live::Live::ProgressSender progress) = 0;
    // The second step, to be called with the result of a successful bring_to_this_mac. It answers
    // at once and can fail on its own, after the bringing itself went well.
    virtual zorv_core::Result<void> keep_brought_space(live::Live::Brought const& brought) = 0;
    // The folder a move left on this computer, if there is one.
    virtual std::optional<std::filesystem::path> copy_left_on_this_mac(std::string const& space) = 0;
    // Also fails where there is no Trash at all, so a caller must be ready for an error even when
    // the path is good.
    virtual zorv_core::Result<void> trash(std::filesystem::path const& path) = 0;

    // MCP on this computer.
    virtual live::mcp_model::McpModel mcp() = 0;
    virtual bool mcp_started() = 0;
    // Expects a port already checked; commit_mcp_port lets through 1024 to 65535. There is no
    // answer, so the outcome is read from mcp() afterwards.
    virtual void set_mcp_port(std::uint16_t port) = 0;
    // `spaces` are those the client may reach from the start. The error is a sentence ready to
    // show. The vector is passed by value, so the task owns it.
    virtual Task<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> allow_mcp_client(
        std::string const& name, std::vector<std::string> spaces) = 0;
    // Takes the client that allow_mcp_client just gave; it holds until forget_mcp_setup is called.
    virtual void keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed) = 0;
    virtual void forget_mcp_setup() = 0;
    virtual Task<std::optional<std::string>> revoke_mcp_client(std::string const& id) = 0;
    // Nothing, or the sentence of the server when it didn't keep the setting.
    virtual std::optional<std::string> let_mcp_client_write(std::string const& id, bool writes) = 0;
    // As with the write setting, a value means refusal and an empty optional means success, so `if
    // (auto refused = ...)` is the failure branch.
    virtual std::optional<std::string> let_mcp_client_ask_first(std::string const& id, bool asks_first) = 0;
    // Changes one space at a time, while a patch for a client of the cloud carries the whole list
    // of spaces.
    virtual std::optional<std::string> reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) = 0;
    // `change` is given together with its space, so both must come from the same entry.
    virtual Task<zorv_core::Result<void, std::string>> undo_mcp_change(std::string const& space, std::int64_t change) = 0;

    // MCP clients of the cloud.
    virtual Task<cloud::Answer<live::Live::CloudMcp>> fetch_cloud_mcp() = 0;
    // The patch is passed by reference, and run_cloud_mcp_op builds it as a local that ends before
    // the answer comes. An implementation must copy what its task needs before it returns. The row
    // it gives is handed to the queue's finish_update.
    virtual Task<cloud::Answer<live::mcp_model::CloudClientRow>> update_cloud_mcp_client(std::string const& id,
                                                                                        cloud::McpClientPatch const& patch) = 0;
    // A success means the client can go from the list; after a failure the flow loads the list
    // again to see what holds.
    virtual Task<cloud::Answer<void>> revoke_cloud_mcp_client(std::string const& id) = 0;
    // Like undo_mcp_change, but the entry is known by its commit in the cloud, and the flow
    // reloads the cloud's clients after a success.
    virtual Task<zorv_core::Result<void, std::string>> undo_cloud_mcp_change(std::string const& space,
                                                                            std::int64_t commit) = 0;
};

// The program's ops: each call goes to the live state (the pool runs the kept sign-in's resume).
class LiveOps final : public Ops {
public:
    // The live state is borrowed and must outlive this object; the pool is taken over by value.
    LiveOps(live::Live& live, live::Pool pool) : m_live(live), m_pool(std::move(pool)) {}

    live::account::CloudModel cloud() override;
    // The one call here that starts a task on `m_pool` itself; the others return the tasks the
    // live state makes.
    Task<std::optional<cloud::Account>> resume_cloud_session() override;
    Task<live::account::CloudReach> check_cloud() override;
    Task<cloud::Answer<cloud::Account>> check_cloud_session() override;
    Task<cloud::Answer<std::optional<cloud::Account>>> sign_in_with_google() override;
    Task<cloud::Answer<cloud::Account>> sign_in_by_name(std::string const& name) override;
    Task<bool> sign_out_of_cloud() override;
    cloud::Answer<bool> set_cloud_address(std::string const& text) override;
    Task<std::optional<std::filesystem::path>> fetch_account_picture() override;
    // Replaces the default, which names nobody, with the live state's answer. A test's ops can
    // leave it out.
    std::optional<std::string> named_by_account() override;
    std::vector<std::string> opened_from_cloud() override;
    std::optional<std::string> space_from_cloud(std::string const& cloud_id) override;
    Task<cloud::Answer<std::vector<cloud::CloudSpace>>> cloud_spaces() override;
    Task<cloud::Answer<std::string>> open_cloud_space(cloud::CloudSpace const& space) override;
    Task<cloud::Answer<std::string>> create_cloud_space(std::string const& name, std::string const& letter,
                                                        std::string const& color) override;
    zorv_core::Result<void> keep_opened_space(std::string const& id) override;
    Task<cloud::Answer<cloud::Invitation>> invite_to_cloud_space(std::string const& space,
                                                                 cloud::InvitationAsked const& asked) override;
    Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> cloud_invitations(std::string const& space) override;
    Task<cloud::Answer<void>> take_back_cloud_invitation(std::string const& space, std::string const& invitation) override;
    Task<cloud::Answer<cloud::Offered>> find_cloud_invitation(std::string const& code) override;
    Task<cloud::Answer<std::vector<cloud::Offered>>> waiting_cloud_invitations() override;
    Task<cloud::Answer<std::string>> accept_cloud_offer(cloud::Offered const& offered) override;
    Task<cloud::Answer<std::vector<Member>>> cloud_space_members(std::string const& space) override;
    Task<cloud::Answer<void>> give_cloud_role(std::string const& space, std::string const& member,
                                              zorv_core::roles::SpaceRole role) override;
    Task<cloud::Answer<void>> hold_cloud_app_role(std::string const& space, std::string const& member,
                                                  std::string const& role, bool hold) override;
    Task<cloud::Answer<void>> hand_cloud_space_on(std::string const& space, std::string const& member) override;
    Task<cloud::Answer<void>> choose_cloud_changers(std::string const& space, std::string const& app,
                                                    zorv_core::roles::AppChangers changers) override;
    Task<cloud::Answer<void>> choose_cloud_users(std::string const& space, std::string const& app,
                                                 zorv_core::roles::AppUsers users) override;
    Task<cloud::Answer<void>> remove_cloud_member(std::string const& space, std::string const& member) override;
    Task<cloud::Answer<void>> leave_cloud_space(std::string const& space) override;
    Task<cloud::Answer<bool>> move_to_cloud(std::string const& space, live::Live::ProgressSender progress) override;
    Task<cloud::Answer<live::Live::Brought>> bring_to_this_mac(std::string const& space,
                                                               live::Live::ProgressSender progress) override;
    Task<cloud::Answer<cloud::SentToSupport>> send_to_support(std::string const& space,
                                                              live::Live::ProgressSender progress) override;
    zorv_core::Result<void> keep_brought_space(live::Live::Brought const& brought) override;
    std::optional<std::filesystem::path> copy_left_on_this_mac(std::string const& space) override;
    zorv_core::Result<void> trash(std::filesystem::path const& path) override;
    live::mcp_model::McpModel mcp() override;
    bool mcp_started() override;
    void set_mcp_port(std::uint16_t port) override;
    Task<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> allow_mcp_client(
        std::string const& name, std::vector<std::string> spaces) override;
    void keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed) override;
    void forget_mcp_setup() override;
    Task<std::optional<std::string>> revoke_mcp_client(std::string const& id) override;
    std::optional<std::string> let_mcp_client_write(std::string const& id, bool writes) override;
    std::optional<std::string> let_mcp_client_ask_first(std::string const& id, bool asks_first) override;
    std::optional<std::string> reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) override;
    Task<zorv_core::Result<void, std::string>> undo_mcp_change(std::string const& space, std::int64_t change) override;
    Task<cloud::Answer<live::Live::CloudMcp>> fetch_cloud_mcp() override;
    Task<cloud::Answer<live::mcp_model::CloudClientRow>> update_cloud_mcp_client(std::string const& id,
                                                                                cloud::McpClientPatch const& patch) override;
    Task<cloud::Answer<void>> revoke_cloud_mcp_client(std::string const& id) override;
    Task<zorv_core::Result<void, std::string>> undo_cloud_mcp_change(std::string const& space, std::int64_t commit) override;

private:
    // Not owned. Being a reference, it can't be pointed at another live state later, so these ops
    // stay with one for their whole life.
    live::Live& m_live;
    live::Pool m_pool;
};

}

// A stand-in for the live state under the sharing flows: every long operation hands out a
// task that the test resolves (`give`), and every call is written down.
#pragma once

#include "app/flows/flows.h"
#include "app/live/live.h"
#include "app/shell/flows_window.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace zorv_mac::flows::testing {

// Holds the tasks of one kind of operation in the order they were asked for. `calls` counts make()
// and doesn't fall when give() resolves a task, so a count still at 1 after two attempts shows
// that the second never reached the operation.
template<class T>
struct Held {
    std::deque<live::Promise<T>> waiting;
    int calls = 0;
    Task<T> make() {
        // The flow gets the task and the queue keeps its promise, so the flow stays suspended
        // until a test calls give().
        auto [task, promise] = live::pending<T>();
        waiting.push_back(promise);
        ++calls;
        // A structured binding isn't moved implicitly on return, so the move is spelled out.
        return std::move(task);
    }
    // Resolves the oldest waiting task first. A test with two calls open therefore answers the
    // earlier one with its first give().
    void give(T value) {
        // front() on an empty deque is undefined, so an answer nobody waits for becomes a test
        // failure instead.
        if (waiting.empty()) {
            ADD_FAILURE() << "no task of this kind waits";
            return;
        }
        // The promise leaves the queue before it is set, so whatever set() sets going already
        // finds the queue without it.
        auto promise = waiting.front();
        waiting.pop_front();
        promise.set(std::move(value));
    }
};

// The UI loop the flows post their write-backs to, as the base of a test's rig so that it is
// made before and ends after everything that posts to it. settle() runs what was posted, as
// the window's loop would before its next frame; give() resolves a held task and settles.
struct UiLoop {
    boost::asio::io_context io;
    void settle() {
        // A context whose poll() ran out of work counts as stopped and would run nothing more;
        // restart() clears that, so settle() can be called again and again.
        io.restart();
        io.poll();
    }
    template<class H, class T>
    void give(H& held, T value) {
        // The value is converted to the held type here, not deduced from it, so a test may pass
        // whatever converts to that type.
        held.give(std::move(value));
        settle();
    }
};

// An offer is known by its code (index 0 of `by`) or by an id (index 1). The "id " prefix keeps
// the two apart in the log, as in "accept ABC" and "accept id 7".
inline std::string code_of(cloud::Offered const& offered) {
    return offered.by_code() ? std::get<0>(offered.by) : "id " + std::get<1>(offered.by);
}
inline cloud::Offered offer(std::string code, std::string cloud_id, std::string name = "Team") {
    cloud::Offered o;
    o.space = {std::move(cloud_id), std::move(name), "T", "blue"};
    o.inviter = "Bo";
    // The alternative is named by its position, the same one code_of reads for an offer by code.
    o.by.emplace<0>(std::move(code));
    return o;
}
// The domain stays unset; a test that needs one sets it on the result.
inline cloud::OpenInvitation open_invitation(std::string id, Whom whom = Whom::Anyone, SpaceRole role = SpaceRole::Member) {
    cloud::OpenInvitation o;
    o.id = std::move(id);
    o.whom = whom;
    o.role = role;
    o.made_by = "Ada";
    return o;
}
inline cloud::Invitation invitation(std::string id, std::string link, Whom whom = Whom::Anyone) {
    cloud::Invitation i;
    i.id = std::move(id);
    i.link = std::move(link);
    i.whom = whom;
    return i;
}
inline cloud::Problem problem(cloud::Problem::Kind kind, std::string text = "") { return {kind, std::move(text)}; }
// T has to be named by the caller, since no argument carries it: refused<void>(Kind::Refused,
// "no").
template<class T>
cloud::Answer<T> refused(cloud::Problem::Kind kind, std::string text = "") {
    return tl::unexpected(problem(kind, std::move(text)));
}

// Answers short questions at once from plain fields that a test sets beforehand, and long ones
// through a Held. Some calls, such as check_cloud or cloud_spaces, leave no line in the log; for
// those the `calls` of their Held tells that they ran.
struct FakeOps final : Ops {
    std::vector<std::string> log;
    // Handed out by value from cloud(). The fake doesn't update it when a sign-in is resolved, so
    // a test puts in the account the live state would then know.
    live::account::CloudModel cloud_model;
    cloud::Answer<bool> address_answer = false;
    std::vector<std::string> here;  // cloud ids on this computer
    // From the id of a space in the cloud to its id on this computer. A cloud id without an entry
    // counts as a space that isn't here.
    std::map<std::string, std::string> local_of;
    live::mcp_model::McpModel mcp_model;
    // One answer shared by the three calls that change what a client may do: let write, ask first
    // and reach. Empty means the change was taken.
    std::optional<std::string> write_refusal;
    zorv_core::Result<void> keep_answer{};
    std::optional<std::filesystem::path> left;
    zorv_core::Result<void> trash_answer{};

    Held<std::optional<cloud::Account>> resume;
    Held<live::account::CloudReach> check;
    Held<cloud::Answer<cloud::Account>> session, by_name;
    Held<cloud::Answer<std::optional<cloud::Account>>> google;
    Held<bool> sign_out;
    Held<std::optional<std::filesystem::path>> picture;
    Held<cloud::Answer<std::vector<cloud::CloudSpace>>> spaces;
    Held<cloud::Answer<std::string>> open, create, accept;
    Held<cloud::Answer<cloud::Invitation>> invite;
    Held<cloud::Answer<std::vector<cloud::OpenInvitation>>> invitations;
    // `roles` serves five operations: giving a role, holding an app role, handing a space on, and
    // choosing an app's changers or its users. Their shared count can't tell them apart, but their
    // log lines can.
    Held<cloud::Answer<void>> take_back, roles, remove, leave, revoke_remote;
    Held<cloud::Answer<cloud::Offered>> find;
    Held<cloud::Answer<std::vector<cloud::Offered>>> waiting;
    Held<cloud::Answer<std::vector<Member>>> members;
    Held<cloud::Answer<bool>> move;
    Held<cloud::Answer<live::Live::Brought>> bring;
    Held<cloud::Answer<cloud::SentToSupport>> support;
    // The sender of the latest carry, be it a move, a bring or a copy to support, for the test to
    // report progress through. It stays open until the test resets it, another carry replaces it
    // or the fake ends.
    std::optional<live::Live::ProgressSender> progress;
    Held<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> allow;
    Held<std::optional<std::string>> revoke;
    Held<zorv_core::Result<void, std::string>> undo, undo_remote;
    Held<cloud::Answer<live::Live::CloudMcp>> fetch;
    Held<cloud::Answer<live::mcp_model::CloudClientRow>> update;

    void note(std::string what) { log.push_back(std::move(what)); }

    live::account::CloudModel cloud() override { return cloud_model; }
    Task<std::optional<cloud::Account>> resume_cloud_session() override { return resume.make(); }
    Task<live::account::CloudReach> check_cloud() override { return check.make(); }
    Task<cloud::Answer<cloud::Account>> check_cloud_session() override { return session.make(); }
    Task<cloud::Answer<std::optional<cloud::Account>>> sign_in_with_google() override { return google.make(); }
    Task<cloud::Answer<cloud::Account>> sign_in_by_name(std::string const& name) override {
        note("sign in " + name);
        return by_name.make();
    }
    Task<bool> sign_out_of_cloud() override { return sign_out.make(); }
    cloud::Answer<bool> set_cloud_address(std::string const& text) override {
        note("address " + text);
        return address_answer;
    }
    Task<std::optional<std::filesystem::path>> fetch_account_picture() override { return picture.make(); }
    std::vector<std::string> opened_from_cloud() override { return here; }
    // Looked up in local_of alone; `here` is a separate list, so a test that wants a space known
    // in both ways fills both.
    std::optional<std::string> space_from_cloud(std::string const& cloud_id) override {
        if (auto found = local_of.find(cloud_id); found != local_of.end())
            return found->second;
        return std::nullopt;
    }
    Task<cloud::Answer<std::vector<cloud::CloudSpace>>> cloud_spaces() override { return spaces.make(); }
    Task<cloud::Answer<std::string>> open_cloud_space(cloud::CloudSpace const& space) override {
        note("open " + space.id);
        return open.make();
    }
    // The letter and the color are not written to the log; a line reads "create Books".
    Task<cloud::Answer<std::string>> create_cloud_space(std::string const& name, std::string const&, std::string const&) override {
        note("create " + name);
        return create.make();
    }
    zorv_core::Result<void> keep_opened_space(std::string const& id) override {
        note("keep " + id);
        return keep_answer;
    }
    Task<cloud::Answer<cloud::Invitation>> invite_to_cloud_space(std::string const& space, cloud::InvitationAsked const& asked) override {
        // Puts the whole request into one line, such as "invite team 30 guest anyone example.com".
        // A dash stands for no domain, so the last word is there in both cases.
        note("invite " + space + " " + std::to_string(asked.days) + " " + std::string(zorv_core::roles::text(asked.role)) + " " +
             (asked.whom == Whom::One ? std::string("one") : std::string("anyone")) + " " + asked.domain.value_or("-"));
        return invite.make();
    }
    Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> cloud_invitations(std::string const& space) override {
        note("invitations " + space);
        return invitations.make();
    }
    // The space is left out of the line, which names just the invitation: "take back i2".
    Task<cloud::Answer<void>> take_back_cloud_invitation(std::string const&, std::string const& invitation) override {
        note("take back " + invitation);
        return take_back.make();
    }
    Task<cloud::Answer<cloud::Offered>> find_cloud_invitation(std::string const& code) override {
        note("find " + code);
        return find.make();
    }
    Task<cloud::Answer<std::vector<cloud::Offered>>> waiting_cloud_invitations() override {
        note("waiting");
        return waiting.make();
    }
    Task<cloud::Answer<std::string>> accept_cloud_offer(cloud::Offered const& offered) override {
        note("accept " + code_of(offered));
        return accept.make();
    }
    Task<cloud::Answer<std::vector<Member>>> cloud_space_members(std::string const& space) override {
        note("members " + space);
        return members.make();
    }
    Task<cloud::Answer<void>> give_cloud_role(std::string const&, std::string const& member, SpaceRole role) override {
        note("role " + member + " " + std::string(zorv_core::roles::text(role)));
        return roles.make();
    }
    Task<cloud::Answer<void>> hold_cloud_app_role(std::string const&, std::string const& member, std::string const& role,
                                                  bool hold) override {
        // The hold flag becomes the last word, so giving and taking an app role differ in the log:
        // "app role m-bo reviewers on".
        note("app role " + member + " " + role + (hold ? " on" : " off"));
        return roles.make();
    }
    Task<cloud::Answer<void>> hand_cloud_space_on(std::string const&, std::string const& member) override {
        note("hand on " + member);
        return roles.make();
    }
    // The choice itself isn't recorded; a test learns from the log just which app was saved.
    Task<cloud::Answer<void>> choose_cloud_changers(std::string const&, std::string const& app, AppChangers) override {
        note("changers " + app);
        return roles.make();
    }
    Task<cloud::Answer<void>> choose_cloud_users(std::string const&, std::string const& app, AppUsers) override {
        note("users " + app);
        return roles.make();
    }
    Task<cloud::Answer<void>> remove_cloud_member(std::string const&, std::string const& member) override {
        note("remove " + member);
        return remove.make();
    }
    Task<cloud::Answer<void>> leave_cloud_space(std::string const& space) override {
        note("leave " + space);
        return leave.make();
    }
    Task<cloud::Answer<bool>> move_to_cloud(std::string const& space, live::Live::ProgressSender sender) override {
        note("move " + space);
        // Kept before the task goes out, so a test can report progress as soon as the flow has
        // started the move.
        progress = std::move(sender);
        return move.make();
    }
    Task<cloud::Answer<live::Live::Brought>> bring_to_this_mac(std::string const& space, live::Live::ProgressSender sender) override {
        note("bring " + space);
        progress = std::move(sender);
        return bring.make();
    }
    Task<cloud::Answer<cloud::SentToSupport>> send_to_support(std::string const& space, live::Live::ProgressSender sender) override {
        note("support " + space);
        progress = std::move(sender);
        return support.make();
    }
    zorv_core::Result<void> keep_brought_space(live::Live::Brought const& brought) override {
        note("keep brought " + brought.id);
        return {};
    }
    std::optional<std::filesystem::path> copy_left_on_this_mac(std::string const&) override { return left; }
    // Touches no file: the path is written down and the prepared answer returned.
    zorv_core::Result<void> trash(std::filesystem::path const& path) override {
        note("trash " + path.string());
        return trash_answer;
    }
    live::mcp_model::McpModel mcp() override { return mcp_model; }
    bool mcp_started() override { return true; }
    // Writes the port back into the model, so a later mcp() reports it as the one in force, as the
    // live state would after a change.
    void set_mcp_port(std::uint16_t port) override {
        note("port " + std::to_string(port));
        mcp_model.port = port;
    }
    Task<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> allow_mcp_client(std::string const& name,
                                                                                         std::vector<std::string>) override {
        note("allow " + name);
        return allow.make();
    }
    void keep_mcp_setup(zorv_host::mcp::AllowedClient const&) override { note("keep setup"); }
    // Clears the setup in the model too, so the next mcp() no longer carries it.
    void forget_mcp_setup() override {
        note("forget setup");
        mcp_model.setup.reset();
    }
    Task<std::optional<std::string>> revoke_mcp_client(std::string const& id) override {
        note("revoke " + id);
        return revoke.make();
    }
    // The flag is left out of the line; "writes c1" stands for allowing as well as for forbidding.
    std::optional<std::string> let_mcp_client_write(std::string const& id, bool) override {
        note("writes " + id);
        return write_refusal;
    }
    std::optional<std::string> let_mcp_client_ask_first(std::string const& id, bool) override {
        note("asks first " + id);
        return write_refusal;
    }
    std::optional<std::string> reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) override {
        note("reach " + id + " " + space + (reach ? " on" : " off"));
        return write_refusal;
    }
    Task<zorv_core::Result<void, std::string>> undo_mcp_change(std::string const&, std::int64_t) override { return undo.make(); }
    Task<cloud::Answer<live::Live::CloudMcp>> fetch_cloud_mcp() override {
        note("fetch");
        return fetch.make();
    }
    Task<cloud::Answer<live::mcp_model::CloudClientRow>> update_cloud_mcp_client(std::string const& id,
                                                                                cloud::McpClientPatch const& patch) override {
        std::string spaces;
        // The ids run together without a separator: s1 and s2 at version 1 give "[s1s2] v1", and a
        // patch without spaces gives "[]". The version shows which state of the client the change
        // was built on.
        for (auto const& s : patch.spaces.value_or(std::vector<std::string>{}))
            spaces += s;
        note("update " + id + " [" + spaces + "] v" + std::to_string(patch.version));
        return update.make();
    }
    Task<cloud::Answer<void>> revoke_cloud_mcp_client(std::string const& id) override {
        note("revoke remote " + id);
        return revoke_remote.make();
    }
    Task<zorv_core::Result<void, std::string>> undo_cloud_mcp_change(std::string const&, std::int64_t) override {
        return undo_remote.make();
    }
};

// A window of the shell over the fake, its log lines kept.
struct LoggedWindow final : Window {
    // Keeps a reference, so the inner window must outlive this one. Calls go on to it except where
    // a test needs a record or where nothing should happen.
    explicit LoggedWindow(shell::FlowsWindow& inner) : m(inner) {}
    shell::FlowsWindow& m;
    std::vector<std::string> logged;
    int redraws = 0;
    std::optional<shell::Overlay>& overlay() override { return m.overlay(); }
    void show(shell::Overlay shown) override { m.show(std::move(shown)); }
    void hide_overlay() override { m.hide_overlay(); }
    live::ShellData& data() override { return m.data(); }
    std::string field(Field f) const override { return m.field(f); }
    void set_field(Field f, std::string text) override { m.set_field(f, std::move(text)); }
    std::optional<std::string>& pending_invitation() override { return m.pending_invitation(); }
    void set_carrying(bool carrying) override { m.set_carrying(carrying); }
    std::string open_space_id() const override { return m.open_space_id(); }
    bool shows_mcp_page() const override { return m.shows_mcp_page(); }
    bool shows_welcome() const override { return m.shows_welcome(); }
    std::vector<std::string> opened;
    // Recorded first, then passed on, so the shell really changes its space while the test can
    // still see how often that was asked.
    void open_space(std::string const& id) override {
        opened.push_back(id);
        m.open_space(id);
    }
    void go_home_of(std::string const& space) override { m.go_home_of(space); }
    // Reloading, watching and forgetting do nothing here: the spaces stay as the test put them
    // into the shell's data.
    void refresh_spaces() override {}
    void watch_spaces() override {}
    void forget_space(std::string const&) override {}
    std::vector<std::string> removed;
    // Unlike open_space this is recorded and not passed on, so the space remains in the shell's
    // data after it was left.
    void remove_space(std::string const& space) override { removed.push_back(space); }
    void bring_conversations_from_every_cloud_space() override {}
    void notice(std::string message) override { m.notice(std::move(message)); }
    void notice_done(std::string message) override { m.notice_done(std::move(message)); }
    void copy_text(std::string text) override { m.copy_text(std::move(text)); }
    void focus_window() override {}
    // Counted, not drawn; a test that wants a new frame asks its own window for one.
    void redraw() override { ++redraws; }
    // The two parts are joined as "what: error", the form the checks on `logged` compare with.
    void log_failed(std::string_view what, std::string_view error) override {
        logged.push_back(std::string(what) + ": " + std::string(error));
    }
};

}

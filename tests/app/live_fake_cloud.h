// A cloud client for the live state's tests: it keeps an address and a session in memory,
// answers from tables the test fills, and records what it was asked.
#pragma once

#include "app/live/cloud.h"

#include "host/cloud/link.h"
#include "host/home.h"
#include "host/host.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace live_test {

namespace cloud = zorv_mac::live::cloud;

// One mutex guards the state that changes during a test: the address, the session, the waiting
// flag, the kept picture and the call list. It isn't recursive, so a method that needs called(),
// address() or account() calls them before it takes the lock, or takes no lock of its own. The
// answer tables, such as spaces_there, clients, listed_members, problem and undo_answer, are read
// without the lock, so a test fills them before another thread uses the client.
class FakeCloud final : public cloud::Client {
public:
    cloud::Answer<void> reach_at(std::string const& address) override {
        // The checked form is kept, not the text given, so the equality test in finish_web_sign_in
        // compares like with like. A refused address returns before the lock and leaves the one
        // kept earlier in place.
        auto checked = cloud::checked_address(address);
        if (!checked)
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::NotAnAddress, {}});
        std::lock_guard lock(mutex);
        kept_address = *checked;
        return {};
    }
    std::optional<std::string> address() const override {
        std::lock_guard lock(mutex);
        return kept_address;
    }
    void await_kept_session() override {
        std::lock_guard lock(mutex);
        waiting = true;
    }
    std::optional<cloud::Account> account() const override {
        std::lock_guard lock(mutex);
        return session ? std::optional<cloud::Account>(session->account) : std::nullopt;
    }
    cloud::Answer<std::vector<cloud::CloudSpace>> spaces() override { return spaces_there; }
    cloud::Answer<std::vector<cloud::McpClient>> mcp_clients() override { return clients; }
    // Fails with whatever problem holds, so a test picks the failure by setting that field.
    // Nothing is recorded in calls.
    cloud::Answer<cloud::McpClient> update_mcp_client(std::string const&, cloud::McpClientPatch const&) override {
        return tl::unexpected(problem);
    }
    cloud::Answer<void> revoke_mcp_client(std::string const&) override { return tl::unexpected(problem); }
    // undo_answer is a whole Answer, so a test can have the undo succeed with a text, succeed with
    // none, or fail.
    cloud::Answer<std::optional<std::string>> undo_mcp_change(std::string const&, std::int64_t) override { return undo_answer; }
    cloud::Answer<void> check_reach() override { return reachable ? cloud::Answer<void>{} : tl::unexpected(problem); }
    cloud::Answer<cloud::WebSignIn> begin_web_sign_in() override {
        called("begin");
        // Needs an address kept by an earlier reach_at, since *address() reads the optional
        // without a check. The address travels in the WebSignIn so that the finishing call can
        // tell whether it changed in between.
        return cloud::WebSignIn{*address() + "/sign-in/google?challenge=c", *address(), "v"};
    }
    cloud::Answer<cloud::SignIn> finish_web_sign_in(cloud::WebSignIn const& begun, std::string const& callback,
                                                     std::string const& device) override {
        // Recorded first, so a refused callback shows up in calls too, and before the lock below,
        // because called() takes the same mutex.
        called("finish " + callback);
        // rfind with position 0 can match only at the start, which makes it a prefix test. A
        // sign-in begun at one address and finished after reach_at kept another is refused as
        // well.
        if (callback.rfind("tallowin://signed-in?code=", 0) != 0 || begun.address != address())
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::SignInRefused, {}});
        std::lock_guard lock(mutex);
        // Whatever code follows the prefix, the same account g1 comes back; only the device is the
        // caller's.
        session = cloud::SignIn{{"g1", "Grace", std::string("grace@example.org"), std::nullopt, device}, "token-g"};
        return *session;
    }
    // There is never a picture to fetch; a test that needs one sets picture_on_disk, which only
    // kept_account_picture() reads.
    std::optional<std::filesystem::path> account_picture() override { return std::nullopt; }
    std::optional<std::filesystem::path> kept_account_picture() const override {
        std::lock_guard lock(mutex);
        return picture_on_disk;
    }
    cloud::Answer<cloud::SignIn> sign_in_by_name(std::string const& name, std::string const& device) override {
        std::lock_guard lock(mutex);
        // Checked before the session is touched, so a failed sign-in leaves an earlier session as
        // it was.
        if (!reachable)
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::NoAnswer, {}});
        // The id and token are derived from the name: "Ada" gives the account "acct-Ada" and the
        // token "token-Ada", so two names never share an account.
        session = cloud::SignIn{{"acct-" + name, name, std::nullopt, std::nullopt, device}, "token-" + name};
        return *session;
    }
    // Ends the wait begun by await_kept_session() with a session; no_kept_session() ends it
    // without one and leaves the session field alone.
    void use_kept_session(cloud::SignIn const& sign_in) override {
        std::lock_guard lock(mutex);
        session = sign_in;
        waiting = false;
    }
    void no_kept_session() override {
        std::lock_guard lock(mutex);
        waiting = false;
    }
    cloud::Answer<cloud::Account> check_session() override {
        std::lock_guard lock(mutex);
        // A session the cloud no longer knows is dropped here too, so account() is empty after
        // this call and not only this answer.
        if (!session_known)
            session.reset();
        if (!session)
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::SignedOut, {}});
        return session->account;
    }
    void sign_out() override {
        std::lock_guard lock(mutex);
        session.reset();
    }
    // As the host's: a space just made or joined records the signed-in person in the role
    // they came with (the fake's session stands for the link's).
    cloud::Answer<void> open_space(zorv_host::Host& host, std::string const& local, std::string const& cloud_id,
                                   std::optional<zorv_core::roles::SpaceRole> joined_as) override {
        called("open " + local + " " + cloud_id);
        auto folder = host.space_dir(local).value();
        // The folder and its home record come before host.space(), so the record is already on
        // disk when the host opens the space.
        std::filesystem::create_directories(folder);
        if (!zorv_host::home::write(zorv_host::home::Cloud{cloud_id}, folder))
            return tl::unexpected(cloud::failed("home.json"));
        auto opened = host.space(local);
        if (!opened)
            return tl::unexpected(cloud::failed(opened.error().to_string()));
        // account() takes the mutex itself, which is why this method never holds it.
        auto account = this->account();
        // Without a role, a signed-in account or a link, the space is still open and the answer is
        // still success; only the membership goes unrecorded.
        if (joined_as && account && opened->link()) {
            opened->link()->set_member_id(account->id);
            opened->link()->expect_member({zorv_core::host::Member::make(account->id, account->name), 0, 0, true, *joined_as, {}});
        }
        return {};
    }
    cloud::Answer<void> move_to_cloud(zorv_host::Host&, std::string const& id, zorv_core::protocol::SpaceLook const& look,
                                      cloud::Progress const& progress) override {
        called("move " + id + " " + look.name);
        // Progress is reported in the caller's thread before the answer returns, and with the
        // mutex free, so the callback may call this client again.
        progress({"packing", 1, 2});
        progress({"sending", 2, 2});
        return {};
    }
    cloud::Answer<std::optional<zorv_core::protocol::SpaceLook>> bring_to_this_mac(zorv_host::Host&, std::string const& id,
                                                                                   std::string const& new_id,
                                                                                   cloud::Progress const& progress) override {
        called("bring " + id + " " + new_id);
        progress({"fetching", 1, 1});
        // Empty unless a test sets it, which is a success that brings no look.
        return brought_look;
    }
    cloud::Answer<cloud::SentToSupport> send_to_support(zorv_host::Host&, std::string const& id, cloud::Progress const&) override {
        called("support " + id);
        return cloud::SentToSupport{"ref-1"};
    }
    cloud::Answer<cloud::Invitation> invite(std::string const& cloud_id, cloud::InvitationAsked const&) override {
        called("invite " + cloud_id);
        // The same invitation each time, so tests can compare against fixed text; nothing is added
        // to what invitations() lists.
        cloud::Invitation made;
        made.id = "i1";
        made.code = "code1";
        made.link = "https://cloud/join/code1";
        return made;
    }
    cloud::Answer<std::vector<cloud::OpenInvitation>> invitations(std::string const& cloud_id) override {
        called("invitations " + cloud_id);
        return std::vector<cloud::OpenInvitation>{};
    }
    cloud::Answer<void> take_back_invitation(std::string const& cloud_id, std::string const& invitation) override {
        called("take back " + cloud_id + " " + invitation);
        return {};
    }
    cloud::Answer<std::vector<cloud::Offered>> waiting_invitations() override { return std::vector<cloud::Offered>{}; }
    cloud::Answer<cloud::Offered> find_invitation(std::string const& code) override {
        called("find " + code);
        // No code is ever found here. A test that needs an offer to accept builds the Offered
        // itself.
        return tl::unexpected(cloud::Problem{cloud::Problem::Kind::InvitationNotOpen, {}});
    }
    cloud::Answer<cloud::CloudSpace> accept(cloud::Offered const& offered) override {
        // by is a variant and std::get throws on the wrong alternative, so by_code() has to choose
        // which one is read.
        called("accept " + (offered.by_code() ? std::get<0>(offered.by) : std::get<1>(offered.by)));
        return offered.space;
    }
    cloud::Answer<std::vector<cloud::CloudMember>> members(std::string const& cloud_id) override {
        called("members " + cloud_id);
        return listed_members;
    }
    // Only records the call: listed_members stays as the test filled it, and members() still lists
    // the one removed.
    cloud::Answer<void> remove_member(std::string const& cloud_id, std::string const& member) override {
        called("remove " + cloud_id + " " + member);
        return {};
    }
    cloud::Answer<void> give_role(std::string const& cloud_id, std::string const& member, zorv_core::roles::SpaceRole role) override {
        called("role " + cloud_id + " " + member + " " + std::string(zorv_core::roles::text(role)));
        return {};
    }
    cloud::Answer<void> hold_app_role(std::string const& cloud_id, std::string const& member, std::string const& role,
                                      bool hold) override {
        called(std::string(hold ? "hold " : "drop ") + cloud_id + " " + member + " " + role);
        return {};
    }
    cloud::Answer<void> hand_on(std::string const& cloud_id, std::string const& member) override {
        called("hand " + cloud_id + " " + member);
        return {};
    }
    // The record names the space and the app but not the users chosen, so a test can't check those
    // through calls.
    cloud::Answer<void> choose_users(std::string const& cloud_id, std::string const& app, zorv_core::roles::AppUsers const&) override {
        called("users " + cloud_id + " " + app);
        return {};
    }
    cloud::Answer<void> choose_changers(std::string const& cloud_id, std::string const& app, zorv_core::roles::AppChangers changers) override {
        called("changers " + cloud_id + " " + app + " " + std::string(zorv_core::roles::text(changers)));
        return {};
    }
    // Takes the mutex itself, so calling it with the lock held would deadlock.
    void called(std::string what) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(what));
    }
    // A made space lives in the cloud under "c-" and its local id.
    cloud::Answer<void> make_space(zorv_host::Host& host, std::string const& local, zorv_core::protocol::SpaceLook const&) override {
        // Leaves the record of open_space and none of its own: making "trip" adds "open trip
        // c-trip" to calls. The Owner role makes the signed-in person the space's owner.
        return open_space(host, local, "c-" + local, zorv_core::roles::SpaceRole::Owner);
    }
    cloud::Answer<std::string> open_support_copy(zorv_host::Host&, std::string const&) override { return tl::unexpected(problem); }
    cloud::Answer<void> let_chat_read_data(zorv_host::space::Space const&, bool) override { return tl::unexpected(problem); }

    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex;
    std::optional<std::string> kept_address;
    std::optional<cloud::SignIn> session;
    std::optional<std::filesystem::path> picture_on_disk;
    bool waiting = false;
    // Read by check_reach() and sign_in_by_name() only; the other calls answer as usual when it is
    // false.
    bool reachable = true;
    // When false, the next check_session() drops the session and answers SignedOut.
    bool session_known = true;
    // The error given by the calls that have no answer of their own here, and by check_reach()
    // when reachable is false.
    cloud::Problem problem{cloud::Problem::Kind::NoAnswer, {}};
    std::vector<cloud::CloudSpace> spaces_there;
    std::vector<cloud::McpClient> clients;
    std::vector<cloud::CloudMember> listed_members;
    // One line for each recorded call in the order made, its verb and arguments parted by spaces.
    // Several methods, such as sign_in_by_name() and sign_out(), leave no line.
    std::vector<std::string> calls;
    std::optional<zorv_core::protocol::SpaceLook> brought_look;
    cloud::Answer<std::optional<std::string>> undo_answer = std::optional<std::string>{};
};

}

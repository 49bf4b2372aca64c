// cloud: what the live state asks of the cloud client, behind one small interface, and the
// person's words for its problems. The client speaks HTTP to the cloud service (percent-
// encoding path segments, "http://" only for loopback); the live state only calls it from
// its blocking-pool tasks and turns its answers into view models.
#pragma once

#include "core/protocol/state.h"
#include "core/result.h"
#include "core/roles.h"
#include "host/cloud/access.h"
#include "host/cloud/account.h"
#include "host/cloud/members.h"
#include "host/cloud/problem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host {
class Host;
}
namespace zorv_host::space {
class Space;
}

namespace zorv_mac::live::cloud {

struct Problem {
    enum class Kind {
        NotAnAddress, NoAnswer, SignedOut, NotAMember, InvitationNotOpen, InvitationNotForYou, OwnerStays,
        NotYourRole, SignInRefused, SpaceGone, ChangedElsewhere, Refused, Failed
    } kind = Kind::Failed;
    std::string text;  // Refused and Failed: what went wrong, for the log; InvitationNotForYou: the domain, if any
    bool operator==(Problem const&) const = default;
};

Problem failed(std::string text);
// The person's sentence for a problem; the texts of Refused and Failed are never in it.
std::string trouble(Problem const& problem);

template<class T>
using Answer = zorv_core::Result<T, Problem>;

// The records of the cloud pass through unchanged: the client's own.
using Account = zorv_host::cloud::CloudAccount;
using SignIn = zorv_host::cloud::CloudSignIn;  // the account and the session token the cloud gave
using CloudSpace = zorv_host::cloud::CloudSpace;
using CloudMember = zorv_host::cloud::CloudMember;

// The account's MCP clients of the cloud, their recent changes, and an edit of one.
using McpChange = zorv_host::cloud::CloudMcpChange;
using McpClient = zorv_host::cloud::CloudMcpClient;
using McpClientPatch = zorv_host::cloud::CloudMcpClientPatch;

// A web sign-in begun: the address to open in the browser, the cloud address of that
// moment, and the verifier of the proof-key exchange.
struct WebSignIn {
    std::string open;
    std::string address;
    std::string verifier;
};

// Invitations to a cloud space: what the person asks for, what the cloud made, those still
// open, and one this account can accept (found by its code or waiting for it).
using InvitationAsked = zorv_host::cloud::InvitationAsked;
using Invitation = zorv_host::cloud::Invitation;
using OpenInvitation = zorv_host::cloud::OpenInvitation;
using Offered = zorv_host::cloud::Offered;

// How far a space moving to or from the cloud has come.
struct Moving {
    std::string step;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool operator==(Moving const&) const = default;
};
using Progress = std::function<void(Moving)>;

// A copy of a space sent to support: the reference to quote.
struct SentToSupport {
    std::string reference;
    std::uint64_t until_ms = 0;  // support can open the copy until then
    bool operator==(SentToSupport const&) const = default;
};

// The cloud client's operations the live state uses. Called from the blocking pool.
class Client {
public:
    virtual ~Client() = default;
    // Checks and keeps the address (trimmed, trailing "/" dropped; "http://" only for
    // loopback). NotAnAddress for anything else.
    virtual Answer<void> reach_at(std::string const& address) = 0;
    virtual std::optional<std::string> address() const = 0;
    // A kept session is still being read: cloud spaces wait for it.
    virtual void await_kept_session() = 0;
    virtual std::optional<Account> account() const = 0;
    virtual Answer<std::vector<CloudSpace>> spaces() = 0;
    virtual Answer<std::vector<McpClient>> mcp_clients() = 0;
    virtual Answer<McpClient> update_mcp_client(std::string const& id, McpClientPatch const& patch) = 0;
    virtual Answer<void> revoke_mcp_client(std::string const& id) = 0;
    // A refusal the cloud answers with is the outer Result's error text (a sentence).
    virtual Answer<std::optional<std::string>> undo_mcp_change(std::string const& space, std::int64_t commit) = 0;
    // Whether a cloud answers at the address (also an answer that the session is signed out).
    virtual Answer<void> check_reach() = 0;
    // Begins a sign-in with Google on the web.
    virtual Answer<WebSignIn> begin_web_sign_in() = 0;
    // Finishes it with the browser's callback address ("tallowin://signed-in?code=…");
    // SignInRefused for another callback or when the address changed meanwhile.
    virtual Answer<SignIn> finish_web_sign_in(WebSignIn const& begun, std::string const& callback, std::string const& device) = 0;
    // The signed-in account's picture, downloaded into the data root, or none.
    virtual std::optional<std::filesystem::path> account_picture() = 0;
    // The picture already downloaded for the signed-in account, if its file is there.
    virtual std::optional<std::filesystem::path> kept_account_picture() const { return std::nullopt; }
    // The development sign-in by name (loopback addresses and development builds only).
    virtual Answer<SignIn> sign_in_by_name(std::string const& name, std::string const& device) = 0;
    // Uses a kept sign-in; ends the wait for a kept session.
    virtual void use_kept_session(SignIn const& sign_in) = 0;
    // No session is kept; ends the wait for one.
    virtual void no_kept_session() = 0;
    // The account the cloud knows for the session; SignedOut when it no longer knows it.
    virtual Answer<Account> check_session() = 0;
    // Drops the session (telling the cloud, whose failure is ignored).
    virtual void sign_out() = 0;
    // Makes the folder <root>/spaces/<local id> of a cloud space and opens it in the host;
    // `joined_as` is the person's role in a space just joined.
    virtual Answer<void> open_space(zorv_host::Host& host, std::string const& local_id, std::string const& cloud_id,
                                    std::optional<zorv_core::roles::SpaceRole> joined_as) = 0;
    // Makes a new space in the cloud with that look, and its folder here.
    virtual Answer<void> make_space(zorv_host::Host& host, std::string const& local_id,
                                    zorv_core::protocol::SpaceLook const& look) = 0;
    // Downloads a copy sent to support into a new read-only space; its local id.
    virtual Answer<std::string> open_support_copy(zorv_host::Host& host, std::string const& reference) = 0;
    // Carrying: a space of this computer into the cloud, a cloud space's apps back here as
    // a new space of the person's own (the look the cloud knows, if any), a copy to support.
    virtual Answer<void> move_to_cloud(zorv_host::Host& host, std::string const& id, zorv_core::protocol::SpaceLook const& look,
                                       Progress const& progress) = 0;
    virtual Answer<std::optional<zorv_core::protocol::SpaceLook>> bring_to_this_mac(zorv_host::Host& host, std::string const& id,
                                                                                    std::string const& new_id,
                                                                                    Progress const& progress) = 0;
    virtual Answer<SentToSupport> send_to_support(zorv_host::Host& host, std::string const& id, Progress const& progress) = 0;
    // Invitations, by the space's cloud id where one is named.
    virtual Answer<Invitation> invite(std::string const& cloud_id, InvitationAsked const& asked) = 0;
    virtual Answer<std::vector<OpenInvitation>> invitations(std::string const& cloud_id) = 0;
    virtual Answer<void> take_back_invitation(std::string const& cloud_id, std::string const& invitation) = 0;
    virtual Answer<std::vector<Offered>> waiting_invitations() = 0;
    virtual Answer<Offered> find_invitation(std::string const& code) = 0;
    virtual Answer<CloudSpace> accept(Offered const& offered) = 0;
    // Members and roles of a cloud space, by its cloud id. Names and roles travel as given
    // (the client encodes them for the path).
    virtual Answer<std::vector<CloudMember>> members(std::string const& cloud_id) = 0;
    virtual Answer<void> remove_member(std::string const& cloud_id, std::string const& member) = 0;
    virtual Answer<void> give_role(std::string const& cloud_id, std::string const& member, zorv_core::roles::SpaceRole role) = 0;
    virtual Answer<void> hold_app_role(std::string const& cloud_id, std::string const& member, std::string const& role,
                                       bool hold) = 0;
    virtual Answer<void> hand_on(std::string const& cloud_id, std::string const& member) = 0;
    virtual Answer<void> choose_users(std::string const& cloud_id, std::string const& app, zorv_core::roles::AppUsers const& users) = 0;
    virtual Answer<void> choose_changers(std::string const& cloud_id, std::string const& app,
                                         zorv_core::roles::AppChangers changers) = 0;
    // Whether the chat's agent may read a cloud space's rows; a space on this computer is
    // always read by it, so asking for one fails.
    virtual Answer<void> let_chat_read_data(zorv_host::space::Space const& space, bool allowed) = 0;
};

// A problem of the space host's cloud client in the live state's terms (the domain of an
// invitation for others, and the texts of a refusal or failure, kept).
Problem problem_of(zorv_host::cloud::CloudProblem const& problem);

// The program's client: the cloud client of the space host, over the host's own cloud
// address and sign-in (which its cloud spaces and their links share).
std::shared_ptr<Client> of_host(std::shared_ptr<zorv_host::Host> host);

// A client for tests that need no cloud service: it checks and keeps the address, knows
// no session and answers every call with SignedOut.
std::shared_ptr<Client> offline();

// The address shape every client accepts, the host's own rule: trimmed, trailing "/"
// dropped, "https://" and something without white space (Unicode's), or "http://" to a
// loopback host.
std::optional<std::string> checked_address(std::string const& text);

inline constexpr char const* default_address = "https://cloud.tallowin.app";

// The address used when the person kept none: ZORV_CLOUD when it is set and an address
// checked_address takes (then in that form), else default_address.
std::string starting_address();
// The same rule for a given value (null: not set).
std::string starting_address_of(char const* value);

}

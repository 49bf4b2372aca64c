/*
 * Turns the live state's cloud problems into sentences for the person, settles which cloud address
 * to start with, and supplies a client that works without any cloud service. An address given to
 * the offline client and one taken from the environment pass the same check, so both are kept in
 * the same form. The offline client holds nothing but that address: what needs an account answers
 * with a problem at once, and the host passed to it is not touched. The sentence for a problem
 * follows from its kind, except that an invitation limited to a domain also uses the text.
 */
#include "app/live/cloud.h"

#include "host/cloud/address.h"

#include <cstdlib>
#include <memory>

namespace zorv_mac::live::cloud {

// Shorthand for problems found on this side rather than answered by the cloud. The text is moved
// into the problem for the log; because the kind is Failed, trouble() gives its general sentence
// and the text doesn't reach the person.
Problem failed(std::string text) { return {Problem::Kind::Failed, std::move(text)}; }

std::string trouble(Problem const& problem) {
    using K = Problem::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when Kind gains one. Refused and Failed break out to the general sentence after the switch.
    switch (problem.kind) {
    case K::NotAnAddress:
        return "That doesn't look like an address. It starts with http:// or https://.";
    case K::NoAnswer:
        return "tallowin cloud didn't answer. Check its address in Settings › tallowin cloud, and that this computer is online.";
    case K::SignedOut:
        return "Sign in to tallowin cloud first, in Settings › tallowin cloud.";
    case K::NotAMember:
        return "Your account isn't a member of that space. Someone in it can invite you with a link.";
    case K::InvitationNotOpen:
        return "This invitation isn't open: it ended, was taken back or was used already. Ask for a new link.";
    case K::InvitationNotForYou:
        // The text is the domain here, and it is empty when the problem came without one. With
        // "example.org" the sentence reads "This invitation is for accounts with an email at
        // example.org. Sign in with one of them, or ask for another link."
        if (!problem.text.empty())
            return "This invitation is for accounts with an email at " + problem.text +
                   ". Sign in with one of them, or ask for another link.";
        return "This invitation is kept for the account that signed in for it first. Ask for a new link.";
    case K::OwnerStays:
        return "You own this space, and a space in tallowin cloud always keeps its owner. Make another member the owner in Members first.";
    case K::NotYourRole:
        return "Only the space's owner or an admin can do that.";
    case K::SignInRefused:
        return "Google didn't sign you in. Try again, and choose the account to use.";
    case K::SpaceGone:
        return "tallowin cloud doesn't have that space any more. Remove from this computer in its menu takes it off this computer.";
    case K::ChangedElsewhere:
        return "This changed on another device. Reload and try again.";
    case K::Refused:
    case K::Failed:
        break;
    }
    return "tallowin cloud answered, but something went wrong. Try again in a moment.";
}

// Keeps only whether the host's rule accepts the text, and its normalised form. The reason for a
// refusal is dropped, so callers report NotAnAddress themselves or fall back to another address.
std::optional<std::string> checked_address(std::string const& text) {
    auto checked = zorv_host::cloud::address_of(text);
    if (!checked)
        return std::nullopt;
    return std::move(*checked);
}

std::string starting_address() { return starting_address_of(std::getenv("ZORV_CLOUD")); }

// The null test has to come before the check, since building a std::string from a null pointer is
// undefined. A value the check refuses is treated like an unset one: both end at default_address,
// and no error is reported.
std::string starting_address_of(char const* value) {
    if (value)
        if (auto checked = checked_address(value))
            return *checked;
    return default_address;
}

namespace {

// Most calls answer SignedOut, but check_reach and the calls that begin a sign-in give NoAnswer,
// finishing one gives SignInRefused, and two calls give a Failed with a text of their own. The
// session calls do nothing, so account() stays empty even after use_kept_session().
class Offline final : public Client {
public:
    Answer<void> reach_at(std::string const& address) override {
        // The address is checked before it is stored, so a refused one leaves the address kept
        // earlier in place.
        auto checked = checked_address(address);
        if (!checked)
            return tl::unexpected(Problem{Problem::Kind::NotAnAddress, {}});
        m_address = std::move(*checked);
        return {};
    }
    std::optional<std::string> address() const override { return m_address; }
    void await_kept_session() override {}
    std::optional<Account> account() const override { return std::nullopt; }
    Answer<std::vector<CloudSpace>> spaces() override { return signed_out(); }
    Answer<std::vector<McpClient>> mcp_clients() override { return signed_out(); }
    Answer<McpClient> update_mcp_client(std::string const&, McpClientPatch const&) override { return signed_out(); }
    Answer<void> revoke_mcp_client(std::string const&) override { return signed_out(); }
    Answer<std::optional<std::string>> undo_mcp_change(std::string const&, std::int64_t) override { return signed_out(); }
    Answer<void> check_reach() override { return tl::unexpected(Problem{Problem::Kind::NoAnswer, {}}); }
    Answer<WebSignIn> begin_web_sign_in() override { return tl::unexpected(Problem{Problem::Kind::NoAnswer, {}}); }
    Answer<SignIn> finish_web_sign_in(WebSignIn const&, std::string const&, std::string const&) override {
        return tl::unexpected(Problem{Problem::Kind::SignInRefused, {}});
    }
    std::optional<std::filesystem::path> account_picture() override { return std::nullopt; }
    Answer<SignIn> sign_in_by_name(std::string const&, std::string const&) override {
        return tl::unexpected(Problem{Problem::Kind::NoAnswer, {}});
    }
    void use_kept_session(SignIn const&) override {}
    void no_kept_session() override {}
    Answer<Account> check_session() override { return signed_out(); }
    void sign_out() override {}
    Answer<void> open_space(zorv_host::Host&, std::string const&, std::string const&, std::optional<zorv_core::roles::SpaceRole>) override {
        return signed_out();
    }
    Answer<void> make_space(zorv_host::Host&, std::string const&, zorv_core::protocol::SpaceLook const&) override {
        return signed_out();
    }
    Answer<std::string> open_support_copy(zorv_host::Host&, std::string const& reference) override {
        return tl::unexpected(failed(reference + " is no reference of a copy sent to support"));
    }
    Answer<void> move_to_cloud(zorv_host::Host&, std::string const&, zorv_core::protocol::SpaceLook const&, Progress const&) override {
        return signed_out();
    }
    Answer<std::optional<zorv_core::protocol::SpaceLook>> bring_to_this_mac(zorv_host::Host&, std::string const&, std::string const&,
                                                                            Progress const&) override {
        return signed_out();
    }
    Answer<SentToSupport> send_to_support(zorv_host::Host&, std::string const&, Progress const&) override { return signed_out(); }
    Answer<Invitation> invite(std::string const&, InvitationAsked const&) override { return signed_out(); }
    Answer<std::vector<OpenInvitation>> invitations(std::string const&) override { return signed_out(); }
    Answer<void> take_back_invitation(std::string const&, std::string const&) override { return signed_out(); }
    Answer<std::vector<Offered>> waiting_invitations() override { return signed_out(); }
    Answer<Offered> find_invitation(std::string const&) override { return signed_out(); }
    Answer<CloudSpace> accept(Offered const&) override { return signed_out(); }
    Answer<std::vector<CloudMember>> members(std::string const&) override { return signed_out(); }
    Answer<void> remove_member(std::string const&, std::string const&) override { return signed_out(); }
    Answer<void> give_role(std::string const&, std::string const&, zorv_core::roles::SpaceRole) override { return signed_out(); }
    Answer<void> hold_app_role(std::string const&, std::string const&, std::string const&, bool) override { return signed_out(); }
    Answer<void> hand_on(std::string const&, std::string const&) override { return signed_out(); }
    Answer<void> choose_users(std::string const&, std::string const&, zorv_core::roles::AppUsers const&) override { return signed_out(); }
    Answer<void> choose_changers(std::string const&, std::string const&, zorv_core::roles::AppChangers) override { return signed_out(); }
    Answer<void> let_chat_read_data(zorv_host::space::Space const&, bool) override {
        return tl::unexpected(failed("only a space in tallowin cloud keeps whether the chat's agent reads its data"));
    }

private:
    // Returns the bare unexpected value, which converts to an Answer of whatever type the calling
    // method returns; one helper therefore serves them all.
    static tl::unexpected<Problem> signed_out() { return tl::unexpected(Problem{Problem::Kind::SignedOut, {}}); }
    std::optional<std::string> m_address;
};

}

// Each call makes a separate client, so an address kept in one is not seen by another.
std::shared_ptr<Client> offline() { return std::make_shared<Offline>(); }

}

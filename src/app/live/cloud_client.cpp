// The live state's cloud client over the space host's: each call is the host operation of
// the same name, its problem turned into the live state's. The host keeps the address and
// the sign-in in its own access, which its cloud spaces and their links read, so what is
// signed in here is what they connect with.
#include "app/live/cloud.h"

#include "host/cloud/account.h"
#include "host/cloud/moving.h"
#include "host/cloud/problem.h"
#include "host/cloud/sending.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support.h"
#include "host/host.h"
#include "host/turns/answer.h"

#include <type_traits>

namespace zorv_mac::live::cloud {

namespace hc = zorv_host::cloud;

// Maps each alternative of the host's variant to a Kind. The text is filled in for three of them
// only: the domain of an invitation for others, and the texts of Refused and of the final branch.
// The rest carry no detail beyond their kind.
Problem problem_of(hc::CloudProblem const& problem) {
    using K = Problem::Kind;
    return std::visit(
        [](auto const& c) -> Problem {
            using C = std::decay_t<decltype(c)>;
            namespace p = hc::problem;
            // The visitor receives a const reference, so the type is decayed before it is
            // compared. The branches must be constexpr: members such as domain and text exist only
            // on some alternatives, and the discarded branches are not compiled for the others.
            // The last else takes whatever is left and reads its text, so a new alternative
            // without a text member fails to compile here, while one with it becomes Failed.
            if constexpr (std::is_same_v<C, p::NotAnAddress>)
                return {K::NotAnAddress, {}};
            else if constexpr (std::is_same_v<C, p::NoAnswer>)
                return {K::NoAnswer, {}};
            else if constexpr (std::is_same_v<C, p::SignedOut>)
                return {K::SignedOut, {}};
            else if constexpr (std::is_same_v<C, p::NotAMember>)
                return {K::NotAMember, {}};
            else if constexpr (std::is_same_v<C, p::InvitationNotOpen>)
                return {K::InvitationNotOpen, {}};
            else if constexpr (std::is_same_v<C, p::InvitationNotForYou>)
                return {K::InvitationNotForYou, c.domain.value_or("")};
            else if constexpr (std::is_same_v<C, p::OwnerStays>)
                return {K::OwnerStays, {}};
            else if constexpr (std::is_same_v<C, p::NotYourRole>)
                return {K::NotYourRole, {}};
            else if constexpr (std::is_same_v<C, p::SignInRefused>)
                return {K::SignInRefused, {}};
            else if constexpr (std::is_same_v<C, p::SpaceGone>)
                return {K::SpaceGone, {}};
            else if constexpr (std::is_same_v<C, p::ChangedElsewhere>)
                return {K::ChangedElsewhere, {}};
            else if constexpr (std::is_same_v<C, p::Refused>)
                return {K::Refused, c.text};
            else
                return {K::Failed, c.text};
        },
        problem.what);
}

namespace {

// The host's answer as the live state's: the value, or the problem in its terms.
template<class T>
Answer<T> answer(hc::Cloud<T> got) {
    // The error is translated before the value is looked at, so every call that goes through here
    // reports its problems in the live state's kinds.
    if (!got)
        return tl::unexpected(problem_of(got.error()));
    // For void there is no value to move out, and dereferencing would give nothing to return; the
    // empty braces make a successful Answer<void>.
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*got);
}

// The host's steps of a move as the window's progress: what is done, of how much.
zorv_host::moving::Progress steps_of(Progress const& progress) {
    // The callback is captured by copy, so the host may go on calling the returned function after
    // the caller's reference has ended.
    return [progress](zorv_host::moving::Moving const& step) {
        // Calling an empty std::function throws std::bad_function_call, so a move started without
        // a progress callback has its steps dropped here instead.
        if (!progress)
            return;
        namespace s = zorv_host::moving::moving_step;
        // Only the sending step has numbers: with sent 3 and total 10 the window gets {"sending",
        // 3, 10}. Preparing and finishing carry 0 of 0, so a reader of the progress must not
        // divide by total without looking at it. Any step that is neither preparing nor sending
        // counts as finishing.
        if (std::holds_alternative<s::Preparing>(step))
            progress({"preparing", 0, 0});
        else if (auto const* sending = std::get_if<s::Sending>(&step))
            progress({"sending", sending->sent, sending->total});
        else
            progress({"finishing", 0, 0});
    };
}

// Account, invitation and member calls use the host kept here, while calls that open, make or
// carry a space use the host passed to them. The address and session live in the host that is
// asked, so callers should pass the same host this client was made with, as the live state does
// with its own.
class OfHost final : public Client {
public:
    explicit OfHost(std::shared_ptr<zorv_host::Host> host) : m_host(std::move(host)) {}

    Answer<void> reach_at(std::string const& address) override { return answer(hc::reach_cloud_at(*m_host, address)); }
    std::optional<std::string> address() const override { return hc::cloud_address(*m_host); }
    void await_kept_session() override { hc::await_kept_cloud_session(*m_host); }
    std::optional<Account> account() const override { return hc::cloud_account(*m_host); }
    Answer<std::vector<CloudSpace>> spaces() override { return answer(hc::cloud_spaces(*m_host)); }

    Answer<std::vector<McpClient>> mcp_clients() override { return answer(hc::cloud_mcp_clients(*m_host)); }
    Answer<McpClient> update_mcp_client(std::string const& id, McpClientPatch const& patch) override {
        return answer(hc::update_cloud_mcp_client(*m_host, id, patch));
    }
    Answer<void> revoke_mcp_client(std::string const& id) override { return answer(hc::revoke_cloud_mcp_client(*m_host, id)); }
    Answer<std::optional<std::string>> undo_mcp_change(std::string const& space, std::int64_t commit) override {
        // The live state's commit number is signed and the host's is unsigned. Without this test
        // the cast below would turn -1 into 18446744073709551615 and ask the cloud about that
        // change. Zero is passed on.
        if (commit < 0)
            return tl::unexpected(failed("there is no change " + std::to_string(commit) + " to undo"));
        return answer(hc::undo_cloud_mcp_change(*m_host, space, static_cast<std::uint64_t>(commit)));
    }

    Answer<void> check_reach() override { return answer(hc::cloud_answers(*m_host)); }
    Answer<WebSignIn> begin_web_sign_in() override {
        auto begun = hc::begin_google_sign_in(*m_host);
        if (!begun)
            return tl::unexpected(problem_of(begun.error()));
        // The host's url is called open on this side; the address and verifier keep their names.
        // All three have to be held until finish_web_sign_in(), which hands them back to the host.
        return WebSignIn{begun->url, begun->address, begun->verifier};
    }
    Answer<SignIn> finish_web_sign_in(WebSignIn const& begun, std::string const& callback, std::string const& device) override {
        // The host's record is rebuilt by position, in the order url, address, verifier. All three
        // are strings, so a swapped pair would still compile.
        return answer(hc::finish_google_sign_in(*m_host, {begun.open, begun.address, begun.verifier}, callback, device));
    }
    std::optional<std::filesystem::path> account_picture() override { return hc::fetch_account_picture(*m_host); }
    // Asks for the picture without the fetch that account_picture() makes. It replaces the
    // interface's default, which answers that there is none.
    std::optional<std::filesystem::path> kept_account_picture() const override { return hc::account_picture(*m_host); }
    Answer<SignIn> sign_in_by_name(std::string const& name, std::string const& device) override {
        return answer(hc::sign_in_to_cloud_by_name(*m_host, name, device));
    }
    void use_kept_session(SignIn const& sign_in) override { hc::use_cloud_session(*m_host, sign_in); }
    void no_kept_session() override { hc::no_kept_cloud_session(*m_host); }
    Answer<Account> check_session() override { return answer(hc::check_cloud_session(*m_host)); }
    void sign_out() override { hc::sign_out_of_cloud(*m_host); }

    Answer<void> open_space(zorv_host::Host& host, std::string const& local_id, std::string const& cloud_id,
                            std::optional<zorv_core::roles::SpaceRole> joined_as) override {
        // The error here is not a cloud problem but one that only gives a text, so it becomes
        // Failed whatever its cause. The person then sees the general sentence, and the detail is
        // left for the log.
        if (auto opened = hc::open_cloud_space(host, local_id, cloud_id, joined_as); !opened)
            return tl::unexpected(failed(opened.error().to_string()));
        return {};
    }
    Answer<void> make_space(zorv_host::Host& host, std::string const& local_id, zorv_core::protocol::SpaceLook const& look) override {
        // The opened space itself is not returned; success only says that it exists, and the
        // caller finds it again by local_id. Problems keep their kind, unlike those of
        // open_space().
        if (auto made = hc::make_cloud_space(host, local_id, {look.name, look.letter, look.color}); !made)
            return tl::unexpected(problem_of(made.error()));
        return {};
    }
    Answer<std::string> open_support_copy(zorv_host::Host& host, std::string const& reference) override {
        auto opened = hc::open_support_copy(host, reference);
        if (!opened)
            return tl::unexpected(problem_of(opened.error()));
        // The host picks the local id of the new space, so the caller learns it only from this
        // answer.
        return opened->id();
    }
    Answer<void> move_to_cloud(zorv_host::Host& host, std::string const& id, zorv_core::protocol::SpaceLook const& look,
                               Progress const& progress) override {
        if (auto moved = hc::move_to_cloud(host, id, look, steps_of(progress)); !moved)
            return tl::unexpected(problem_of(moved.error()));
        return {};
    }
    Answer<std::optional<zorv_core::protocol::SpaceLook>> bring_to_this_mac(zorv_host::Host& host, std::string const& id,
                                                                            std::string const& new_id, Progress const& progress) override {
        return answer(hc::bring_to_this_mac(host, id, new_id, steps_of(progress)));
    }
    Answer<SentToSupport> send_to_support(zorv_host::Host& host, std::string const& id, Progress const& progress) override {
        // The space is looked up first because its link decides the way. A linked space is sent by
        // a call that takes no progress, so the callback is never called for it; one without a
        // link is sent by its id and reports its steps. A space that can't be found or opened ends
        // as Failed.
        auto space = host.space(id);
        if (!space)
            return tl::unexpected(failed(space.error().to_string()));
        // A space on this computer is packed and sent from here, which the sheet follows.
        auto sent = space->link() ? hc::send_to_support(host, *space) : hc::send_to_support(host, id, steps_of(progress));
        if (!sent)
            return tl::unexpected(problem_of(sent.error()));
        return SentToSupport{sent->reference, sent->until_ms};
    }

    Answer<Invitation> invite(std::string const& cloud_id, InvitationAsked const& asked) override {
        return answer(hc::invite_to_cloud_space(*m_host, cloud_id, asked));
    }
    Answer<std::vector<OpenInvitation>> invitations(std::string const& cloud_id) override {
        return answer(hc::cloud_invitations(*m_host, cloud_id));
    }
    Answer<void> take_back_invitation(std::string const& cloud_id, std::string const& invitation) override {
        return answer(hc::take_back_cloud_invitation(*m_host, cloud_id, invitation));
    }
    Answer<std::vector<Offered>> waiting_invitations() override { return answer(hc::waiting_cloud_invitations(*m_host)); }
    Answer<Offered> find_invitation(std::string const& code) override {
        // A pasted link or the code alone; anything else is sent as it is, for the cloud to refuse.
        auto found = hc::invitation_code_in(code);
        return answer(hc::find_cloud_invitation(*m_host, found ? *found : code));
    }
    Answer<CloudSpace> accept(Offered const& offered) override { return answer(hc::accept_cloud_offer(*m_host, offered)); }

    Answer<std::vector<CloudMember>> members(std::string const& cloud_id) override {
        return answer(hc::cloud_space_members(*m_host, cloud_id));
    }
    Answer<void> remove_member(std::string const& cloud_id, std::string const& member) override {
        return answer(hc::remove_from_cloud_space(*m_host, cloud_id, member));
    }
    Answer<void> give_role(std::string const& cloud_id, std::string const& member, zorv_core::roles::SpaceRole role) override {
        return answer(hc::give_cloud_role(*m_host, cloud_id, member, role));
    }
    Answer<void> hold_app_role(std::string const& cloud_id, std::string const& member, std::string const& role, bool hold) override {
        return answer(hc::hold_cloud_app_role(*m_host, cloud_id, member, role, hold));
    }
    Answer<void> hand_on(std::string const& cloud_id, std::string const& member) override {
        return answer(hc::hand_cloud_space_on(*m_host, cloud_id, member));
    }
    Answer<void> choose_users(std::string const& cloud_id, std::string const& app, zorv_core::roles::AppUsers const& users) override {
        return answer(hc::choose_cloud_users(*m_host, cloud_id, app, users));
    }
    Answer<void> choose_changers(std::string const& cloud_id, std::string const& app, zorv_core::roles::AppChangers changers) override {
        return answer(hc::choose_cloud_changers(*m_host, cloud_id, app, changers));
    }
    // The setting goes through the space it is given and not through m_host. Its error has only a
    // text, so every refusal, including one for a space on this computer, arrives as Failed.
    Answer<void> let_chat_read_data(zorv_host::space::Space const& space, bool allowed) override {
        if (auto told = zorv_host::turns::let_chat_read_data(space, allowed); !told)
            return tl::unexpected(failed(told.error().to_string()));
        return {};
    }

private:
    // Shared, so the host lives at least as long as this client. The methods dereference it
    // without a test, so of_host() must be given a host that is not null.
    std::shared_ptr<zorv_host::Host> m_host;
};

}

std::shared_ptr<Client> of_host(std::shared_ptr<zorv_host::Host> host) { return std::make_shared<OfHost>(std::move(host)); }

}

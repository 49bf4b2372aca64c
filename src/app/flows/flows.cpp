#include "app/flows/flows.h"

#include "app/live/text.h"

#include "data/members/membership.h"
#include "host/cloud/members.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <charconv>

namespace zorv_mac::flows {

namespace {

namespace si = live::account::signed_in;
using Kind = cloud::Problem::Kind;
using live::account::CloudReach;
namespace ov = shell::overlay;

si::Account shown_account(cloud::Account const& account) {
    return si::Account{account.name, account.email, std::nullopt, account.device};
}

template<class Kind_>
Kind_* sheet(std::optional<shell::Overlay>& slot) {
    return slot ? std::get_if<Kind_>(&*slot) : nullptr;
}

// Whether the cloud refused the name of a sign-in by name: it answered 400, which a refusal
// carries as the status at the start of its text. Any other failure, an answer that can't be
// read among them, is not about the name.
bool refused_the_name(cloud::Problem const& problem) {
    return problem.kind == Kind::Refused && problem.text.starts_with("400 ");
}

// Whether the slot still shows the sheet a change was started from: the same kind for the
// same space and member, or the same app.
bool same_sheet(std::optional<shell::Overlay> const& slot, shell::Overlay const& sheet_of) {
    if (!slot || slot->index() != sheet_of.index())
        return false;
    return std::visit(
        [&](auto const& shown) -> bool {
            using T = std::decay_t<decltype(shown)>;
            auto const& other = std::get<T>(sheet_of);
            if constexpr (std::is_same_v<T, ov::MemberSheet> || std::is_same_v<T, ov::HandOn>)
                return shown.space == other.space && shown.member.id == other.member.id;
            else if constexpr (std::is_same_v<T, ov::AppUsers> || std::is_same_v<T, ov::AppChangers>)
                return shown.app == other.app;
            else
                return shown == other;
        },
        *slot);
}

constexpr char const* ended_sentence = "Your sign-in ended. Sign in again to reach your shared spaces.";

}

Flows::Flows(Ops& ops, Window& window, live::Pool ui)
    : m_ops(ops), m_window(window), m_ui(std::move(ui)), m_alive(std::make_shared<Flows*>(this)) {}

Flows::~Flows() {
    if (m_stop_waiting)
        m_stop_waiting();
}

template<class T, class Back>
void Flows::after(Task<T> task, Back back) {
    std::weak_ptr<Flows*> weak = m_alive;
    task.then(m_ui, [weak, back = std::move(back), work = m_window.track_store_work()](T result) mutable {
        auto alive = weak.lock();
        if (!alive)
            return;
        Flows& flows = **alive;
        back(flows, std::move(result));
        work.reset();
    });
}

void Flows::failed(char const* phrase, cloud::Problem const& problem) {
    if (logged(problem))
        m_window.log_failed(phrase, problem.text);
}

bool Flows::support_consent() const { return m_consented; }

void Flows::shown(shell::Overlay const& overlay) {
    // A sheet opens without the trouble text of an earlier run; work still under way keeps
    // its state, so that the sheet opened again cannot start it a second time.
    if ((std::holds_alternative<ov::MemberSheet>(overlay) || std::holds_alternative<ov::HandOn>(overlay) ||
         std::holds_alternative<ov::AppChangers>(overlay) || std::holds_alternative<ov::AppUsers>(overlay)) &&
        !role_work.busy())
        role_work = SheetWork::idle();
    // One removal at a time: one under way stays so when another removal sheet is shown.
    if ((std::holds_alternative<ov::RemoveMember>(overlay) || std::holds_alternative<ov::LeaveSpace>(overlay) ||
         std::holds_alternative<ov::RemoveApp>(overlay)) &&
        !removal_work.busy())
        removal_work = SheetWork::idle();
    // The new-space sheet opens afresh; a space still being made keeps its state.
    if (std::holds_alternative<ov::NewSpace>(overlay) && !new_space_work.busy())
        new_space_work = SheetWork::idle();
}

// ---- the cloud account ---------------------------------------------------------------------

void Flows::resume_cloud_session() {
    m_window.data().settings.cloud.signed_in = si::Checking{};
    after(m_ops.resume_cloud_session(), [](Flows& f, std::optional<cloud::Account> account) {
        auto& model = f.m_window.data().settings.cloud;
        if (!account) {
            model.signed_in = si::SignedOut{};
            f.m_window.refresh_spaces();
            f.refresh_cloud_settings();
            f.m_window.redraw();
            return;
        }
        model.signed_in = shown_account(*account);
        f.m_window.refresh_spaces();
        f.refresh_cloud_settings();
        f.fetch_account_picture();
        f.session_kept(*account);
        if (f.m_window.shows_mcp_page())
            f.reload_cloud_mcp(false);
        f.m_window.redraw();
    });
}

void Flows::session_kept(cloud::Account const&) {
    m_window.bring_conversations_from_every_cloud_space();
    if (m_window.pending_invitation())
        find_invitation();
    else
        look_for_waiting_invitations();
}

void Flows::check_cloud() {
    auto number = ++cloud_checks;
    auto& model = m_window.data().settings.cloud;
    model.reach = CloudReach::Checking;
    after(m_ops.check_cloud(), [number](Flows& f, CloudReach reach) {
        // Only the newest check (or refused address) decides the reach.
        if (f.cloud_checks != number)
            return;
        f.m_window.data().settings.cloud.reach = reach;
        f.m_window.redraw();
    });
    if (std::holds_alternative<si::Account>(model.signed_in)) {
        // An ended session is ended whichever check came later.
        after(m_ops.check_cloud_session(), [](Flows& f, cloud::Answer<cloud::Account> session) {
            if (!session && session.error().kind == Kind::SignedOut) {
                f.session_ended();
                f.m_window.redraw();
            }
        });
    }
    m_window.redraw();
}

void Flows::sign_in_with_google() {
    auto& model = m_window.data().settings.cloud;
    if (std::holds_alternative<si::WaitingForGoogle>(model.signed_in))
        return;
    model.signed_in = si::WaitingForGoogle{};
    model.sign_in_trouble.reset();
    auto number = ++m_sign_ins;
    // A browser tab closed without an answer is never heard of: the wait ends on its own,
    // as no account.
    if (m_stop_waiting)
        m_stop_waiting();
    auto timer = std::make_shared<boost::asio::steady_timer>(m_ui, sign_in_wait);
    m_stop_waiting = [timer] { timer->cancel(); };
    std::weak_ptr<Flows*> weak = m_alive;
    timer->async_wait([weak, number, timer](boost::system::error_code const& error) {
        auto alive = weak.lock();
        if (error || !alive || (*alive)->m_sign_ins != number)
            return;
        (*alive)->cancel_sign_in();
    });
    after(m_ops.sign_in_with_google(), [number](Flows& f, cloud::Answer<std::optional<cloud::Account>> result) {
        if (f.m_sign_ins != number)
            return;
        if (result && !*result) {
            f.m_window.data().settings.cloud.signed_in = si::SignedOut{};
            f.m_window.redraw();
            return;
        }
        if (result)
            f.signed_in(**result, false);
        else
            f.signed_in(tl::unexpected(result.error()), false);
    });
    m_window.redraw();
}

void Flows::cancel_sign_in() {
    auto& model = m_window.data().settings.cloud;
    if (!std::holds_alternative<si::WaitingForGoogle>(model.signed_in))
        return;
    ++m_sign_ins;
    model.signed_in = si::SignedOut{};
    m_window.redraw();
}

void Flows::sign_in_by_name() {
    auto name = trimmed(m_window.field(Field::SignInName));
    auto& model = m_window.data().settings.cloud;
    if (name.empty() || std::holds_alternative<si::WaitingForGoogle>(model.signed_in))
        return;
    model.signed_in = si::WaitingForGoogle{};
    model.sign_in_trouble.reset();
    auto number = ++m_sign_ins;
    after(m_ops.sign_in_by_name(name), [number](Flows& f, cloud::Answer<cloud::Account> result) {
        if (f.m_sign_ins == number)
            f.signed_in(std::move(result), true);
    });
    m_window.redraw();
}

void Flows::signed_in(cloud::Answer<cloud::Account> result, bool by_name) {
    auto& model = m_window.data().settings.cloud;
    if (result) {
        model.signed_in = shown_account(*result);
        model.sign_in_trouble.reset();
        model.reach = CloudReach::Reachable;
        fetch_account_picture();
    } else {
        failed("tallowin cloud didn't sign this computer in", result.error());
        model.signed_in = si::SignedOut{};
        model.sign_in_trouble = by_name && refused_the_name(result.error())
                                    ? std::string("tallowin cloud didn't take that name. Use one of at most 64 letters.")
                                    : cloud::trouble(result.error());
    }
    m_window.refresh_spaces();
    refresh_cloud_settings();
    if (sheet<ov::SharedSpaces>(m_window.overlay()))
        list_cloud_spaces();
    if (result)
        session_kept(*result);
    m_window.redraw();
}

void Flows::session_ended() {
    auto& model = m_window.data().settings.cloud;
    model.signed_in = si::SignedOut{};
    model.sign_in_trouble = ended_sentence;
    m_window.refresh_spaces();
}

void Flows::sign_out_of_cloud() {
    after(m_ops.sign_out_of_cloud(), [](Flows& f, bool) {
        auto& model = f.m_window.data().settings.cloud;
        model.signed_in = si::SignedOut{};
        model.sign_in_trouble.reset();
        f.m_window.refresh_spaces();
        f.refresh_cloud_settings();
        f.m_window.redraw();
    });
}

void Flows::commit_cloud_address() {
    auto text = trimmed(m_window.field(Field::CloudAddress));
    auto changed = m_ops.set_cloud_address(text);
    auto& model = m_window.data().settings.cloud;
    if (!changed && changed.error().kind == Kind::NotAnAddress) {
        ++cloud_checks;  // a check of the address before is outdated
        model.reach = CloudReach::NotAnAddress;
        m_window.redraw();
        return;
    }
    if (!changed) {
        // The host keeps using the address it had: say so in the field.
        m_window.log_failed("the cloud address could not be saved", changed.error().text);
        refresh_cloud_settings();
        m_window.set_field(Field::CloudAddress, m_window.data().settings.cloud.address);
        m_window.redraw();
        return;
    }
    if (*changed) {
        model.sign_in_trouble.reset();
        resume_cloud_session();
    }
    refresh_cloud_settings();
    auto const& now = m_window.data().settings.cloud;
    m_window.set_field(Field::CloudAddress, now.address);
    if (*changed || now.reach != CloudReach::Reachable)
        check_cloud();
    m_window.redraw();
}

void Flows::fetch_account_picture() {
    after(m_ops.fetch_account_picture(), [](Flows& f, std::optional<std::filesystem::path>) {
        f.refresh_cloud_settings();
        f.m_window.redraw();
    });
}

void Flows::refresh_cloud_settings() {
    auto& model = m_window.data().settings.cloud;
    auto reach = model.reach;
    auto trouble = model.sign_in_trouble;
    std::optional<live::account::SignedIn> under_way;
    if (std::holds_alternative<si::Checking>(model.signed_in) || std::holds_alternative<si::WaitingForGoogle>(model.signed_in))
        under_way = model.signed_in;
    model = m_ops.cloud();
    model.reach = reach;
    model.sign_in_trouble = std::move(trouble);
    if (under_way)
        model.signed_in = *under_way;
}

// ---- shared spaces -------------------------------------------------------------------------

void Flows::list_cloud_spaces() {
    shelf = CloudShelf{shelf::Looking{}, m_ops.opened_from_cloud(), std::nullopt, std::nullopt, std::nullopt};
    after(m_ops.cloud_spaces(), [](Flows& f, cloud::Answer<std::vector<cloud::CloudSpace>> listed) {
        if (listed) {
            f.shelf.spaces = shelf::Listed{std::move(*listed)};
        } else {
            if (listed.error().kind == Kind::SignedOut)
                f.session_ended();
            f.shelf.spaces = shelf::Trouble{cloud::trouble(listed.error())};
        }
        f.m_window.redraw();
    });
}

cloud::Answer<std::string> Flows::keep_from_cloud(cloud::Answer<std::string> result) {
    if (!result)
        return result;
    // The space is here and opened: a failure to keep it in the order is only logged, so
    // that trying again makes no second folder or cloud space.
    if (auto kept = m_ops.keep_opened_space(*result); !kept)
        m_window.log_failed("a space from tallowin cloud wasn't kept in the order of spaces", kept.error().to_string());
    return result;
}

namespace {
void opened_here(Window& window, std::string const& id) {
    window.refresh_spaces();
    window.data().chat_mut(id);
    window.watch_spaces();
    window.open_space(id);
}
}

void Flows::open_from_cloud(cloud::CloudSpace const& space) {
    if (shelf.opening)
        return;
    shelf.opening = space.id;
    shelf.trouble.reset();
    after(m_ops.open_cloud_space(space), [name = space.name](Flows& f, cloud::Answer<std::string> result) {
        result = f.keep_from_cloud(std::move(result));
        if (result) {
            f.m_window.overlay().reset();
            f.refresh_cloud_settings();
            opened_here(f.m_window, *result);
        } else {
            f.failed("a space could not be opened from tallowin cloud", result.error());
            f.shelf.opening.reset();
            f.shelf.trouble = name + " didn't open. " + cloud::trouble(result.error());
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

void Flows::make_cloud_space(std::string const& name, std::string const& letter, std::string const& color) {
    if (new_space_work.busy())
        return;
    new_space_work = SheetWork::working();
    auto typed = trimmed(name);
    after(m_ops.create_cloud_space(typed, letter, color), [typed](Flows& f, cloud::Answer<std::string> result) {
        result = f.keep_from_cloud(std::move(result));
        if (result) {
            f.new_space_work = SheetWork::idle();
            if (sheet<ov::NewSpace>(f.m_window.overlay()))
                f.m_window.overlay().reset();
            f.refresh_cloud_settings();
            opened_here(f.m_window, *result);
        } else {
            f.failed("a space could not be made in tallowin cloud", result.error());
            f.new_space_work = SheetWork::failure(typed + " wasn't made. " + cloud::trouble(result.error()));
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

// ---- invitations ---------------------------------------------------------------------------

void Flows::invite_to(std::string const& space) {
    inviting = Inviting{};
    m_window.set_field(Field::EmailDomain, "");
    m_window.show(ov::Invite{space});
    list_invitations(space);
}

void Flows::choose_invitation(InviteChoice choice, std::string const& value) {
    if (std::holds_alternative<made::Making>(inviting.link))
        return;
    switch (choice) {
    case InviteChoice::Whom:
        if (value == "one")
            inviting.whom = Whom::One;
        else if (value == "anyone")
            inviting.whom = Whom::Anyone;
        break;
    case InviteChoice::Lasts:
        for (std::uint32_t days : {1u, 7u, 30u})
            if (value == std::to_string(days)) {
                inviting.days = days;
                break;
            }
        break;
    case InviteChoice::Role:
        if (auto role = zorv_core::roles::read_space_role(value); role && (*role == SpaceRole::Member || *role == SpaceRole::Guest))
            inviting.role = *role;
        break;
    }
    inviting.link = made::Nothing{};
    m_window.redraw();
}

void Flows::make_invitation(std::string const& space) {
    if (std::holds_alternative<made::Making>(inviting.link))
        return;
    auto text = trimmed(m_window.field(Field::EmailDomain));
    std::optional<std::string> domain;
    if (!text.empty()) {
        domain = zorv_data::members::email_domain(text);
        if (!domain) {
            inviting.link = made::Failed{"That isn't an email domain. Type one such as example.com, or leave it empty."};
            m_window.redraw();
            return;
        }
    }
    inviting.link = made::Making{};
    cloud::InvitationAsked asked;
    asked.whom = inviting.whom;
    asked.days = inviting.days;
    asked.role = inviting.role;
    asked.domain = domain;
    after(m_ops.invite_to_cloud_space(space, asked),
          [space](Flows& f, cloud::Answer<cloud::Invitation> made_one) {
              if (made_one) {
                  f.m_window.copy_text(made_one->link);
                  f.list_invitations(space);
                  f.inviting.link = made::Made{*made_one};
              } else {
                  f.failed("tallowin cloud made no invitation", made_one.error());
                  f.inviting.link = made::Failed{cloud::trouble(made_one.error())};
              }
              f.m_window.redraw();
          });
    m_window.redraw();
}

void Flows::list_invitations(std::string const& space) {
    after(m_ops.cloud_invitations(space), [](Flows& f, cloud::Answer<std::vector<cloud::OpenInvitation>> listed) {
        if (listed) {
            f.inviting.listing = listing::Listed{std::move(*listed)};
        } else {
            f.failed("tallowin cloud didn't list a space's invitations", listed.error());
            f.inviting.listing = listing::Failed{cloud::trouble(listed.error())};
        }
        f.m_window.redraw();
    });
}

void Flows::take_back_invitation(std::string const& space, std::string const& invitation) {
    if (inviting.taking_back)
        return;
    inviting.taking_back = invitation;
    after(m_ops.take_back_cloud_invitation(space, invitation), [space, invitation](Flows& f, cloud::Answer<void> done) {
        f.inviting.taking_back.reset();
        if (done || done.error().kind == Kind::InvitationNotOpen) {
            if (auto const* shown = std::get_if<made::Made>(&f.inviting.link); shown && shown->invitation.id == invitation)
                f.inviting.link = made::Nothing{};
            f.list_invitations(space);
        } else {
            f.failed("tallowin cloud didn't take an invitation back", done.error());
            f.inviting.listing = listing::Failed{cloud::trouble(done.error())};
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

void Flows::copy_link() {
    if (auto const* shown = std::get_if<made::Made>(&inviting.link))
        m_window.copy_text(shown->invitation.link);
}

void Flows::join_with_code() {
    auto text = trimmed(m_window.field(Field::JoinLink));
    if (text.empty())
        return;
    auto code = zorv_host::cloud::invitation_code_in(text);
    if (!code) {
        shelf.join_trouble = "That isn't an invitation. Paste its link as it was sent to you.";
        m_window.redraw();
        return;
    }
    if (auto elsewhere = another_cloud(text, m_window.data().settings.cloud.address)) {
        shelf.join_trouble = std::move(*elsewhere);
        m_window.redraw();
        return;
    }
    shelf.join_trouble.reset();
    m_window.set_field(Field::JoinLink, "");
    open_invitation(*code);
}

void Flows::open_invitation(std::string const& code) {
    m_window.pending_invitation() = code;
    if (std::holds_alternative<si::Account>(m_window.data().settings.cloud.signed_in))
        find_invitation();
    m_window.redraw();
}

void Flows::open_invitation_link(std::string const& link) {
    if (auto elsewhere = another_cloud(link, m_window.data().settings.cloud.address)) {
        join = join::Failed{std::move(*elsewhere)};
        m_window.overlay() = ov::Join{};
        m_window.redraw();
        return;
    }
    if (auto code = zorv_host::cloud::invitation_code_in(link))
        open_invitation(*code);
}

std::optional<std::string> Flows::member_copy(std::string const& cloud_id) {
    auto here = m_ops.space_from_cloud(cloud_id);
    if (!here)
        return std::nullopt;
    auto const* entry = m_window.data().workspace.find(*here);
    if (entry && entry->reach == live::workspace::SpaceReach::NotAMember)
        return std::nullopt;
    return here;
}

void Flows::find_invitation() {
    auto code = std::exchange(m_window.pending_invitation(), std::nullopt);
    if (!code)
        return;
    join = join::Opening{};
    m_window.overlay() = ov::Join{};
    auto number = ++m_lookups;
    after(m_ops.find_cloud_invitation(*code), [code = *code, number](Flows& f, cloud::Answer<cloud::Offered> found) {
        // The person closed the sheet meanwhile, or another lookup took its place.
        if (!sheet<ov::Join>(f.m_window.overlay()) || f.m_lookups != number)
            return;
        if (found) {
            if (auto here = f.member_copy(found->space.id)) {
                f.m_window.overlay().reset();
                f.m_window.open_space(*here);
            } else {
                f.join = join::Offered{std::move(*found)};
            }
        } else if (found.error().kind == Kind::SignedOut) {
            f.m_window.overlay().reset();
            f.session_ended();
            f.m_window.pending_invitation() = code;
        } else {
            f.failed("tallowin cloud didn't open an invitation", found.error());
            f.join = join::Failed{cloud::trouble(found.error())};
        }
        f.m_window.redraw();
    });
}

void Flows::look_for_waiting_invitations() {
    after(m_ops.waiting_cloud_invitations(), [](Flows& f, cloud::Answer<std::vector<cloud::Offered>> waiting) {
        if (waiting) {
            std::vector<cloud::Offered> kept;
            for (auto& offer : *waiting)
                if (!f.member_copy(offer.space.id))
                    kept.push_back(std::move(offer));
            f.waiting_offers = std::move(kept);
            auto& slot = f.m_window.overlay();
            if (!slot || sheet<ov::SharedSpaces>(slot))
                f.offer_next();
        } else {
            f.failed("tallowin cloud didn't list the invitations waiting", waiting.error());
        }
        f.m_window.redraw();
    });
}

void Flows::offer_next() {
    if (waiting_offers.empty())
        return;
    join = join::Offered{std::move(waiting_offers.front())};
    waiting_offers.erase(waiting_offers.begin());
    m_window.overlay() = ov::Join{};
}

void Flows::decline_offer() {
    m_window.pending_invitation().reset();
    m_window.overlay().reset();
    offer_next();
    m_window.redraw();
}

void Flows::accept_offer() {
    auto const* offered = std::get_if<join::Offered>(&join);
    if (!offered)
        return;
    auto offer = offered->offer;
    join = join::Joining{offer};
    after(m_ops.accept_cloud_offer(offer), [](Flows& f, cloud::Answer<std::string> joined) {
        joined = f.keep_from_cloud(std::move(joined));
        if (joined) {
            f.m_window.overlay().reset();
            f.refresh_cloud_settings();
            opened_here(f.m_window, *joined);
            f.offer_next();
        } else {
            f.failed("a space could not be joined in tallowin cloud", joined.error());
            f.join = join::Failed{cloud::trouble(joined.error())};
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

// ---- members and roles ---------------------------------------------------------------------

void Flows::list_members(std::string const& space) {
    member_listing = members::Reading{};
    after(m_ops.cloud_space_members(space), [](Flows& f, cloud::Answer<std::vector<Member>> listed) {
        if (listed) {
            if (auto* shown = sheet<ov::MemberSheet>(f.m_window.overlay())) {
                auto fresh = std::find_if(listed->begin(), listed->end(), [&](Member const& m) { return m.id == shown->member.id; });
                if (fresh != listed->end())
                    shown->member = *fresh;
            }
            f.member_listing = members::Listed{std::move(*listed)};
        } else {
            f.failed("tallowin cloud didn't list a space's members", listed.error());
            f.member_listing = members::Failed{cloud::trouble(listed.error())};
        }
        f.m_window.redraw();
    });
}

void Flows::show_members(std::string const& space) {
    m_window.show(ov::Members{space});
    list_members(space);
}

void Flows::show_member(std::string const& space, Member const& member) {
    m_window.set_field(Field::NewAppRole, "");
    m_window.show(ov::MemberSheet{space, member});
}

void Flows::change_roles(std::string const& space, std::function<Task<cloud::Answer<void>>()> start, char const* phrase,
                         shell::Overlay const& sheet_of) {
    if (role_work.busy())
        return;
    role_work = SheetWork::working();
    m_window.redraw();
    after(start(), [space, phrase, sheet_of](Flows& f, cloud::Answer<void> done) {
        auto& slot = f.m_window.overlay();
        // Another sheet shown meanwhile is left alone, and so is its state.
        bool still = same_sheet(slot, sheet_of);
        if (done) {
            f.role_work = SheetWork::idle();
            if (still && sheet<ov::AppUsers>(slot))
                slot.reset();
            else if (still && sheet<ov::HandOn>(slot))
                slot = ov::Members{space};
            f.list_members(space);
        } else {
            f.failed(phrase, done.error());
            f.role_work = still ? SheetWork::failure(cloud::trouble(done.error())) : SheetWork::idle();
        }
        f.m_window.redraw();
    });
}

void Flows::give_role(SpaceRole role) {
    auto const* shown = sheet<ov::MemberSheet>(m_window.overlay());
    if (!shown || shown->member.role == role)
        return;
    auto at = *shown;
    change_roles(at.space, [this, at, role] { return m_ops.give_cloud_role(at.space, at.member.id, role); },
                 "tallowin cloud didn't change a member's role", at);
}

void Flows::hold_app_role(std::string const& name, bool hold) {
    auto const* shown = sheet<ov::MemberSheet>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    change_roles(at.space, [this, at, name, hold] { return m_ops.hold_cloud_app_role(at.space, at.member.id, name, hold); },
                 "tallowin cloud didn't change an app role", at);
}

void Flows::give_new_app_role() {
    auto name = live::text::lower(trimmed(m_window.field(Field::NewAppRole)));
    if (name.empty())
        return;
    if (auto problem = zorv_core::roles::app_role_problem(name)) {
        role_work = SheetWork::failure(capitalized(*problem) + ".");
        m_window.redraw();
        return;
    }
    m_window.set_field(Field::NewAppRole, "");
    hold_app_role(name, true);
}

void Flows::hand_on() {
    auto const* shown = sheet<ov::HandOn>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    change_roles(at.space, [this, at] { return m_ops.hand_cloud_space_on(at.space, at.member.id); },
                 "tallowin cloud didn't hand a space on", at);
}

void Flows::choose_changers(AppChangers changers) {
    auto const* shown = sheet<ov::AppChangers>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    auto space = m_window.open_space_id();
    change_roles(space, [this, space, at, changers] { return m_ops.choose_cloud_changers(space, at.app, changers); },
                 "tallowin cloud didn't choose who changes an app", at);
}

void Flows::show_app_users(std::string const& app) {
    auto const* space = m_window.data().workspace.find(m_window.open_space_id());
    if (!space || !space->in_cloud || space->role == SpaceRole::Member || space->role == SpaceRole::Guest)
        return;
    auto find = [&](std::vector<live::workspace::AppEntry> const& entries) -> live::workspace::AppEntry const* {
        auto found = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.manifest.id == app; });
        return found == entries.end() ? nullptr : &*found;
    };
    auto const* entry = find(space->apps);
    if (!entry)
        entry = find(space->locked);
    if (!entry)
        return;
    auto id = space->id;
    m_window.show(ov::AppUsers{app, entry->users});
    list_members(id);
}

void Flows::draft_users(DraftChange const& change) {
    auto* shown = sheet<ov::AppUsers>(m_window.overlay());
    if (!shown)
        return;
    auto& draft = shown->draft;
    auto pick = [](std::vector<std::string>& list, std::string const& item, bool checked) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        if (checked)
            list.push_back(item);
    };
    if (auto const* member = std::get_if<draft::MemberPick>(&change))
        pick(draft.members, member->id, member->checked);
    else if (auto const* role = std::get_if<draft::RolePick>(&change))
        pick(draft.roles, role->name, role->checked);
    else
        draft.is_private = std::get<draft::Private>(change).on;
    draft = zorv_core::roles::settled(draft);
    m_window.redraw();
}

void Flows::save_users() {
    auto const* shown = sheet<ov::AppUsers>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    auto space = m_window.open_space_id();
    change_roles(space, [this, space, at] { return m_ops.choose_cloud_users(space, at.app, at.draft); },
                 "tallowin cloud didn't choose who uses an app", at);
}

void Flows::remove_member(std::string const& space, std::string const& member) {
    if (removal_work.busy())
        return;
    removal_work = SheetWork::working();
    after(m_ops.remove_cloud_member(space, member), [space](Flows& f, cloud::Answer<void> done) {
        if (done) {
            f.removal_work = SheetWork::idle();
            f.show_members(space);
        } else {
            f.failed("tallowin cloud didn't remove a member", done.error());
            f.removal_work = SheetWork::failure(cloud::trouble(done.error()));
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

void Flows::leave_space(std::string const& space) {
    if (removal_work.busy())
        return;
    removal_work = SheetWork::working();
    after(m_ops.leave_cloud_space(space), [space](Flows& f, cloud::Answer<void> done) {
        if (done) {
            f.removal_work = SheetWork::idle();
            f.m_window.remove_space(space);
        } else {
            f.failed("tallowin cloud didn't let this computer leave a space", done.error());
            f.removal_work = SheetWork::failure(cloud::trouble(done.error()));
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

// ---- carrying ------------------------------------------------------------------------------

void Flows::ask_to_carry(std::string const& space, shell::CarryKind kind) {
    if (std::holds_alternative<carrying::UnderWay>(carry_state))
        return;
    carry_state = carrying::Choosing{false};
    m_consented = false;
    m_window.focus_window();
    m_window.overlay() = ov::Carry{space, kind};
    m_window.redraw();
}

void Flows::consent_to_support(bool consent) {
    auto* choosing = std::get_if<carrying::Choosing>(&carry_state);
    if (!choosing)
        return;
    choosing->consent = consent;
    m_consented = consent;
    m_window.redraw();
}

void Flows::carry() {
    auto const* shown = sheet<ov::Carry>(m_window.overlay());
    if (!shown || std::holds_alternative<carrying::UnderWay>(carry_state))
        return;
    auto at = *shown;
    // A copy goes to support only with the person's consent given in this run.
    if (at.kind == shell::CarryKind::ToSupport && !m_consented)
        return;
    carry_state = carrying::UnderWay{cloud::Moving{"getting ready", 0, 0}};
    m_window.set_carrying(true);
    auto [sender, receiver] = zorv_agent::channel::make<cloud::Moving>(m_ui);
    std::weak_ptr<Flows*> weak = m_alive;
    boost::asio::co_spawn(
        m_ui,
        [weak, receiver = std::move(receiver)]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto moving = co_await receiver.receive();
                auto alive = weak.lock();
                if (!moving || !alive)
                    co_return;
                auto& f = **alive;
                if (auto* under_way = std::get_if<carrying::UnderWay>(&f.carry_state)) {
                    under_way->progress = std::move(*moving);
                    f.m_window.redraw();
                }
            }
        },
        boost::asio::detached);
    auto const* listed = m_window.data().workspace.find(at.space);
    auto name = listed ? listed->name : at.space;
    switch (at.kind) {
    case shell::CarryKind::ToCloud: {
        if (m_window.open_space_id() == at.space) {
            m_window.go_home_of(at.space);
            m_window.overlay() = at;
        }
        after(m_ops.move_to_cloud(at.space, std::move(sender)), [at, name](Flows& f, cloud::Answer<bool> moved) {
            f.m_window.forget_space(at.space);
            f.m_window.refresh_spaces();
            f.refresh_cloud_settings();
            f.m_window.data().chat_mut(at.space);
            f.m_window.watch_spaces();
            bool still = same_sheet(f.m_window.overlay(), at);
            f.m_window.open_space(at.space);
            std::optional<std::string> failure;
            if (!moved) {
                f.failed("a space didn't move", moved.error());
                failure = name + " stays on this computer. " + cloud::trouble(moved.error());
            }
            if (still)
                f.m_window.overlay() = at;
            f.apply_carry(at.space, name, at.kind, name + " moved to tallowin cloud.", failure);
        });
        break;
    }
    case shell::CarryKind::ToThisComputer:
        after(m_ops.bring_to_this_mac(at.space, std::move(sender)),
              [at, name](Flows& f, cloud::Answer<live::Live::Brought> brought) {
                  std::optional<std::string> failure;
                  std::string notice;
                  if (brought) {
                      if (auto kept = f.m_ops.keep_brought_space(*brought); !kept)
                          f.m_window.log_failed("a space brought to this computer wasn't listed", kept.error().to_string());
                      f.m_window.refresh_spaces();
                      notice = name + "'s apps are on this computer, as " + brought->look.name + ".";
                  } else {
                      f.failed("a space's apps weren't brought to this computer", brought.error());
                      failure = "Nothing changed: " + name + " stays in tallowin cloud. " + cloud::trouble(brought.error());
                  }
                  f.apply_carry(at.space, name, at.kind, notice, failure);
                  if (brought && std::holds_alternative<carrying::Moved>(f.carry_state) && same_sheet(f.m_window.overlay(), at))
                      f.carry_state = carrying::Brought{brought->id, brought->look.name};
              });
        break;
    case shell::CarryKind::ToSupport:
        after(m_ops.send_to_support(at.space, std::move(sender)),
              [at, name](Flows& f, cloud::Answer<cloud::SentToSupport> sent) {
                  f.m_window.refresh_spaces();
                  std::optional<std::string> failure;
                  if (!sent) {
                      f.failed("a space wasn't sent to support", sent.error());
                      failure = "Nothing of " + name + " was sent. " + cloud::trouble(sent.error());
                  }
                  f.apply_carry(at.space, name, at.kind, "", failure);
                  if (sent && same_sheet(f.m_window.overlay(), at))
                      f.carry_state = carrying::Sent{*sent};
              });
        break;
    }
    m_window.redraw();
}

void Flows::apply_carry(std::string const& space, std::string const&, shell::CarryKind kind, std::string notice_ok,
                        std::optional<std::string> failure) {
    m_window.set_carrying(false);
    m_consented = false;
    bool still = same_sheet(m_window.overlay(), ov::Carry{space, kind});
    if (still) {
        carry_state = failure ? Carrying(carrying::Failed{*failure}) : Carrying(carrying::Moved{});
    } else {
        // The sheet gave way (to an approval, say): the outcome goes to the notice bar.
        if (failure)
            m_window.notice(*failure);
        else if (!notice_ok.empty())
            m_window.notice(notice_ok);
        carry_state = carrying::Moved{};
    }
    m_window.redraw();
}

void Flows::open_brought() {
    auto const* brought = std::get_if<carrying::Brought>(&carry_state);
    if (!brought)
        return;
    auto id = brought->id;
    m_window.hide_overlay();
    m_window.open_space(id);
}

void Flows::remove_copy_left_on_this_mac(std::string const& space) {
    if (auto left = m_ops.copy_left_on_this_mac(space)) {
        // Into the Trash only: where that fails the copy stays where it is.
        if (auto trashed = m_ops.trash(*left); !trashed) {
            m_window.log_failed("the copy left on this computer stayed", trashed.error().to_string());
            m_window.notice("The copy left on this computer couldn't be moved to the Trash. Try again.");
        }
    }
    if (sheet<ov::Carry>(m_window.overlay()))
        m_window.overlay().reset();
    m_window.refresh_spaces();
    m_window.redraw();
}

// ---- MCP of this computer ------------------------------------------------------------------

void Flows::clear_cloud_mcp() {
    cloud_mcp.rows.clear();
    cloud_mcp.pending.clear();
    ++cloud_mcp_generation;
    m_cloud_mcp_loaded = false;
}

void Flows::refresh_mcp() {
    auto& model = m_window.data().settings.mcp;
    auto note = std::move(model.port_problem);
    auto before = model.cloud;
    model = m_ops.mcp();
    model.port_problem = std::move(note);
    auto& now = model.cloud;
    bool same_address = now.endpoint == before.endpoint;
    if (same_address && m_cloud_mcp_loaded && now.signed_in)
        now = std::move(before);
    else if (!(same_address && now.signed_in == before.signed_in))
        clear_cloud_mcp();
}

namespace {
std::optional<std::uint16_t> port_in(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}
}

void Flows::commit_mcp_port() {
    auto port = port_in(trimmed(m_window.field(Field::McpPort)));
    auto& model = m_window.data().settings.mcp;
    if (port && *port > 1023) {
        if (*port != model.port)
            m_ops.set_mcp_port(*port);
        model.port_problem.reset();
    } else {
        model.port_problem = "A port is a number from 1024 to 65535.";
    }
    refresh_mcp();
    m_window.set_field(Field::McpPort, std::to_string(m_window.data().settings.mcp.port));
    m_window.redraw();
}

void Flows::allow_mcp_client() {
    auto name = trimmed(m_window.field(Field::McpClientName));
    if (name.empty())
        return;
    after(m_ops.allow_mcp_client(name, {m_window.open_space_id()}),
          [](Flows& f, zorv_core::Result<zorv_host::mcp::AllowedClient, std::string> allowed) {
              auto& model = f.m_window.data().settings.mcp;
              if (!allowed) {
                  model.port_problem = allowed.error();
              } else {
                  f.m_ops.keep_mcp_setup(*allowed);
                  model.port_problem.reset();
                  f.m_window.set_field(Field::McpClientName, "");
              }
              f.refresh_mcp();
              f.m_window.redraw();
          });
}

void Flows::revoke_mcp_client(std::string const& id) {
    after(m_ops.revoke_mcp_client(id), [](Flows& f, std::optional<std::string>) {
        f.refresh_mcp();
        f.m_window.refresh_spaces();
        f.m_window.redraw();
    });
}

void Flows::let_mcp_client_write(std::string const& id, bool writes) {
    // The server changes the setting only once its file holds it; a failure is the note.
    if (auto refused = m_ops.let_mcp_client_write(id, writes))
        m_window.data().settings.mcp.port_problem = *refused;
    refresh_mcp();
    m_window.redraw();
}

void Flows::let_mcp_client_ask_first(std::string const& id, bool asks_first) {
    if (auto refused = m_ops.let_mcp_client_ask_first(id, asks_first))
        m_window.data().settings.mcp.port_problem = *refused;
    refresh_mcp();
    m_window.redraw();
}

void Flows::reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) {
    if (auto refused = m_ops.reach_with_mcp_client(id, space, reach))
        m_window.data().settings.mcp.port_problem = *refused;
    refresh_mcp();
    m_window.redraw();
}

void Flows::forget_mcp_setup() {
    m_ops.forget_mcp_setup();
    refresh_mcp();
    m_window.redraw();
}

void Flows::undo_mcp_change(std::string const& space, std::int64_t change) {
    after(m_ops.undo_mcp_change(space, change), [](Flows& f, zorv_core::Result<void, std::string> undone) {
        if (!undone)
            f.m_window.notice(undone.error());
        f.refresh_mcp();
        f.m_window.refresh_spaces();
        f.m_window.redraw();
    });
}

// ---- MCP clients of the cloud --------------------------------------------------------------

void Flows::reload_cloud_mcp(bool keep_note) {
    refresh_mcp();
    if (!m_window.data().settings.mcp.cloud.signed_in) {
        clear_cloud_mcp();
        return;
    }
    auto generation = ++cloud_mcp_generation;
    m_load_finished = cloud_mcp.finished;
    after(m_ops.fetch_cloud_mcp(), [generation, keep_note](Flows& f, cloud::Answer<live::Live::CloudMcp> loaded) {
        if (f.apply_cloud_mcp_load(generation, keep_note, std::move(loaded)))
            f.m_window.redraw();
    });
}

bool Flows::apply_cloud_mcp_load(std::uint64_t generation, bool keep_note, cloud::Answer<live::Live::CloudMcp> result) {
    if (generation != cloud_mcp_generation)
        return false;
    auto& remote = m_window.data().settings.mcp.cloud;
    m_cloud_mcp_loaded = true;
    if (result) {
        // A change confirmed since the load started outdates its rows.
        if (!cloud_mcp.finish_load(m_load_finished, std::move(result->clients)))
            return false;
        remote.spaces = std::move(result->spaces);
        remote.clients = cloud_mcp.displayed();
        if (!keep_note)
            remote.trouble.reset();
    } else {
        m_window.log_failed("tallowin cloud didn't list remote MCP clients", cloud::trouble(result.error()));
        if (!(keep_note && remote.trouble))
            remote.trouble = cloud_mcp_trouble(result.error(), McpOp::Load);
    }
    return true;
}

void Flows::reach_with_cloud_mcp_client(std::string const& client, std::string const& space, bool reach) {
    auto spaces = cloud_mcp.desired_spaces(client);
    if (!spaces)
        return;
    spaces->erase(std::remove(spaces->begin(), spaces->end(), space), spaces->end());
    if (reach)
        spaces->push_back(space);
    enqueue_cloud_mcp_op(client, live::mcp_model::ClientPatch{std::move(*spaces), std::nullopt});
}

void Flows::enqueue_cloud_mcp_op(std::string const& client, live::mcp_model::ClientOp op) {
    auto request = cloud_mcp.enqueue(client, std::move(op));
    m_window.data().settings.mcp.cloud.clients = cloud_mcp.displayed();
    m_window.redraw();
    if (request)
        run_cloud_mcp_op(client, *request);
}

void Flows::run_cloud_mcp_op(std::string const& client, live::mcp_model::ClientRequest request) {
    namespace mm = live::mcp_model;
    if (std::holds_alternative<mm::Revoke>(request)) {
        after(m_ops.revoke_cloud_mcp_client(client), [client](Flows& f, cloud::Answer<void> revoked) {
            auto& remote = f.m_window.data().settings.mcp.cloud;
            mm::Next next = mm::next::Nothing{};
            if (revoked) {
                remote.trouble.reset();
                f.cloud_mcp.finish_revoke(client);
            } else {
                f.m_window.log_failed("tallowin cloud didn't revoke a remote MCP client", cloud::trouble(revoked.error()));
                remote.trouble = cloud_mcp_trouble(revoked.error(), McpOp::Revoke);
                f.cloud_mcp.pending.erase(client);
                next = mm::next::Reload{};
            }
            f.after_cloud_mcp_op(client, next);
        });
        return;
    }
    auto const& update = std::get<mm::UpdateRequest>(request);
    cloud::McpClientPatch patch{update.patch.spaces, update.patch.writes, update.version};
    after(m_ops.update_cloud_mcp_client(client, patch), [client](Flows& f, cloud::Answer<mm::CloudClientRow> row) {
        auto& remote = f.m_window.data().settings.mcp.cloud;
        mm::Next next = mm::next::Nothing{};
        if (row) {
            remote.trouble.reset();
            next = f.cloud_mcp.finish_update(client, std::move(*row));
        } else {
            f.m_window.log_failed("tallowin cloud didn't update a remote MCP client", cloud::trouble(row.error()));
            remote.trouble = cloud_mcp_trouble(row.error(), McpOp::Change);
            next = f.cloud_mcp.finish_update(client, std::nullopt);
        }
        f.after_cloud_mcp_op(client, next);
    });
}

void Flows::after_cloud_mcp_op(std::string const& client, live::mcp_model::Next next) {
    namespace mm = live::mcp_model;
    m_window.data().settings.mcp.cloud.clients = cloud_mcp.displayed();
    if (auto const* send = std::get_if<mm::next::Send>(&next))
        run_cloud_mcp_op(client, send->request);
    else if (std::holds_alternative<mm::next::Reload>(next))
        reload_cloud_mcp(true);
    m_window.redraw();
}

void Flows::undo_cloud_mcp_change(std::string const& space, std::int64_t commit) {
    after(m_ops.undo_cloud_mcp_change(space, commit), [](Flows& f, zorv_core::Result<void, std::string> undone) {
        if (undone) {
            f.reload_cloud_mcp(true);
            f.m_window.refresh_spaces();
        } else {
            f.m_window.notice(undone.error());
        }
        f.m_window.redraw();
    });
}

}

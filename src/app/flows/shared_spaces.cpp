// The flows of shared spaces and invitations: the cloud spaces to open here, new cloud
// spaces, invitations made, taken back, found by code or link, offered and accepted.
#include "app/flows/flows.h"

#include "app/flows/steps.h"

#include "data/members/membership.h"
#include "host/cloud/members.h"

namespace zorv_mac::flows {

// Starts the whole shelf over, so an earlier trouble or opening is dropped. What was already
// opened here is read at once; the cloud's list takes the place of Looking when the answer comes.
void Flows::list_cloud_spaces() {
    shelf = CloudShelf{shelf::Looking{}, m_ops.opened_from_cloud(), std::nullopt, std::nullopt, std::nullopt};
    after(m_ops.cloud_spaces(), [](Flows& f, cloud::Answer<std::vector<cloud::CloudSpace>> listed) {
        if (listed) {
            f.shelf.spaces = shelf::Listed{std::move(*listed)};
        } else {
            // A lost sign-in ends the session and still leaves its trouble on the shelf, so the
            // list doesn't stay at Looking.
            if (listed.error().kind == Kind::SignedOut)
                f.session_ended();
            f.shelf.spaces = shelf::Trouble{cloud::trouble(listed.error())};
        }
        f.m_window.redraw();
    });
}

// Hands the result on unchanged in every case, so a caller takes its success path even when the
// space wasn't kept in the order. An error passes through before keep_opened_space is reached.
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
// The common end of opening, making and joining a space. The spaces are reread first and
// open_space comes last, once the data has had its chance to learn the id. The value of chat_mut
// is dropped: the call is made for what it does to the data.
void opened_here(Window& window, std::string const& id) {
    window.refresh_spaces();
    window.data().chat_mut(id);
    window.watch_spaces();
    window.open_space(id);
}
}

void Flows::open_from_cloud(cloud::CloudSpace const& space) {
    // One opening at a time: shelf.opening is set until the answer, and a second press in between
    // does nothing.
    if (shelf.opening)
        return;
    shelf.opening = space.id;
    shelf.trouble.reset();
    // The name is copied into the callback, because the space is only a reference and the answer
    // can come after this call has returned.
    after(m_ops.open_cloud_space(space), [name = space.name](Flows& f, cloud::Answer<std::string> result) {
        result = f.keep_from_cloud(std::move(result));
        if (result) {
            f.m_window.overlay().reset();
            f.refresh_cloud_settings();
            opened_here(f.m_window, *result);
        } else {
            f.failed("a space could not be opened from tallowin cloud", result.error());
            // Cleared so that the guard at the top lets the person try again.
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
    // The trimmed name serves both the request and the failure sentence: " Plans " is asked for as
    // "Plans" and fails as "Plans wasn't made."
    auto typed = trimmed(name);
    after(m_ops.create_cloud_space(typed, letter, color), [typed](Flows& f, cloud::Answer<std::string> result) {
        result = f.keep_from_cloud(std::move(result));
        if (result) {
            f.new_space_work = SheetWork::idle();
            // Closes the sheet only if it is still the one for a new space; another sheet shown
            // while the cloud worked stays. The new space is opened either way.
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
    // A fresh Inviting drops the choices, link and listing of the last sheet. It has to come
    // before list_invitations, whose answer is written into it.
    inviting = Inviting{};
    m_window.set_field(Field::EmailDomain, "");
    m_window.show(ov::Invite{space});
    list_invitations(space);
}

// Changes one choice from its text; a text that isn't known leaves that choice as it was. Nothing
// changes while an invitation is being made, since the request already carries its own copy of the
// choices.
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
        // "7" sets seven days, while "14" matches none of the three and leaves the earlier number.
        // The inner break leaves only this loop.
        for (std::uint32_t days : {1u, 7u, 30u})
            if (value == std::to_string(days)) {
                inviting.days = days;
                break;
            }
        break;
    case InviteChoice::Role:
        // Only Member and Guest can be given by invitation; a text that names another role, such
        // as Admin, is passed over.
        if (auto role = zorv_core::roles::read_space_role(value); role && (*role == SpaceRole::Member || *role == SpaceRole::Guest))
            inviting.role = *role;
        break;
    }
    // A link on show was made with the earlier choices, so it leaves the sheet. Nothing is taken
    // back in the cloud by this.
    inviting.link = made::Nothing{};
    m_window.redraw();
}

void Flows::make_invitation(std::string const& space) {
    if (std::holds_alternative<made::Making>(inviting.link))
        return;
    auto text = trimmed(m_window.field(Field::EmailDomain));
    std::optional<std::string> domain;
    // An empty field, or one of white space alone, asks for an invitation without a domain. A text
    // that can't be read as a domain fails here, before the cloud is asked.
    if (!text.empty()) {
        domain = zorv_data::members::email_domain(text);
        if (!domain) {
            inviting.link = made::Failed{"That isn't an email domain. Type one such as example.com, or leave it empty."};
            m_window.redraw();
            return;
        }
    }
    // Making holds off a second press and any change of the choices until the answer puts Made or
    // Failed in its place.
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
                  // The new listing writes only inviting.listing, so it leaves the Made link set
                  // next alone, whichever comes first.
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
    // Holds the id of the one invitation being taken back; until the answer clears it, further
    // calls do nothing.
    inviting.taking_back = invitation;
    after(m_ops.take_back_cloud_invitation(space, invitation), [space, invitation](Flows& f, cloud::Answer<void> done) {
        f.inviting.taking_back.reset();
        // InvitationNotOpen counts as success: the invitation can no longer be used, which is what
        // was wanted, and the fresh listing shows it gone. The error is read only when there is
        // one.
        if (done || done.error().kind == Kind::InvitationNotOpen) {
            // If the link on show belongs to this invitation it goes too, so copy_link can't hand
            // out a link that no longer works. A link of another invitation stays.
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

// Takes a pasted link or code through two checks before any lookup: it must hold a code, and it
// must not name another cloud. The field keeps its text when a check fails, so that it can be
// corrected, and is emptied only when both pass.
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

// Parks the code in the window first, because find_invitation takes it from there. Without a
// signed-in account it stays parked and nothing is asked of the cloud yet.
void Flows::open_invitation(std::string const& code) {
    m_window.pending_invitation() = code;
    if (std::holds_alternative<si::Account>(m_window.data().settings.cloud.signed_in))
        find_invitation();
    m_window.redraw();
}

// Unlike join_with_code, this shows a link to another cloud as a failure in the Join sheet, not on
// the shelf. A link without a code does nothing.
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

// The id here of a cloud space the person can still use. A copy marked NotAMember counts as none,
// so that a new invitation to that space is offered instead of opening the old copy. A space
// without an entry in the workspace counts as usable.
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
    // Taking the code out leaves the slot empty, so a second call finds nothing and starts no
    // second lookup.
    auto code = std::exchange(m_window.pending_invitation(), std::nullopt);
    if (!code)
        return;
    join = join::Opening{};
    m_window.overlay() = ov::Join{};
    // Each lookup gets its own number: if a second starts while the first is under way, m_lookups
    // is 2 when the answer to 1 arrives, and that answer is dropped.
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
            // The code was taken out of the slot at the start. It is put back after session_ended,
            // so that it can be looked up again later.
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
            // Offers appear by themselves only over an empty slot or the shared spaces sheet. Any
            // other sheet is left alone, and the offers wait in waiting_offers.
            if (!slot || sheet<ov::SharedSpaces>(slot))
                f.offer_next();
        } else {
            f.failed("tallowin cloud didn't list the invitations waiting", waiting.error());
        }
        f.m_window.redraw();
    });
}

// Moves the first waiting offer into the Join sheet and drops its emptied place from the list. It
// doesn't redraw; its callers do that after it.
void Flows::offer_next() {
    if (waiting_offers.empty())
        return;
    join = join::Offered{std::move(waiting_offers.front())};
    waiting_offers.erase(waiting_offers.begin());
    m_window.overlay() = ov::Join{};
}

// Closes the offer on this computer only: the cloud isn't told, so a later look for waiting
// invitations can bring it again.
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
    // Copied before join changes, because the next assignment destroys the Offered that the
    // pointer looks into. With Joining in place, a second press finds no Offered and stops above.
    auto offer = offered->offer;
    join = join::Joining{offer};
    after(m_ops.accept_cloud_offer(offer), [](Flows& f, cloud::Answer<std::string> joined) {
        joined = f.keep_from_cloud(std::move(joined));
        if (joined) {
            f.m_window.overlay().reset();
            f.refresh_cloud_settings();
            opened_here(f.m_window, *joined);
            // Comes after the sheet is closed and the joined space opened, so the next waiting
            // offer appears over that space.
            f.offer_next();
        } else {
            f.failed("a space could not be joined in tallowin cloud", joined.error());
            f.join = join::Failed{cloud::trouble(joined.error())};
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

}

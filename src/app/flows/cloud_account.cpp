// The flows of the cloud account: resuming and checking the session, signing in with the
// browser or by name, signing out, the cloud address and the account picture.
#include "app/flows/flows.h"

#include "app/flows/steps.h"
#include "app/live/pool_asio.h"

#include <boost/asio/steady_timer.hpp>

namespace zorv_mac::flows {

void Flows::resume_cloud_session() {
    // Checking lasts until the answer comes; refresh_cloud_settings carries it over, so a refresh
    // in between doesn't show an outcome too early.
    m_window.data().settings.cloud.signed_in = si::Checking{};
    after(m_ops.resume_cloud_session(), [](Flows& f, std::optional<cloud::Account> account) {
        auto& model = f.m_window.data().settings.cloud;
        if (!account) {
            model.signed_in = si::SignedOut{};
            f.named_by_account();  // by this computer's name, now settled
            f.m_window.refresh_spaces();
            f.refresh_cloud_settings();
            f.m_window.redraw();
            return;
        }
        // Must come before refresh_cloud_settings, which would keep Checking if it still stood and
        // so never show the account.
        model.signed_in = shown_account(*account);
        f.named_by_account();
        f.m_window.refresh_spaces();
        f.refresh_cloud_settings();
        f.fetch_account_picture();
        f.session_kept(*account);
        if (f.m_window.shows_mcp_page())
            f.reload_cloud_mcp(false);
        f.m_window.redraw();
    });
}

// Shown above what the person says and known to the spaces by the account's name, while
// they keep no name of their own.
void Flows::named_by_account() {
    if (auto name = m_ops.named_by_account())
        m_window.set_field(Field::PersonName, *name);
}

void Flows::session_kept(cloud::Account const&) {
    m_window.bring_conversations_from_every_cloud_space();
    // An invitation the person already opened goes first; waiting ones are looked for when there
    // is none.
    if (m_window.pending_invitation())
        find_invitation();
    else
        look_for_waiting_invitations();
}

void Flows::check_cloud() {
    // Each check takes the next number. With checks 1 and 2 under way, the answer to 1 finds
    // cloud_checks at 2 and is dropped, however late it comes.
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
            // Other problems, such as a cloud that can't be reached, say nothing about the
            // session, so the account stays shown.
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
    if (std::holds_alternative<si::SigningIn>(model.signed_in))
        return;
    model.signed_in = si::SigningIn{};
    model.sign_in_trouble.reset();
    // The number ties the answer and the timer to this sign-in: cancel_sign_in and later sign-ins
    // count on, and whatever still holds the old number is dropped.
    auto number = ++m_sign_ins;
    // A browser tab closed without an answer is never heard of: the wait ends on its own,
    // as no account.
    if (m_stop_waiting)
        m_stop_waiting();
    auto timer = std::make_shared<boost::asio::steady_timer>(live::executor_of(m_ui), sign_in_wait);
    // The lambda shares the timer, which must outlive this call. The destructor and the next
    // Google sign-in call it to end the wait early.
    m_stop_waiting = [timer] { timer->cancel(); };
    std::weak_ptr<Flows*> weak = m_alive;
    timer->async_wait([weak, number, timer](boost::system::error_code const& error) {
        auto alive = weak.lock();
        // A cancelled timer arrives here with an error set. One that runs out after the sign-in
        // was answered may still pass this check, but cancel_sign_in then finds no SigningIn and
        // changes nothing.
        if (error || !alive || (*alive)->m_sign_ins != number)
            return;
        (*alive)->cancel_sign_in();
    });
    after(m_ops.sign_in_with_google(), [number](Flows& f, cloud::Answer<std::optional<cloud::Account>> result) {
        if (f.m_sign_ins != number)
            return;
        // A good answer without an account means nobody signed in: back to signed out, with no
        // trouble text.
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
    if (!std::holds_alternative<si::SigningIn>(model.signed_in))
        return;
    // Counting on makes the answer still to come outdated; without it, a late account would sign
    // the person in after they cancelled.
    ++m_sign_ins;
    model.signed_in = si::SignedOut{};
    m_window.redraw();
}

void Flows::sign_in_by_name() {
    auto name = trimmed(m_window.field(Field::SignInName));
    auto& model = m_window.data().settings.cloud;
    // An empty name does nothing, and neither does a second sign-in while one waits.
    if (name.empty() || std::holds_alternative<si::SigningIn>(model.signed_in))
        return;
    model.signed_in = si::SigningIn{};
    model.sign_in_trouble.reset();
    auto number = ++m_sign_ins;
    after(m_ops.sign_in_by_name(name), [number](Flows& f, cloud::Answer<cloud::Account> result) {
        if (f.m_sign_ins == number)
            f.signed_in(std::move(result), true);
    });
    m_window.redraw();
}

// The shared end of both ways to sign in. It must run after the number check of its caller, as it
// takes the result without asking whether the sign-in still counts.
void Flows::signed_in(cloud::Answer<cloud::Account> result, bool by_name) {
    auto& model = m_window.data().settings.cloud;
    if (result) {
        model.signed_in = shown_account(*result);
        named_by_account();
        model.sign_in_trouble.reset();
        // An account that came back shows the cloud answers, so no check is needed for that.
        model.reach = CloudReach::Reachable;
        fetch_account_picture();
    } else {
        failed("tallowin cloud didn't sign this computer in", result.error());
        model.signed_in = si::SignedOut{};
        // A refusal whose text starts with "400 " is about the name, but just in the sign-in by
        // name; the same refusal of a Google sign-in gets the general sentence.
        model.sign_in_trouble = by_name && refused_the_name(result.error())
                                    ? std::string("tallowin cloud didn't take that name. Use one of at most 64 letters.")
                                    : cloud::trouble(result.error());
    }
    m_window.refresh_spaces();
    refresh_cloud_settings();
    // The open sheet still shows the list from before the sign-in, so it is read again.
    if (sheet<ov::SharedSpaces>(m_window.overlay()))
        list_cloud_spaces();
    if (result)
        session_kept(*result);
    m_window.redraw();
}

// Leaves the redraw to its caller, as check_cloud does after it.
void Flows::session_ended() {
    auto& model = m_window.data().settings.cloud;
    model.signed_in = si::SignedOut{};
    model.sign_in_trouble = ended_sentence;
    m_window.refresh_spaces();
}

void Flows::sign_out_of_cloud() {
    // The answer isn't read: the account is shown as signed out whatever it says.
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
    // False when the address is the one already in use; the session then stays as it is and the
    // trouble text is kept.
    if (*changed) {
        model.sign_in_trouble.reset();
        resume_cloud_session();
    }
    // After resume_cloud_session, so that the Checking it set is carried over while the new
    // address is read into the model.
    refresh_cloud_settings();
    auto const& now = m_window.data().settings.cloud;
    m_window.set_field(Field::CloudAddress, now.address);
    // The same address is checked again unless it was reachable. For example, after a text that
    // was no address, typing the old one back gives no change, but the reach is still
    // NotAnAddress, so a check clears it.
    if (*changed || now.reach != CloudReach::Reachable)
        check_cloud();
    m_window.redraw();
}

void Flows::fetch_account_picture() {
    // The path isn't used here; the refresh reads the settings again and takes the picture from
    // there.
    after(m_ops.fetch_account_picture(), [](Flows& f, std::optional<std::filesystem::path>) {
        f.refresh_cloud_settings();
        f.m_window.redraw();
    });
}

// Replaces the whole model by the live state's, then puts back what is kept here alone: the reach,
// the trouble text and a check or sign-in under way. A settled account or sign-out is not put
// back, so the live state decides it.
void Flows::refresh_cloud_settings() {
    auto& model = m_window.data().settings.cloud;
    auto reach = model.reach;
    auto trouble = model.sign_in_trouble;
    std::optional<live::account::SignedIn> under_way;
    if (std::holds_alternative<si::Checking>(model.signed_in) || std::holds_alternative<si::SigningIn>(model.signed_in))
        under_way = model.signed_in;
    model = m_ops.cloud();
    model.reach = reach;
    model.sign_in_trouble = std::move(trouble);
    if (under_way)
        model.signed_in = *under_way;
}

}

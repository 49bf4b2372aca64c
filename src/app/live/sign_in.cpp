// The cloud account: the address, its reach, signing in by name or with the browser,
// the account picture, signing out and checking the session.
#include "app/live/controller.h"

#include "app/live/state.h"
#include "app/log.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

// ---- window data ----------------------------------------------------------------------------

std::string Live::cloud_address() const { return m_state->cloud->address().value_or(cloud::starting_address()); }

// ---- the cloud account ----------------------------------------------------------------------

account::CloudModel Live::cloud() {
    account::CloudModel model;
    model.address = cloud_address();
    if (auto signed_in = m_state->cloud->account())
        model.signed_in = account::signed_in::Account{signed_in->name, signed_in->email, m_state->cloud->kept_account_picture(),
                                                      signed_in->device};
    // homes() leaves out a space the host can't open and gives none when the list can't be read,
    // so spaces_there holds just the cloud spaces that open now.
    for (auto const& [name, lives] : homes())
        if (lives == workspace::Lives::Cloud)
            model.spaces_there.push_back(name);
    return model;
}

// The answer tells whether the settings changed: false when the address reached is the one already
// kept, true when a new one was saved. A failed reach or a failed save comes back as the error.
cloud::Answer<bool> Live::set_cloud_address(std::string const& text) {
    // Reached before anything is stored, so an address that can't be reached leaves the
    // preferences as they were.
    if (auto reached = m_state->cloud->reach_at(text); !reached)
        return tl::unexpected(reached.error());
    // Read back from the client and not taken from `text`, so the settings keep the address in the
    // form the client holds.
    auto now = m_state->cloud->address().value_or(cloud::starting_address());
    // An unset preference equals no address, not even the starting one: reaching the starting
    // address for the first time still saves it and answers true.
    if (m_state->preferences.cloud == now)
        return false;
    auto before = std::exchange(m_state->preferences.cloud, now);
    if (auto saved = m_state->preferences.save(root()); !saved) {
        // The host goes back to the address the settings still hold.
        m_state->preferences.cloud = before;
        // The address was reached before, and the failure of the save is the one told.
        (void)m_state->cloud->reach_at(before.value_or(cloud::starting_address()));
        return tl::unexpected(problem_of(saved.error()));
    }
    return true;
}

Task<account::CloudReach> Live::check_cloud() {
    // The work holds its own copy of the client pointer and not `this`, so nothing on the pool
    // reads m_state.
    return spawn(m_state->pool, [client = m_state->cloud] {
        return client->check_reach() ? account::CloudReach::Reachable : account::CloudReach::Unreachable;
    });
}

Task<cloud::Answer<cloud::Account>> Live::sign_in_by_name(std::string const& name) {
    // The root, the trimmed name and the device name are taken on the caller's thread, when the
    // task is made; later changes to the state don't reach the work.
    return spawn(m_state->pool, [client = m_state->cloud, secrets = m_state->mac.cloud_secrets, root = root(), name = trimmed(name),
                          device = m_state->mac.computer_name]() -> cloud::Answer<cloud::Account> {
        auto signed_in = client->sign_in_by_name(name, device);
        if (!signed_in)
            return tl::unexpected(signed_in.error());
        // Without a secrets store the sign-in still succeeds and is just not put in the keychain.
        if (secrets)
            account::kept_in_the_keychain(*client, root, *secrets, *signed_in);
        return signed_in->account;
    });
}

// The task ends in one of three ways: an error, an account, or an empty optional when no sign-in
// took place. The empty one is not a failure, and callers have to tell it from an account.
Task<cloud::Answer<std::optional<cloud::Account>>> Live::sign_in_with_google() {
    using Answer = cloud::Answer<std::optional<cloud::Account>>;
    auto begun = m_state->cloud->begin_web_sign_in();
    if (!begun)
        return ready<Answer>(tl::unexpected(begun.error()));
    // With no way to open a browser the answer is the same empty optional as for a sign-in that
    // came back without a callback.
    if (!m_state->mac.web_sign_in)
        return ready<Answer>(std::optional<cloud::Account>{});
    auto [task, promise] = pending<Answer>();
    // The handler may run after this function has returned, so it owns copies of all it uses. That
    // includes `begun`, since finish_web_sign_in needs the same attempt that begin_web_sign_in
    // started.
    m_state->mac.web_sign_in(begun->open, [promise = promise, pool = m_state->pool, client = m_state->cloud, secrets = m_state->mac.cloud_secrets, root = root(),
                                    device = m_state->mac.computer_name, begun = *begun](std::optional<std::string> callback) {
        if (!callback) {
            promise.set(std::optional<cloud::Account>{});
            return;
        }
        // Finishing goes to the pool, so the thread that delivers the callback isn't held up by
        // it. Each path through the handler and this work sets the promise once; a new early
        // return has to set it too, or the task stays pending.
        pool.post([promise, client, secrets, root, device, begun, callback = *callback] {
            auto signed_in = client->finish_web_sign_in(begun, callback, device);
            if (!signed_in) {
                promise.set(tl::unexpected(signed_in.error()));
                return;
            }
            // Done before the promise is set, so whoever receives the account finds the keychain
            // step already behind it.
            if (secrets)
                account::kept_in_the_keychain(*client, root, *secrets, *signed_in);
            promise.set(std::optional(signed_in->account));
        });
    });
    // `task` is a structured binding, which a return statement doesn't move from by itself.
    return std::move(task);
}

Task<std::optional<std::filesystem::path>> Live::fetch_account_picture() {
    return spawn(m_state->pool, [client = m_state->cloud] { return client->account_picture(); });
}

Task<bool> Live::sign_out_of_cloud() {
    // Looked up while the client is still signed in and carried into the work by value, so the
    // work knows which entry to forget once sign_out has run.
    auto entry = account::keychain_entry(*m_state->cloud, root());
    return spawn(m_state->pool, [client = m_state->cloud, secrets = m_state->mac.cloud_secrets, entry] {
        client->sign_out();
        // A keychain entry that can't be removed is only logged; the answer is true either way.
        if (entry && secrets)
            if (auto forgot = secrets->forget(*entry); !forgot)
                log::failed("the sign-in to tallowin cloud couldn't be removed from the system keyring", forgot.error());
        return true;
    });
}

Task<cloud::Answer<cloud::Account>> Live::check_cloud_session() {
    auto entry = account::keychain_entry(*m_state->cloud, root());
    return spawn(m_state->pool, [client = m_state->cloud, secrets = m_state->mac.cloud_secrets, entry] {
        auto answer = client->check_session();
        // Only the SignedOut kind removes the kept sign-in. Any other error leaves it in the
        // keychain, and the caller gets the session's answer unchanged even when forgetting fails.
        if (!answer && answer.error().kind == cloud::Problem::Kind::SignedOut && entry && secrets)
            if (auto forgotten = secrets->forget(*entry); !forgotten)
                log::failed("the ended sign-in could not be removed from the system keyring", forgotten.error());
        return answer;
    });
}

}

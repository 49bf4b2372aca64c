/*
 * Converts the account and sign-in to and from JSON, and keeps the current address and sign-in in
 * memory for several threads. Reading stops at the first field that fails, so a partly filled
 * value is never returned. The methods that change the state report whether they changed anything,
 * and the getters return copies made under a shared lock.
 */
#include "host/cloud/access.h"

#include <mutex>

namespace zorv_host::cloud {

using zorv_core::json::Fields;
using zorv_core::json::Read;
using zorv_core::json::Value;
namespace json = zorv_core::json;

Value to_json(CloudAccount const& a) {
    return json::Object{}
        .add("id", a.id)
        .add("name", a.name)
        .add("email", json::or_null(a.email))
        .add("picture", json::or_null(a.picture))
        .add("device", a.device);
}

Value to_json(CloudSignIn const& s) { return json::Object{}.add("account", to_json(s.account)).add("token", s.token); }

Read<CloudAccount> read_account(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct CloudAccount"));
    CloudAccount account;
    account.id = ZORV_TRY(fields.required("id", json::read_string));
    account.name = ZORV_TRY(fields.required("name", json::read_string));
    account.email = ZORV_TRY(fields.optional("email", json::read_string));
    account.picture = ZORV_TRY(fields.optional("picture", json::read_string));
    account.device = ZORV_TRY(fields.required("device", json::read_string));
    return account;
}

Read<CloudSignIn> read_sign_in(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct CloudSignIn"));
    CloudSignIn sign_in;
    sign_in.account = ZORV_TRY(fields.required("account", read_account));
    sign_in.token = ZORV_TRY(fields.required("token", json::read_string));
    return sign_in;
}

bool CloudAccess::set_address(std::string address) {
    std::unique_lock lock(m_address_lock);
    // Setting the same address again returns before the session is touched, so the sign-in
    // survives.
    if (m_address == address)
        return false;
    m_address = std::move(address);
    // Taken while the address lock is still held, so whoever reads the new address can no longer
    // find the sign-in kept for the old one.
    std::unique_lock session(m_session_lock);
    m_session.reset();
    return true;
}

std::optional<std::string> CloudAccess::address() const {
    std::shared_lock lock(m_address_lock);
    return m_address;
}

bool CloudAccess::keep_session(CloudSignIn sign_in) {
    std::unique_lock lock(m_session_lock);
    if (m_session == sign_in)
        return false;
    m_session = std::move(sign_in);
    return true;
}

bool CloudAccess::forget_session_of(std::string const& token) {
    std::unique_lock lock(m_session_lock);
    // The token is compared under the same lock as the reset, so a caller holding an outdated
    // token cannot drop a newer sign-in.
    if (!m_session || m_session->token != token)
        return false;
    m_session.reset();
    return true;
}

std::optional<CloudSignIn> CloudAccess::take_session() {
    std::unique_lock lock(m_session_lock);
    auto taken = std::move(m_session);
    // A moved-from optional still counts as holding a value, so without this reset session() would
    // return an emptied sign-in.
    m_session.reset();
    return taken;
}

std::optional<CloudSignIn> CloudAccess::session() const {
    std::shared_lock lock(m_session_lock);
    return m_session;
}

}

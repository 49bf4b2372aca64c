#include "app/live/account.h"

#include "app/log.h"

#include "core/json.h"
#include "core/json/read.h"

#include <set>

namespace zorv_mac::live::account {

namespace json = zorv_core::json;

std::optional<std::string> keychain_entry(cloud::Client const& client, std::filesystem::path const& root) {
    auto address = client.address();
    if (!address)
        return std::nullopt;
    return *address + " for " + root.string();
}

// The JSON form is the cloud client's own; the keyring's text adds the compact writing and
// a stricter reading, where a key given twice (in either object) makes it unreadable.
std::string sign_in_text(cloud::SignIn const& sign_in) { return json::compact(zorv_host::cloud::to_json(sign_in)); }

namespace {

bool has_repeated_key(json::Value const& value) {
    auto const* object = value.object();
    if (!object)
        return false;
    std::set<std::string_view> seen;
    for (auto const& member : object->members)
        if (!seen.insert(member.key).second)
            return true;
    return false;
}

}

std::optional<cloud::SignIn> read_sign_in(std::string_view text) {
    auto value = json::parse(text);
    if (!value || has_repeated_key(*value))
        return std::nullopt;
    if (auto const* object = value->object())
        if (auto const* account = object->find("account"); account && has_repeated_key(*account))
            return std::nullopt;
    auto read = zorv_host::cloud::read_sign_in(*value);
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

void kept_in_the_keychain(cloud::Client const& client, std::filesystem::path const& root, secrets::Secrets& secrets,
                          cloud::SignIn const& sign_in) {
    auto entry = keychain_entry(client, root);
    if (!entry)
        return;
    if (auto kept = secrets.keep(*entry, sign_in_text(sign_in)); !kept)
        log::failed("the sign-in to tallowin cloud couldn't be kept in the system keyring", kept.error());
}

std::optional<cloud::Account> KeptCloudSession::resume() && {
    auto entry = keychain_entry(*client, root);
    if (entry) {
        auto read = secrets->read(*entry);
        if (!read) {
            log::failed("the sign-in to tallowin cloud couldn't be read from the system keyring", read.error());
        } else if (*read) {
            if (auto sign_in = read_sign_in(**read)) {
                client->use_kept_session(*sign_in);
                return sign_in->account;
            } else {
                (void)secrets->forget(*entry);
            }
        }
    }
    client->no_kept_session();
    return std::nullopt;
}

}

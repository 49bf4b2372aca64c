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

std::string sign_in_text(cloud::SignIn const& sign_in) {
    auto const& a = sign_in.account;
    json::Object account;
    account.add("id", a.id).add("name", a.name).add("email", json::or_null(a.email)).add("picture", json::or_null(a.picture));
    account.add("device", a.device);
    json::Object object;
    object.add("account", std::move(account)).add("token", sign_in.token);
    return json::compact(json::Value(std::move(object)));
}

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

json::Read<cloud::Account> read_account(json::Value const& value) {
    if (has_repeated_key(value))
        return tl::unexpected(json::custom(value, "a key given twice"));
    auto fields = json::Fields::of(value, "struct Account");
    if (!fields)
        return tl::unexpected(fields.error());
    cloud::Account account;
    auto id = fields->required("id", json::read_string);
    auto name = fields->required("name", json::read_string);
    auto email = fields->optional("email", json::read_string);
    auto picture = fields->optional("picture", json::read_string);
    auto device = fields->required("device", json::read_string);
    if (!id || !name || !email || !picture || !device)
        return tl::unexpected(json::custom(value, "unreadable account"));
    return cloud::Account{*id, *name, *email, *picture, *device};
}

}

std::optional<cloud::SignIn> read_sign_in(std::string_view text) {
    auto value = json::parse(text);
    if (!value || has_repeated_key(*value))
        return std::nullopt;
    auto fields = json::Fields::of(*value, "struct SignIn");
    if (!fields)
        return std::nullopt;
    auto account = fields->required("account", read_account);
    auto token = fields->required("token", json::read_string);
    if (!account || !token)
        return std::nullopt;
    return cloud::SignIn{std::move(*account), std::move(*token)};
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

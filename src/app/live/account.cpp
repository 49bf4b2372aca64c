#include "app/live/account.h"

#include "app/log.h"

#include "core/json.h"
#include "core/json/read.h"

#include <algorithm>
#include <set>

namespace zorv_mac::live::account {

namespace json = zorv_core::json;

std::optional<std::string> keychain_entry(cloud::Client const& client, std::filesystem::path const& root) {
    auto address = client.address();
    if (!address)
        return std::nullopt;
    return *address + " for " + root.string();
}

namespace {

// An earlier build kept the sign-in to a cloud on this computer (plain http to 127.0.0.1,
// localhost or [::1]) under its address without the port. The entry it used for the
// client's address, when that differs from the address's own.
std::optional<std::string> entry_without_port(cloud::Client const& client, std::filesystem::path const& root) {
    auto const address = client.address();
    constexpr std::string_view scheme = "http://";
    if (!address || !address->starts_with(scheme))
        return std::nullopt;
    auto const rest = std::string_view(*address).substr(scheme.size());
    bool const bracketed = rest.starts_with('[');
    auto host_end = bracketed ? rest.find(']') : rest.find_first_of(":/");
    if (host_end == std::string_view::npos)
        return std::nullopt;  // no port
    if (bracketed)
        ++host_end;
    auto const host = rest.substr(0, host_end);
    auto after = rest.substr(host_end);
    if ((host != "127.0.0.1" && host != "localhost" && host != "[::1]") || !after.starts_with(':'))
        return std::nullopt;
    after = after.substr(std::min(after.find('/'), after.size()));
    return std::string(scheme) + std::string(host) + std::string(after) + " for " + root.string();
}

// Moves the sign-in kept under the old entry to the address's own, once, when that one
// holds none; the old item is removed so that no sign-in outlives a sign-out.
void move_entry_without_port(cloud::Client const& client, std::filesystem::path const& root, secrets::Secrets& secrets,
                             std::string const& entry) {
    auto const old = entry_without_port(client, root);
    if (!old)
        return;
    auto const found = secrets.read(*old);
    if (!found || !*found)
        return;
    auto const kept = secrets.read(entry);
    if (!kept || *kept)
        return;
    if (auto moved = secrets.keep(entry, **found); !moved) {
        log::failed("the sign-in to tallowin cloud couldn't be kept in the system keyring", moved.error());
        return;
    }
    if (auto forgotten = secrets.forget(*old); !forgotten)
        log::failed("the sign-in to tallowin cloud couldn't be removed from the system keyring", forgotten.error());
}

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
    if (entry)
        move_entry_without_port(*client, root, *secrets, *entry);
    if (entry) {
        auto read = secrets->read(*entry);
        if (!read) {
            log::failed("the sign-in to tallowin cloud couldn't be read from the system keyring", read.error());
        } else if (*read) {
            if (auto sign_in = read_sign_in(**read)) {
                client->use_kept_session(*sign_in);
                return sign_in->account;
            } else if (auto forgotten = secrets->forget(*entry); !forgotten) {
                log::failed("an unreadable sign-in could not be removed from the system keyring", forgotten.error());
            }
        }
    }
    client->no_kept_session();
    return std::nullopt;
}

}

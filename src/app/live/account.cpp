#include "app/live/account.h"

#include "app/log.h"

#include "core/json.h"
#include "core/json/read.h"

#include <algorithm>
#include <set>

namespace zorv_mac::live::account {

namespace json = zorv_core::json;

std::string kept_address(std::string const& address) {
    constexpr std::string_view scheme = "http://";
    if (address.rfind(scheme, 0) != 0)
        return address;
    auto const rest = std::string_view(address).substr(scheme.size());
    if (rest.empty())
        return address;
    auto const host_end = rest.front() == '[' ? rest.find(']') : rest.find_first_of(":/");
    if (host_end == std::string_view::npos && rest.front() == '[')
        return address;
    auto const host = rest.substr(0, rest.front() == '[' ? host_end + 1 : host_end);
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]")
        return address;
    auto after = rest.substr(host.size());
    if (!after.empty() && after.front() == ':')
        after = after.substr(std::min(after.find('/'), after.size()));
    return std::string(scheme) + std::string(host) + std::string(after);
}

std::optional<std::string> keychain_entry(cloud::Client const& client, std::filesystem::path const& root) {
    auto address = client.address();
    if (!address)
        return std::nullopt;
    return kept_address(*address) + " for " + root.string();
}

namespace {

// The entry that kept a local cloud's sign-in under its port, before the port was left out.
std::optional<std::string> entry_with_port(cloud::Client const& client, std::filesystem::path const& root) {
    auto address = client.address();
    if (!address || kept_address(*address) == *address)
        return std::nullopt;
    return *address + " for " + root.string();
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
    // A sign-in kept under the local cloud's port moves to the entry without it.
    if (auto old = entry_with_port(*client, root); old && entry) {
        auto read = secrets->read(*old);
        if (read && *read) {
            auto kept = secrets->read(*entry);
            if (kept && !*kept && secrets->keep(*entry, **read))
                if (auto forgotten = secrets->forget(*old); !forgotten)
                    log::failed("the sign-in kept under the local cloud's old port could not be removed", forgotten.error());
        }
    }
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

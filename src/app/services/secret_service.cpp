/*
 * Keeps named secrets in the system keyring, or in memory when none answers. Each operation of a
 * store first goes through fallback(), which settles that choice on first use, and then makes a
 * blocking libsecret call with the store's name and the account as the matching attributes.
 * Failures come back as errors carrying libsecret's reason, while an absent item counts as
 * success. open_secret_service() is an optional warm-up and changes nothing in any store.
 */
#include "app/services/secret_service.h"

#include "app/log.h"
#include "app/secrets/memory.h"
#include "core/utf8.h"

#include <libsecret/secret.h>

#include <mutex>

namespace zorv_mac::services {

namespace {

// Items of other programs with the same two attributes are the same items, so the schema's
// name is not matched (secret-tool, for one, writes items under its own schema).
SecretSchema const* schema() {
    // The entry with a null name ends the attribute list; the zeros after it fill the struct's
    // reserved fields.
    static SecretSchema const s{"app.tallowin.Secret",
                                SECRET_SCHEMA_DONT_MATCH_NAME,
                                {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                 {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                 {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Frees the GError on every way out of a scope. One holder serves one call, since GLib wants the
// pointer null going in; message() returns a copy that outlives it.
struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() {
        if (error)
            g_error_free(error);
    }
    std::string message() const { return error && error->message ? error->message : "no reason given"; }
};

// The calls wait for the keyring, which may be asking the user to unlock it, so they can block for
// long.
class Keyring final : public secrets::Secrets {
public:
    explicit Keyring(std::string service) : m_service(std::move(service)) {}

    zorv_core::Result<void> keep(std::string_view account, std::string_view secret) override {
        if (auto* memory = fallback())
            return memory->keep(account, secret);
        // A string_view need not end in a zero byte, which the C call relies on.
        std::string const name(account);
        // The length is passed along, so a secret may hold zero bytes or be empty.
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        GErrorHolder error;
        // The name goes in twice, first as the item's label and then as an attribute. Storing
        // again for the same account replaces the item. The attribute list must end with a null.
        gboolean const kept = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, m_service.c_str(), value,
                                                                nullptr, &error.error, "service", m_service.c_str(),
                                                                "account", name.c_str(), nullptr);
        // Released before the result is checked, so both outcomes free it.
        secret_value_unref(value);
        if (!kept)
            return zorv_core::make_unexpected(
                zorv_core::Error::failed(error.message()).context("the system keyring kept nothing"));
        return {};
    }

    zorv_core::Result<std::optional<std::string>> read(std::string_view account) override {
        if (auto* memory = fallback())
            return memory->read(account);
        std::string const name(account);
        GErrorHolder error;
        SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error.error, "service", m_service.c_str(),
                                                                "account", name.c_str(), nullptr);
        // Null alone is ambiguous: with an error the lookup failed, without one there is no such
        // item. The error is therefore tested first.
        if (error.error)
            return zorv_core::make_unexpected(
                zorv_core::Error::failed(error.message()).context("the system keyring gave nothing back"));
        if (!value)
            return std::optional<std::string>{};
        gsize length = 0;
        char const* bytes = secret_value_get(value, &length);
        // Copied out before the value is released, as the bytes belong to it.
        std::string text(bytes ? bytes : "", bytes ? length : 0);
        secret_value_unref(value);
        // Another program may have written the item, so its bytes are checked before they are
        // passed on as text.
        if (auto const bad = zorv_core::utf8::first_invalid(text))
            return zorv_core::make_unexpected(
                zorv_core::Error::failed("invalid UTF-8 at byte " + std::to_string(*bad))
                    .context("the system keyring held something that isn't text"));
        return std::optional<std::string>{std::move(text)};
    }

    zorv_core::Result<void> forget(std::string_view account) override {
        if (auto* memory = fallback())
            return memory->forget(account);
        std::string const name(account);
        GErrorHolder error;
        // Answers false without an error when nothing was there, which is success here.
        (void)secret_password_clear_sync(schema(), nullptr, &error.error, "service", m_service.c_str(), "account",
                                         name.c_str(), nullptr);
        if (error.error)
            return zorv_core::make_unexpected(
                zorv_core::Error::failed(error.message()).context("the system keyring forgot nothing"));
        return {};
    }

private:
    // The in-memory store when no Secret Service answers; asked once per store.
    secrets::Memory* fallback() {
        // The choice holds for the store's life: a keyring that starts later is not picked up, and
        // one that stops later gives errors, not a switch to memory. Threads that arrive together
        // wait for the one check.
        std::call_once(m_checked, [this] {
            GErrorHolder error;
            // No flags: this asks only whether a service answers, without opening a session or
            // loading collections.
            SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error.error);
            if (service) {
                g_object_unref(service);
                return;
            }
            log::failed("tallowin keeps its secrets in memory only, since there is no system keyring",
                        std::string_view(error.message()));
            m_memory = std::make_unique<secrets::Memory>();
        });
        // Null means the keyring is in use; otherwise the store keeps ownership.
        return m_memory.get();
    }

    std::string m_service;
    std::once_flag m_checked;
    std::unique_ptr<secrets::Memory> m_memory;
};

}

std::shared_ptr<secrets::Secrets> secret_service(std::string service) {
    return std::make_shared<Keyring>(std::move(service));
}

void open_secret_service() {
    // A failure is dropped along with the holder and is not logged here.
    GErrorHolder error;
    if (SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error.error))
        g_object_unref(service);
}

}

/*
 * Passes each token call straight to the shared secret store under the client id, caching nothing
 * here; the object handed out shares ownership of the store, so the store lives at least as long
 * as it does.
 */
#include "app/mcp_tokens.h"

namespace zorv_mac::mcp_tokens {

namespace {

class Kept final : public zorv_host::mcp::KeptTokens {
public:
    explicit Kept(std::shared_ptr<secrets::Secrets> store) : m_store(std::move(store)) {}
    zorv_core::Result<void> keep(std::string const& client, std::string const& token) override {
        return m_store->keep(client, token);
    }
    zorv_core::Result<std::optional<std::string>> read(std::string const& client) override { return m_store->read(client); }
    zorv_core::Result<void> forget(std::string const& client) override { return m_store->forget(client); }

private:
    std::shared_ptr<secrets::Secrets> m_store;
};

}

std::shared_ptr<zorv_host::mcp::KeptTokens> in(std::shared_ptr<secrets::Secrets> store) {
    return std::make_shared<Kept>(std::move(store));
}

}

// approvals: how the MCP servers of the live state reach the person and keep their
// clients' tokens: one channel of requests the window takes, and the system keyring.
#pragma once

#include "app/live/asked.h"
#include "app/live/task.h"
#include "app/secrets.h"

#include "agent/channel.h"
#include "host/mcp/server.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zorv_mac::live::mcp {

// The one unbounded channel of approval requests; the window takes the receiver.
struct Asking {
    zorv_agent::channel::Sender<AskedOfThePerson> sender;
    zorv_agent::channel::Receiver<AskedOfThePerson> receiver;
    static Asking make(Pool const& wakes);
};

// The approvals the MCP servers use: each request goes on the channel at once.
class Sheets final : public zorv_host::mcp::Approvals {
public:
    explicit Sheets(zorv_agent::channel::Sender<AskedOfThePerson> sender) : m_sender(std::move(sender)) {}
    void ask(zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) override;

private:
    zorv_agent::channel::Sender<AskedOfThePerson> m_sender;
};

// Client tokens in the system keyring, as "<client id> for <data root>".
class KeychainTokens final : public zorv_host::mcp::KeptTokens {
public:
    KeychainTokens(std::filesystem::path root, std::shared_ptr<secrets::Secrets> secrets)
        : m_root(std::move(root)), m_secrets(std::move(secrets)) {}
    zorv_core::Result<void> keep(std::string const& client, std::string const& token) override;
    zorv_core::Result<std::optional<std::string>> read(std::string const& client) override;
    zorv_core::Result<void> forget(std::string const& client) override;
    std::string account(std::string const& client) const;

private:
    std::filesystem::path m_root;
    std::shared_ptr<secrets::Secrets> m_secrets;
};

}

// secrets: small secrets kept outside the data root (the cloud sign-in, the tokens of
// allowed MCP clients), each under an account text the caller chooses, in one store named
// for its use ("tallowin cloud", "tallowin MCP"). Nothing is cached: every call goes to
// the store, synchronously, from any thread.
#pragma once

#include "core/result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::secrets {

inline constexpr std::string_view cloud_service = "tallowin cloud";
inline constexpr std::string_view mcp_service = "tallowin MCP";

class Secrets {
public:
    virtual ~Secrets() = default;
    // Stores the secret under the account, replacing any kept there.
    virtual zorv_core::Result<void> keep(std::string_view account, std::string_view secret) = 0;
    // The secret of the account, or none when nothing is kept there.
    virtual zorv_core::Result<std::optional<std::string>> read(std::string_view account) = 0;
    // Forgets the account's secret; forgetting a missing one succeeds.
    virtual zorv_core::Result<void> forget(std::string_view account) = 0;
};

}

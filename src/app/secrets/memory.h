// memory: secrets kept in this process only, for tests and for a computer without a
// system keyring (they are gone when the program ends).
#pragma once

#include "app/secrets.h"

#include <map>
#include <mutex>

namespace zorv_mac::secrets {

class Memory final : public Secrets {
public:
    zorv_core::Result<void> keep(std::string_view account, std::string_view secret) override;
    zorv_core::Result<std::optional<std::string>> read(std::string_view account) override;
    zorv_core::Result<void> forget(std::string_view account) override;

private:
    std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_kept;
};

}

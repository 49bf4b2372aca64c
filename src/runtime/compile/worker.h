// worker: the compile service's thread and its engine. Calls are queued and answered
// in order; the caller blocks until its answer is ready. TypeScript is loaded at the
// first call, so that a service whose questions a cache answers never loads it.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_runtime::compile {

class Worker {
public:
    explicit Worker(std::filesystem::path typescript_bytecode);
    ~Worker();
    Worker(Worker&&) noexcept;
    Worker& operator=(Worker&&) = delete;

    // The engine's own refusal of a generated module's text: its message and line.
    std::optional<std::pair<std::string, std::uint32_t>> syntax_error_of(std::string code);

    // Calls a global function of the compiler script with JSON arguments.
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments);

    // Whether a call came, so that TypeScript was loaded (or tried).
    bool loaded() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

}
